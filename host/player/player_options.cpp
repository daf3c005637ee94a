// Parsing of the player's command line.
#include "player_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The whole text must be a decimal number from 1 to `limit`. "30" passes; "30fps" fails on the end
// check; "0", "-5" and out-of-range values fail, and from_chars takes no '+' or leading spaces.
// `value` is written only on success.
bool ParsePositive(std::string_view text, long long limit, long long* value) {
  long long parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || parsed <= 0 || parsed > limit) {
    return false;
  }
  *value = parsed;
  return true;
}

// Splits at the first 'x' or 'X', and each side must be 1 to 16384. "640x480" gives 640 and 480;
// "640x" fails on the empty height; "1x2x3" fails because "2x3" has trailing characters.
bool ParseSize(std::string_view text, int* width, int* height) {
  const size_t x = text.find_first_of("xX");
  long long w = 0, h = 0;
  if (x == std::string_view::npos || !ParsePositive(text.substr(0, x), 16384, &w) ||
      !ParsePositive(text.substr(x + 1), 16384, &h)) {
    return false;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

}  // namespace

// Arguments are read left to right, so a repeated option keeps its last value. The first argument
// that is not an option is the project, and a lone "-" counts as one.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string* error) {
  PlayerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The value of an option that takes one, or null (reported) when it is missing.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    long long number = 0;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg == "--no-install") {
      options.noInstall = true;
    } else if (arg == "--frames") {
      const char* v = value();
      if (!v) return std::nullopt;
      // 1 << 30 is 1073741824, which fits an int.
      if (!ParsePositive(v, 1LL << 30, &number)) {
        *error = "--frames needs a positive whole number, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
      options.frames = static_cast<int>(number);
    } else if (arg == "--fixed-fps") {
      const char* v = value();
      if (!v) return std::nullopt;
      // At least 1, so main's 1000000 / fixedFps never divides by zero; 1000 gives 1000
      // microseconds a frame.
      if (!ParsePositive(v, 1000, &number)) {
        *error = "--fixed-fps needs a whole number from 1 to 1000, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
      options.fixedFps = static_cast<uint32_t>(number);
    } else if (arg == "--size") {
      const char* v = value();
      if (!v) return std::nullopt;
      // ParseSize writes the size only when both sides are valid, so a failure leaves the defaults
      // in place.
      if (!ParseSize(v, &options.width, &options.height)) {
        *error = "--size needs WIDTHxHEIGHT (for example 640x480), not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (arg == "--screenshot" || arg == "--write-frames" || arg == "--install-dir" ||
               arg == "--record-input" || arg == "--replay-input") {
      const char* v = value();
      if (!v) return std::nullopt;
      if (arg == "--screenshot") options.screenshot = v;
      else if (arg == "--write-frames") options.writeFramesDir = v;
      else if (arg == "--install-dir") options.installDir = v;
      else if (arg == "--record-input") options.recordInput = v;
      else options.replayInput = v;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + std::string(arg) + " (see --help)";
      return std::nullopt;
    } else if (options.project.empty()) {
      options.project = std::string(arg);
    } else {
      *error = "only one project file can be given (\"" + options.project + "\" and \"" +
               std::string(arg) + "\")";
      return std::nullopt;
    }
  }
  // The recording is written when the run ends, so it would replace the file being replayed; the
  // check compares the paths as given.
  if (!options.recordInput.empty() && options.recordInput == options.replayInput) {
    *error = "--record-input and --replay-input name the same file";
    return std::nullopt;
  }
  return options;
}

std::string PlayerUsage() {
  return
      "Usage: kelvane-player [options] PROJECT.kvn\n"
      "Runs a project: windowed when a display exists, else headless. Joysticks and game\n"
      "controllers are read in both, unless input is replayed.\n"
      "\n"
      "  --frames N           stop after N frames (exit code 0)\n"
      "  --size WxH           window and frame size (default 640x480)\n"
      "  --fixed-fps N        each frame advances the engine clock by exactly 1/N s\n"
      "  --screenshot FILE    write the last frame as a PNG image\n"
      "  --write-frames DIR   write every frame as DIR/frame-NNNNNN.png\n"
      "  --install-dir DIR    engine installation (default: the player's folder)\n"
      "  --headless           no window, even when a display exists\n"
      "  --record-input FILE  write the window messages delivered in each frame to FILE\n"
      "  --replay-input FILE  deliver the window messages recorded in FILE instead of\n"
      "                       live input (keys, mouse and joysticks alike)\n"
      "  --stats              print frame times and the channels that took longest\n"
      "  --watch              reload the project when one of its group files changes\n"
      "  --no-install         refuse to install libraries carried by the project\n"
      "  --version            print the version and exit\n"
      "  --help               print this text and exit\n"
      "\n"
      "Exit codes: 0 done; 1 the engine could not start; 2 bad command line;\n"
      "  11 project refused (missing, unreadable or not a project file);\n"
      "  12 project needs a newer engine or its libraries could not be installed;\n"
      "  13 no project file chosen; 14 the start group could not be loaded.\n";
}

// kelvane-player: runs a project in a window (SDL) or headless, for a number of frames or
// until closed, with screenshots, recorded and replayed input, statistics and reloading.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "carried_libraries.h"
#include "engine_session.h"
#include "file_watch.h"
#include "frame_stats.h"
#include "input_script.h"
#include "live_input.h"
#include "platform/time.h"
#include "player_options.h"
#include "player_window.h"
#include "png_writer.h"

namespace {

// Exit codes of the player itself, as the usage text lists them (1 and 2); a failed project load
// exits with ExitCodeForLoadResult instead.
constexpr int exitStartFailed = 1;
constexpr int exitUsage = 2;

// Written only by RequestStop for SIGINT and SIGTERM and read by the frame loop's condition, so an
// interrupt ends the run after the current frame and the screenshot, recording and statistics are
// still written.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

void Say(const std::string& text) { std::fprintf(stderr, "kelvane-player: %s\n", text.c_str()); }

// The folder of the running executable, read from the /proc link; "." when the link cannot be
// read. It is the install folder when --install-dir is not given.
std::string ExecutableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

// An empty DISPLAY or WAYLAND_DISPLAY counts as unset.
bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && x[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// Binary mode keeps the text's bytes as they are; false only when the file cannot be opened, and
// `text` is then left untouched.
bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Reports a failed project load: the one-line message, the plug-ins that did not load and,
// for a start group that failed, the engine's own error messages.
void ReportLoadFailure(int result, const std::string& project, const EngineSession& session,
                       const std::string& installDir) {
  Say(LoadResultMessage(result, project));
  for (const std::string& plugin : FailedPlugins(session.LastMessages())) {
    Say("plug-in library " + plugin);
  }
  for (const std::string& plugin : ExplainMissingTypes(session.LastMessages(), installDir)) {
    Say("plug-in library " + plugin);
  }
  // Only for load result 4 are the engine's messages listed: at most eight of those whose type is
  // 1 or 6. `shown` counts only matching messages, because && skips the increment for the others,
  // so the ninth match sees 8 and is not printed.
  if (result == 4) {
    int shown = 0;
    for (const EngineMessage& message : session.LastMessages()) {
      if ((message.type == 1 || message.type == 6) && shown++ < 8) Say("  " + message.text);
    }
  }
}

// Failures are reported here, so callers need only the result.
bool WriteFramePng(EngineSession& session, const std::string& path) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  std::string error;
  if (!session.CaptureFrame(&pixels, &width, &height)) {
    Say("no frame to write to " + path);
    return false;
  }
  if (!WritePng(path, pixels, width, height, &error)) {
    Say("cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

// A frame counter for headless runs on a terminal, rewritten in place with a carriage return at
// most every 500 ms. It shows frames done, the total when there is one, and the average rate since
// construction. Finish ends the line only if something was printed.
class Progress {
 public:
  explicit Progress(bool shown) : shown_(shown), start_(Clock::now()), last_(start_) {}
  void Update(int done, int total) {
    if (!shown_) return;
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(500)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::fprintf(stderr, "\rkelvane-player: frame %d", done);
    if (total > 0) std::fprintf(stderr, " of %d", total);
    // 300 frames after 2.0 s print "150.0 frames per second"; the trailing spaces cover what a
    // longer earlier line left behind, since \r does not clear it.
    std::fprintf(stderr, ", %.1f frames per second   ", seconds > 0 ? done / seconds : 0.0);
    std::fflush(stderr);
    printed_ = true;
  }
  void Finish() {
    if (printed_) std::fputc('\n', stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  bool printed_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace

// The order is: options, the replay file, the window, live input, the engine, the --no-install
// check, the load (twice when it installs libraries), the frame loop, and then the screenshot,
// recording and statistics.
int main(int argc, char** argv) {
  std::string error;
  std::optional<PlayerOptions> parsed = ParsePlayerOptions(argc, argv, &error);
  if (!parsed) {
    Say(error);
    return exitUsage;
  }
  // Help and version are looked at only after the whole command line parsed, so "--help --bogus"
  // exits with exitUsage.
  PlayerOptions options = *parsed;
  if (options.help) {
    std::fputs(PlayerUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kelvane-player %s\n", KELVANE_VERSION);
    return 0;
  }
  const std::string installDir = options.installDir.empty() ? ExecutableFolder() : options.installDir;

  // The recording is read and parsed before any window or engine exists, so a bad file ends the
  // run with exitUsage and nothing opened.
  std::optional<InputReplay> replay;
  if (!options.replayInput.empty()) {
    std::string text;
    if (!ReadText(options.replayInput, &text)) {
      Say("cannot read the input recording " + options.replayInput);
      return exitUsage;
    }
    auto messages = ParseInputScript(text, &error);
    if (!messages) {
      Say(options.replayInput + ": " + error);
      return exitUsage;
    }
    replay.emplace(std::move(*messages));
  }

  bool headless = options.headless;
  if (!headless && !DisplayAvailable()) {
    Say("no display found: running headless");
    headless = true;
  }
  std::string windowNote;
  PlayerWindow opened = OpenPlayerWindow(headless, options.width, options.height, &windowNote);
  if (!windowNote.empty()) Say(windowNote);
  // OpenPlayerWindow can fall back to a headless window by itself, so `headless` is taken from
  // what it returned; `window` is set either way.
  headless = opened.headless != nullptr;
  platform::Window* window = opened.window.get();
  platform::HeadlessWindow* headlessWindow = opened.headless;
  // A replay gives the same frames on every run: live joysticks would change them as live
  // keys would, so it runs without them.
  LiveInput liveInput(!headless, !replay.has_value());

  // The fixed-step clock is installed before the engine starts, and the loop advances it once per
  // frame.
  if (options.fixedFps > 0) platform::useFixedStepClock(options.fixedFps);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);

  // Held in a unique_ptr so that an installing load can replace the session; the `session`
  // reference is taken only after that.
  auto owned = std::make_unique<EngineSession>();
  if (!owned->Start(installDir, window, &error)) {
    Say(error);
    return exitStartFailed;
  }

  // With --no-install the project is checked before it is loaded. An unreadable project is left to
  // LoadProject to report, unless the error mentions "translated"; any carried library still to be
  // installed stops the run.
  if (options.noInstall && !options.project.empty()) {
    std::vector<CarriedLibrary> carried;
    if (!ReadCarriedLibraries(options.project, &carried, &error)) {
      // An unreadable project is the engine's to report; a translated one cannot be checked.
      if (error.find("translated") != std::string::npos) {
        Say(error + "; --no-install refuses it");
        return ExitCodeForLoadResult(2);
      }
    } else {
      std::vector<CarriedLibrary> needed = LibrariesToInstall(carried, installDir);
      if (!needed.empty()) {
        std::string names;
        for (const CarriedLibrary& library : needed) {
          // Two libraries a/x and b/y give "a/x, b/y".
          names += (names.empty() ? "" : ", ") + library.folder + "/" + library.name;
        }
        Say("the project " + options.project + " would install libraries it carries (" + names +
            "); --no-install refuses to install them");
        return ExitCodeForLoadResult(2);
      }
    }
  }

  // The engine catalogues its channels folder when it starts, so the libraries a project
  // installs are known only to the next start: when this load installs any, the engine is
  // started again and loads the project once more, and the first run draws.
  bool installs = false;
  // A project whose carried libraries cannot be read counts as installing nothing; `unread` is not
  // used.
  if (!options.noInstall && !options.project.empty()) {
    std::vector<CarriedLibrary> carried;
    std::string unread;
    installs = ReadCarriedLibraries(options.project, &carried, &unread) &&
               !LibrariesToInstall(carried, installDir).empty();
  }
  int result = owned->LoadProject(options.project);
  if (installs) {
    Say("the project installed the libraries it carries: starting the engine again");
    // Destroying the old session first means the two sessions never exist at once; assigning the
    // new one straight away would construct it before the old one went.
    owned.reset();
    owned = std::make_unique<EngineSession>();
    if (!owned->Start(installDir, window, &error)) {
      Say(error);
      return exitStartFailed;
    }
    result = owned->LoadProject(options.project);
  }
  EngineSession& session = *owned;
  // Only the last load's result decides.
  if (result != 0) {
    ReportLoadFailure(result, options.project, session, installDir);
    return ExitCodeForLoadResult(result);
  }

  FileWatch watch;
  if (options.watch) watch.Watch(session.SourceFiles());
  auto lastWatchCheck = std::chrono::steady_clock::now();
  std::vector<TimedMessage> recorded;
  FrameStats stats;
  if (options.stats) session.TrackChannelCalls(true);
  if (!options.writeFramesDir.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(options.writeFramesDir, ignored);
  }
  // Only a headless run on a terminal shows progress.
  Progress progress(headless && isatty(STDERR_FILENO) != 0);
  // At 60 frames per second the step is 1000000 / 60 = 16666 microseconds; it is used only when
  // fixedFps is set.
  const auto frameStep = options.fixedFps > 0
                             ? std::chrono::microseconds(1000000 / options.fixedFps)
                             : std::chrono::microseconds(0);

  int frame = 0;
  bool quit = false;
  // With frames 0 the loop runs until a quit, a signal or a close.
  while (!quit && !stopRequested && (options.frames == 0 || frame < options.frames)) {
    const auto frameStart = std::chrono::steady_clock::now();
    // Pumped in every frame, replay or not, so that a quit request still sets `quit`.
    const std::vector<RecordedMessage> live = liveInput.Pump(&quit);
    // While a recording is replayed, live input would change the run; only closing counts.
    const std::vector<RecordedMessage> delivered = replay ? replay->TakeFrame(frame) : live;
    // The delivered messages are recorded with this frame, so recording during a replay writes the
    // replayed messages. Frame numbers never decrease, as ParseInputScript requires.
    for (const RecordedMessage& message : delivered) {
      if (headlessWindow != nullptr) FollowFocusMessage(*headlessWindow, message);
      session.Deliver(message);
      if (!options.recordInput.empty()) recorded.push_back(TimedMessage{frame, message});
    }
    // The closing frame's messages, WM_CLOSE among them, reach the engine, but that frame is not
    // drawn or counted.
    if (quit) break;

    // A fixed-step run checks every frame; a real-time run at most every 250 ms, so a check at 0
    // ms and frames at 100 and 200 ms leave the next check for the first frame at or after 250 ms.
    if (options.watch && (options.fixedFps > 0 ||
                          frameStart - lastWatchCheck >= std::chrono::milliseconds(250))) {
      lastWatchCheck = frameStart;
      const std::string changed = watch.Changed();
      if (!changed.empty()) {
        // The reload uses the running session; a failed reload is reported and the run goes on.
        const int reloaded = session.LoadProject(options.project);
        if (reloaded == 0) Say(changed + " changed: the project was reloaded");
        else ReportLoadFailure(reloaded, options.project, session, installDir);
        std::vector<std::string> files = session.SourceFiles();
        // After a failed reload, keep watching what was watched before as well.
        for (const std::string& file : watch.Files()) {
          if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
        }
        watch.Watch(files);
      }
    }

    // The statistics time only the engine's frame, in milliseconds.
    const auto drawStart = std::chrono::steady_clock::now();
    session.Frame();
    const auto drawEnd = std::chrono::steady_clock::now();
    if (options.stats) {
      stats.Add(std::chrono::duration<double, std::milli>(drawEnd - drawStart).count());
      session.CollectChannelTimes(platform::tickCount());
    }
    if (!options.writeFramesDir.empty()) {
      // Frame 42 becomes frame-000042.png. A frame that cannot be written is reported and does not
      // stop the run or change the exit code.
      char name[32];
      std::snprintf(name, sizeof name, "frame-%06d.png", frame);
      WriteFramePng(session, (std::filesystem::path(options.writeFramesDir) / name).string());
    }
    // A headless fixed-step run does not sleep and runs as fast as it can.
    if (options.fixedFps > 0) {
      platform::advanceClockStep();
      // A window shows a fixed-step run at its own pace.
      if (!headless) std::this_thread::sleep_until(frameStart + frameStep);
    }
    // Counted after drawing, so Progress reports frames completed.
    ++frame;
    progress.Update(frame, options.frames);
  }
  progress.Finish();

  // A screenshot or recording that cannot be written makes the exit code 1, and the other outputs
  // are still attempted.
  int exitCode = 0;
  if (!options.screenshot.empty()) {
    if (WriteFramePng(session, options.screenshot)) {
      std::error_code ignored;
      Say("wrote " + std::filesystem::absolute(options.screenshot, ignored).string());
    } else {
      exitCode = exitStartFailed;
    }
  }
  if (!options.recordInput.empty()) {
    // Written only at the end and truncating the file. The header starts with '#', which
    // ParseInputScript ignores.
    std::ofstream out(options.recordInput, std::ios::binary | std::ios::trunc);
    out << "# kelvane-player input: FRAME MESSAGE WPARAM LPARAM\n";
    for (const TimedMessage& timed : recorded) out << FormatTimedMessage(timed) << '\n';
    if (!out) {
      Say("cannot write the input recording " + options.recordInput);
      exitCode = exitStartFailed;
    }
  }
  // The report goes to stdout, while every other message goes to stderr.
  if (options.stats) {
    std::fputs(stats.Report(session.ChannelTimes(), options.fixedFps > 0).c_str(), stdout);
  }
  return exitCode;
}

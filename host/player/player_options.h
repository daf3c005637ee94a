// The player's command line: what to run, how long, where frames and input go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct PlayerOptions {
  std::string project;          // host path of the project file ("" lets the engine ask)
  int frames = 0;               // 0: until the window closes
  int width = 640;
  int height = 480;
  uint32_t fixedFps = 0;        // 0: real time
  std::string screenshot;       // PNG of the last frame
  std::string writeFramesDir;   // a numbered PNG per frame
  std::string installDir;       // "" : the executable's folder
  std::string recordInput;
  std::string replayInput;
  bool headless = false;
  bool stats = false;
  bool watch = false;
  bool noInstall = false;
  bool help = false;
  bool version = false;
};

// The options, or nullopt with the reason in `error`.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string* error);

// The --help text.
std::string PlayerUsage();

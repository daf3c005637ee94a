// The player's SDL window on a virtual X display: focus given and taken by the display
// becomes WM_SETFOCUS / WM_KILLFOCUS, and the platform's focus, foreground and class-name
// queries answer as the display says.
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "player_window.h"
#include "platform/sdl_window.h"
#include "platform/window_messages.h"
#include "sdl_input.h"

extern char** environ;

// The desktop libraries SDL loads on a display keep memory to the end of the process, and
// SDL unloads some of them at SDL_Quit, so their allocations can no longer be told apart by
// library: leak checking is off for this one program (the window code is leak-checked by the
// headless and dummy-driver tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// An Xvfb server of our own for this test program; the display number comes from the server.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> command = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0",
                                        "320x240x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

class WindowFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  void TearDown() override {
    windows_.clear();
    display_.reset();
  }

  platform::Window* Open() {
    std::string note;
    windows_.push_back(OpenPlayerWindow(false, 80, 60, &note));
    EXPECT_EQ(windows_.back().headless, nullptr) << note;
    return windows_.back().window.get();
  }

  // Pumps SDL's events into window messages until `done` holds (or five seconds pass).
  template <typename Done>
  bool PumpUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        bool quit = false;
        for (const RecordedMessage& message : TranslateSdlEvent(event, &quit)) messages.push_back(message);
      }
      if (done()) return true;
      SDL_Delay(10);
    }
    return false;
  }

  bool Received(uint32_t message) const {
    for (const RecordedMessage& m : messages)
      if (m.message == message) return true;
    return false;
  }

  std::vector<RecordedMessage> messages;

 private:
  std::unique_ptr<VirtualDisplay> display_;
  std::vector<PlayerWindow> windows_;
};

TEST_F(WindowFocusTest, FocusFromTheDisplayIsAnsweredAndForwarded) {
  platform::Window* first = Open();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->className(), "Kelvane");
  auto* sdlFirst = static_cast<SDL_Window*>(static_cast<platform::SdlWindow*>(first)->sdlWindow());

  SDL_SetWindowInputFocus(sdlFirst);
  ASSERT_TRUE(PumpUntil([&] { return Received(platform::WM_SETFOCUS) && first->hasFocus(); }));
  EXPECT_TRUE(first->isActive());
  EXPECT_TRUE(first->isForeground());
  EXPECT_EQ(platform::focusWindow(), first);
  EXPECT_EQ(platform::foregroundWindow(), first);

  // Another window takes the focus: the first is told and no longer answers as focused.
  platform::Window* second = Open();
  ASSERT_NE(second, nullptr);
  messages.clear();
  SDL_SetWindowInputFocus(static_cast<SDL_Window*>(static_cast<platform::SdlWindow*>(second)->sdlWindow()));
  ASSERT_TRUE(PumpUntil([&] { return Received(platform::WM_KILLFOCUS) && second->hasFocus(); }));
  EXPECT_FALSE(first->hasFocus());
  EXPECT_FALSE(first->isForeground());
  EXPECT_EQ(platform::focusWindow(), second);
  EXPECT_EQ(platform::foregroundWindow(), second);
}

}  // namespace

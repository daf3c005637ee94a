// Opening the player's window and keeping a headless window's focus.
#include "player_window.h"

#include "platform/sdl_window.h"
#include "platform/window_messages.h"

// Without `headless`, SDL's message boxes are installed only when its window opens. Otherwise, or
// when `headless` is asked for, a headless window of the same size is made, and `note` is set only
// when SDL failed.
PlayerWindow OpenPlayerWindow(bool headless, int width, int height, std::string* note) {
  PlayerWindow opened;
  if (!headless) {
    std::string error;
    opened.window = platform::SdlWindow::create("Kelvane", width, height, playerWindowClass, &error);
    if (opened.window) {
      platform::installSdlMessageBoxes();
      return opened;
    }
    if (note != nullptr) *note = "cannot open a window (" + error + "): running headless";
  }
  // `headless` points into the object `window` owns, so it stays valid as long as `opened.window`
  // does.
  auto window = std::make_unique<platform::HeadlessWindow>(width, height, playerWindowClass);
  opened.headless = window.get();
  opened.window = std::move(window);
  return opened;
}

// Any other message leaves the focus as it is.
void FollowFocusMessage(platform::HeadlessWindow& window, const RecordedMessage& message) {
  if (message.message == platform::WM_KILLFOCUS) window.setFocused(false);
  if (message.message == platform::WM_SETFOCUS) window.setFocused(true);
}

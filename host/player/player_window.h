// The player's window: on a display through SDL, or headless; either answers the engine's
// focus, foreground and class-name queries through the platform.
#pragma once

#include <memory>
#include <string>

#include "input_script.h"
#include "platform/headless_window.h"
#include "platform/window.h"

// The class name of the player's window. Channels that behave differently inside the editor
// compare the engine window's class name with the editor's, so this must never be that one.
inline constexpr const char* playerWindowClass = "Kelvane";

struct PlayerWindow {
  std::unique_ptr<platform::Window> window;
  platform::HeadlessWindow* headless = nullptr;  // the window, when it is a headless one
};

// An SDL window with the given client size unless `headless`; a headless window when SDL
// cannot open one, with the reason in `note`. A new window has the focus, as the only window
// of a starting program has.
PlayerWindow OpenPlayerWindow(bool headless, int width, int height, std::string* note);

// A headless window takes its focus from the focus messages it is given (a replay's), as an
// SDL window takes it from the display: WM_KILLFOCUS leaves it without focus, WM_SETFOCUS
// gives it back. Called before the message is delivered, so that the engine's handlers see
// the new focus, as a Win32 window's do.
void FollowFocusMessage(platform::HeadlessWindow& window, const RecordedMessage& message);

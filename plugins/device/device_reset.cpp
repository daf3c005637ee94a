// Recovery and mode changes of the graphics device channel: reset, full-screen switch and
// the automatic restore that device users drive through GetDirect3dDevice.
#include "hux_dx8_direct_graphics_channel.h"
#include "platform/time.h"
#include "platform/window.h"
#include "runtime/engine_interface.h"
#include "sdk/report.h"

namespace {
// CheckDeviceRestore calls ResetDevice at most once per this many milliseconds while the device is
// missing, so a lost device is not hammered with resets every time a user asks for it.
constexpr uint32_t restoreIntervalMs = 1000;
// Back buffer size of the second creation attempt in SetFullScreenDeviceMode, after the requested
// mode could not be created.
constexpr int fallbackWidth = 640;
constexpr int fallbackHeight = 400;
// Shown through the engine's error message when the first CreateDevice in SetFullScreenDeviceMode
// fails.
constexpr const char* failedToCreateText =
    "Hux_DX8_DirectGraphicsChannel::SetFullScreenDeviceMode: Failed to create new device";
// Shown after the second creation attempt at the fallback size.
constexpr const char* outOfMemoryText =
    "Hux_DX8_DirectGraphicsChannel::SetFullScreenDeviceMode: Out of video memory";
}  // namespace

// Windowed, the back buffer takes the desktop format and the refresh rate stays 0 from the zeroed
// struct; full screen, both come from fullScreenMode. Sizes and window are the stored fields, so
// callers set those first.
D3DPRESENT_PARAMETERS Hux_DX8_DirectGraphicsChannel::ResetParameters(D3DFORMAT desktopFormat,
                                                                     D3DFORMAT depthFormat) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = static_cast<UINT>(backBufferWidth);
  parameters.BackBufferHeight = static_cast<UINT>(backBufferHeight);
  parameters.Windowed = windowed;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.EnableAutoDepthStencil = 1;
  parameters.AutoDepthStencilFormat = depthFormat;
  parameters.hDeviceWindow = deviceWindow;
  // Only exactly 1 means windowed; any other stored value builds full-screen parameters.
  if (windowed == 1) {
    parameters.BackBufferFormat = desktopFormat;
  } else {
    parameters.BackBufferFormat = fullScreenMode.Format;
    parameters.FullScreen_RefreshRateInHz = fullScreenMode.RefreshRate;
  }
  return parameters;
}

// Recreates Direct3D and the device when either is missing, picks a depth format for the current
// mode, tells the device users to drop their objects and resets. The result is SetDeviceStates'
// answer on success and false when even a new Direct3D object cannot be reset.
bool Hux_DX8_DirectGraphicsChannel::ResetDevice() {
  if (device == nullptr || direct3d == nullptr) {
    CreateD3D();
    if (device == nullptr || direct3d == nullptr) return false;
  }
  D3DDISPLAYMODE desktop = DesktopMode();
  D3DFORMAT depthFormat = D3DFMT_D16;
  // Cleared here so a failing format check leaves it false; ChooseDepthFormat sets it again.
  useStencilBuffer = false;
  if (windowed == 1) {
    depthFormat = ChooseDepthFormat(0, desktop.Format, desktop.Format);
  } else {
    D3DDEVICE_CREATION_PARAMETERS creation{};
    // Full screen, the depth format is checked on the adapter the device was created on rather
    // than adapter 0.
    device->GetCreationParameters(&creation);
    depthFormat = ChooseDepthFormat(creation.AdapterOrdinal, fullScreenMode.Format,
                                    fullScreenMode.Format);
  }
  presentParameters = ResetParameters(desktop.Format, depthFormat);
  // Users release their device objects before Reset, since Direct3D refuses to reset a device
  // while such resources are still held.
  InvalidateDeviceObjects();
  if (SUCCEEDED(device->Reset(&presentParameters))) return SetDeviceStates();

  // The device is beyond a reset: start again from a new Direct3D object.
  D3DPRESENT_PARAMETERS retry = presentParameters;
  ReleaseDevice();
  ReleaseDirect3D();
  CreateD3D();
  // CreateD3D leaves the device null when it fails, so the retry is skipped and the error path
  // runs.
  if (device != nullptr && SUCCEEDED(device->Reset(&retry))) {
    presentParameters = retry;
    return SetDeviceStates();
  }
  ReportError(engineInterface, "Failed to reset device");
  // Both are dropped, so the next GetDirect3dDevice goes through CheckDeviceRestore and
  // ResetDevice, which starts again from CreateD3D.
  ReleaseDevice();
  ReleaseDirect3D();
  return false;
}

// Saves the window while leaving windowed mode, drops the old device, restyles the window, builds
// parameters for the mode and creates a new device, retrying once at 640 by 400, then restores the
// window placement when windowed. The old device is released rather than reset.
void Hux_DX8_DirectGraphicsChannel::SetFullScreenDeviceMode(D3DDISPLAYMODE mode, int adapter,
                                                            bool allowHardwareVertexProcessing,
                                                            bool fullScreen) {
  if (direct3d == nullptr) {
    CreateD3D();
    if (direct3d == nullptr) return;
  }
  HWND window = EngineWindow();
  // Saved only while still windowed, so a full-screen to full-screen switch keeps the rect and
  // style saved before the first switch, and going back to windowed restores those.
  if (windowed == 1 && window != nullptr) {
    savedWindowRect = window->windowRect();
    savedWindowStyle = window->style();
  }
  ReleaseDevice();
  // The flag must change before the style and ResetParameters, which both read it.
  windowed = fullScreen ? 0 : 1;
  if (window != nullptr) {
    // Full screen uses a borderless popup window; windowed gets its saved style back.
    window->setStyle(windowed == 1 ? savedWindowStyle
                                   : platform::stylePopup | platform::styleVisible |
                                         platform::styleSysMenu);
  }
  fullScreenMode = mode;
  backBufferWidth = static_cast<int32_t>(mode.Width);
  backBufferHeight = static_cast<int32_t>(mode.Height);
  DWORD flags = VertexProcessingFlags(allowHardwareVertexProcessing);
  InvalidateDeviceObjects();

  D3DDISPLAYMODE desktop = DesktopMode();
  useStencilBuffer = false;
  D3DFORMAT depthFormat = windowed == 1
                              ? ChooseDepthFormat(0, desktop.Format, desktop.Format)
                              : ChooseDepthFormat(static_cast<UINT>(adapter), mode.Format,
                                                  mode.Format);
  // Windowed, the sizes from the mode are dropped: zero width and height make windowed Direct3D
  // size the back buffer from the device window's client area.
  if (windowed == 1) backBufferWidth = backBufferHeight = 0;
  presentParameters = ResetParameters(desktop.Format, depthFormat);

  // The engine window is both the focus window here and, through ResetParameters, the device
  // window.
  HRESULT result = direct3d->CreateDevice(static_cast<UINT>(adapter), deviceType, window, flags,
                                          &presentParameters, &device);
  if (FAILED(result) || device == nullptr) {
    device = nullptr;
    // Without an engine interface the failure is silent and only the fallback attempt is made.
    ShowErrorMessage* error = engineInterface ? &engineInterface->errorMessage : nullptr;
    if (error) (*error)(failedToCreateText);
    backBufferWidth = fallbackWidth;
    backBufferHeight = fallbackHeight;
    presentParameters.BackBufferWidth = fallbackWidth;
    presentParameters.BackBufferHeight = fallbackHeight;
    // A second failure leaves the device null, and CheckDeviceRestore later retries through
    // ResetDevice at the interval.
    if (FAILED(direct3d->CreateDevice(static_cast<UINT>(adapter), deviceType, window, flags,
                                      &presentParameters, &device))) {
      device = nullptr;
    }
    if (error) (*error)(outOfMemoryText);
  }

  if (windowed == 1 && window != nullptr) {
    // A rect with zero right or bottom counts as never saved; the window then takes half the
    // desktop size at its top-left corner, e.g. 1920 by 1080 gives 960 by 540.
    if (savedWindowRect.right != 0 && savedWindowRect.bottom != 0) {
      window->setWindowPlacement(savedWindowRect.left, savedWindowRect.top,
                                 savedWindowRect.right - savedWindowRect.left,
                                 savedWindowRect.bottom - savedWindowRect.top);
    } else {
      RECT desktopArea = window->desktopRect();
      window->setWindowPlacement(desktopArea.left, desktopArea.top,
                                 (desktopArea.right - desktopArea.left) / 2,
                                 (desktopArea.bottom - desktopArea.top) / 2);
    }
  }
  SetDeviceStates();
}

// Acts only while the device is missing and the engine window is the active one, so an inactive
// full-screen application does not keep trying.
void Hux_DX8_DirectGraphicsChannel::CheckDeviceRestore() {
  if (device != nullptr) return;
  if (EngineWindow() != platform::activeWindow()) return;
  uint32_t now = platform::tickCount();
  // Unsigned subtraction keeps the elapsed time right across a tick counter wrap: last 0xFFFFFF00
  // and now 0x100 give 0x200, 512 ms, so no attempt yet.
  if (now - lastRestoreAttempt > restoreIntervalMs) {
    // Stamped before the attempt, so a failing reset waits the full interval before the next one.
    lastRestoreAttempt = now;
    ResetDevice();
  }
}

// Construction, creation of Direct3D and the device, destruction with the device users,
// and the stored settings of the graphics device channel.
#include <string>

#include "device_system.h"
#include "hux_dx8_d3d_device_use.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "graph/channel_internal.h"
#include "runtime/engine_interface.h"
#include "sdk/link_table.h"
#include "sdk/report.h"

namespace {

// The device users, told of resets and of the device's end.
constexpr LinkDeclaration linkTable[] = {{"Textures", "", wildcardGuid, -1}};

// Versions older than 8.1 by their codes; 8.0 is reported but creation goes on.
struct OldVersion {
  // The code as GetDirectXVersion answers it, e.g. 0x601 for 6.1.
  int code;
  const char* name;
};
// 8.1 (0x801) is absent on purpose of the lookup: it and any unknown code fall through to the
// information messages instead.
constexpr OldVersion oldVersions[] = {{0x100, "1"}, {0x200, "2"}, {0x300, "3"},
                                      {0x500, "5"}, {0x600, "6"}, {0x601, "6.1"},
                                      {0x700, "7"}, {0x800, "8"}};

// Linear search of the table; null for 0, 0x801 and every code not listed.
const OldVersion* FindOldVersion(int code) {
  for (const OldVersion& version : oldVersions) {
    if (version.code == code) return &version;
  }
  return nullptr;
}

}  // namespace

// Tries to create Direct3D and the device at once; CreateD3D returns false at once while no engine
// interface is set, leaving both null until a later reset.
Hux_DX8_DirectGraphicsChannel::Hux_DX8_DirectGraphicsChannel() {
  SetChannelName("DX8 DirectGraphicsChannel");
  DeclareLinks(*this, linkTable);
  CreateD3D();
  presentWindow = EngineWindow();
}

// Device users hear of both the loss of their objects and the end of the channel before the
// device, and then Direct3D, is released.
Hux_DX8_DirectGraphicsChannel::~Hux_DX8_DirectGraphicsChannel() {
  for (int i = 0; i < GetChildCount(); ++i) {
    // Anything may be linked at the wildcard position; only device users are told.
    // The stored entry: GetChild would resolve a user of an external interface type.
    Zyl_Channel* stored = channelInternal.GetInternalChild(this, i);
    if (auto* user = dynamic_cast<Hux_DX8_D3DDeviceUse*>(stored)) {
      user->InvalidateDeviceObjects();
      user->InvalidateDirectGraphics();
    }
  }
  if (device != nullptr) {
    // Release answers the references left; any above zero means someone else still holds the
    // device, reported with that count.
    ULONG left = device->Release();
    device = nullptr;
    if (left > 0) {
      ReportError(engineInterface, "Error d3ddevice still has references!!! : ", static_cast<int>(left));
    }
  }
  if (direct3d != nullptr) {
    ULONG left = direct3d->Release();
    direct3d = nullptr;
    if (left > 0) {
      ReportError(engineInterface, "Error D3D_ still has references!!! : ", static_cast<int>(left));
    }
  }
}

// Null when there is no engine interface.
HWND Hux_DX8_DirectGraphicsChannel::EngineWindow() {
  return engineInterface != nullptr ? engineInterface->GetWindowHandle() : nullptr;
}

// Drops this channel's one reference and clears the pointer, so calling it twice releases only
// once.
void Hux_DX8_DirectGraphicsChannel::ReleaseDevice() {
  if (device != nullptr) device->Release();
  device = nullptr;
}

void Hux_DX8_DirectGraphicsChannel::ReleaseDirect3D() {
  if (direct3d != nullptr) direct3d->Release();
  direct3d = nullptr;
}

// Checks the DirectX version, replaces any previous Direct3D and device, then creates a
// windowed-format device on adapter 0 with the stored sizes. False on a missing engine interface,
// an unusable version, no Direct3D object or a failed creation.
bool Hux_DX8_DirectGraphicsChannel::CreateD3D() {
  if (engineInterface == nullptr) return false;
  ShowErrorMessage& error = engineInterface->errorMessage;
  deviceWindow = EngineWindow();
  int version = CurrentDeviceSystem().GetDirectXVersion();
  // 0 is the probe's answer for no DirectX at all.
  if (version == 0) {
    error("No DirectX installed or error getting direct x version");
    return false;
  }
  if (const OldVersion* old = FindOldVersion(version)) {
    std::string text = std::string("DirectX ") + old->name +
                       " installed\n please install DirectX 8.1 for this application to work "
                       "correctly";
    error(text.c_str());
    // Of the old versions only 8.0 goes on after the message; older ones stop creation.
    if (version != 0x800) return false;
  } else if (version == 0x801) {
    engineInterface->userInfoMessage("DirectX 8.1 or better installed");
  } else {
    engineInterface->userInfoMessage("Unknown version of DirectX installed.");
  }

  // A second creation (after a failed one) replaces what the first left behind.
  ReleaseDevice();
  // Also when called from ResetDevice: both objects are new afterwards, and deviceWindow has been
  // set back to the engine window.
  ReleaseDirect3D();
  // Through the installed DeviceSystem, which tests replace to reach the failure paths.
  direct3d = CurrentDeviceSystem().CreateDirect3D(D3D_SDK_VERSION);
  if (direct3d == nullptr) {
    error("ZYL_INIT_ERROR_DDRAWINITERROR!");
    return false;
  }

  D3DDISPLAYMODE desktop = DesktopMode();
  // The desktop format is both adapter and render target format, as the back buffer uses it.
  D3DFORMAT depthFormat = ChooseDepthFormat(0, desktop.Format, desktop.Format);
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = static_cast<UINT>(backBufferWidth);
  parameters.BackBufferHeight = static_cast<UINT>(backBufferHeight);
  parameters.BackBufferFormat = desktop.Format;
  parameters.Windowed = windowed;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.EnableAutoDepthStencil = 1;
  parameters.AutoDepthStencilFormat = depthFormat;
  parameters.hDeviceWindow = deviceWindow;
  presentParameters = parameters;

  // Always adapter 0, with hardware vertex processing allowed when the caps offer it.
  HRESULT result = direct3d->CreateDevice(0, deviceType, deviceWindow, VertexProcessingFlags(true),
                                          &presentParameters, &device);
  if (SUCCEEDED(result) && device != nullptr) return SetDeviceStates();
  // CreateDevice may leave the pointer set on failure; it is cleared so GetDirect3dDevice treats
  // the device as missing.
  device = nullptr;
  ReportCreateFailure(result);
  return false;
}

// Up to three specific messages for known codes, then always the general lines with the code and
// the tried sizes.
void Hux_DX8_DirectGraphicsChannel::ReportCreateFailure(HRESULT result) {
  ShowErrorMessage& error = engineInterface->errorMessage;
  if (result == D3DERR_INVALIDCALL) error("D3DERR_INVALIDCALL ");
  if (result == D3DERR_NOTAVAILABLE) error("D3DERR_NOTAVAILABLE");
  if (result == D3DERR_OUTOFVIDEOMEMORY) error("No video memory");
  error("ZYL_INIT_ERROR_DDRAWINITERROR");
  error("hr : ", static_cast<int>(result));
  error("Tried to create a 3d device and failed");
  error("Resolution width that was tried : ", backBufferWidth);
  error("Resolution height that was tried : ", backBufferHeight);
}

// Adapter 0's current mode; all zero, with an unknown format, when there is no Direct3D object.
D3DDISPLAYMODE Hux_DX8_DirectGraphicsChannel::DesktopMode() {
  D3DDISPLAYMODE mode{};
  if (direct3d != nullptr) direct3d->GetAdapterDisplayMode(0, &mode);
  return mode;
}

D3DFORMAT Hux_DX8_DirectGraphicsChannel::ChooseDepthFormat(UINT adapter, D3DFORMAT adapterFormat,
                                                           D3DFORMAT targetFormat) {
  // Both checks must pass: the adapter supports D24S8 as a depth surface, and it matches the
  // render target format. Without Direct3D the answer is D16 with no stencil.
  useStencilBuffer =
      direct3d != nullptr &&
      SUCCEEDED(direct3d->CheckDeviceFormat(adapter, deviceType, adapterFormat,
                                            D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                            D3DFMT_D24S8)) &&
      SUCCEEDED(direct3d->CheckDepthStencilMatch(adapter, deviceType, adapterFormat, targetFormat,
                                                 D3DFMT_D24S8));
  return useStencilBuffer ? D3DFMT_D24S8 : D3DFMT_D16;
}

DWORD Hux_DX8_DirectGraphicsChannel::VertexProcessingFlags(bool allowHardware) {
  D3DCAPS8 caps{};
  if (direct3d != nullptr) direct3d->GetDeviceCaps(0, deviceType, &caps);
  // Mixed processing only when allowed and the adapter 0 caps report hardware transform and
  // lighting; without Direct3D the caps stay zero and software is chosen.
  if (allowHardware && (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0) {
    return D3DCREATE_MIXED_VERTEXPROCESSING;
  }
  return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

IDirect3D8* Hux_DX8_DirectGraphicsChannel::GetDirect3d() { return direct3d; }

IDirect3DDevice8* Hux_DX8_DirectGraphicsChannel::GetDirect3dDevice() {
  // A missing device triggers a rate-limited restore attempt; the result can still be null and
  // callers must check it.
  if (device == nullptr) CheckDeviceRestore();
  return device;
}

float Hux_DX8_DirectGraphicsChannel::GetCurrentZoomFactor() { return currentZoomFactor; }

void Hux_DX8_DirectGraphicsChannel::SetBackBufferSize(int width, int height) {
  // Sizes only grow, each dimension on its own: stored 800 by 600 and a request of 640 by 720
  // become 800 by 720 with a reset; 640 by 480 changes nothing.
  if (backBufferWidth >= width && backBufferHeight >= height) return;
  if (backBufferWidth < width) backBufferWidth = width;
  if (backBufferHeight < height) backBufferHeight = height;
  ResetDevice();
}

int Hux_DX8_DirectGraphicsChannel::GetBackBufferWidth() { return backBufferWidth; }
int Hux_DX8_DirectGraphicsChannel::GetBackBufferHeight() { return backBufferHeight; }

void Hux_DX8_DirectGraphicsChannel::SetWindowMode(bool windowedMode) {
  // Takes effect at once through a reset, which also picks a new depth format for the mode.
  windowed = windowedMode ? 1 : 0;
  ResetDevice();
}

bool Hux_DX8_DirectGraphicsChannel::GetWindowMode() { return windowed == 1; }
bool Hux_DX8_DirectGraphicsChannel::GetUseStencilBuffer() { return useStencilBuffer; }

void Hux_DX8_DirectGraphicsChannel::SetWindowHandle(HWND window) {
  // Kept only while the reset does not have to recreate Direct3D, since CreateD3D sets
  // deviceWindow back to the engine window.
  deviceWindow = window;
  ResetDevice();
}

void Hux_DX8_DirectGraphicsChannel::InvalidateDeviceObjects() {
  // Only the users are told; the device itself is left as it is.
  for (int i = 0; i < GetChildCount(); ++i) {
    // The stored entry: GetChild would resolve a user of an external interface type.
    Zyl_Channel* stored = channelInternal.GetInternalChild(this, i);
    if (auto* user = dynamic_cast<Hux_DX8_D3DDeviceUse*>(stored)) {
      user->InvalidateDeviceObjects();
    }
  }
}

void Hux_DX8_DirectGraphicsChannel::SetDestinationCoords(int x, int y) {
  destinationX = x;
  destinationY = y;
}

POINT Hux_DX8_DirectGraphicsChannel::GetDestinationCoords() { return {destinationX, destinationY}; }

void Hux_DX8_DirectGraphicsChannel::SetDeviceType(D3DDEVTYPE type) { deviceType = type; }
D3DDEVTYPE Hux_DX8_DirectGraphicsChannel::GetDeviceType() { return deviceType; }
// The stored caps, not a fresh query of the device.
D3DCAPS8 Hux_DX8_DirectGraphicsChannel::GetDeviceCaps() { return deviceCaps; }
ProjectionInfo Hux_DX8_DirectGraphicsChannel::GetProjectionInformation() { return projectionInfo; }
// Kept apart from deviceWindow, which is the window the device is created and reset with.
HWND Hux_DX8_DirectGraphicsChannel::GetPresentWindow() { return presentWindow; }
void Hux_DX8_DirectGraphicsChannel::SetPresentWindow(HWND window) { presentWindow = window; }

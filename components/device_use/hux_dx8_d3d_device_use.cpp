// The device-user base.
#include "hux_dx8_d3d_device_use.h"

#include "sdk/type_guids.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "graph/channel_internal.h"
#include "runtime/engine_interface.h"
#include "sdk/graphics_device.h"

Hux_DX8_D3DDeviceUse::Hux_DX8_D3DDeviceUse() {
  graphicsDevice = FetchGraphicsDevice(engineInterface);
  // Registered at the device's "Textures" link, so that a reset or the device's end
  // reaches this channel.
  if (graphicsDevice != nullptr) graphicsDevice->SetChild(this, -1, 0);
}

Hux_DX8_D3DDeviceUse::~Hux_DX8_D3DDeviceUse() {
  if (graphicsDevice == nullptr) return;
  for (int i = 0; i < graphicsDevice->GetChildCount(); ++i) {
    // The stored entry: GetChild would resolve this user when its interface type is an
    // external one (a public call, a parameter) and never find it.
    if (channelInternal.GetInternalChild(graphicsDevice, i) == this) graphicsDevice->RemoveChild(i);
  }
}

void Hux_DX8_D3DDeviceUse::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

void Hux_DX8_D3DDeviceUse::InvalidateDeviceObjects() {}

void Hux_DX8_D3DDeviceUse::InvalidateDirectGraphics() { graphicsDevice = nullptr; }

// The demo's frame of several steps.
#include "demo_channels.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "sdk/graphics_device.h"
#include "sdk/link_table.h"

namespace {
constexpr LinkDeclaration stepsTable[] = {
    {"Steps", "Any channel", wildcardGuid, -1, 0, 0},
};
}  // namespace

DemoFrameSteps::DemoFrameSteps() {
  SetChannelName("Demo Frame Steps");
  DeclareLinks(*this, stepsTable);
}

void DemoFrameSteps::CallChannel() {
  if (!CheckRenderCount()) return;
  // One scene for all steps: the texts draw into the frame the render channel drew.
  Hux_DX8_DirectGraphicsChannel* graphics = FetchGraphicsDevice(engineInterface);
  IDirect3DDevice8* device = graphics != nullptr ? graphics->GetDirect3dDevice() : nullptr;
  const bool opened = device != nullptr && SUCCEEDED(device->BeginScene());
  const int count = GetChildLinkPositionCount(0);
  for (int slot = 0; slot < count; ++slot) {
    if (Zyl_Channel* step = GetChildFromLinkPosition(0, slot)) step->CallChannel();
  }
  if (opened) device->EndScene();
}

// The render base.
#include "hux_dx8_render_channel.h"

#include "sdk/type_guids.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/graphics_device.h"

// The device channel is fetched once; when it is null, CallChannel still calls RenderObjects, but
// without opening a scene.
Hux_DX8_RenderChannel::Hux_DX8_RenderChannel() {
  graphicsDevice = FetchGraphicsDevice(engineInterface);
}

Hux_DX8_RenderChannel::~Hux_DX8_RenderChannel() = default;

// RenderObjects runs once per tree count, even without a device or when BeginScene fails. EndScene
// is called only after this channel's own BeginScene succeeded, so a scene opened elsewhere stays
// open.
void Hux_DX8_RenderChannel::CallChannel() {
  if (!CheckRenderCount()) return;
  IDirect3DDevice8* device = graphicsDevice ? graphicsDevice->GetDirect3dDevice() : nullptr;
  // BeginScene fails while a scene is open: then the opener closes it, not this channel.
  bool opened = device != nullptr && SUCCEEDED(device->BeginScene());
  RenderObjects();
  if (opened) device->EndScene();
}

void Hux_DX8_RenderChannel::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

// Draws nothing; deriving channels override it to draw.
void Hux_DX8_RenderChannel::RenderObjects() {}

void Hux_DX8_RenderChannel::SetRuntimeFunctionType(int type) { runtimeFunctionType = type; }

int Hux_DX8_RenderChannel::GetRuntimeFunctionType() { return runtimeFunctionType; }

// Drawing the 3D object: world transform, optional whole-object culling, then each surface
// with the object matrix, all opaque parts before any transparent one.
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_object_channel.h"
#include "hux_dx8_surface_channel.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

void Hux_DX8_ObjectChannel::CallChannel() { Draw(true, true); }
void Hux_DX8_ObjectChannel::DrawSurfaces() { Draw(true, false); }
void Hux_DX8_ObjectChannel::DrawTransparentSurfaces() { Draw(false, true); }

void Hux_DX8_ObjectChannel::Draw(bool opaquePass, bool transparentPass) {
  // The matrix and the movement are kept up to date even when nothing can be drawn.
  D3DXMATRIX m = GetObjectMatrix();
  IDirect3DDevice8* device = graphicsDevice ? graphicsDevice->GetDirect3dDevice() : nullptr;
  if (device == nullptr) return;
  device->SetTransform(D3DTS_WORLD, &m);
  if (fullObjectCulling && !graphicsDevice->CheckAABBVisible(worldMin, worldMax)) return;
  const int count = GetChildCount();
  if (count < 1) return;
  for (int pass = 0; pass < 2; ++pass) {
    if ((pass == 0 && !opaquePass) || (pass == 1 && !transparentPass)) continue;
    for (int i = firstSurfaceChild; i < count; ++i) {
      Zyl_Channel* child = GetChild(i);
      if (!IsBasedOn(child, surfaceChannelGuid)) continue;
      auto* surface = static_cast<Hux_DX8_SurfaceChannel*>(child);
      surface->SetSurfaceMatrix(m);
      if (pass == 0) {
        surface->DrawSurface();
      } else {
        surface->DrawTransparentSurface();
      }
    }
  }
}

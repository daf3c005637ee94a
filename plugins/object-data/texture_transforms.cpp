// Texture transforms per texture set: a matrix child, camera space, projected or sphere-map
// coordinates set on the device before drawing and reset to the identity afterwards.
#include <cstring>

#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "hux_matrix_channel.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// Asks for three output coordinates, and the rasteriser divides the first two by the third; the
// projected mode uses this whether its matrix comes from a child or from the projection.
constexpr DWORD projectedFlags = D3DTTFF_COUNT3 | D3DTTFF_PROJECTED;

// Every element is zero, _44 included, so each caller sets only the scale, translation and
// diagonal entries it needs on top.
D3DXMATRIX ZeroMatrix() {
  D3DXMATRIX m;
  std::memset(&m, 0, sizeof(m));
  return m;
}

// Camera-space coordinates back to world directions: the inverse camera rotation with
// normalised rows.
D3DXMATRIX CameraSpaceTransform(const D3DXMATRIX& camera) {
  D3DXMATRIX inverse;
  // A singular camera has no inverse, so the identity is used and the result is the plain identity
  // rotation.
  if (D3DXMatrixInverse(&inverse, nullptr, &camera) == nullptr) D3DXMatrixIdentity(&inverse);
  D3DXMATRIX out = ZeroMatrix();
  // Only the upper 3x3 block is copied, so translation stays zero and only directions are carried.
  // Each row is normalised so that a scaled camera does not scale the coordinates, and a zero row
  // stays zero because normalising it would divide by zero.
  for (int row = 0; row < 3; ++row) {
    D3DXVECTOR3 v(inverse.m[row][0], inverse.m[row][1], inverse.m[row][2]);
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f) D3DXVec3Normalize(&v, &v);
    out.m[row][0] = v.x;
    out.m[row][1] = v.y;
    out.m[row][2] = v.z;
  }
  // The other fourth-row and fourth-column entries stay zero.
  out._44 = 1.0f;
  return out;
}

}  // namespace

// For each set, a matrix child wins over the mode; otherwise the mode and the stage's coordinate
// source choose the matrix. Any set that gets a matrix raises textureMatricesSet, which tells
// ResetTextureMatrices there is something to undo.
void Hux_DX8_ObjectDataChannel::StreamTextureMatrices() {
  // Without a device nothing changes and the flag keeps its value.
  if (graphicsDevice == nullptr) return;
  IDirect3DDevice8* device = graphicsDevice->GetDirect3dDevice();
  if (device == nullptr) return;
  for (int s = 0; s < textureSetCount; ++s) {
    // The texture transform states are consecutive, so adding s addresses stage s.
    const auto transform = static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s);
    const auto stage = static_cast<DWORD>(s);
    const int mode = textureTransformModes[s];
    // Only sets 0 and 1 look for a matrix child at link position s.
    Hux_MatrixChannel* matrixChild = s < 2 ? AsMatrixChannel(GetChildFromLinkPosition(s, 0))
                                           : nullptr;
    if (matrixChild != nullptr) {
      D3DXMATRIX m = matrixChild->GetMatrix();
      device->SetTransform(transform, &m);
      textureMatricesSet = true;
      // With a child matrix, only the camera-space and projected modes change the stage flags;
      // other modes leave them as they were.
      if (mode == transformCameraSpace) {
        graphicsDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
      } else if (mode == transformProjected) {
        graphicsDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, projectedFlags);
      }
      continue;
    }
    DWORD coordIndex = 0;
    device->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &coordIndex);
    // Mode none acts only when the stage generates camera-space normals or reflection vectors into
    // coordinate index 1; any other stage is left untouched.
    if (mode == transformNone) {
      if (coordIndex != (D3DTSS_TCI_CAMERASPACENORMAL | 1) &&
          coordIndex != (D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1)) {
        continue;
      }
      // Gives u = 0.5x + 0.5 and v = -0.5y - 0.5, so x = 1 gives u = 1, y = -1 gives v = 0 and y =
      // 1 gives v = -1.
      D3DXMATRIX m = ZeroMatrix();
      m._11 = 0.5f;
      m._22 = -0.5f;
      m._41 = 0.5f;
      m._42 = -0.5f;
      m._44 = 1.0f;
      device->SetTransform(transform, &m);
      textureMatricesSet = true;
    } else if (mode == transformCameraSpace) {
      D3DXMATRIX m = CameraSpaceTransform(graphicsDevice->GetCameraMatrix());
      device->SetTransform(transform, &m);
      graphicsDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
      textureMatricesSet = true;
    } else if (mode == transformProjected) {
      // Outputs 0.5x + 0.5w, -0.5y + 0.5w and w, so dividing by the third gives u = 0.5·x/w + 0.5
      // and v = -0.5·y/w + 0.5. A point at x/w = -1, y/w = 1 lands at u 0, v 0.
      D3DXMATRIX bias = ZeroMatrix();
      bias._11 = 0.5f;
      bias._22 = -0.5f;
      bias._41 = 0.5f;
      bias._42 = 0.5f;
      bias._43 = 1.0f;
      bias._44 = 1.0f;
      D3DXMATRIX projection = graphicsDevice->GetProjectionMatrix();
      D3DXMATRIX m;
      // D3DX row-vector products apply the left matrix first, so the projection runs before the
      // bias.
      D3DXMatrixMultiply(&m, &projection, &bias);
      device->SetTransform(transform, &m);
      graphicsDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, projectedFlags);
      textureMatricesSet = true;
    }
  }
}

// Every set's transform goes back to identity, not only the ones changed. The stage flags return
// to two coordinates only when asked, so a caller can keep them.
void Hux_DX8_ObjectDataChannel::ResetTextureMatrices(bool resetStageFlags) {
  if (!textureMatricesSet) return;
  IDirect3DDevice8* device = graphicsDevice->GetDirect3dDevice();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (int s = 0; s < textureSetCount; ++s) {
    device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s), &identity);
    if (resetStageFlags) {
      graphicsDevice->SetTextureStageState(static_cast<DWORD>(s), D3DTSS_TEXTURETRANSFORMFLAGS,
                                           D3DTTFF_COUNT2);
    }
  }
  textureMatricesSet = false;
}

// Projection, view frustum and the conversions between 3D positions and screen pixels.
#include "hux_dx8_direct_graphics_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/report.h"

namespace {

// Half extents of the view window at distance 1 for zoom 1: the horizontal one is larger.
constexpr float halfWidthAtZoom1 = 0.2154333f;
constexpr float halfHeightAtZoom1 = 0.1611f;

D3DXMATRIX Identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

D3DXMATRIX ZeroMatrix() {
  D3DXMATRIX m;
  for (auto& row : m.m) {
    for (float& element : row) element = 0.0f;
  }
  return m;
}

D3DXPLANE Column(const D3DXMATRIX& m, int c) {
  return {m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]};
}

D3DXPLANE Sum(const D3DXPLANE& p, const D3DXPLANE& q) {
  return {p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d};
}

D3DXPLANE Difference(const D3DXPLANE& p, const D3DXPLANE& q) {
  return {p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d};
}

// The transform of `state` on the device, identity without one.
D3DXMATRIX DeviceTransform(IDirect3DDevice8* device, D3DTRANSFORMSTATETYPE state) {
  D3DXMATRIX m = Identity();
  if (device != nullptr) device->GetTransform(state, &m);
  return m;
}

D3DXVECTOR3 Transformed(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  return out;
}

// The inverse, or the matrix itself when it has none (D3DXMatrixInverse leaves it as it was).
D3DXMATRIX Inverted(const D3DXMATRIX& m) {
  D3DXMATRIX out = m;
  D3DXMatrixInverse(&out, nullptr, &m);
  return out;
}

}  // namespace

// Used as given; with no device nothing happens. A failed SetTransform is only reported, and the
// frustum planes are not recomputed here.
void Hux_DX8_DirectGraphicsChannel::SetProjectionMatrix(D3DXMATRIX& matrix) {
  if (device == nullptr) return;
  if (FAILED(device->SetTransform(D3DTS_PROJECTION, &matrix))) {
    ReportError(engineInterface, "Cound't set projection2");
  }
}

void Hux_DX8_DirectGraphicsChannel::SetProjectionMatrix(float nearPlane, float farPlane,
                                                        float scale, float zoom) {
  if (device == nullptr) return;
  float z = zoom != 0.0f ? 1.0f / zoom : 0.0f;
  // A zoom of 0 leaves no view window (the elements would divide by zero): the device
  // keeps its last projection, while the zoom factor and the information record 0.
  if (z != 0.0f) {
    // Half extents of the view window for this zoom. Example: zoom 2 gives z 0.5, w 0.10771665 and
    // h 0.08055.
    float w = halfWidthAtZoom1 * z;
    float h = halfHeightAtZoom1 * z;
    D3DXMATRIX projection = ZeroMatrix();
    // With near 1 and scale 1, zoom 1 gives 1 / 0.2154333 ≈ 4.64 here. Larger zoom or scale
    // narrows the view.
    projection._11 = nearPlane * scale / (2.0f * w);
    projection._22 = nearPlane * scale / (2.0f * h);
    // Both off-centre terms come out zero because the window runs symmetrically from -w to w and
    // from -h to h.
    projection._31 = -(w + (-w)) / (2.0f * w);
    projection._32 = -(h + (-h)) / (2.0f * h);
    // Together with _34 = 1 (w = view z) and _43, view depth near maps to 0 and far maps to 1
    // after the divide. Example: near 1 and far 101 give _33 = 1.01 and _43 = -1.01, so z 1 gives
    // (1.01 - 1.01) / 1 = 0 and z 101 gives 101 / 101 = 1.
    projection._33 = farPlane / (farPlane - nearPlane);
    projection._34 = 1.0f;
    projection._43 = -nearPlane * farPlane / (farPlane - nearPlane);
    if (FAILED(device->SetTransform(D3DTS_PROJECTION, &projection))) {
      ReportError(engineInterface, "Cound't set projection");
    }
  }
  // Planes are rebuilt even when the projection was kept, so they follow whatever transforms the
  // device now holds.
  CalcFrustumPlanes();
  currentZoomFactor = z;
  projectionInfo = {nearPlane, farPlane, scale, zoom};
}

// Planes are taken from the columns of view × projection as it stands on the device now. A later
// camera change is not seen until this runs again. Each plane points outward: a positive value
// means outside. Planes are not normalised, so their values are not distances.
void Hux_DX8_DirectGraphicsChannel::CalcFrustumPlanes() {
  D3DXMATRIX view = GetCameraMatrix();
  D3DXMATRIX projection = GetProjectionMatrix();
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, &view, &projection);
  D3DXPLANE c0 = Column(m, 0), c1 = Column(m, 1), c2 = Column(m, 2), c3 = Column(m, 3);
  frustumPlanes[0] = Difference(c0, c3);
  frustumPlanes[1] = -Sum(c3, c0);
  frustumPlanes[2] = Difference(c1, c3);
  frustumPlanes[3] = -Sum(c3, c1);
  frustumPlanes[4] = Difference(c2, c3);
  frustumPlanes[5] = -Sum(c3, c2);
}

bool Hux_DX8_DirectGraphicsChannel::CheckAABBVisible(D3DXVECTOR3& min, D3DXVECTOR3& max) {
  // For each plane this tests the box corner with the smallest plane value. If even that corner is
  // outside, the whole box is. A box can pass every plane and still lie outside, so a true result
  // only means "maybe visible".
  for (const D3DXPLANE& p : frustumPlanes) {
    float x = p.a < 0.0f ? max.x : min.x;
    float y = p.b < 0.0f ? max.y : min.y;
    float z = p.c < 0.0f ? max.z : min.z;
    if (p.a * x + p.b * y + p.c * z + p.d > 0.0f) return false;
  }
  return true;
}

D3DXPLANE Hux_DX8_DirectGraphicsChannel::GetViewFrustumPlane(int index) {
  // An index outside the stored planes falls back to plane 0 instead of failing.
  if (index < 0 || index >= frustumPlaneCount) index = 0;
  return frustumPlanes[index];
}

D3DXMATRIX Hux_DX8_DirectGraphicsChannel::GetProjectionMatrix() {
  return DeviceTransform(device, D3DTS_PROJECTION);
}

D3DXMATRIX Hux_DX8_DirectGraphicsChannel::GetCameraMatrix() {
  return DeviceTransform(device, D3DTS_VIEW);
}

D3DXMATRIX Hux_DX8_DirectGraphicsChannel::GetWorldMatrix() {
  return DeviceTransform(device, D3DTS_WORLD);
}

D3DVIEWPORT8 Hux_DX8_DirectGraphicsChannel::GetViewPort() {
  D3DVIEWPORT8 viewport{};
  if (device != nullptr) device->GetViewport(&viewport);
  return viewport;
}

void Hux_DX8_DirectGraphicsChannel::SetViewPort(D3DVIEWPORT8 viewport) {
  if (device != nullptr) device->SetViewport(&viewport);
}

RECT Hux_DX8_DirectGraphicsChannel::GetViewPortRect() {
  // Unlike GetViewPort's zeroed viewport, the no-device case is handled explicitly with an empty
  // rectangle.
  if (device == nullptr) return {0, 0, 0, 0};
  D3DVIEWPORT8 v = GetViewPort();
  return {static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
          static_cast<LONG>(v.Y + v.Height)};
}

void Hux_DX8_DirectGraphicsChannel::GetViewPortScalingMatrix(D3DXMATRIX& matrix) {
  // With no device, `matrix` is left as the caller passed it.
  if (device == nullptr) return;
  D3DVIEWPORT8 v = GetViewPort();
  float width = static_cast<float>(v.Width);
  float height = static_cast<float>(v.Height);
  matrix = ZeroMatrix();
  // Maps clip x from -1..1 onto X..X+Width, and y from 1..-1 onto Y..Y+Height, flipping y because
  // screen rows grow downward. Example: 640×480 at 0,0 sends x 0 to 320 and y 1 to -240 + 240 = 0.
  matrix._11 = width / 2.0f;
  matrix._22 = -height / 2.0f;
  // Depth 0..1 is mapped onto MinZ..MaxZ.
  matrix._33 = v.MaxZ - v.MinZ;
  matrix._41 = static_cast<float>(v.X) + width / 2.0f;
  matrix._42 = static_cast<float>(v.Y) + height / 2.0f;
  matrix._43 = v.MinZ;
  matrix._44 = 1.0f;
}

D3DXVECTOR3 Hux_DX8_DirectGraphicsChannel::GetScreenCoordsFromVector(D3DXVECTOR3 position) {
  if (device == nullptr) return position;
  D3DXMATRIX scaling;
  GetViewPortScalingMatrix(scaling);
  // D3DXVec3TransformCoord divides by w after each step. Only the projection step has w other than
  // 1 for affine world and view, so the perspective divide happens there. The result's z is
  // viewport depth.
  D3DXVECTOR3 v = Transformed(position, GetWorldMatrix());
  v = Transformed(v, GetCameraMatrix());
  v = Transformed(v, GetProjectionMatrix());
  return Transformed(v, scaling);
}

D3DXVECTOR3 Hux_DX8_DirectGraphicsChannel::GetScreenPresentCoordsFromVector(D3DXVECTOR3 position) {
  if (device == nullptr) return position;
  D3DXVECTOR3 v = GetScreenCoordsFromVector(position);
  // Present coordinates are screen coordinates shifted by the destination offset.
  v.x += static_cast<float>(destinationX);
  v.y += static_cast<float>(destinationY);
  return v;
}

D3DXVECTOR3 Hux_DX8_DirectGraphicsChannel::TransformPositionTo3DSpace(D3DXVECTOR3 position) {
  if (device == nullptr) return position;
  D3DXMATRIX scaling;
  GetViewPortScalingMatrix(scaling);
  D3DXVECTOR3 v = position;
  // Undoes the offset first, then each transform in the reverse order of
  // GetScreenCoordsFromVector. position.z is expected as viewport depth, for example MinZ for a
  // point on the near plane.
  v.x -= static_cast<float>(destinationX);
  v.y -= static_cast<float>(destinationY);
  v = Transformed(v, Inverted(scaling));
  v = Transformed(v, Inverted(GetProjectionMatrix()));
  v = Transformed(v, Inverted(GetCameraMatrix()));
  return Transformed(v, Inverted(GetWorldMatrix()));
}

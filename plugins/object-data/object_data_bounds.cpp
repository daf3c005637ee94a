// The local and transformed bounding boxes, and culling against the view frustum.
#include <cstring>

#include "sdk/type_guids.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_matrix_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "sdk/value_child.h"

namespace {

// Widens each axis on its own so the box holds p; the box must already hold a real point.
void Include(BoundingBox& box, const D3DXVECTOR3& p) {
  if (p.x < box.min.x) box.min.x = p.x;
  if (p.y < box.min.y) box.min.y = p.y;
  if (p.z < box.min.z) box.min.z = p.z;
  if (p.x > box.max.x) box.max.x = p.x;
  if (p.y > box.max.y) box.max.y = p.y;
  if (p.z > box.max.z) box.max.z = p.z;
}

}  // namespace

// Without vertices or positions it returns before setting boundingBoxValid, so the lazy callers
// retry on each call.
void Hux_DX8_ObjectDataChannel::CalculateBoundingBox() {
  if (vertexCount == 0 || !positions) return;
  BoundingBox box{positions[0], positions[0]};
  for (uint32_t i = 1; i < vertexCount; ++i) {
    const D3DXVECTOR3& p = positions[i];
    Include(box, p);
  }
  boundingBox = box;
  boundingBoxValid = true;
  // The cached transformed box belongs to the previous local box.
  transformedBoxStale = true;
}

D3DXVECTOR3 Hux_DX8_ObjectDataChannel::GetBoundingBoxMin() {
  // After a failed calculation this returns whatever the box held before.
  if (!boundingBoxValid) CalculateBoundingBox();
  return boundingBox.min;
}

D3DXVECTOR3 Hux_DX8_ObjectDataChannel::GetBoundingBoxMax() {
  if (!boundingBoxValid) CalculateBoundingBox();
  return boundingBox.max;
}

// The cached box is reused while it is not stale and the matrix is bitwise equal to the last one.
// All eight corners are transformed and boxed again, so a unit cube turned 45 degrees about y
// spans about 1.414 in x.
BoundingBox Hux_DX8_ObjectDataChannel::GetObjectTransformedMinMaxBox(D3DXMATRIX matrix) {
  if (!boundingBoxValid) CalculateBoundingBox();
  if (!transformedBoxStale && std::memcmp(&matrix, &transformedBoxMatrix, sizeof(matrix)) == 0) {
    return transformedBox;
  }
  transformedBoxMatrix = matrix;
  transformedBoxStale = false;
  const D3DXVECTOR3& lo = boundingBox.min;
  const D3DXVECTOR3& hi = boundingBox.max;
  BoundingBox box{};
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 pick the high x, y and z: corner 5 (binary 101) is (hi.x, lo.y, hi.z).
    D3DXVECTOR3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                  (corner & 4) ? hi.z : lo.z);
    D3DXVec3TransformCoord(&p, &p, &matrix);
    // Seeding from a real corner keeps the zeroed box from pulling min or max towards the origin.
    if (corner == 0) box = BoundingBox{p, p};
    Include(box, p);
  }
  transformedBox = box;
  return box;
}

BoundingBox Hux_DX8_ObjectDataChannel::GetObjectTransformedMinMaxBox() {
  return GetObjectTransformedMinMaxBox(worldMatrix);
}

bool Hux_DX8_ObjectDataChannel::GetIfObjectIsVisible() {
  // With fewer than 4 vertices the object is drawn without a frustum test,
  if (vertexCount < 4) return true;
  if (!boundingBoxValid) CalculateBoundingBox();
  // as it is when the box still cannot be computed or there is no graphics channel.
  if (!boundingBoxValid || graphicsDevice == nullptr) return true;
  BoundingBox box = GetObjectTransformedMinMaxBox(worldMatrix);
  return graphicsDevice->CheckAABBVisible(box.min, box.max);
}

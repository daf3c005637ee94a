// Segment queries: the segment against the node boxes (slab test with a length limit) and
// against the triangles of the leaves (hit from either side unless culling is on).
#include <bit>
#include <cmath>
#include <cstdint>

#include "hux_dx8_collision_object.h"

namespace {

// Distances are lengths and so never negative; callers compare against this value with ==.
constexpr float noHit = -1.0f;

// A NaN or infinite component would spoil every box and triangle test, so such input returns no
// hit.
bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The segment runs from start to start + dir in world space. It is searched in the object's local
// space, and the hit is moved back to world space.
float Hux_DX8_CollisionObject::GetRayCollision(D3DXVECTOR3 start, D3DXVECTOR3 dir, D3DXVECTOR3* hitPos,
                                               D3DXVECTOR3* hitNormal, bool nearest) {
  float distance = noHit;
  D3DXMATRIX world;
  if (!ObjectMatrix(world)) return noHit;
  D3DXMATRIX inverse;
  // A singular object matrix has no local space to search in.
  if (!Finite(start) || !Finite(dir) || D3DXMatrixInverse(&inverse, nullptr, &world) == nullptr) return noHit;
  // Both end points are transformed rather than dir, so the matrix's translation applies. With
  // translation (10,0,0), start (10,0,0) and dir (1,0,0) become local (0,0,0) and dir (1,0,0).
  const D3DXVECTOR3 end = start + dir;
  D3DXVECTOR3 localStart, localEnd;
  D3DXVec3TransformCoord(&localStart, &start, &inverse);
  D3DXVec3TransformCoord(&localEnd, &end, &inverse);
  D3DXVECTOR3 localDir = localEnd - localStart;
  UpdateCollisionTree();
  if (treeRoot == nullptr) return noHit;
  // The length is in local units, so it still covers the whole segment after a scale.
  const float length = D3DXVec3Length(&localDir);
  GetRayCollisionWithNode(&localStart, &localDir, length, treeRoot, distance, hitPos, hitNormal, nearest);
  if (distance == noHit) return noHit;
  if (hitPos != nullptr) D3DXVec3TransformCoord(hitPos, hitPos, &world);
  if (hitNormal != nullptr) D3DXVec3TransformNormal(hitNormal, hitNormal, &world);
  // The distance is redone in world units only when both output pointers are given; otherwise the
  // returned distance is the local one.
  if (hitPos != nullptr && hitNormal != nullptr) {
    const D3DXVECTOR3 run = *hitPos - start;
    distance = D3DXVec3Length(&run);
  }
  return distance;
}

float Hux_DX8_CollisionObject::GetRayCollisionWithNode(D3DXVECTOR3* start, D3DXVECTOR3* dir, float length,
                                                       BSPTree* node, float& distance, D3DXVECTOR3* hitPos,
                                                       D3DXVECTOR3* hitNormal, bool nearest) {
  // A segment missing a node's box skips the whole subtree.
  if (node == nullptr || !LinePieceAABB(&node->boxMin, &node->boxMax, start, dir, length)) return noHit;
  if (!node->isLeaf) {
    float first = noHit;
    if (node->firstChild != nullptr) {
      first = GetRayCollisionWithNode(start, dir, length, node->firstChild, distance, hitPos, hitNormal, nearest);
      // For any-hit, a hit in the first child ends the search.
      if (!nearest && first != noHit) return first;
    }
    if (node->secondChild != nullptr) {
      // With nearest set, the best hit so far rides in distance. The value returned here comes
      // from the second child alone.
      return GetRayCollisionWithNode(start, dir, length, node->secondChild, distance, hitPos, hitNormal, nearest);
    }
    return first;
  }
  float result = noHit;
  const D3DXVECTOR3 end = *start + *dir;
  for (int32_t i = 0; i < node->polygonCount; ++i) {
    const auto* polygon = static_cast<const PolygonInfoItem*>(polygonList.GetItem(node->polygonNumbers[i]));
    // Culling skips triangles whose normal points along the direction of travel.
    if (usePolygonCulling && D3DXVec3Dot(&polygon->normal, dir) > 0.0001f) continue;
    D3DXVECTOR3 p, t, q;
    // Ray-triangle test with p = dir x edge2 and det = edge1 . p. Flipping t and det so det is
    // positive lets hits count from either side.
    D3DXVec3Cross(&p, dir, &polygon->edge2);
    float det = D3DXVec3Dot(&polygon->edge1, &p);
    if (det > 0) {
      t = *start - polygon->vertex0;
    } else {
      t = polygon->vertex0 - *start;
      det = -det;
    }
    // A near-zero det means the segment runs parallel to the triangle's plane.
    if (det < 0.0001f) continue;
    float u = D3DXVec3Dot(&t, &p);
    // u and v are barycentric coordinates scaled by det, checked against det before any division.
    if (u < 0 || u > det) continue;
    D3DXVec3Cross(&q, &t, &polygon->edge1);
    float v = D3DXVec3Dot(dir, &q);
    if (v < 0 || u + v > det) continue;
    u /= det;
    v /= det;
    // The hit point is vertex0 + u*edge1 + v*edge2, with edge1 going to vertex1.
    const D3DXVECTOR3 hit =
        polygon->vertex0 + (polygon->vertex2 - polygon->vertex0) * v + (polygon->vertex1 - polygon->vertex0) * u;
    const D3DXVECTOR3 toEnd = end - hit;
    const D3DXVECTOR3 fromStart = hit - *start;
    const float d = D3DXVec3Length(&fromStart);
    // Both distances at most length keeps the hit on the segment. With length 10, a hit 15 past
    // start fails the first check, and one 5 behind start is 15 from the end.
    if (!(D3DXVec3Length(&toEnd) <= length && d <= length)) continue;
    // Any-hit takes the first triangle that passes.
    if (!nearest) {
      distance = d;
      if (hitPos != nullptr) *hitPos = hit;
      if (hitNormal != nullptr) *hitNormal = polygon->normal;
      return d;
    }
    // Keeps the closest hit across all leaves visited.
    if (distance == noHit || d < distance) {
      distance = d;
      if (hitPos != nullptr) *hitPos = hit;
      if (hitNormal != nullptr) *hitNormal = polygon->normal;
      result = d;
    }
  }
  return result;
}

bool Hux_DX8_CollisionObject::LinePieceAABB(D3DXVECTOR3* min, D3DXVECTOR3* max, D3DXVECTOR3* start,
                                            D3DXVECTOR3* dir, float length) {
  const float* lo = *min;
  const float* hi = *max;
  const float* origin = *start;
  const float* direction = *dir;
  // A start inside the box always counts as meeting it.
  bool inside = true;
  float plane[3] = {0, 0, 0};
  float maxT[3] = {-1.0f, -1.0f, -1.0f};
  for (int i = 0; i < 3; ++i) {
    if (origin[i] < lo[i]) {
      plane[i] = lo[i];
      inside = false;
      // An axis with a zero direction component keeps maxT at -1.
      if (std::bit_cast<uint32_t>(direction[i]) != 0) maxT[i] = (lo[i] - origin[i]) / direction[i];
    } else if (origin[i] > hi[i]) {
      plane[i] = hi[i];
      inside = false;
      if (std::bit_cast<uint32_t>(direction[i]) != 0) maxT[i] = (hi[i] - origin[i]) / direction[i];
    }
  }
  if (inside) return true;
  // The largest maxT picks the last slab plane the line enters, which is where it can first touch
  // the box.
  int which = 0;
  if (maxT[1] > maxT[which]) which = 1;
  if (maxT[2] > maxT[which]) which = 2;
  // A negative distance means the box lies behind the start or is not approached.
  if (std::signbit(maxT[which])) return false;
  D3DXVECTOR3 coord;
  float* c = coord;
  for (int i = 0; i < 3; ++i) {
    if (i == which) {
      c[i] = plane[i];
      continue;
    }
    c[i] = origin[i] + maxT[which] * direction[i];
    // The entry point must lie within the box's other two slabs, with a 0.00001 tolerance.
    if (c[i] < lo[i] - 0.00001f || c[i] > hi[i] + 0.00001f) return false;
  }
  const D3DXVECTOR3 run = *start - coord;
  // The entry point must lie within length of the start for the segment to reach the box.
  return D3DXVec3Length(&run) <= length;
}

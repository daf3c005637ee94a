// Rays and planes of the sweep, with their cached unit vector, length and plane constant,
// and the sweep's triangles.
#include <cmath>

#include "collision_sweep.h"

void CollisionRay::SetOrigin(const D3DXVECTOR3& value) {
  origin = value;
  // All three cached values are cleared together because the plane constant depends on both the
  // origin and the unit vector, so a stale flag would leave SignedDistance using the old plane.
  unitValid = lengthValid = constantValid = false;
}

void CollisionRay::SetVector(const D3DXVECTOR3& value) {
  vector = value;
  unitValid = lengthValid = constantValid = false;
}

float CollisionRay::Length() const {
  if (!lengthValid) {
    length = D3DXVec3Length(&vector);
    lengthValid = true;
  }
  return length;
}

const D3DXVECTOR3& CollisionRay::UnitVector() const {
  if (!unitValid) {
    const float l = Length();
    // A zero vector gives a zero unit vector, which makes PlaneConstant 0 and SignedDistance 0 for
    // every point.
    unit = l > 0 ? vector / l : D3DXVECTOR3(0, 0, 0);
    unitValid = true;
  }
  return unit;
}

float CollisionRay::PlaneConstant() const {
  if (!constantValid) {
    constant = -D3DXVec3Dot(&UnitVector(), &origin);
    constantValid = true;
  }
  return constant;
}

float CollisionRay::SignedDistance(const D3DXVECTOR3& p) const {
  return D3DXVec3Dot(&UnitVector(), &p) + PlaneConstant();
}

float CollisionRay::DistanceToPlane(const CollisionRay& plane) const {
  const D3DXVECTOR3& n = plane.UnitVector();
  const float facing = D3DXVec3Dot(&n, &UnitVector());
  if (facing == 0) return 0;
  // Measured along the unit direction, not in lengths of vector: for a plane through (0,0,5) with
  // normal (0,0,1) the constant is -5, and a ray from (0,0,0) with vector (0,0,2) gives -((0 - 5)
  // / 1) = 5.
  return -((D3DXVec3Dot(&n, &origin) + plane.PlaneConstant()) / facing);
}

D3DXVECTOR3 CollisionRay::ClosestPointOnPlane(const D3DXVECTOR3& p) const {
  // Subtracts the signed distance along the unit normal, so the result lies on this plane.
  return p - UnitVector() * SignedDistance(p);
}

CollisionPolygon::CollisionPolygon(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
    : vertices{a, b, c} {
  ComputePlane();
}

void CollisionPolygon::ComputePlane() {
  const D3DXVECTOR3 first = vertices[1] - vertices[0];
  const D3DXVECTOR3 second = vertices[2] - vertices[1];
  D3DXVECTOR3 normal;
  // The normal's length is unused because every user goes through UnitVector; collinear vertices
  // give a zero normal and so a plane with no front side.
  D3DXVec3Cross(&normal, &first, &second);
  plane = CollisionRay(vertices[0], normal);
}

D3DXVECTOR3 CollisionPolygon::Centre() const {
  D3DXVECTOR3 sum(0, 0, 0);
  for (const D3DXVECTOR3& v : vertices) sum = sum + v;
  return sum / static_cast<float>(vertexCount);
}

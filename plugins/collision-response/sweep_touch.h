// The exact first touch of a sphere moving along a line with one triangle (face, edges and
// corners all tried), used to keep the sweep from sinking into a triangle.
#pragma once

#include "collision_sweep.h"

struct SweptTouch {
  float distance = 0;  // along the unit direction; 0 when already touching
  D3DXVECTOR3 point;   // the touched point of the triangle
  D3DXVECTOR3 normal;  // unit, from the touched point to the centre at the touch
  int contactType = contactFace;
  bool alreadyInside = false;  // the sphere already meets the triangle where it starts
};

// The earliest distance in [0, limit] along the unit direction u at which the sphere of
// `radius` around `centre` meets the triangle with its centre on the front side of the
// triangle's plane (or on it). False when there is none; alreadyInside is set either way.
bool FirstTouch(const CollisionPolygon& polygon, const D3DXVECTOR3& centre, const D3DXVECTOR3& u, float limit,
                double radius, SweptTouch& touch);

// Sphere queries: box distance to prune nodes, point-triangle distance in the leaves; a
// uniformly scaled object is searched in its own space, any other with moved triangles.
#include <cmath>
#include <cstdint>

#include "hux_dx8_collision_object.h"

namespace {

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The length of a matrix row is that axis's scale for the row-vector matrices D3DX uses.
float RowLength(const D3DXMATRIX& m, int row) {
  const D3DXVECTOR3 r(m.m[row][0], m.m[row][1], m.m[row][2]);
  return D3DXVec3Length(&r);
}

}  // namespace

float Hux_DX8_CollisionObject::Square(float f) { return f * f; }

bool Hux_DX8_CollisionObject::GetIfSphereCollision(D3DXVECTOR3 center, float radius) {
  // The tree is brought up to date before its root is checked.
  UpdateCollisionTree();
  D3DXMATRIX world;
  if (treeRoot == nullptr || !ObjectMatrix(world)) return false;
  if (!Finite(center) || !std::isfinite(radius)) return false;
  const double sx = RowLength(world, 0), sy = RowLength(world, 1), sz = RowLength(world, 2);
  // Row lengths equal within 0.0001 mean a uniform scale, under which the sphere stays a sphere in
  // local space.
  if (std::fabs(sx - sy) < 0.0001 && std::fabs(sx - sz) < 0.0001) {
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &world) == nullptr) return false;
    D3DXVECTOR3 local;
    D3DXVec3TransformCoord(&local, &center, &inverse);
    // With scale 2 the inverse rows have length 0.5, so a radius of 3 becomes 1.5 locally.
    const float localRadius = radius * RowLength(inverse, 0);
    return GetIfSphereCollisionWithNode(&local, localRadius, localRadius * localRadius, treeRoot);
  }
  // For non-uniform scale, node boxes and triangles are moved into world space instead, which
  // costs a transform per triangle.
  return GetIfSphereCollisionWithNodeWithMatrix(&center, radius, radius * radius, treeRoot, &world);
}

bool Hux_DX8_CollisionObject::GetIfSphereCollisionWithNode(D3DXVECTOR3* center, float radius,
                                                           float radiusSquared, BSPTree* node) {
  if (node == nullptr) return false;
  const float* c = *center;
  const float* lo = node->boxMin;
  const float* hi = node->boxMax;
  // The squared distance from the centre to the box, summed from the gaps on axes where the centre
  // lies outside; it is 0 inside. Centre x 5 with box x 0..3 and y, z inside gives 4.
  float d = 0;
  for (int i = 0; i < 3; ++i) {
    if (c[i] < lo[i]) {
      d += Square(c[i] - lo[i]);
    } else if (c[i] > hi[i]) {
      d += Square(c[i] - hi[i]);
    }
  }
  // A box exactly at the radius is still searched, but a triangle must be strictly nearer to
  // count.
  if (d > radiusSquared) return false;
  if (node->isLeaf) {
    for (int32_t i = 0; i < node->polygonCount; ++i) {
      auto* polygon = static_cast<PolygonInfoItem*>(polygonList.GetItem(node->polygonNumbers[i]));
      if (SqrDistancePointPoly(*center, polygon) < radiusSquared) return true;
    }
    return false;
  }
  // The first child is searched first, and a hit there ends the search.
  if (node->firstChild != nullptr && GetIfSphereCollisionWithNode(center, radius, radiusSquared, node->firstChild)) {
    return true;
  }
  return node->secondChild != nullptr &&
         GetIfSphereCollisionWithNode(center, radius, radiusSquared, node->secondChild);
}

bool Hux_DX8_CollisionObject::GetIfSphereCollisionWithNodeWithMatrix(D3DXVECTOR3* center, float radius,
                                                                     float radiusSquared, BSPTree* node,
                                                                     D3DXMATRIX* m) {
  if (node == nullptr) return false;
  D3DXVECTOR3 lo = node->boxMin, hi = node->boxMax;
  // The box around the eight moved corners is larger than the node's true extent under rotation,
  // so pruning only ever keeps extra nodes.
  GetTransformedMinMaxBox(m, lo, hi);
  const float* c = *center;
  float d = 0;
  for (int i = 0; i < 3; ++i) {
    if (c[i] < lo[i]) {
      d += Square(c[i] - lo[i]);
    } else if (c[i] > hi[i]) {
      d += Square(c[i] - hi[i]);
    }
  }
  if (d > radiusSquared) return false;
  if (node->isLeaf) {
    for (int32_t i = 0; i < node->polygonCount; ++i) {
      const auto* polygon = static_cast<const PolygonInfoItem*>(polygonList.GetItem(node->polygonNumbers[i]));
      // A copy is moved so the stored triangle stays in local space. Edges are recomputed because
      // the distance reads vertex0, edge1 and edge2.
      PolygonInfoItem moved = *polygon;
      D3DXVec3TransformCoord(&moved.vertex0, &polygon->vertex0, m);
      D3DXVec3TransformCoord(&moved.vertex1, &polygon->vertex1, m);
      D3DXVec3TransformCoord(&moved.vertex2, &polygon->vertex2, m);
      moved.edge1 = moved.vertex1 - moved.vertex0;
      moved.edge2 = moved.vertex2 - moved.vertex0;
      D3DXVec3Cross(&moved.normal, &moved.edge1, &moved.edge2);
      if (SqrDistancePointPoly(*center, &moved) < radiusSquared) return true;
    }
    return false;
  }
  if (node->firstChild != nullptr &&
      GetIfSphereCollisionWithNodeWithMatrix(center, radius, radiusSquared, node->firstChild, m)) {
    return true;
  }
  return node->secondChild != nullptr &&
         GetIfSphereCollisionWithNodeWithMatrix(center, radius, radiusSquared, node->secondChild, m);
}

void Hux_DX8_CollisionObject::GetTransformedMinMaxBox(D3DXMATRIX* m, D3DXVECTOR3& min, D3DXVECTOR3& max) {
  // The box's eight corners, which the loop moves by m and bounds. The result overwrites min and
  // max.
  const D3DXVECTOR3 corners[8] = {
      {min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z}, {min.x, min.y, max.z},
      {min.x, max.y, min.z}, {max.x, max.y, min.z}, {max.x, max.y, max.z}, {min.x, max.y, max.z},
  };
  D3DXVECTOR3 lo, hi;
  for (int i = 0; i < 8; ++i) {
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &corners[i], m);
    // The first moved corner seeds the bounds.
    if (i == 0) {
      lo = hi = p;
    } else {
      D3DXVec3Minimize(&lo, &lo, &p);
      D3DXVec3Maximize(&hi, &hi, &p);
    }
  }
  min = lo;
  max = hi;
}

// Squared distance from a point to a triangle: the minimum of the quadratic over the
// triangle's parameters (s, t), found by the region of the parameter plane the free
// minimum falls in.
float Hux_DX8_CollisionObject::SqrDistancePointPoly(D3DXVECTOR3 point, PolygonInfoItem* polygon) {
  // Q(s,t) = a00 s^2 + 2 a01 st + a11 t^2 + 2 b0 s + 2 b1 t + c is the squared distance from the
  // point to vertex0 + s*edge1 + t*edge2.
  const D3DXVECTOR3 diff = polygon->vertex0 - point;
  const D3DXVECTOR3& e0 = polygon->edge1;
  const D3DXVECTOR3& e1 = polygon->edge2;
  const float a00 = D3DXVec3Dot(&e0, &e0);
  const float a01 = D3DXVec3Dot(&e0, &e1);
  const float a11 = D3DXVec3Dot(&e1, &e1);
  const float b0 = D3DXVec3Dot(&diff, &e0);
  const float b1 = D3DXVec3Dot(&diff, &e1);
  const float c = D3DXVec3Dot(&diff, &diff);
  // det is |edge1|^2 |edge2|^2 - (edge1.edge2)^2, and is zero for a triangle with no area.
  const float det = std::fabs(a00 * a11 - a01 * a01);
  // The unconstrained minimum scaled by det, so region tests compare against det without dividing.
  float s = a01 * b1 - a11 * b0;
  float t = a01 * b0 - a00 * b1;
  float sqrDist;
  // Evaluates Q at the current s and t, once they are final.
  const auto interior = [&] { return s * (a00 * s + a01 * t + 2 * b0) + t * (a01 * s + a11 * t + 2 * b1) + c; };
  // The minimum along the edge s = 0 (t in 0..1), or t = 0 (s in 0..1).
  const auto edgeT = [&] {
    s = 0;
    if (b1 >= 0) {
      t = 0;
      return c;
    }
    if (-b1 >= a11) {
      t = 1;
      return a11 + 2 * b1 + c;
    }
    t = -b1 / a11;
    return b1 * t + c;
  };
  const auto edgeS = [&] {
    t = 0;
    if (b0 >= 0) {
      s = 0;
      return c;
    }
    if (-b0 >= a00) {
      s = 1;
      return a00 + 2 * b0 + c;
    }
    s = -b0 / a00;
    return b0 * s + c;
  };
  // s + t <= det puts the minimum on the near side of the edge s + t = 1.
  if (s + t <= det) {
    if (s < 0) {
      if (t < 0) {  // region 4
        // Region 4 lies beyond vertex0; b0 < 0 means Q falls along edge1, so the minimum is on
        // that edge, otherwise on edge2.
        sqrDist = b0 < 0 ? edgeS() : edgeT();
      } else {  // region 3
        sqrDist = edgeT();
      }
    } else if (t < 0) {  // region 5
      sqrDist = edgeS();
    } else {  // region 0
      // For v0 = origin, edge1 = (1,0,0), edge2 = (0,1,0) and point (0.25,0.25,1): s = t = 0.25
      // and det = 1, and Q gives 1, the height above the triangle.
      const float inverse = 1 / det;
      s *= inverse;
      t *= inverse;
      sqrDist = interior();
    }
  } else if (s < 0) {  // region 2
    // Region 2: tmp0 and tmp1 are Q's slopes at the corner s = 0, t = 1, and they choose between
    // edge s + t = 1 and edge s = 0.
    const float tmp0 = a01 + b0, tmp1 = a11 + b1;
    if (tmp1 > tmp0) {
      // denom is |edge1 - edge2|^2, so numer / denom places the minimum along the edge from
      // vertex2 to vertex1.
      const float numer = tmp1 - tmp0, denom = a00 - 2 * a01 + a11;
      if (numer >= denom) {
        s = 1;
        t = 0;
        sqrDist = a00 + 2 * b0 + c;
      } else {
        s = numer / denom;
        t = 1 - s;
        sqrDist = interior();
      }
    } else {
      s = 0;
      if (tmp1 <= 0) {
        t = 1;
        sqrDist = a11 + 2 * b1 + c;
      } else if (b1 >= 0) {
        t = 0;
        sqrDist = c;
      } else {
        t = -b1 / a11;
        sqrDist = b1 * t + c;
      }
    }
  } else if (t < 0) {  // region 6
    // Region 6 mirrors region 2 with s and t exchanged.
    const float tmp0 = a01 + b1, tmp1 = a00 + b0;
    if (tmp1 > tmp0) {
      const float numer = tmp1 - tmp0, denom = a00 - 2 * a01 + a11;
      if (numer >= denom) {
        t = 1;
        s = 0;
        sqrDist = a11 + 2 * b1 + c;
      } else {
        t = numer / denom;
        s = 1 - t;
        sqrDist = interior();
      }
    } else {
      t = 0;
      if (tmp1 <= 0) {
        s = 1;
        sqrDist = a00 + 2 * b0 + c;
      } else if (b0 >= 0) {
        s = 0;
        sqrDist = c;
      } else {
        s = -b0 / a00;
        sqrDist = b0 * s + c;
      }
    }
  } else {  // region 1
    // Region 1 lies beyond edge s + t = 1. With t = 1 - s, numer is the slope that picks vertex2,
    // vertex1 or a point between.
    const float numer = a11 + b1 - a01 - b0;
    if (numer <= 0) {
      s = 0;
      t = 1;
      sqrDist = a11 + 2 * b1 + c;
    } else {
      const float denom = a00 - 2 * a01 + a11;
      if (numer >= denom) {
        s = 1;
        t = 0;
        sqrDist = a00 + 2 * b0 + c;
      } else {
        s = numer / denom;
        t = 1 - s;
        sqrDist = interior();
      }
    }
  }
  // Rounding can take the quadratic a little below zero.
  return sqrDist < 0 ? 0 : sqrDist;
}

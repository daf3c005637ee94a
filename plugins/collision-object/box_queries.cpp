// Box queries: the polygons whose triangles meet a box, each listed once per query, and the
// separating-axis triangle-box overlap test they use.
#include <climits>
#include <cmath>
#include <cstdint>

#include "hux_dx8_collision_object.h"

namespace {

// Uses closed intervals on each axis, so boxes that only touch, e.g. aMax.x equal to bMin.x, count
// as meeting.
bool BoxesMeet(const D3DXVECTOR3& aMin, const D3DXVECTOR3& aMax, const D3DXVECTOR3& bMin,
               const D3DXVECTOR3& bMax) {
  return !(aMin.x > bMax.x || aMin.y > bMax.y || aMin.z > bMax.z || aMax.x < bMin.x || aMax.y < bMin.y ||
           aMax.z < bMin.z);
}

void MinMax3(float a, float b, float c, float& min, float& max) {
  min = max = a;
  if (b < min) min = b;
  if (b > max) max = b;
  if (c < min) min = c;
  if (c > max) max = c;
}

}  // namespace

// Each call takes a new counter value as its query id. polygonMarkList holds, per polygon, the id
// of the last query that listed it, so a polygon stored in several leaves is added once. At
// INT32_MAX every mark is cleared to null and the counter restarts at 0, so the next query, id 1,
// matches no old mark.
void Hux_DX8_CollisionObject::AddBoxCollisionPolygonsToList(Zyl_List* list, D3DXVECTOR3* min, D3DXVECTOR3* max) {
  UpdateCollisionTree();
  if (treeRoot == nullptr || list == nullptr || min == nullptr || max == nullptr) return;
  // Marks hold past counter values: start them afresh rather than let the counter overflow.
  if (boxQueryCounter == INT32_MAX) {
    for (int i = 0; i < polygonMarkList.GetItemCount(); ++i) polygonMarkList.SetItem(nullptr, i);
    boxQueryCounter = 0;
  }
  ++boxQueryCounter;
  AddBoxCollisionPolygonsToListFromNode(list, min, max, treeRoot);
}

// Descends only into nodes whose box meets the query box; either child may be null. In a leaf,
// each polygon passes a cheap bounding-box check before the exact triangle-box test.
void Hux_DX8_CollisionObject::AddBoxCollisionPolygonsToListFromNode(Zyl_List* list, D3DXVECTOR3* min,
                                                                    D3DXVECTOR3* max, BSPTree* node) {
  if (node == nullptr || !BoxesMeet(node->boxMin, node->boxMax, *min, *max)) return;
  if (node->isLeaf) {
    // Example: min (0,0,0) and max (2,4,6) give centre (1,2,3) and half sizes (1,2,3).
    const D3DXVECTOR3 halfSize = (*max - *min) * 0.5f;
    const D3DXVECTOR3 centre = *min + halfSize;
    float boxCentre[3] = {centre.x, centre.y, centre.z};
    float boxHalf[3] = {halfSize.x, halfSize.y, halfSize.z};
    for (int32_t i = 0; i < node->polygonCount; ++i) {
      const int32_t n = node->polygonNumbers[i];
      const auto* polygon = static_cast<const PolygonInfoItem*>(polygonList.GetItem(n));
      D3DXVECTOR3 polyMin = polygon->vertex0, polyMax = polygon->vertex0;
      D3DXVec3Minimize(&polyMin, &polyMin, &polygon->vertex1);
      D3DXVec3Minimize(&polyMin, &polyMin, &polygon->vertex2);
      D3DXVec3Maximize(&polyMax, &polyMax, &polygon->vertex1);
      D3DXVec3Maximize(&polyMax, &polyMax, &polygon->vertex2);
      if (!BoxesMeet(polyMin, polyMax, *min, *max)) continue;
      float vertices[3][3] = {{polygon->vertex0.x, polygon->vertex0.y, polygon->vertex0.z},
                              {polygon->vertex1.x, polygon->vertex1.y, polygon->vertex1.z},
                              {polygon->vertex2.x, polygon->vertex2.y, polygon->vertex2.z}};
      if (triBoxOverlap(boxCentre, boxHalf, vertices) == 0) continue;
      const auto mark = static_cast<int32_t>(reinterpret_cast<intptr_t>(polygonMarkList.GetItem(n)));
      if (mark != boxQueryCounter) {
        // The list receives polygon numbers stored as pointer-sized values, not pointers to
        // polygons.
        list->AddItem(reinterpret_cast<void*>(static_cast<intptr_t>(n)));
        polygonMarkList.SetItem(reinterpret_cast<void*>(static_cast<intptr_t>(boxQueryCounter)), n);
      }
    }
    return;
  }
  AddBoxCollisionPolygonsToListFromNode(list, min, max, node->firstChild);
  AddBoxCollisionPolygonsToListFromNode(list, min, max, node->secondChild);
}

// The box is centred at the origin with half sizes maxbox. vmin and vmax are the box corners with
// the smallest and largest value of normal·x. The plane misses the box when even the smallest is
// above it and meets it when the largest reaches it. With a zero normal both sums equal d, so d =
// 0 counts as meeting.
int Hux_DX8_CollisionObject::planeBoxOverlap(float normal[3], float d, float maxbox[3]) {
  float vmin[3], vmax[3];
  for (int q = 0; q < 3; ++q) {
    if (normal[q] > 0.0f) {
      vmin[q] = -maxbox[q];
      vmax[q] = maxbox[q];
    } else {
      vmin[q] = maxbox[q];
      vmax[q] = -maxbox[q];
    }
  }
  if (normal[0] * vmin[0] + normal[1] * vmin[1] + normal[2] * vmin[2] + d > 0.0f) return 0;
  if (normal[0] * vmax[0] + normal[1] * vmax[1] + normal[2] * vmax[2] + d >= 0.0f) return 1;
  return 0;
}

// Separating axes: the nine cross products of the triangle's edges with the box axes, the
// three box axes, then the triangle's plane. The box is centred at the origin after the
// triangle is moved by -boxcenter.
int Hux_DX8_CollisionObject::triBoxOverlap(float boxcenter[3], float boxhalfsize[3], float triverts[3][3]) {
  enum { X = 0, Y = 1, Z = 2 };
  float v0[3], v1[3], v2[3], e0[3], e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    v0[i] = triverts[0][i] - boxcenter[i];
    v1[i] = triverts[1][i] - boxcenter[i];
    v2[i] = triverts[2][i] - boxcenter[i];
  }
  for (int i = 0; i < 3; ++i) {
    e0[i] = v1[i] - v0[i];
    e1[i] = v2[i] - v1[i];
    e2[i] = v0[i] - v2[i];
  }
  // One edge axis: the triangle projects onto [min, max] (two of its vertices suffice, the
  // third projects like one of them), the box onto [-rad, rad].
  const auto separated = [](float pa, float pb, float rad) {
    const float min = pa < pb ? pa : pb;
    const float max = pa < pb ? pb : pa;
    return min > rad || max < -rad;
  };
  // Each axis is the cross product of an edge with box axis X, Y or Z. a and b are that edge's
  // components, fa and fb their absolute values for the box radius, and p and q two vertices whose
  // projections can differ. Because e0 = v1 - v0, v0 and v1 project alike, so v0 with v2, or v1
  // with v2, covers the triangle. Example: projections 2 and 3 against radius 1 lie wholly above
  // the box, so that axis separates.
  const auto axisX = [&](float a, float b, float fa, float fb, const float* p, const float* q) {
    return separated(a * p[Y] - b * p[Z], a * q[Y] - b * q[Z], fa * boxhalfsize[Y] + fb * boxhalfsize[Z]);
  };
  const auto axisY = [&](float a, float b, float fa, float fb, const float* p, const float* q) {
    return separated(-a * p[X] + b * p[Z], -a * q[X] + b * q[Z], fa * boxhalfsize[X] + fb * boxhalfsize[Z]);
  };
  const auto axisZ = [&](float a, float b, float fa, float fb, const float* p, const float* q) {
    return separated(a * p[X] - b * p[Y], a * q[X] - b * q[Y], fa * boxhalfsize[X] + fb * boxhalfsize[Y]);
  };
  float fex = std::fabs(e0[X]), fey = std::fabs(e0[Y]), fez = std::fabs(e0[Z]);
  if (axisX(e0[Z], e0[Y], fez, fey, v0, v2) || axisY(e0[Z], e0[X], fez, fex, v0, v2) ||
      axisZ(e0[Y], e0[X], fey, fex, v1, v2)) {
    return 0;
  }
  fex = std::fabs(e1[X]);
  fey = std::fabs(e1[Y]);
  fez = std::fabs(e1[Z]);
  if (axisX(e1[Z], e1[Y], fez, fey, v0, v2) || axisY(e1[Z], e1[X], fez, fex, v0, v2) ||
      axisZ(e1[Y], e1[X], fey, fex, v0, v1)) {
    return 0;
  }
  fex = std::fabs(e2[X]);
  fey = std::fabs(e2[Y]);
  fez = std::fabs(e2[Z]);
  if (axisX(e2[Z], e2[Y], fez, fey, v0, v1) || axisY(e2[Z], e2[X], fez, fex, v0, v1) ||
      axisZ(e2[Y], e2[X], fey, fex, v1, v2)) {
    return 0;
  }
  // Box axes compare the triangle's extent on each axis against the box's. Example: vertices with
  // x at 2, 2.5 and 3 against half size 1 give min 2 > 1, so there is no overlap.
  float min, max;
  for (int axis = 0; axis < 3; ++axis) {
    MinMax3(v0[axis], v1[axis], v2[axis], min, max);
    if (min > boxhalfsize[axis] || max < -boxhalfsize[axis]) return 0;
  }
  // The plane test comes last, with normal e0 × e1 and d chosen so that v0 lies on the plane. A
  // degenerate triangle has a zero normal and d = 0, which passes and leaves the decision to the
  // earlier axes.
  float normal[3] = {e0[Y] * e1[Z] - e0[Z] * e1[Y], e0[Z] * e1[X] - e0[X] * e1[Z], e0[X] * e1[Y] - e0[Y] * e1[X]};
  const float d = -(normal[X] * v0[X] + normal[Y] * v0[Y] + normal[Z] * v0[Z]);
  return planeBoxOverlap(normal, d, boxhalfsize) != 0 ? 1 : 0;
}

// The sweep: unit space, the iteration of gathering, advancing and sliding, and the way back.
#include <algorithm>
#include <cmath>

#include "collision_sweep.h"

namespace {

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

D3DXVECTOR3 Divide(const D3DXVECTOR3& v, const D3DXVECTOR3& r) { return {v.x / r.x, v.y / r.y, v.z / r.z}; }
D3DXVECTOR3 Multiply(const D3DXVECTOR3& v, const D3DXVECTOR3& r) { return {v.x * r.x, v.y * r.y, v.z * r.z}; }

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float l = D3DXVec3Length(&v);
  return l > 0 ? v / l : D3DXVECTOR3(0, 0, 0);
}

// The box around the start (unit space) that the centre may reach: the caller's triangles
// cover it (with the radii) and no more.
struct Reach {
  D3DXVECTOR3 min, max;

  // Moves `to` back towards `from` until it is inside; true when it had to.
  bool Confine(const D3DXVECTOR3& from, D3DXVECTOR3& to) const {
    float part = 1;
    const float starts[] = {from.x, from.y, from.z}, ends[] = {to.x, to.y, to.z};
    const float lows[] = {min.x, min.y, min.z}, highs[] = {max.x, max.y, max.z};
    for (int i = 0; i < 3; ++i) {
      const float bound = ends[i] > highs[i] ? highs[i] : ends[i] < lows[i] ? lows[i] : ends[i];
      if (bound != ends[i]) part = std::min(part, std::max(0.0f, (bound - starts[i]) / (ends[i] - starts[i])));
    }
    if (part == 1) return false;
    to = from + (to - from) * part;
    return true;
  }
};

}  // namespace

D3DXVECTOR3 SweepSolver::Sweep(const D3DXVECTOR3& radius, const std::vector<CollisionPolygon>& polygons,
                               const CollisionRay& motion, D3DXVECTOR3& reachedPoint, D3DXVECTOR3& lastMotion,
                               bool& collided, int iterationLimit) {
  lastMotion = D3DXVECTOR3(0, 0, 0);
  lastIterations = 0;
  reachedPoint = motion.GetOrigin();
  // Unit space needs three finite, non-zero radii; a mirrored axis (negative radius) would
  // turn every triangle's front to the back, so only the sizes count.
  const D3DXVECTOR3 r(std::fabs(radius.x), std::fabs(radius.y), std::fabs(radius.z));
  if (!(r.x > 0 && r.y > 0 && r.z > 0) || !Finite(r) || !Finite(motion.GetOrigin()) ||
      !Finite(motion.GetVector())) {
    return reachedPoint;
  }

  working.resize(polygons.size());
  for (size_t i = 0; i < polygons.size(); ++i) {
    CollisionPolygon& copy = working[i];
    for (size_t k = 0; k < copy.vertices.size(); ++k) copy.vertices[k] = Divide(polygons[i].vertices[k], r);
    copy.ComputePlane();
  }
  CollisionRay ray(Divide(motion.GetOrigin(), r), Divide(motion.GetVector(), r));
  D3DXVECTOR3 unitLastMotion(0, 0, 0);
  skipList.clear();
  const float reachLength = sweepReach * motion.Length();
  const D3DXVECTOR3 reachBox = Divide(D3DXVECTOR3(reachLength, reachLength, reachLength), r);
  const Reach reach{ray.GetOrigin() - reachBox, ray.GetOrigin() + reachBox};
  // Moves the origin to `to`, or as far as the reach allows; false when it ends the sweep.
  const auto moveTo = [&](D3DXVECTOR3 to) {
    const bool cut = reach.Confine(ray.GetOrigin(), to);
    ray.SetOrigin(to);
    return !cut;
  };

  for (int iteration = 0; iteration < iterationLimit; ++iteration) {
    const D3DXVECTOR3 vector = ray.GetVector();
    if ((vector.x == 0 && vector.y == 0 && vector.z == 0) || ray.Length() <= 0.00001f) break;
    ++lastIterations;
    unitLastMotion = vector;
    Gather(working, ray);
    skipList.clear();
    if (records.empty()) {
      moveTo(ray.GetOrigin() + vector);
      break;
    }
    collided = true;
    const CollisionRecord first = records.front();
    if (first.contactType == contactEmbedded) {
      if (!moveTo(ray.GetOrigin() - first.slidingPlane.UnitVector() * first.distance)) break;
      continue;
    }
    const D3DXVECTOR3 direction = ray.UnitVector();
    if (!moveTo(ray.GetOrigin() + direction * first.distance)) break;
    if (records.size() == 1) {
      const D3DXVECTOR3 p0 = first.slidingPlane.ClosestPointOnPlane(ray.GetOrigin());
      const D3DXVECTOR3 p1 = first.slidingPlane.ClosestPointOnPlane(ray.GetOrigin() + vector);
      ray.SetVector(p1 - p0);
      unitLastMotion = ray.GetVector();
      skipList.push_back(first.polygon);
      continue;
    }
    // A crease: follow the line where the two most opposing contact planes meet.
    const auto mostOpposing = [&](int excluded) {
      int found = -1;
      float least = 2;
      for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        if (i == excluded) continue;
        const float facing = D3DXVec3Dot(&records[static_cast<size_t>(i)].slidingPlane.UnitVector(), &direction);
        if (facing < least) {
          least = facing;
          found = i;
        }
      }
      return found;
    };
    const int i1 = mostOpposing(-1);
    const int i2 = mostOpposing(i1);
    if (i1 < 0 || i2 < 0) continue;  // normals that are not numbers
    // m: the motion's part along the crease line c = n2 x n1, times |c| (so that nearly
    // parallel planes still fail the 0.00001 test). Sliding along c keeps the sphere touching
    // both planes; scaling each component by c's size instead does so only for a crease
    // along an axis, and elsewhere leads into the planes the next pass skips.
    D3DXVECTOR3 crease;
    D3DXVec3Cross(&crease, &records[static_cast<size_t>(i2)].slidingPlane.UnitVector(),
                  &records[static_cast<size_t>(i1)].slidingPlane.UnitVector());
    const float creaseLength = D3DXVec3Length(&crease);
    D3DXVECTOR3 m(0, 0, 0);
    if (creaseLength > 0) m = crease * (D3DXVec3Dot(&crease, &vector) / creaseLength);
    if (!(D3DXVec3Length(&m) >= 0.00001f)) continue;
    m = Unit(m) * D3DXVec3Length(&vector);
    const D3DXVECTOR3 u = Unit(m), a = Unit(vector);
    ray.SetVector(m * D3DXVec3Dot(&u, &a));
    unitLastMotion = ray.GetVector();
    skipList.push_back(records[static_cast<size_t>(i1)].polygon);
    skipList.push_back(records[static_cast<size_t>(i2)].polygon);
  }

  const D3DXVECTOR3 reached = Multiply(ray.GetOrigin(), r);
  const D3DXVECTOR3 slide = Multiply(unitLastMotion, r);
  // Rounding in degenerate triangles must never carry a non-number out of the sweep.
  if (Finite(reached) && Finite(slide)) {
    reachedPoint = reached;
    lastMotion = slide;
  }
  return reachedPoint;
}

// One gathering pass of the sweep: for every triangle the first contact of the moving unit
// sphere (face, edge, vertex, or an overlap that already exists), keeping the nearest ones.
#include <algorithm>
#include <cmath>

#include "collision_sweep.h"
#include "sweep_touch.h"

namespace {

constexpr float edgeBand = 0.00001f;

struct OutlinePoint {
  D3DXVECTOR3 point;
  int edge = 0;  // k of the edge (v(k-1), v(k))
  bool interior = false;
};

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float l = D3DXVec3Length(&v);
  return l > 0 ? v / l : D3DXVECTOR3(0, 0, 0);
}

// The point of segment a-b nearest to p; interior unless it is clamped to an end.
D3DXVECTOR3 SegmentPoint(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& p, bool& interior) {
  const D3DXVECTOR3 ab = b - a;
  const D3DXVECTOR3 direction = Unit(ab);
  const D3DXVECTOR3 ap = p - a;
  const float lambda = D3DXVec3Dot(&direction, &ap);
  interior = false;
  if (lambda < 0) return a;
  if (lambda > D3DXVec3Length(&ab)) return b;
  interior = true;
  return a + direction * lambda;
}

const D3DXVECTOR3& Vertex(const CollisionPolygon& polygon, int k) {
  const int n = CollisionPolygon::vertexCount;
  return polygon.vertices[static_cast<size_t>(((k % n) + n) % n)];
}

// How many edges have p outside and inside beyond `band` (the edge normal (b - a) x n).
void Classify(const CollisionPolygon& polygon, const D3DXVECTOR3& n, const D3DXVECTOR3& p, float band, int& out,
              int& in) {
  out = in = 0;
  for (int k = 0; k < CollisionPolygon::vertexCount; ++k) {
    const D3DXVECTOR3& a = Vertex(polygon, k);
    const D3DXVECTOR3& b = Vertex(polygon, k + 1);
    const D3DXVECTOR3 ab = b - a;
    D3DXVECTOR3 e;
    D3DXVec3Cross(&e, &ab, &n);
    const float delta = D3DXVec3Dot(&p, &e) - D3DXVec3Dot(&a, &e);
    if (delta > band) ++out;
    if (delta < -band) ++in;
  }
}

// The point of the outline nearest to p: the first edge with the strictly smallest distance.
OutlinePoint NearestOutlinePoint(const CollisionPolygon& polygon, const D3DXVECTOR3& p) {
  OutlinePoint best;
  float bestDistance = 0;
  for (int k = 0; k < CollisionPolygon::vertexCount; ++k) {
    bool interior = false;
    const D3DXVECTOR3 q = SegmentPoint(Vertex(polygon, k - 1), Vertex(polygon, k), p, interior);
    const D3DXVECTOR3 gap = q - p;
    const float distance = D3DXVec3Length(&gap);
    if (k == 0 || distance < bestDistance) {
      bestDistance = distance;
      best = {q, k, interior};
    }
  }
  return best;
}

}  // namespace

bool SweepSolver::UnitSphereHit(const D3DXVECTOR3& centre, const CollisionRay& ray, float& distance) {
  const D3DXVECTOR3& u = ray.UnitVector();
  const D3DXVECTOR3 w = centre - ray.GetOrigin();
  const float v = D3DXVec3Dot(&u, &w);
  const float c = D3DXVec3Length(&w);
  const float disc = 1 - (c * c - v * v);
  if (disc >= 0) {
    distance = v - std::sqrt(disc);
    return true;
  }
  distance = 0;
  return false;
}

bool SweepSolver::EmbeddedTest(const CollisionPolygon& polygon, const D3DXVECTOR3& centre,
                               D3DXVECTOR3& contact) const {
  const float d = polygon.plane.SignedDistance(centre);
  if (!(d <= 0.99999f)) return false;
  const D3DXVECTOR3& n = polygon.plane.UnitVector();
  D3DXVECTOR3 p = centre - n * d;
  int out = 0, in = 0;
  Classify(polygon, n, p, 0, out, in);
  if (out != 0 && in != 0) {
    p = NearestOutlinePoint(polygon, p).point;
    const D3DXVECTOR3 gap = p - centre;
    if (!(D3DXVec3Length(&gap) <= 0.99999f)) return false;
  }
  contact = p;
  return true;
}

bool SweepSolver::Skipped(int polygon) const {
  for (int skipped : skipList) {
    if (skipped == polygon) return true;
  }
  return false;
}

void SweepSolver::Keep(const CollisionRecord& record) {
  if (records.empty()) {
    records.push_back(record);
    return;
  }
  const float first = records.front().distance;
  if (std::fabs(record.distance - first) > edgeBand) {
    if (record.distance < first) {
      records.clear();
      records.push_back(record);
    }
    return;
  }
  const D3DXVECTOR3& normal = record.slidingPlane.UnitVector();
  for (const CollisionRecord& listed : records) {
    if (D3DXVec3Dot(&listed.slidingPlane.UnitVector(), &normal) > 0.99999f) return;
  }
  records.push_back(record);
}

namespace {

// The contact of one polygon led by the point where the sphere meets its plane: a face, the
// outline point nearest to that point (an edge or a corner), or an overlap. False when that
// finds none.
bool PlaneLedContact(const SweepSolver& solver, const CollisionPolygon& polygon, const CollisionRay& motion,
                     CollisionRecord& record) {
  const D3DXVECTOR3& centre = motion.GetOrigin();
  const D3DXVECTOR3& u = motion.UnitVector();
  const CollisionRay& plane = polygon.plane;
  const D3DXVECTOR3& n = plane.UnitVector();
  const D3DXVECTOR3 s = centre - n;
  const float k = D3DXVec3Dot(&n, &u);
  if (k == 0) return false;
  float t = -((D3DXVec3Dot(&n, &s) + plane.PlaneConstant()) / k);

  D3DXVECTOR3 overlap;
  if (solver.EmbeddedTest(polygon, centre, overlap)) {
    record.slidingPlane = CollisionRay(overlap, centre - overlap);
    const D3DXVECTOR3 gap = overlap - centre;
    record.distance = D3DXVec3Length(&gap) - 1;
    record.contactType = contactEmbedded;
    return true;
  }

  const D3DXVECTOR3 p = s + u * t;
  int out = 0, in = 0;
  Classify(polygon, n, p, edgeBand, out, in);
  if (out == 0 || in == 0) {
    if (t < -0.00002f) return false;
    record.slidingPlane = plane;
    record.contactType = contactFace;
  } else {
    const OutlinePoint q = NearestOutlinePoint(polygon, p);
    const D3DXVECTOR3& a = Vertex(polygon, q.edge - 1);
    const D3DXVECTOR3& b = Vertex(polygon, q.interior ? q.edge : q.edge + 1);
    if (!q.interior) {
      if (!SweepSolver::UnitSphereHit(centre, CollisionRay(q.point, -u), t)) return false;
      const D3DXVECTOR3 sphereS = q.point - u * t;
      record.slidingPlane = CollisionRay(q.point, centre - sphereS);
      const D3DXVECTOR3 away = centre - q.point;
      const D3DXVECTOR3 outward = centre - sphereS;
      if (D3DXVec3Dot(&motion.GetVector(), &away) > 0) return false;
      if (D3DXVec3Dot(&outward, &plane.GetVector()) < 0) return false;
      if (record.slidingPlane.SignedDistance(a) > 0 || record.slidingPlane.SignedDistance(b) > 0) return false;
      record.contactType = contactVertex;
    } else {
      const D3DXVECTOR3 edge = Unit(b - a);
      if (std::fabs(D3DXVec3Dot(&u, &edge)) > 0.99999f) return false;
      D3DXVECTOR3 across;
      D3DXVec3Cross(&across, &u, &edge);
      const CollisionRay planeQ(b, across);
      const D3DXVECTOR3 centreOnQ = centre - planeQ.UnitVector() * planeQ.SignedDistance(centre);
      const D3DXVECTOR3 offset = centreOnQ - centre;
      if (!(D3DXVec3Length(&offset) <= 0.99999f)) return false;
      bool interior = false;
      const D3DXVECTOR3 onEdge = SegmentPoint(a, b, centreOnQ, interior);
      if (!interior) return false;
      const CollisionRay towards(onEdge, centreOnQ - onEdge);
      float hit = 0;
      if (!SweepSolver::UnitSphereHit(centre, towards, hit)) return false;
      const D3DXVECTOR3 sphereS = onEdge + towards.UnitVector() * hit;
      const D3DXVECTOR3 ab = b - a;
      D3DXVECTOR3 side, wNormal;
      D3DXVec3Cross(&side, &ab, &u);
      D3DXVec3Cross(&wNormal, &side, &ab);
      const CollisionRay planeW(a, Unit(wNormal));
      const D3DXVECTOR3 y = sphereS + u * CollisionRay(sphereS, u).DistanceToPlane(planeW);
      const D3DXVECTOR3 ya = a - y, yb = b - y;
      if (!(D3DXVec3Dot(&ya, &yb) <= 0)) return false;
      record.slidingPlane = CollisionRay(q.point, centre - sphereS);
      if (record.slidingPlane.SignedDistance(polygon.Centre()) > 0) return false;
      if (D3DXVec3Dot(&n, &record.slidingPlane.UnitVector()) < 0) return false;
      t = CollisionRay(sphereS, u).DistanceToPlane(record.slidingPlane);
      if (t < -1) return false;
      record.contactType = contactEdge;
    }
  }
  if (motion.Length() < t) return false;
  if (!(D3DXVec3Dot(&u, &record.slidingPlane.UnitVector()) < 0)) return false;
  record.distance = t;
  return true;
}

// Whether every corner of the polygon lies behind the plane (or within the sink tolerance).
bool Behind(const CollisionPolygon& polygon, const CollisionRay& plane) {
  for (const D3DXVECTOR3& corner : polygon.vertices) {
    if (!(plane.SignedDistance(corner) <= sweepSinkTolerance)) return false;
  }
  return true;
}

// The plane-led search picks one part of the outline and skips planes parallel to the
// motion, so it can miss an edge or corner met earlier. When the sphere would otherwise sink
// deeper than sweepSinkTolerance into the polygon before the contact found (or before the end of
// the motion), the exact first touch replaces it. False when the plane-led result stands.
bool FirstTouchInstead(const CollisionPolygon& polygon, const CollisionRay& motion, float limit,
                       CollisionRecord& record) {
  SweptTouch deep, touch;
  const bool sinks = FirstTouch(polygon, motion.GetOrigin(), motion.UnitVector(), limit, 1.0 - sweepSinkTolerance, deep);
  // Already that deep: an overlap, the plane-led search's to push out (or to pass by).
  if (!sinks || deep.alreadyInside) return false;
  if (!FirstTouch(polygon, motion.GetOrigin(), motion.UnitVector(), deep.distance, 1.0, touch)) return false;
  record.slidingPlane = touch.contactType == contactFace ? polygon.plane : CollisionRay(touch.point, touch.normal);
  record.distance = touch.distance;
  record.contactType = touch.contactType;
  return true;
}

}  // namespace

const std::vector<CollisionRecord>& SweepSolver::Gather(const std::vector<CollisionPolygon>& polygons,
                                                        const CollisionRay& motion) {
  records.clear();
  const D3DXVECTOR3& centre = motion.GetOrigin();
  for (int index = 0; index < static_cast<int>(polygons.size()); ++index) {
    if (Skipped(index)) continue;
    const CollisionPolygon& polygon = polygons[static_cast<size_t>(index)];
    // Behind or on the plane (also a polygon without a normal), or not a number.
    if (!(polygon.plane.SignedDistance(centre) > 0)) continue;
    CollisionRecord record;
    record.polygon = index;
    bool found = PlaneLedContact(*this, polygon, motion, record);
    // A face contact is the exact first touch already, an overlap is pushed out first. The
    // sphere goes no further in this pass than the nearest contact kept so far.
    if (!found || record.contactType == contactEdge || record.contactType == contactVertex) {
      // An edge or corner whose plane has the polygon partly in front (a corner checked
      // against itself instead of the neighbour it shares an edge with) is not where the
      // sphere first touches, and sliding on along it leads into the polygon, which the next
      // pass skips.
      if (found && !Behind(polygon, record.slidingPlane)) found = false;
      float limit = found ? std::min(motion.Length(), record.distance) : motion.Length();
      if (!records.empty()) limit = std::min(limit, records.front().distance);
      found = FirstTouchInstead(polygon, motion, limit, record) || found;
    }
    if (found) Keep(record);
  }
  return records;
}

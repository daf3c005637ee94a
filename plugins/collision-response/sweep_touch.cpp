// The exact first touch of a moving sphere with a triangle: the plane inside the triangle,
// each edge's line within its segment, each corner; in double precision relative to the
// centre, since unit-space coordinates of a large level leave floats few digits for this.
#include "sweep_touch.h"

#include <cmath>

namespace {

struct V3 {
  double x, y, z;
};
V3 Of(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The best candidate so far; corners relative to the start centre. Where the sphere already
// meets the triangle, only the parts it moves towards are offered.
struct Search {
  V3 u, n;
  double limit;
  bool found = false;
  double distance = 0;
  double nearest = 0;  // squared gap of the kept touch
  V3 point{};
  int type = contactFace;

  // Keeps a touch at `t` of the triangle point `q` when it is earlier (or as early and
  // nearer) and from the front.
  void Offer(double t, const V3& q, int contactType) {
    const V3 centre = u * t;
    const double gap = Dot(centre - q, centre - q);
    if (t > limit || (found && (t > distance || (t == distance && gap >= nearest)))) return;
    if (Dot(n, centre - q) < 0) return;  // the centre is behind the plane: the back side
    found = true;
    nearest = gap;
    distance = t;
    point = q;
    type = contactType;
  }
};

// The smaller root of a t^2 + 2 b t + c = 0 (c > 0: outside now), when it is not behind.
bool EntryRoot(double a, double b, double c, double& t) {
  if (a <= 0) return false;
  const double disc = b * b - a * c;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0;
}

}  // namespace

bool FirstTouch(const CollisionPolygon& polygon, const D3DXVECTOR3& centre, const D3DXVECTOR3& u, float limit,
                double radius, SweptTouch& touch) {
  touch.alreadyInside = false;
  if (!(limit >= 0)) return false;
  const V3 c = Of(centre);
  V3 v[CollisionPolygon::vertexCount];
  for (int i = 0; i < CollisionPolygon::vertexCount; ++i) v[i] = Of(polygon.vertices[static_cast<size_t>(i)]) - c;
  // Most triangles handed in are nowhere near the path: their bounding sphere around the
  // mean corner stays further than the radius from it, or their plane does (a floor slid along).
  const V3 direction = Of(u);
  const V3 mean = (v[0] + v[1] + v[2]) * (1.0 / 3);
  double bound = 0;
  for (const V3& corner : v) bound = std::fmax(bound, Dot(corner - mean, corner - mean));
  const V3 gap = mean - direction * std::fmin(std::fmax(Dot(mean, direction), 0.0), static_cast<double>(limit));
  if (Dot(gap, gap) > bound + radius * (radius + 2 * std::sqrt(bound))) return false;
  V3 n = Cross(v[1] - v[0], v[2] - v[1]);
  const double area = std::sqrt(Dot(n, n));
  if (!(area > 0) || !std::isfinite(area)) return false;
  n = n * (1 / area);
  const double height = -Dot(n, v[0]);  // of the centre above the plane
  const double facing = Dot(n, direction);
  if (height + std::fmin(0.0, facing * limit) > radius) return false;
  Search search{direction, n, limit};
  const double r2 = radius * radius, uu = Dot(search.u, search.u);
  bool inside = false;

  // The plane, where the touched point lies inside the triangle (edge normals as the gathering's).
  const auto within = [&](const V3& q) {
    for (int i = 0; i < CollisionPolygon::vertexCount; ++i) {
      const V3& a = v[i];
      const V3& b = v[(i + 1) % CollisionPolygon::vertexCount];
      if (Dot(q - a, Cross(b - a, n)) > 0) return false;
    }
    return true;
  };
  if (height >= radius) {
    if (facing < 0) {
      const double t = (height - radius) / -facing;
      const V3 q = search.u * t - n * radius;
      if (within(q)) search.Offer(t, q, contactFace);
    }
  } else if (height >= 0 && within(n * -height)) {
    inside = true;
    if (facing < 0) search.Offer(0, n * -height, contactFace);
  }
  for (int i = 0; i < CollisionPolygon::vertexCount; ++i) {
    const V3& a = v[i];
    const V3 e = v[(i + 1) % CollisionPolygon::vertexCount] - a;
    // |(w + t u) x e|^2 = r^2 |e|^2 with w = centre - a, the foot within the segment.
    const V3 w = a * -1;
    const double ee = Dot(e, e), eu = Dot(e, search.u), ew = Dot(e, w);
    if (!(ee > 0)) continue;
    const double c0 = ee * (Dot(w, w) - r2) - ew * ew;
    if (c0 <= 0) {
      const double foot = ew / ee;
      if (foot >= 0 && foot <= 1) {
        inside = true;
        if (Dot(search.u, a + e * foot) > 0) search.Offer(0, a + e * foot, contactEdge);
      }
    } else {
      double t = 0;
      if (EntryRoot(ee * uu - eu * eu, ee * Dot(search.u, w) - eu * ew, c0, t)) {
        const double foot = (ew + t * eu) / ee;
        if (foot >= 0 && foot <= 1) search.Offer(t, a + e * foot, contactEdge);
      }
    }
    // The corner a: |w + t u|^2 = r^2.
    const double cc = Dot(w, w) - r2;
    double t = 0;
    if (cc <= 0) {
      inside = true;
      if (Dot(search.u, a) > 0) search.Offer(0, a, contactVertex);
    } else if (EntryRoot(uu, Dot(search.u, w), cc, t)) {
      search.Offer(t, a, contactVertex);
    }
  }
  touch.alreadyInside = inside;
  if (!search.found) return false;
  const V3 at = search.u * search.distance;
  V3 normal = at - search.point;
  const double length = std::sqrt(Dot(normal, normal));
  normal = search.type == contactFace || !(length > 0) ? n : normal * (1 / length);
  touch.distance = static_cast<float>(search.distance);
  touch.point = D3DXVECTOR3(static_cast<float>(search.point.x + c.x), static_cast<float>(search.point.y + c.y),
                            static_cast<float>(search.point.z + c.z));
  touch.normal = D3DXVECTOR3(static_cast<float>(normal.x), static_cast<float>(normal.y), static_cast<float>(normal.z));
  touch.contactType = search.type;
  return true;
}

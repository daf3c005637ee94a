// The ellipsoid sweep: a unit sphere (the ellipsoid divided by its radii) moved through
// triangles, advanced to the nearest contact and slid along it until it moves freely.
#pragma once

#include <array>
#include <vector>

#include "d3dx/d3dx.h"

#define KELVANE_SWEEP_EXPORT __attribute__((visibility("default")))

// A ray (origin, vector) that also serves as a plane (a point of it, its normal). The unit
// vector, length and plane constant are computed once until origin or vector change.
class KELVANE_SWEEP_EXPORT CollisionRay {
 public:
  CollisionRay() = default;
  CollisionRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& vector) : origin(origin), vector(vector) {}

  const D3DXVECTOR3& GetOrigin() const { return origin; }
  const D3DXVECTOR3& GetVector() const { return vector; }
  void SetOrigin(const D3DXVECTOR3& value);
  void SetVector(const D3DXVECTOR3& value);

  // vector / |vector|; (0, 0, 0) for a zero vector.
  const D3DXVECTOR3& UnitVector() const;
  float Length() const;
  // D = -(unit vector . origin).
  float PlaneConstant() const;
  // Positive on the side the vector points to.
  float SignedDistance(const D3DXVECTOR3& p) const;
  // Distance along the unit direction to `plane`; 0 when exactly parallel.
  float DistanceToPlane(const CollisionRay& plane) const;
  D3DXVECTOR3 ClosestPointOnPlane(const D3DXVECTOR3& p) const;
  D3DXVECTOR3 PointAt(float distance) const { return origin + UnitVector() * distance; }
  D3DXVECTOR3 EndPoint() const { return origin + vector; }

 private:
  D3DXVECTOR3 origin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 vector{0.0f, 0.0f, 0.0f};
  mutable D3DXVECTOR3 unit{0.0f, 0.0f, 0.0f};
  mutable float length = 0;
  mutable float constant = 0;
  mutable bool unitValid = false;
  mutable bool lengthValid = false;
  mutable bool constantValid = false;
};

// A triangle and its plane (origin the first vertex, normal (v1 - v0) x (v2 - v1)).
struct KELVANE_SWEEP_EXPORT CollisionPolygon {
  static constexpr int vertexCount = 3;
  std::array<D3DXVECTOR3, vertexCount> vertices{};
  CollisionRay plane;

  CollisionPolygon() = default;
  CollisionPolygon(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c);
  void ComputePlane();
  D3DXVECTOR3 Centre() const;
};

// Contact kinds of a collision record.
enum ContactType : int {
  contactFace = 1,
  contactEdge = 2,
  contactVertex = 3,
  contactEmbedded = 4,
};

// One contact of a gathering pass.
struct CollisionRecord {
  int polygon = -1;          // index into the polygons gathered from
  CollisionRay slidingPlane;  // the plane the sphere slides off along
  float distance = 0;        // along the unit motion direction; negative for an overlap
  int contactType = contactFace;
};

// How far the sweep may carry the centre from the start along each axis, in lengths of the
// motion: slides after a contact may go beyond the motion's own length. A caller hands in
// every triangle that meets the start's box grown by this reach and the radii.
constexpr float sweepReach = 2;

// How far (unit space) the sphere may sink into a front-facing polygon before the sweep uses
// the exact first touch instead of the contact its plane-led search found: a few float steps
// of unit-space coordinates of a few hundred (3e-5 each), so that grazing the shared edges of
// a floor the sphere slides on never counts as a contact.
constexpr double sweepSinkTolerance = 0.0001;

class KELVANE_SWEEP_EXPORT SweepSolver {
 public:
  SweepSolver() = default;

  // Moves the ellipsoid (radii `radius`) from motion's origin by its vector through the
  // world-space polygons; returns the reached point (also in `reachedPoint`). `collided`
  // is set when anything was touched and never cleared here. The sweep ends where the
  // centre would leave the reach (sweepReach) of the start.
  D3DXVECTOR3 Sweep(const D3DXVECTOR3& radius, const std::vector<CollisionPolygon>& polygons,
                    const CollisionRay& motion, D3DXVECTOR3& reachedPoint, D3DXVECTOR3& lastMotion,
                    bool& collided, int iterationLimit);
  // One pass in unit space over the polygons not in the skip list: the nearest contacts.
  const std::vector<CollisionRecord>& Gather(const std::vector<CollisionPolygon>& polygons,
                                             const CollisionRay& motion);
  // Whether the unit sphere around `centre` already overlaps the polygon, and where.
  bool EmbeddedTest(const CollisionPolygon& polygon, const D3DXVECTOR3& centre, D3DXVECTOR3& contact) const;
  // Where the ray enters the unit sphere around `centre`, along its unit direction.
  static bool UnitSphereHit(const D3DXVECTOR3& centre, const CollisionRay& ray, float& distance);

  // The polygons the next gathering pass skips (those slid along in the last iteration).
  const std::vector<int>& GetSkipList() const { return skipList; }
  // Figures of the last sweep: iterations run and polygons handed in.
  int GetLastIterations() const { return lastIterations; }

 private:
  bool Skipped(int polygon) const;
  void Keep(const CollisionRecord& record);

  std::vector<int> skipList;
  // Reused between sweeps, so that a sweep allocates only while the scene grows.
  std::vector<CollisionPolygon> working;
  std::vector<CollisionRecord> records;
  int lastIterations = 0;
};

// Hux_DX8_CollisionResponce: a position moved each evaluation by a wanted displacement,
// as an ellipsoid that slides along the triangles of the linked 3D objects.
#pragma once

#include <vector>

#include "collision_sweep.h"
#include "d3dx/d3dx.h"
#include "hux_vector_channel.h"

// Link positions, in declaration order.
enum CollisionResponseLink : int {
  responseLinkMovement = 0,
  responseLinkRadius = 1,
  responseLinkPosition = 2,
  responseLinkFriction = 3,
  responseLinkSpeed = 4,
  responseLinkPenalty = 5,
  responseLinkObjects = 6,
  responseLinkCount = 7,
};

class __attribute__((visibility("default"))) Hux_DX8_CollisionResponce : public Hux_VectorChannel {
 public:
  // Iterations of one sweep.
  static constexpr int sweepIterations = 30;

  Hux_DX8_CollisionResponce();
  Hux_DX8_CollisionResponce(const Hux_DX8_CollisionResponce&) = delete;
  Hux_DX8_CollisionResponce& operator=(const Hux_DX8_CollisionResponce&) = delete;
  ~Hux_DX8_CollisionResponce() override;

  void CallChannel() override;
  void OneTimeInitialize() override;
  void DoDependencyInit(Zyl_List* dependencies) override;
  D3DXVECTOR3 GetVector() override;

  void CalculateCollision();
  void CalculateCollisionList();
  void CalculateSphereBounds();
  void AbsVec(D3DXVECTOR3& v);

  // The triangles gathered for the last sweep, in world space.
  const std::vector<CollisionPolygon>& GetPolygonList() const { return polygonList; }
  const SweepSolver& GetSweepSolver() const { return *sweepSolver; }

 protected:
  // The query box around the movement position, in the space of `objectMatrix`.
  void QueryBox(D3DXVECTOR3& min, D3DXVECTOR3& max);

  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 newPosition{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 residualMotion{0.0f, 0.0f, 0.0f};
  Zyl_Channel* blendScaleChannel = nullptr;  // owned
  bool initialized = false;
  SweepSolver* sweepSolver = nullptr;  // owned
  D3DXVECTOR3 queryMin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 queryMax{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 movement{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 movementPosition{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 radius{1.0f, 1.0f, 1.0f};
  D3DXMATRIX objectMatrix;
  std::vector<CollisionPolygon> polygonList;
};

// Hux_DX8_ObjectChannel: a 3D object, a set of surfaces placed in the world by an object
// matrix (and an optional offset applied before it), drawn opaque parts first; it can cull
// itself with a box and tracks how far it moved since its previous computation.
#pragma once

#include "d3d8/d3d8.h"
#include "d3dx/d3dx.h"
#include "graph/zyl_channel.h"

class Hux_DX8_DirectGraphicsChannel;
class Hux_MatrixChannel;

// Link positions, in declaration order.
enum ObjectLink : int {
  objectLinkMatrix = 0,
  objectLinkOffset = 1,
  objectLinkSurfaces = 2,
  objectLinkCount = 3,
};

class Hux_DX8_ObjectChannel : public Zyl_Channel {
 public:
  // Children before the first surface: the object and offset matrix positions.
  static constexpr int firstSurfaceChild = 2;

  Hux_DX8_ObjectChannel();
  ~Hux_DX8_ObjectChannel() override;

  void CallChannel() override;
  void OneTimeInitialize() override;
  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;

  // Own virtual operations, in slot order.
  virtual void DrawSurfaces();
  virtual void DrawTransparentSurfaces();
  virtual D3DXMATRIX GetObjectMatrix();
  virtual Hux_MatrixChannel* GetOrientation();
  virtual Hux_MatrixChannel* GetOffset();
  virtual Zyl_Channel* Getsurface(int index);
  virtual int GetSurfaceCount();
  virtual D3DXVECTOR3 GetDeltaMovement();
  virtual void SetDeltaMovement(D3DXVECTOR3 delta);
  virtual D3DXVECTOR3 GetPosition();
  virtual void SetUseFullObjectCulling(bool use);
  virtual bool GetUseFullObjectCulling();
  virtual void CalculateCulling();
  virtual bool GetIfObjectIsVisible();
  virtual void DoTransFormMinMax(D3DXMATRIX matrix);
  virtual void GetBoundingBoxMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max);
  virtual void GetLocalBoundingBoxMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max);

 protected:
  // The passes of drawing: the world transform, the box test, then the surfaces.
  void Draw(bool opaquePass, bool transparentPass);

  Hux_DX8_DirectGraphicsChannel* graphicsDevice = nullptr;
  bool positionKnown = false;
  D3DXVECTOR3 lastPosition{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 deltaMovement{0.0f, 0.0f, 0.0f};
  D3DXMATRIX objectMatrix;
  bool fullObjectCulling = false;
  D3DXVECTOR3 localMin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 localMax{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 worldMin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 worldMax{0.0f, 0.0f, 0.0f};
  bool localBoxValid = false;
};

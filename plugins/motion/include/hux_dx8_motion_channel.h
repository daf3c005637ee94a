// Hux_DX8_MotionChannel: an object's matrix from position, rotation and size vectors,
// optionally inside a parent matrix or turned toward a look-at matrix.
#pragma once

#include <memory>

#include "hux_matrix_channel.h"

class Hux_VectorChannel;

class Hux_DX8_MotionChannel : public Hux_MatrixChannel {
 public:
  // Child indices, one single link each.
  static constexpr int positionLink = 0;
  static constexpr int rotationLink = 1;
  static constexpr int sizeLink = 2;
  static constexpr int lookAtLink = 3;
  static constexpr int parentLink = 4;

  Hux_DX8_MotionChannel();
  ~Hux_DX8_MotionChannel() override;

  void OneTimeInitialize() override;
  void DoDependencyInit(Zyl_List* dependencies) override;
  D3DXMATRIX GetMatrix() override;

  // The children as their value classes; null when missing or of another kind.
  virtual Hux_VectorChannel* GetPosition();
  virtual Hux_VectorChannel* GetRotation();
  virtual Hux_VectorChannel* GetScale();
  virtual Hux_MatrixChannel* GetParent();
  virtual Hux_MatrixChannel* GetLookAt();
  // Applied before every other step from now on.
  virtual void SetBeginMatrix(D3DXMATRIX matrix);

 private:
  D3DXMATRIX ComputeMatrix();

  std::unique_ptr<D3DXMATRIX> beginMatrix;
};

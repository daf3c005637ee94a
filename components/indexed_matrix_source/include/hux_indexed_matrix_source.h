// Hux_IndexedMatrixSource: a list of matrix children read by number.
#pragma once

#include "d3dx/d3dx.h"
#include "graph/zyl_channel.h"

class Hux_IndexedMatrixSource : public Zyl_Channel {
 public:
  static constexpr int matricesLink = 0;

  Hux_IndexedMatrixSource();
  ~Hux_IndexedMatrixSource() override;

  // The matrix of the index-th matrix child (from 0, in link order); the identity when
  // there is none.
  virtual D3DXMATRIX GetIndexedMatrix(int index);
};

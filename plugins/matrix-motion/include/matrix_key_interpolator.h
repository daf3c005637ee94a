// The keys of a matrix animation taken apart once (scale, rotation quaternion, translation)
// so that sampling between two keys is one slerp and two products.
#pragma once

#include <cstdint>
#include <vector>

#include "d3dx/d3dx.h"

// One key, also its saved form: 68 bytes of 32-bit fields.
struct SMatrixKey2 {
  uint32_t time;  // ticks
  D3DXMATRIX matrix;
};
static_assert(sizeof(SMatrixKey2) == 68);

class MatrixKeyInterpolator {
 public:
  MatrixKeyInterpolator();

  // Replaces the decomposed keys; no keys when `count` is 0.
  void SetKeys(const SMatrixKey2* keys, uint32_t count);
  void SetInvertRotation(bool invert) { invertRotation = invert; }
  bool GetInvertRotation() const { return invertRotation; }
  uint32_t GetKeyCount() const { return static_cast<uint32_t>(parts.size()); }

  // The matrix `fraction` of the way from key `earlier` to key `later`.
  D3DXMATRIX Interpolate(float fraction, int earlier, int later);
  D3DXQUATERNION GetLastRotation() const { return lastRotation; }

 private:
  struct KeyParts {
    D3DXVECTOR3 scale;
    D3DXQUATERNION rotation;
    D3DXVECTOR3 translation;
  };

  bool Valid(int index) const { return index >= 0 && static_cast<size_t>(index) < parts.size(); }

  std::vector<KeyParts> parts;
  D3DXMATRIX identity;
  bool invertRotation = false;
  D3DXQUATERNION lastRotation;
};

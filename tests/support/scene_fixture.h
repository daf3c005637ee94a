// The staged engine for the scene channels (camera, light, 3D object, depth sort render):
// value channels made in one line and the device's current states.
#pragma once

#include <cmath>

#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_vector_channel.h"
#include "support/staged_engine.h"

class SceneFixture : public StagedEngineTest {
 protected:
  // By default the staged engine gets a 96 by 64 device.
  explicit SceneFixture(int width = 96, int height = 64) : StagedEngineTest(width, height) {}

  Hux_FloatChannel* Float(float value) {
    // Make may return null. The setter is then skipped and the caller gets null, so tests must
    // check before use.
    auto* f = Make<Hux_FloatChannel>(floatValueGuid);
    if (f != nullptr) f->SetFloat(value);
    return f;
  }
  Hux_VectorChannel* Vector(float x, float y, float z) {
    auto* v = Make<Hux_VectorChannel>(vectorValueGuid);
    if (v != nullptr) v->SetVector(D3DXVECTOR3(x, y, z));
    return v;
  }
  Hux_MatrixChannel* Matrix(const D3DXMATRIX& m) {
    auto* c = Make<Hux_MatrixChannel>(matrixValueGuid);
    if (c != nullptr) c->SetMatrix(m);
    return c;
  }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    // Starts at zero, so a failed GetRenderState reads as state value 0.
    DWORD value = 0;
    device->GetDirect3dDevice()->GetRenderState(state, &value);
    return value;
  }
  D3DXMATRIX Transform(D3DTRANSFORMSTATETYPE state) {
    D3DXMATRIX m;
    device->GetDirect3dDevice()->GetTransform(state, &m);
    return m;
  }

};

// Element-wise comparison of two matrices within `tolerance`.
inline testing::AssertionResult MatricesNear(const D3DXMATRIX& a, const D3DXMATRIX& b,
                                             float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Stops at the first element whose difference exceeds tolerance and reports its zero-based
      // row and column with both values.
      if (std::abs(a.m[r][c] - b.m[r][c]) > tolerance) {
        return testing::AssertionFailure() << "element " << r << "," << c << ": " << a.m[r][c]
                                           << " vs " << b.m[r][c];
      }
    }
  }
  return testing::AssertionSuccess();
}

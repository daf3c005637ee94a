// A staged engine with value-channel helpers, frame stepping, record bytes and matrix
// comparison, shared by the tests of the matrix and motion channels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/scene_fixture.h"

class MatrixChannelFixture : public SceneFixture {
 protected:
  // Records as byte strings, which the record tables of these tests compare and splice.
  std::string SaveBytes(Zyl_Channel& channel) {
    const std::vector<char> bytes = SaveRecord(channel);
    return std::string(bytes.begin(), bytes.end());
  }
  bool LoadBytes(Zyl_Channel& channel, const std::string& bytes) {
    return LoadRecord(channel, std::vector<char>(bytes.begin(), bytes.end()));
  }
  // The plain channel record of `channel`, as every record of these channels begins.
  std::string PlainRecord(Zyl_Channel& channel) {
    ZylFileSaver saver(engine);
    saver.OpenMemory();
    EXPECT_TRUE(channel.Zyl_Channel::SaveChannel(saver));
    return std::string(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
  }

  static D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
  }
  // Arguments fill the matrix row by row. k2 / 4 picks the row and k2 % 4 the column, so the sixth
  // argument (k2 = 5) lands in m[1][1].
  static D3DXMATRIX Rows(float a, float b, float c, float d, float e, float f, float g, float h,
                         float i, float j, float k, float l, float m, float n, float o, float p) {
    D3DXMATRIX r;
    const float v[16] = {a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p};
    for (int k2 = 0; k2 < 16; ++k2) r.m[k2 / 4][k2 % 4] = v[k2];
    return r;
  }
  // D3DX multiplies row vectors, so the offset goes in the fourth row (_41, _42, _43).
  static D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m = Identity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
  }
  static D3DXMATRIX Scaling(float x, float y, float z) {
    D3DXMATRIX m = Identity();
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
  }
  // TransformCoord treats p as w = 1 and divides the result by its w.
  static D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
  }
};

inline testing::AssertionResult MatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected,
                                           float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // The negated test also fails on NaN, which a plain > comparison would let pass. The report
      // uses 1-based _rc names and then prints the whole actual matrix.
      if (!(std::fabs(actual.m[r][c] - expected.m[r][c]) <= tolerance)) {
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << "element _" << r + 1 << c + 1 << " is " << actual.m[r][c] << ", expected "
                << expected.m[r][c] << "\nactual:";
        for (int k = 0; k < 16; ++k) failure << (k % 4 == 0 ? "\n  " : " ") << actual.m[k / 4][k % 4];
        return failure;
      }
    }
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult VectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                                           float tolerance = 1e-5f) {
  // Any NaN component makes its <= false, so a NaN vector never counts as near.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                     << "), expected (" << expected.x << ", " << expected.y << ", "
                                     << expected.z << ")";
}

inline bool AllFinite(const D3DXMATRIX& m) {
  for (int k = 0; k < 16; ++k) {
    // Walks all 16 elements in row order; one NaN or infinity makes the whole matrix non-finite.
    if (!std::isfinite(m.m[k / 4][k % 4])) return false;
  }
  return true;
}

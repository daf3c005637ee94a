// Matrix motions made in the test group with keys and a float time child.
#pragma once

#include <vector>

#include "hux_dx8_matrix_motion.h"
#include "support/matrix_channel_fixture.h"

class MatrixMotionFixture : public MatrixChannelFixture {
 protected:
  static SMatrixKey2 Key(uint32_t time, const D3DXMATRIX& m) { return SMatrixKey2{time, m}; }
  static D3DXMATRIX TurnY(float angle) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, angle);
    return m;
  }
  // A motion with `keys`, timed by a float child when `time` is given a child.
  Hux_DX8_MatrixMotion* Motion(std::vector<SMatrixKey2> keys, bool interpolate, bool invert = false) {
    auto* motion = Make<Hux_DX8_MatrixMotion>(matrixMotionGuid);
    if (motion == nullptr) return nullptr;
    motion->SetMatrixFrames(keys.data(), keys.size(), interpolate, invert);
    time = Float(0.0f);
    EXPECT_GE(motion->SetChild(time, 0, Hux_DX8_MatrixMotion::timeLink), 0);
    return motion;
  }
  D3DXMATRIX At(Hux_DX8_MatrixMotion& motion, float seconds) {
    time->SetFloat(seconds);
    return motion.GetMatrix();
  }

  Hux_FloatChannel* time = nullptr;
};

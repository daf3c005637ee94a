// A staged engine with value-channel helpers, frame stepping, record bytes and matrix
// comparison, shared by the tests of the matrix and motion channels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_vector_channel.h"
#include "staged_engine_fixture.h"

// Adds to the staged engine the value-channel factories, pass stepping, in-memory record round
// trips and matrix builders used by the matrix tests. messages captures what the engine reports
// while a test runs.
class MatrixChannelFixture : public StagedEngineFixture {
 protected:
  void SetUp() override {
    StagedEngineFixture::SetUp();
    // After InitEngine, which makes the error log the process-wide sink.
    messages.emplace();
  }
  // Ends the capture after each test.
  void TearDown() override { messages.reset(); }

  // Like Float and Matrix, this returns null without setting a value when the channel cannot be
  // made.
  Hux_VectorChannel* Vector(float x, float y, float z) {
    auto* v = Make<Hux_VectorChannel>(vectorValueGuid);
    if (v != nullptr) v->SetVector(D3DXVECTOR3(x, y, z));
    return v;
  }
  Hux_FloatChannel* Float(float value) {
    auto* f = Make<Hux_FloatChannel>(floatValueGuid);
    if (f != nullptr) f->SetFloat(value);
    return f;
  }
  Hux_MatrixChannel* Matrix(const D3DXMATRIX& m) {
    auto* c = Make<Hux_MatrixChannel>(matrixValueGuid);
    if (c != nullptr) c->SetMatrix(m);
    return c;
  }

  // The next evaluation pass: every channel computes afresh.
  void NextFrame() { engine->extension->IncreaseTreeCount(); }

  // Uses the channel's own virtual SaveChannel. PlainRecord calls the Zyl_Channel version instead,
  // so the difference between the two is what the subclass adds.
  std::string SaveBytes(Zyl_Channel& channel) {
    ZylFileSaver saver(engine);
    saver.OpenMemory();
    EXPECT_TRUE(channel.SaveChannel(saver));
    return std::string(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
  }
  // The bytes are taken by value so the buffer given to the loader stays alive for the call. The
  // channel loads into the fixture's group.
  bool LoadBytes(Zyl_Channel& channel, std::string bytes) {
    ZylFileLoader loader(engine);
    loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
    return channel.LoadChannel(loader, group);
  }
  // The plain channel record of `channel`, as every record of these channels begins.
  std::string PlainRecord(Zyl_Channel& channel) {
    ZylFileSaver saver(engine);
    saver.OpenMemory();
    EXPECT_TRUE(channel.Zyl_Channel::SaveChannel(saver));
    return std::string(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
  }

  // True when a message containing `text` was shown.
  bool Reported(const std::string& text) const {
    // With no capture, before SetUp or after TearDown, nothing counts as reported.
    if (!messages) return false;
    for (const auto& message : messages->messages) {
      // Matches any substring of the message text, the second member of each entry.
      if (message.second.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::optional<MessageCapture> messages;

  static D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
  }
  // Arguments fill the matrix row by row, so the 13th to 15th are _41 to _43, where D3DX's
  // row-vector layout keeps the translation.
  static D3DXMATRIX Rows(float a, float b, float c, float d, float e, float f, float g, float h,
                         float i, float j, float k, float l, float m, float n, float o, float p) {
    D3DXMATRIX r;
    const float v[16] = {a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p};
    for (int k2 = 0; k2 < 16; ++k2) r.m[k2 / 4][k2 % 4] = v[k2];
    return r;
  }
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
  // D3DXVec3TransformCoord treats p as a point with w = 1 and divides the result by its w.
  static D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
  }
};

// Compares entry by entry. The negated <= makes a NaN entry fail, and the failure message names
// the first bad element and prints the whole actual matrix.
inline testing::AssertionResult MatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected,
                                           float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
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

// A NaN component fails because every comparison with it is false.
inline testing::AssertionResult VectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                                           float tolerance = 1e-5f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                     << "), expected (" << expected.x << ", " << expected.y << ", "
                                     << expected.z << ")";
}

// Rejects both NaN and infinities.
inline bool AllFinite(const D3DXMATRIX& m) {
  for (int k = 0; k < 16; ++k) {
    if (!std::isfinite(m.m[k / 4][k % 4])) return false;
  }
  return true;
}

// The staged engine for the scene channels (camera, light, 3D object, depth sort render):
// a message capture that sees what the channels report, records saved and loaded in memory,
// value channels made in one line, and the device's current states.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_vector_channel.h"
#include "staged_engine_fixture.h"

class SceneFixture : public StagedEngineFixture {
 protected:
  explicit SceneFixture(int width = 96, int height = 64) : StagedEngineFixture(width, height) {}

  void SetUp() override {
    StagedEngineFixture::SetUp();
    // InitEngine installed the error log as the sink; the capture goes in front of it.
    messages.emplace();
  }
  void TearDown() override { messages.reset(); }

  bool Reported(const std::string& text) const {
    for (const auto& [type, message] : messages->messages) {
      if (message == text) return true;
    }
    return false;
  }
  int CountReported(const std::string& text) const {
    int count = 0;
    for (const auto& [type, message] : messages->messages) count += message == text ? 1 : 0;
    return count;
  }

  Hux_FloatChannel* Float(float value) {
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

  std::vector<char> SaveRecord(Zyl_Channel& channel) {
    ZylFileSaver saver(engine);
    saver.OpenMemory();
    if (!channel.SaveChannel(saver)) return {};
    return std::vector<char>(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
  }
  bool LoadRecord(Zyl_Channel& channel, std::vector<char> bytes) {
    ZylFileLoader loader(engine);
    loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
    return channel.LoadChannel(loader, group);
  }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device->GetDirect3dDevice()->GetRenderState(state, &value);
    return value;
  }
  D3DXMATRIX Transform(D3DTRANSFORMSTATETYPE state) {
    D3DXMATRIX m;
    device->GetDirect3dDevice()->GetTransform(state, &m);
    return m;
  }

  std::optional<MessageCapture> messages;
};

// Element-wise comparison of two matrices within `tolerance`.
inline testing::AssertionResult MatricesNear(const D3DXMATRIX& a, const D3DXMATRIX& b,
                                             float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (std::abs(a.m[r][c] - b.m[r][c]) > tolerance) {
        return testing::AssertionFailure() << "element " << r << "," << c << ": " << a.m[r][c]
                                           << " vs " << b.m[r][c];
      }
    }
  }
  return testing::AssertionSuccess();
}

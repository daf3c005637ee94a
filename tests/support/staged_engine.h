// The one test kit for plug-ins and components: an engine started the way a host starts it,
// over the staged channels folder, on an install directory of its own (its catalogue and
// error log stay out of the stage) with a private registry store and a headless window.
// Channels are made by type through the catalogue, so every test runs the real libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "golden.h"
#include "graph/graph_test_support.h"
#include "graph/record_blocks.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "platform/headless_window.h"
#include "runtime/engine_control.h"
#include "runtime/engine_interface_ext.h"
#include "sdk/graphics_device.h"
#include "sdk/type_guids.h"
#include "support/temp_folder.h"

class StagedEngineTest : public testing::Test {
 protected:
  explicit StagedEngineTest(int width = 96, int height = 64) : window(width, height) {
    setenv("KELVANE_REGISTRY", (folder.path() / "registry").c_str(), 1);
    std::filesystem::create_directory_symlink(KELVANE_STAGE_DIR "/channels",
                                              folder.path() / "channels");
    control.SetInstallDir(folder.engine().c_str());
    control.SetKelvaneRegKey("Software\\Kelvane\\Tests");
  }
  ~StagedEngineTest() override { unsetenv("KELVANE_REGISTRY"); }

  void SetUp() override {
    ASSERT_TRUE(control.InitEngine(nullptr, "tests", &window));
    // Only now: InitEngine installs the engine's own message sink.
    capture.emplace();
    engine = control.GetEngineInterface();
    ASSERT_NE(engine, nullptr);
    device = FetchGraphicsDevice(engine);
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->GetDirect3dDevice(), nullptr);
    group = engine->CreateNewGroup("Tests", false, 0);
    ASSERT_NE(group, nullptr);
  }

  // A channel of the type in the test group, as its class (null when it is not one).
  template <class Channel>
  Channel* Make(const GUID& type) {
    return dynamic_cast<Channel*>(engine->InitChannelFromType(type, group, true));
  }

  // The first channel of the class in `loaded`.
  template <class Channel>
  static Channel* FindIn(Zyl_ChannelGroup* loaded) {
    for (int i = 0; i < loaded->GetChannelCount(); ++i) {
      if (auto* channel = dynamic_cast<Channel*>(loaded->GetChannel(i))) return channel;
    }
    return nullptr;
  }

  // View identity and an orthographic projection of `width` x `height` units about the
  // origin (depth 0.1 to 20), frustum planes updated; lit by no light, so a lit vertex has
  // its material's emissive colour and diffuse alpha.
  void UseOrthoView(float width, float height) {
    IDirect3DDevice8* d3d = device->GetDirect3dDevice();
    D3DXMATRIX view, projection;
    D3DXMatrixIdentity(&view);
    d3d->SetTransform(D3DTS_VIEW, &view);
    D3DXMatrixOrthoLH(&projection, width, height, 0.1f, 20.0f);
    device->SetProjectionMatrix(projection);
    device->CalcFrustumPlanes();
    d3d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d3d->SetRenderState(D3DRS_AMBIENT, 0);
  }

  // The tree count advances as at every frame start, so every channel computes afresh.
  void NextFrame() { engine->extension->IncreaseTreeCount(); }

  // One frame: the tree count advances, the target is cleared to `clear`, `draw` runs inside
  // a scene and the frame is presented; the presented image.
  kelvane::test::Image DrawFrame(const std::function<void()>& draw, D3DCOLOR clear) {
    NextFrame();
    IDirect3DDevice8* d3d = device->GetDirect3dDevice();
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    d3d->BeginScene();
    draw();
    d3d->EndScene();
    d3d->Present(nullptr, nullptr, nullptr, nullptr);
    return kelvane::test::Image{window.lastFrameWidth(), window.lastFrameHeight(), window.lastFrame()};
  }

  // The record the channel's SaveChannel writes.
  std::vector<char> SaveRecord(Zyl_Channel& channel) {
    ZylFileSaver saver(engine);
    EXPECT_TRUE(saver.OpenMemory());
    EXPECT_TRUE(channel.SaveChannel(saver));
    std::vector<char> bytes(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
    saver.CloseMemory();
    return bytes;
  }

  bool LoadRecord(Zyl_Channel& channel, std::vector<char> bytes) {
    ZylFileLoader loader(engine);
    loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
    return channel.LoadChannel(loader, group);
  }

  // The common channel record of `channel` followed by one block `tag` of `size` zero bytes.
  std::vector<char> RecordWithBlock(Zyl_Channel& channel, const char* tag, unsigned long size) {
    ZylFileSaver saver(engine);
    saver.OpenMemory();
    channel.Zyl_Channel::SaveChannel(saver);
    std::string data(size, '\0');
    SaveBlock(saver, tag, data.data(), size);
    std::vector<char> bytes(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
    saver.CloseMemory();
    return bytes;
  }

  // How many messages of exactly `text` were shown since SetUp.
  int CountReported(const std::string& text) const {
    int count = 0;
    for (const auto& [type, message] : capture->messages) count += message == text ? 1 : 0;
    return count;
  }

  // Whether a message containing `text` was shown since SetUp.
  bool Reported(const std::string& text) const {
    for (const auto& [type, message] : capture->messages) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempFolder folder;
  platform::HeadlessWindow window;
  EngineControl control;
  std::optional<MessageCapture> capture;  // destroyed before the engine
  EngineInterface* engine = nullptr;
  Hux_DX8_DirectGraphicsChannel* device = nullptr;
  Zyl_ChannelGroup* group = nullptr;
};

// Hand-made tagged records (tag, 32-bit little-endian size, data) for damaged-record tables.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<char> prefix = {}) : bytes(std::move(prefix)) {}

  RecordBuilder& Block(const char* tag, const void* data, uint32_t size) {
    bytes.insert(bytes.end(), tag, tag + 4);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(size >> (8 * b)));
    const char* d = static_cast<const char*>(data);
    if (size > 0) bytes.insert(bytes.end(), d, d + size);
    return *this;
  }
  template <typename T>
  RecordBuilder& Value(const char* tag, const T& value) {
    return Block(tag, &value, sizeof(value));
  }
  template <typename T>
  RecordBuilder& Array(const char* tag, const std::vector<T>& values) {
    return Block(tag, values.data(), static_cast<uint32_t>(values.size() * sizeof(T)));
  }

  std::vector<char> bytes;
};

// The offset of the first block with this tag in a record, or npos.
inline size_t FindTag(const std::vector<char>& bytes, const char* tag) {
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (std::memcmp(&bytes[i], tag, 4) == 0) return i;
  }
  return std::string::npos;
}

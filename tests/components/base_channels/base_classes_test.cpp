// Type records of the base libraries and the behaviour deriving plug-ins rely on.
#include <memory>
#include <string>

#include "base_channels_fixture.h"
#include "graph/channel_dependency.h"
#include "hux_dx8_d3d_device_use.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_render_channel.h"
#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_vector_channel.h"
#include "platform/headless_window.h"
#include "sdk/value_child.h"

namespace {

// One expected type record: the library file, its type name, the GUID expected as both type and
// base, and its reserved value.
struct TypeCase {
  const char* file;
  const char* name;
  GUID guid;
  int32_t reserved;
};

// Each library names its own GUID as its base too. Because of that, IsBasedOn accepts a value
// library's own channels as well as deriving ones.
TEST_F(BaseChannelsTest, EachLibraryNamesItsOwnGuidAsTypeAndBase) {
  // Only the last case expects reserved 1, and it is a library the fixture does not stage.
  const TypeCase cases[] = {
      {"73C8E640-D7EB-45B1-B90A-28495061723E.dll", "DX8 D3DDeviceUse", deviceUseGuid, 0},
      {"950C2A84-1B2F-49F5-BD4E-6C8394051672.dll", "DX8 RenderChannel", renderBaseGuid, 0},
      {"84EA0862-F90D-47D3-9B2C-4A6172839450.dll", "Matrix", matrixValueGuid, 0},
      {"E5FB1973-0A1E-48E4-AC3D-5B7283940561.dll", "Value", floatValueGuid, 0},
      {"D4D9F751-E8FC-46C2-8A1B-39506172834F.dll", "Value Vector", vectorValueGuid, 0},
      {"6A2E4C96-0D3F-4B17-9F60-8A9B0C1D2E54.dll", "DX8 DirectGraphicsChannel",
       directGraphicsGuid, 1},
  };
  for (const TypeCase& c : cases) {
    // A fresh StagedLibrary for each case, so the sixth library is loaded here too.
    StagedLibrary library(c.file);
    ASSERT_NE(library.module, nullptr) << c.file;
    ChannelType type = library.Type();
    EXPECT_STREQ(type.name, c.name);
    EXPECT_TRUE(IsEqualGuid(type.guid, c.guid)) << c.file;
    EXPECT_TRUE(IsEqualGuid(type.baseGuid, c.guid)) << c.file;
    // versionInfo 1, 41, 1 and a zero reservedFlag are expected of every library, whatever its
    // reserved value.
    EXPECT_EQ(type.versionInfo[0], 1);
    EXPECT_EQ(type.versionInfo[1], 41);
    EXPECT_EQ(type.versionInfo[2], 1);
    EXPECT_EQ(type.reserved, c.reserved);
    EXPECT_EQ(type.reservedFlag, 0);
  }
}

TEST_F(BaseChannelsTest, InitDllMakesAChannelOfTheExportedClass) {
  // Each InitDLL result is owned by a unique_ptr, so every channel is deleted when the test ends.
  std::unique_ptr<Hux_MatrixChannel> m(matrix.Create<Hux_MatrixChannel>(&engine));
  std::unique_ptr<Hux_FloatChannel> f(floats.Create<Hux_FloatChannel>(&engine));
  std::unique_ptr<Hux_VectorChannel> v(vectors.Create<Hux_VectorChannel>(&engine));
  std::unique_ptr<Hux_DX8_D3DDeviceUse> u(deviceUse.Create<Hux_DX8_D3DDeviceUse>(&engine));
  std::unique_ptr<Hux_DX8_RenderChannel> r(render.Create<Hux_DX8_RenderChannel>(&engine));
  EXPECT_NE(m, nullptr);
  EXPECT_NE(f, nullptr);
  EXPECT_NE(v, nullptr);
  EXPECT_NE(u, nullptr);
  EXPECT_NE(r, nullptr);
}

// Exposes the members deriving plug-ins reach directly.
class MatrixProbe : public Hux_MatrixChannel {
 public:
  // Reaches the protected valueMatrix pointer that deriving plug-ins write through directly.
  D3DXMATRIX* ValueMatrix() const { return valueMatrix; }
  // Counts its calls, so the test can see that evaluation goes through the virtual GetMatrix
  // rather than reading the member.
  D3DXMATRIX GetMatrix() override {
    ++computed;
    return Hux_MatrixChannel::GetMatrix();
  }
  int computed = 0;
};

TEST_F(BaseChannelsTest, MatrixBaseProvidesItsValueMatrix) {
  MatrixProbe probe;
  // A fresh matrix channel already points at an identity matrix.
  ASSERT_NE(probe.ValueMatrix(), nullptr);
  EXPECT_TRUE(D3DXMatrixIsIdentity(probe.ValueMatrix()));
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 1, 2, 3);
  probe.SetMatrix(m);
  EXPECT_EQ(*probe.ValueMatrix(), m);
  // Writing through the pointer changes what GetMatrix returns, so SetMatrix and the pointer share
  // one matrix.
  probe.ValueMatrix()->_11 = 5;
  EXPECT_EQ(probe.GetMatrix()._11, 5);
  // Reset, because the GetMatrix call just above already counted once.
  probe.computed = 0;
  probe.CallChannel();
  EXPECT_EQ(probe.computed, 1);  // evaluation computes through the virtual GetMatrix
}

class FloatProbe : public Hux_FloatChannel {
 public:
  // floatValue is protected. This hands the test the member that deriving channels write their
  // computed values into.
  float* FirstMember() { return &floatValue; }
};

TEST_F(BaseChannelsTest, FloatBaseKeepsValueOldValueAndDefault) {
  FloatProbe value;
  value.SetFloat(2.5f);
  // After two sets the first value is the old one: the old value tracks the value before the
  // latest SetFloat.
  value.SetFloat(4.0f);
  EXPECT_EQ(value.GetFloat(), 4.0f);
  EXPECT_EQ(value.GetOldFloat(), 2.5f);
  *value.FirstMember() = 7.0f;  // deriving channels store computed values here
  EXPECT_EQ(value.GetFloat(), 7.0f);
  // The default setting starts false and is separate from the default value, and each has its own
  // setter.
  EXPECT_FALSE(value.GetDefaultFloatSetting());
  value.SetDefaultFloat(1.25f);
  value.SetDefaultFloatSetting(true);
  EXPECT_EQ(value.GetDefaultFloat(), 1.25f);
  EXPECT_TRUE(value.GetDefaultFloatSetting());
}

TEST_F(BaseChannelsTest, VectorBaseSetsComponentsByIndex) {
  Hux_VectorChannel vector;
  vector.SetVector(D3DXVECTOR3(1, 2, 3));
  struct IndexCase {
    int index;
    bool taken;
  };
  // Indices 0 to 2 select x, y and z, while 3 and -1 are refused. The expected 10, 11, 12 would
  // not hold if a refused index wrote its 13 or 9 into a component.
  for (IndexCase c : {IndexCase{0, true}, IndexCase{1, true}, IndexCase{2, true},
                      IndexCase{3, false}, IndexCase{-1, false}}) {
    EXPECT_EQ(vector.SetFloat(c.index, 10.0f + static_cast<float>(c.index)), c.taken) << c.index;
  }
  D3DXVECTOR3 v = vector.GetVector();
  EXPECT_EQ(v.x, 10.0f);
  EXPECT_EQ(v.y, 11.0f);
  EXPECT_EQ(v.z, 12.0f);
}

// A value channel of a deriving plug-in: its own GUID, the value library's as base.
template <class Base>
class Derived : public Base {
 public:
  // Gives the channel its own type GUID and the given value library's GUID as base, so only the
  // base GUID can make IsBasedOn accept it.
  explicit Derived(GUID base) {
    type.guid = GUID{0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    type.baseGuid = base;
  }
  // Returns the record set in the constructor instead of the library's own.
  ChannelType GetChannelType() override { return type; }
  ChannelType type;
};

TEST_F(BaseChannelsTest, ValueChildrenAreReadByTheirBaseType) {
  Derived<Hux_MatrixChannel> m(matrixValueGuid);
  Derived<Hux_FloatChannel> f(floatValueGuid);
  Derived<Hux_VectorChannel> v(vectorValueGuid);
  // A channel of another kind, so every value reader gives back its fallback for it.
  TestChannel other(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 12}}, GUID{5, 6, 7, {}});
  D3DXMATRIX translation;
  D3DXMatrixTranslation(&translation, 4, 5, 6);
  m.SetMatrix(translation);
  f.SetFloat(0.75f);
  v.SetVector(D3DXVECTOR3(7, 8, 9));

  D3DXMATRIX fallback;
  D3DXMatrixIdentity(&fallback);
  EXPECT_EQ(ReadMatrixChild(&m, fallback), translation);
  // A float channel is not matrix-based, so the matrix reader falls back. The mismatched pairs
  // below work the same way.
  EXPECT_EQ(ReadMatrixChild(&f, fallback), fallback);
  EXPECT_EQ(ReadMatrixChild(&other, fallback), fallback);
  EXPECT_EQ(ReadMatrixChild(nullptr, fallback), fallback);
  EXPECT_EQ(ReadFloatChild(&f, -1.0f), 0.75f);
  EXPECT_EQ(ReadFloatChild(&v, -1.0f), -1.0f);
  EXPECT_EQ(ReadVectorChild(&v, D3DXVECTOR3(0, 0, 0)).y, 8.0f);
  // The fallback's z of -1 shows that the reader returned the fallback and not a zero vector.
  EXPECT_EQ(ReadVectorChild(&m, D3DXVECTOR3(0, 0, -1)).z, -1.0f);
  EXPECT_EQ(AsVectorChannel(&other), nullptr);
  // The cast hands back the same object, not a copy.
  EXPECT_EQ(AsFloatChannel(&f), &f);
}

// A render channel that counts its draws and notes whether it drew inside a scene.
class CountingRender : public Hux_DX8_RenderChannel {
 public:
  // Sets the protected graphicsDevice that the render base draws with.
  void UseDevice(Hux_DX8_DirectGraphicsChannel* device) { graphicsDevice = device; }
  void RenderObjects() override {
    ++renders;
    IDirect3DDevice8* device = graphicsDevice ? graphicsDevice->GetDirect3dDevice() : nullptr;
    // In Direct3D 8 a second BeginScene fails while a scene is open, so a failure here shows that
    // a scene was open around RenderObjects.
    insideScene = device != nullptr && FAILED(device->BeginScene());
  }
  int renders = 0;
  bool insideScene = false;
};

TEST_F(BaseChannelsTest, RenderBaseBracketsItsDrawsWithASceneWhenNoneIsOpen) {
  // The headless window gives the device channel a window handle to create its device on.
  platform::HeadlessWindow window(32, 32);
  engine.engine->SetWindowHandle(&window);
  StagedLibrary deviceLibrary("6A2E4C96-0D3F-4B17-9F60-8A9B0C1D2E54.dll");
  std::unique_ptr<Hux_DX8_DirectGraphicsChannel> device(
      deviceLibrary.Create<Hux_DX8_DirectGraphicsChannel>(&engine));
  ASSERT_NE(device, nullptr);
  IDirect3DDevice8* d3d = device->GetDirect3dDevice();
  ASSERT_NE(d3d, nullptr);

  CountingRender renderChannel;
  renderChannel.UseDevice(device.get());
  // The render base starts with camera and objects, and the setter is checked by reading the value
  // back.
  EXPECT_EQ(renderChannel.GetRuntimeFunctionType(), renderCameraAndObjects);
  renderChannel.SetRuntimeFunctionType(renderCameraOnly);
  EXPECT_EQ(renderChannel.GetRuntimeFunctionType(), renderCameraOnly);

  // Draws are keyed to the engine's tree calculate count: each new count below allows one more
  // draw.
  engine.SetTreeCalculateCount(1);
  renderChannel.CallChannel();
  renderChannel.CallChannel();  // same tree count: drawn once
  EXPECT_EQ(renderChannel.renders, 1);
  EXPECT_TRUE(renderChannel.insideScene);
  // This BeginScene also opens the caller's own scene for the next step.
  ASSERT_TRUE(SUCCEEDED(d3d->BeginScene()));  // the channel closed its scene

  // A scene the caller opened stays open.
  engine.SetTreeCalculateCount(2);
  // The caller's scene is open now, so the channel draws inside it without opening one of its own.
  renderChannel.CallChannel();
  EXPECT_EQ(renderChannel.renders, 2);
  EXPECT_TRUE(renderChannel.insideScene);
  // EndScene succeeds only because the caller's scene was still open after the channel ran.
  EXPECT_TRUE(SUCCEEDED(d3d->EndScene()));

  // Without a device the objects are still asked to render.
  CountingRender lonely;
  engine.SetTreeCalculateCount(3);
  // Without a device the base still calls RenderObjects once. insideScene stays false because the
  // probe has no device to ask.
  lonely.CallChannel();
  EXPECT_EQ(lonely.renders, 1);
  EXPECT_FALSE(lonely.insideScene);
}

class UserProbe : public Hux_DX8_D3DDeviceUse {
 public:
  // Exposes the protected device pointer of the device-use base, so the test can watch it being
  // cleared.
  Hux_DX8_DirectGraphicsChannel* Device() const { return graphicsDevice; }
  void UseDevice(Hux_DX8_DirectGraphicsChannel* device) { graphicsDevice = device; }
};

TEST_F(BaseChannelsTest, DeviceUserForgetsTheDeviceWhenItGoes) {
  platform::HeadlessWindow window(32, 32);
  engine.engine->SetWindowHandle(&window);
  StagedLibrary deviceLibrary("6A2E4C96-0D3F-4B17-9F60-8A9B0C1D2E54.dll");
  std::unique_ptr<Hux_DX8_DirectGraphicsChannel> device(
      deviceLibrary.Create<Hux_DX8_DirectGraphicsChannel>(&engine));
  ASSERT_NE(device, nullptr);
  UserProbe user;
  user.UseDevice(device.get());
  // Losing the device objects alone keeps the device pointer; only InvalidateDirectGraphics clears
  // it.
  user.InvalidateDeviceObjects();
  EXPECT_EQ(user.Device(), device.get());
  user.InvalidateDirectGraphics();
  EXPECT_EQ(user.Device(), nullptr);
}

}  // namespace

namespace {

// Projects passed on must carry the device channel for every channel that draws. The walk
// creates a temporary channel of each type it adds; a stand-in of the device type serves.
class DependencyEngine : public ComponentEngine {
 public:
  using ComponentEngine::InitChannelFromType;
  // Only the device GUID is intercepted, answered by a TestChannel with that GUID as type and
  // base, so no real device is created. Every other type goes on to the component engine.
  Zyl_Channel* InitChannelFromType(GUID type, Zyl_ChannelGroup* group, bool children) override {
    if (IsEqualGuid(type, directGraphicsGuid)) return new TestChannel(type, type);
    return ComponentEngine::InitChannelFromType(type, group, children);
  }
};

TEST_F(BaseChannelsTest, DeviceUserAndRenderBaseDependOnTheDeviceChannel) {
  DependencyEngine walkEngine;
  // The walk engine is installed for this test and the fixture's engine is put back at the end,
  // before the destructor restores the earlier pointer.
  globalEngine = &walkEngine;
  std::unique_ptr<Zyl_Channel> user(deviceUse.Create<Hux_DX8_D3DDeviceUse>(&walkEngine));
  std::unique_ptr<Zyl_Channel> renderer(render.Create<Hux_DX8_RenderChannel>(&walkEngine));
  for (Zyl_Channel* channel : {user.get(), renderer.get()}) {
    Zyl_List dependencies;
    // The list is filled with heap-allocated ChannelDependency items, which the caller deletes
    // below.
    channel->DoDependencyInit(&dependencies);
    // Both the device user and the render base must list the device GUID among their dependencies.
    EXPECT_NE(FindChannelDependency(&dependencies, directGraphicsGuid), nullptr);
    for (int i = 0; i < dependencies.GetItemCount(); ++i)
      delete static_cast<ChannelDependency*>(dependencies.GetItem(i));
  }
  globalEngine = &engine;
}

}  // namespace

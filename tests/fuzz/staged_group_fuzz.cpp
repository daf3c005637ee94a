// Fuzz target: a group file whose channels are the real staged plug-ins (object data,
// primitive, surface, texture, the float, matrix and vector values, the render base), loaded
// into an engine started over the staged channels folder, evaluated for one frame on the
// software device, then saved and loaded again.
//
// With KELVANE_FUZZ_WRITE_SEEDS=<folder> the target writes its seed group files there, made
// from those plug-ins, and exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "sdk/type_guids.h"
#include "graph/channel_internal.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_file_channels.h"
#include "graph/zyl_file_saver.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_primitive.h"
#include "hux_dx8_render_channel.h"
#include "hux_dx8_surface_channel.h"
#include "hux_dx8_texture_channel.h"
#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_vector_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "platform/headless_window.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "runtime/engine_control.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"
#include "runtime/messages.h"
#include "runtime/project_loader_channels.h"

namespace {

constexpr GUID zlibTranslatorGuid{
    0x2F8B6D14, 0x3C9A, 0x4E57, {0xA1, 0xD0, 0x7B, 0x6E, 0x5C, 0x4F, 0x3A, 0x29}};
constexpr const char* poolName = "Fuzz";

// Messages are part of every damaged input; they are dropped, not printed.
class Silence : public DebugOutPut {
 public:
  void ShowDebugMessage(DebugMessage*) override {}
};

// An engine started over a private install directory whose channels folder is the staged one.
class StagedEngine {
 public:
  StagedEngine() {
    char pattern[] = "/tmp/kelvane-staged-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    install = made;
    setenv("KELVANE_REGISTRY", (install / "registry").c_str(), 1);
    std::filesystem::create_directory_symlink(KELVANE_STAGE_DIR "/channels",
                                              install / "channels");
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest&) {});
    control.SetInstallDir(platform::toEnginePath(install.string()).c_str());
    control.SetKelvaneRegKey("Software\\Kelvane\\StagedFuzz");
    if (!control.InitEngine(nullptr, "staged-fuzz", &window)) std::abort();
    engine = control.GetEngineInterface();
    device = dynamic_cast<Hux_DX8_DirectGraphicsChannel*>(
        engine->GetUniqueChannel(directGraphicsGuid, nullptr));
    if (engine == nullptr || device == nullptr || device->GetDirect3dDevice() == nullptr) {
      std::abort();
    }
    debugOutPut = &silence;  // after the engine installed its own sink
  }

  // A new group of the pool, instance 0 (replacing the previous one).
  Zyl_ChannelGroup* NewGroup() { return engine->CreateNewGroup(poolName, false, 0); }

  // One frame: the start channel, then every channel through its own operations.
  void Evaluate(Zyl_ChannelGroup* group) {
    engine->extension->IncreaseTreeCount();
    IDirect3DDevice8* d3d = device->GetDirect3dDevice();
    d3d->BeginScene();
    group->CallStartChannel();
    for (int i = 0; i < group->GetChannelCount(); ++i) {
      Zyl_Channel* channel = group->GetChannel(i);
      if (channel == nullptr) continue;
      channel->CallChannel();
      if (auto* value = dynamic_cast<Hux_FloatChannel*>(channel)) value->GetFloat();
      if (auto* value = dynamic_cast<Hux_MatrixChannel*>(channel)) value->GetMatrix();
      if (auto* value = dynamic_cast<Hux_VectorChannel*>(channel)) value->GetVector();
      if (auto* surface = dynamic_cast<Hux_DX8_SurfaceChannel*>(channel)) {
        surface->DrawSurface();
        surface->DrawTransparentSurface();
      }
      for (int c = 0; c < channel->GetChildCount(); ++c) channel->GetChild(c);
    }
    d3d->EndScene();
  }

  // The group as written into memory.
  std::vector<char> Save(Zyl_ChannelGroup* group) {
    ZylFileSaver saver(engine);
    saver.OpenMemory();
    group->SaveChannelGroup(saver);
    return std::vector<char>(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
  }

  void WriteSeeds(const std::filesystem::path& folder);

  std::filesystem::path install;
  platform::HeadlessWindow window{32, 24};
  EngineControl control;
  EngineInterface* engine = nullptr;
  Hux_DX8_DirectGraphicsChannel* device = nullptr;
  Silence silence;
};

template <class Channel>
Channel* Make(EngineInterface* engine, Zyl_ChannelGroup* group, const GUID& type,
              const char* name) {
  Zyl_Channel* made = engine->InitChannelFromType(type, group, true);
  if (made != nullptr && name != nullptr) made->SetChannelName(name);
  auto* typed = dynamic_cast<Channel*>(made);
  if (typed == nullptr) std::abort();
  return typed;
}

void WriteFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StagedEngine::WriteSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, Zyl_ChannelGroup* group) {
    group->SetPoolName(poolName);
    WriteFile(folder / name, Save(group));
  };

  // A render channel as start, a surface drawing a primitive with a texture and material
  // values, the primitive's complexity from a float.
  Zyl_ChannelGroup* scene = NewGroup();
  Make<Hux_DX8_RenderChannel>(engine, scene, renderBaseGuid, "Render");
  auto* surface = Make<Hux_DX8_SurfaceChannel>(engine, scene, surfaceChannelGuid, "Surface");
  auto* primitive = Make<Hux_DX8_Primitive>(engine, scene, primitiveGuid, "Box");
  auto* complexity = Make<Hux_FloatChannel>(engine, scene, floatValueGuid, "Complexity");
  complexity->SetFloat(6.0f);
  primitive->SetChild(complexity, 0, Hux_DX8_Primitive::complexityLink);
  surface->SetChild(primitive, 0, surfaceLinkObjectData);
  surface->SetChild(Make<Hux_DX8_TextureChannel>(engine, scene, textureChannelGuid, "Texture"), 0,
                    surfaceLinkTexture);
  auto* diffuse = Make<Hux_VectorChannel>(engine, scene, vectorValueGuid, "Diffuse");
  diffuse->SetVector(D3DXVECTOR3(0.5f, 0.25f, 1.0f));
  surface->SetChild(diffuse, 0, surfaceLinkDiffuse);
  auto* alpha = Make<Hux_FloatChannel>(engine, scene, floatValueGuid, "Alpha");
  alpha->SetFloat(0.5f);
  surface->SetChild(alpha, 0, surfaceLinkAlpha);
  write("surface-primitive-texture.cgr", scene);
  const std::vector<char> plain = Save(scene);  // a new group of the pool replaces this one

  // Every value type, and an object data channel on its own.
  Zyl_ChannelGroup* values = NewGroup();
  Make<Hux_FloatChannel>(engine, values, floatValueGuid, "Float")->SetFloat(-2.5f);
  D3DXMATRIX matrix;
  D3DXMatrixRotationY(&matrix, 0.5f);
  Make<Hux_MatrixChannel>(engine, values, matrixValueGuid, "Matrix")->SetMatrix(matrix);
  Make<Hux_VectorChannel>(engine, values, vectorValueGuid, "Vector")
      ->SetVector(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
  Make<Hux_DX8_ObjectDataChannel>(engine, values, objectDataGuid, "Mesh");
  write("values-and-object-data.cgr", values);

  // Group parameters: a public surface uses the group's parameter; a public call passes an
  // argument to it, and another passes the parameter itself back into the group.
  Zyl_ChannelGroup* calls = NewGroup();
  ParameterInterfaceInfo parameter;
  std::snprintf(parameter.name, sizeof parameter.name, "Alpha");
  parameter.guid = floatValueGuid;
  calls->AddParameterInfo(parameter);
  auto* parameterChannel = Make<Hux_FloatChannel>(engine, calls, floatValueGuid, "Parameter");
  parameterChannel->SetChannelInterfaceType(HUX_PARAMETER);
  auto* shared = Make<Hux_DX8_SurfaceChannel>(engine, calls, surfaceChannelGuid, "Shared");
  shared->SetChild(Make<Hux_DX8_Primitive>(engine, calls, primitiveGuid, "Sphere"), 0,
                   surfaceLinkObjectData);
  shared->SetChild(parameterChannel, 0, surfaceLinkAlpha);
  shared->SetChannelInterfaceType(HUX_PUBLICCHANNEL);
  for (const char* name : {"Call", "Loop"}) {
    auto* call = Make<Hux_DX8_SurfaceChannel>(engine, calls, surfaceChannelGuid, name);
    call->SetChannelInterfaceType(HUX_PUBLICCALL);
    PublicCallInfo info;
    std::snprintf(info.targetName, sizeof info.targetName, "Shared");
    std::snprintf(info.targetPool, sizeof info.targetPool, "%s", poolName);
    info.autoLoadGroup = 0;
    channelInternal.SetPublicCallInfo(call, info);
    Zyl_Channel* argument = parameterChannel;
    if (name[0] == 'C') {
      auto* value = Make<Hux_FloatChannel>(engine, calls, floatValueGuid, "Argument");
      value->SetFloat(0.75f);
      argument = value;
    }
    call->SetChild(argument, 0, 0);
  }
  write("parameters-and-public-calls.cgr", calls);

  // The scene again, compressed by the file translator.
  Zyl_Channel* made = engine->InitChannelFromType(zlibTranslatorGuid, nullptr, false);
  auto* translator = dynamic_cast<Zyl_FileTranslatorChannel*>(made);
  if (translator == nullptr) std::abort();
  const std::string compressed = (folder / "surface-primitive-texture-compressed.cgr").string();
  ZylFileSaver saver(engine);
  saver.OpenSaveFile(platform::toEnginePath(compressed).c_str(), false);
  translator->WriteTranslated(plain.data(), static_cast<int>(plain.size()), &saver);
  delete translator;
  engine->extension->ReleaseGroups();
}

StagedEngine* staged = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  staged = new StagedEngine;
  // The engine stays until the process ends; its install directory goes with it.
  std::atexit([] { std::filesystem::remove_all(staged->install); });
  if (const char* seeds = std::getenv("KELVANE_FUZZ_WRITE_SEEDS")) {
    staged->WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The loader reads the buffer in place, so it must outlive the load. A group without file
  // name never loads other groups from disk on behalf of its public calls.
  std::vector<char> bytes(data, data + size);
  Zyl_ChannelGroup* group = staged->NewGroup();
  if (group->LoadChannelGroupFromBuffer("", static_cast<int>(bytes.size()), bytes.data(), false)) {
    group->CheckPublicChannels();
    staged->Evaluate(group);
    std::vector<char> saved = staged->Save(group);
    Zyl_ChannelGroup* again = staged->NewGroup();
    again->LoadChannelGroupFromBuffer("", static_cast<int>(saved.size()), saved.data(), false);
    staged->Evaluate(again);
  } else {
    staged->Evaluate(group);  // what was loaded before the failure stays in the group
  }
  staged->engine->extension->ReleaseGroups();
  return 0;
}

// Fuzz target: the file translator's compressed container, read through the engine's loop
// over ZMTF headers; the input is also compressed by the translator and must translate back
// to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_engine.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"
#include "runtime/project_loader_channels.h"

namespace {

constexpr GUID translatorGuid{
    0x2F8B6D14, 0x3C9A, 0x4E57, {0xA1, 0xD0, 0x7B, 0x6E, 0x5C, 0x4F, 0x3A, 0x29}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine* engine = new fuzz::FuzzEngine(
      "file_translator", {"Tagvault.dll", "Roster.dll", "4BB7D53F-C6DA-44A0-A8F9-173EA5B6C72D.dll",
       "2F8B6D14-3C9A-4E57-A1D0-7B6E5C4F3A29.dll"});
  Zyl_Channel* made = engine->engine->InitChannelFromType(translatorGuid, nullptr, false);
  auto* translator = dynamic_cast<Zyl_FileTranslatorChannel*>(made);
  if (translator == nullptr) std::abort();

  std::vector<char> bytes(data, data + size);
  {
    ZylFileLoader loader(engine->engine);
    loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), false);
    // Through the engine's loop over ZMTF headers, as group and project files go.
    engine->engine->extension->TranslateFile(&loader);
    loader.ResetPosition();
    volatile uint8_t sum = 0;
    const char* out = loader.GetBuffer();
    for (int i = 0; out != nullptr && i < loader.GetBufferSize(); ++i) sum = sum + out[i];
  }
  // An input that is itself a container would be translated on by the loop.
  if (size > 0 && (size < 4 || std::memcmp(data, "ZMTF", 4) != 0)) {
    // The translator writes its container into a saver opened on a file.
    static const std::string path =
        platform::toEnginePath((engine->install / "round-trip.cgr").string());
    ZylFileSaver saver(engine->engine);
    if (!saver.OpenSaveFile(path.c_str(), false) ||
        !translator->WriteTranslated(bytes.data(), static_cast<int>(size), &saver)) {
      std::abort();
    }
    ZylFileLoader loader(engine->engine);
    if (!loader.LoadFile(path.c_str())) std::abort();
    engine->engine->extension->TranslateFile(&loader);
    loader.ResetPosition();
    if (loader.GetBufferSize() != static_cast<int>(size) ||
        std::memcmp(loader.GetBuffer(), data, size) != 0) {
      std::abort();
    }
  }
  delete translator;
  return 0;
}

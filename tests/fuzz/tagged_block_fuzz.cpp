// Fuzz target: the tagged-block loader (the file loader component behind ZylFileLoader) over
// untrusted bytes, driven by a script of its operations taken from the front of the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_engine.h"
#include "graph/zyl_file_loader.h"

namespace {

const char* const tags[] = {"ZYLG", "CHCO", "CHIX", "CHID", "CHNA", "CLCC", "CHFN", "KSGR", "ZMTF",
                            "KDDC", "ZLSZ", "ZLDT"};

// The whole file as readers walk it: tag, size, data, next block; stops where no block is.
void Walk(ZylFileLoader& loader) {
  char tag[5] = {};
  for (int step = 0; step < 100000 && !loader.GetIfEndOfFile(); ++step) {
    const char* before = loader.GetBuffer();
    loader.GetTagData(tag);
    std::vector<uint8_t> data(loader.GetSizeDataBlock(false) % (1 << 20));
    loader.CopyTagDataToPointer(data.data(), data.size());
    loader.SkipCurrentTag();
    if (loader.GetBuffer() == before) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine* engine = new fuzz::FuzzEngine("tagged_block", {"Tagvault.dll", "Roster.dll"});
  FuzzedDataProvider input(data, size);
  const std::vector<uint8_t> script = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 24));
  const bool keepCopy = input.ConsumeBool();
  std::vector<char> bytes = input.ConsumeRemainingBytes<char>();

  ZylFileLoader loader(engine->engine);
  loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), keepCopy);
  if (script.empty()) {
    Walk(loader);
    loader.GetCRC();
    return 0;
  }
  for (size_t i = 0; i < script.size(); ++i) {
    const uint8_t op = script[i];
    const char* tag = tags[(op >> 4) % (sizeof tags / sizeof *tags)];
    const bool enter = (op & 0x80) != 0;
    switch (op % 12) {
      case 0: loader.CheckHeader(tag, enter); break;
      case 1: loader.GetInfoIfTag(tag); break;
      case 2: loader.GetSizeDataBlock(enter); break;
      case 3: {
        // Destinations of every size up to a few hundred bytes: larger blocks must fail.
        std::vector<uint8_t> destination(op);
        loader.CopyTagDataToPointer(destination.data(), destination.size());
        break;
      }
      case 4: {
        // Entering a block leaves its data readable at the position (the translator's way).
        const unsigned long left = loader.GetSizeDataBlock(true);
        const char* buffer = loader.GetBuffer();
        volatile uint8_t sum = 0;
        for (unsigned long b = 0; buffer != nullptr && b < left; ++b) sum = sum + static_cast<uint8_t>(buffer[b]);
        break;
      }
      case 5: loader.AddBufferPos(static_cast<int8_t>(op) * 37); break;
      case 6: loader.ResetPosition(); break;
      case 7: {
        char found[5] = {};
        loader.GetTagData(found);
        break;
      }
      case 8: loader.GotoTag(tag); break;
      case 9: loader.GetIfEndOfFile(); break;
      case 10: loader.SkipCurrentTag(); break;
      case 11: loader.GetCRC(); break;
    }
  }
  Walk(loader);
  return 0;
}

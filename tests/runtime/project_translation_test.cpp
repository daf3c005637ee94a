// The zlib file translator: compressed group and project files load transparently, both
// TranslateFile forms, and damaged containers fail with a message instead of loading.
#include <sys/resource.h>

#include <cstring>
#include <random>

#include "graph/zyl_file_channels.h"
#include "project_test_support.h"
#include "runtime/project_loader.h"

namespace {

// Offsets in a container written by the translator: ZMTF block, ZLSZ block, ZLDT block.
constexpr size_t sizeValueAt = 24 + 8;
// The ZMTF block is 24 bytes (4-byte tag, 4-byte size, 16-byte GUID), and the ZLSZ block is 12
// bytes (tag, size, 4-byte value). So the declared size sits at 24 + 8 = 32, and the compressed
// stream begins after the ZLDT tag and size, at 44.
constexpr size_t compressedAt = 24 + 12 + 8;

class TranslationTest : public ProjectTest {
 protected:
  // The original bytes must be read before Compress, because Compress overwrites s.cgr in place
  // with its container.
  TranslationTest() {
    StartEngine();
    WriteStartGroup("s.cgr");
    original = ReadBytes(HostPath("s.cgr"));
    Compress("s.cgr");
    compressed = ReadBytes(HostPath("s.cgr"));
  }

  std::string original;
  std::string compressed;
};

TEST_F(TranslationTest, CompressedGroupLoadsTransparently) {
  // A "ZMTF" prefix and changed bytes prove the group really went through the translator before it
  // is loaded.
  ASSERT_EQ(compressed.substr(0, 4), "ZMTF");
  ASSERT_NE(compressed, original);
  Zyl_ChannelGroup* group = engine->LoadChannelGroup(EnginePath("s.cgr").c_str(), nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChannelCount(), 1);
  ASSERT_NE(group->GetChannel(0), nullptr);
  EXPECT_TRUE(IsEqualGuid(group->GetChannel(0)->GetChannelType().guid, plainPluginGuid));
}

TEST_F(TranslationTest, CompressedProjectLoadsTransparently) {
  // withChannels is false, so the project has a start group and an empty support table but no KDDC
  // block at all.
  WriteProject("p.kvn", "s.cgr", {}, {}, false);
  Compress("p.kvn");
  EXPECT_EQ(Load("p.kvn"), ProjectLoader::loaded);
  EXPECT_EQ(engine->extension->projectLoader->GetStartGroupPath(), EnginePath("s.cgr"));
  EXPECT_NE(engine->extension->GetKVNStartGroup(), nullptr);
}

TEST_F(TranslationTest, FileLoaderChannelGetsTheTranslatedBuffer) {
  Zyl_Channel* channel = engine->InitChannelFromType(fileLoaderTypeGuid, nullptr, false);
  auto* loader = dynamic_cast<Zyl_FileLoaderChannel*>(channel);
  ASSERT_NE(loader, nullptr);
  // The loader now holds the raw container bytes; TranslateFile must swap them for the inflated
  // group, which the size and memcmp checks compare with the bytes saved before compression.
  ASSERT_TRUE(loader->LoadFile(EnginePath("s.cgr").c_str()));
  // The component's class derives from Zyl_FileLoaderChannel alone.
  engine->extension->TranslateFile(reinterpret_cast<Hux_FileLoaderChannel*>(loader));
  ASSERT_EQ(loader->GetBufferSize(), static_cast<int>(original.size()));
  EXPECT_EQ(std::memcmp(loader->GetBuffer(), original.data(), original.size()), 0);
  delete loader;
}

TEST_F(TranslationTest, DamagedContainersFailWithAMessage) {
  std::string flipped = compressed;
  // The flipped byte lies halfway into the compressed stream. With a 100-byte container it is 44 +
  // (100 - 44) / 2 = 72, and the XOR with 0x5A always changes its value.
  flipped[compressedAt + (compressed.size() - compressedAt) / 2] ^= 0x5A;
  std::string tooLarge = compressed;
  // Declares one byte more than 256 MiB.
  tooLarge.replace(sizeValueAt, 4, IntBytes(256 * 1024 * 1024 + 1));
  std::string tooSmall = compressed;
  // One byte less than the real inflated size, so the stream yields more data than declared.
  tooSmall.replace(sizeValueAt, 4, IntBytes(static_cast<int32_t>(original.size()) - 1));
  const GUID unknown = MakeTestPluginGuid(0x0000A0EE);
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"flipped byte", flipped, "Hux_ZlibTranslatorChannel::TranslateFile: Corrupt compressed data"},
      {"cut stream", compressed.substr(0, compressed.size() - 8),
       "Hux_ZlibTranslatorChannel::TranslateFile: No data block"},
      {"declared size too large", tooLarge, "Hux_ZlibTranslatorChannel::TranslateFile: Size out of range"},
      {"declared size too small", tooSmall,
       "Hux_ZlibTranslatorChannel::TranslateFile: Corrupt compressed data"},
      {"no size block", compressed.substr(0, 24), "Hux_ZlibTranslatorChannel::TranslateFile: No size block"},
      {"unknown translator", TaggedBlock("ZMTF", GuidBytes(unknown)) + compressed.substr(24),
       "EngineInterfaceExt::TranslateFile: No file translator of type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so Errored sees only the messages of this case's load.
    capture.messages.clear();
    WriteBytes(HostPath("bad.cgr"), c.bytes);
    EXPECT_EQ(engine->LoadChannelGroup(EnginePath("bad.cgr").c_str(), nullptr), nullptr);
    EXPECT_TRUE(Errored(c.message));
    // The project loader gets the same damaged bytes and must refuse them, not just the group
    // loader.
    EXPECT_EQ(Load("bad.cgr"), ProjectLoader::refused);
  }
}

// ru_maxrss is a peak and never falls, so a difference of two readings shows only how far the peak
// grew in between.
long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(TranslationTest, DeclaredSizeCostsNoMemoryBeyondWhatTheDataHolds) {
  // A container is compressed data and a declared size; the declared size is a claim.
  constexpr int32_t claimed = 256 * 1024 * 1024;
  // A one-byte file compresses to a tiny container, so a 256 MiB claim is far more than its stream
  // could ever inflate to.
  WriteBytes(HostPath("tiny.cgr"), "x");
  Compress("tiny.cgr");
  std::string tiny = ReadBytes(HostPath("tiny.cgr"));
  ASSERT_LT(tiny.size(), 64u);
  tiny.replace(sizeValueAt, 4, IntBytes(claimed));
  // Noise does not compress, so its container may claim 256 MB, but inflates to 300 KB.
  std::string noise(300 * 1024, '\0');
  // The fixed seed makes the noise the same on every run, and each char keeps only the low byte of
  // the 32-bit draw.
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  WriteBytes(HostPath("noise.cgr"), noise);
  Compress("noise.cgr");
  std::string noisy = ReadBytes(HostPath("noise.cgr"));
  noisy.replace(sizeValueAt, 4, IntBytes(claimed));
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"more than the data can expand to", tiny,
       "Hux_ZlibTranslatorChannel::TranslateFile: Size out of range"},
      {"more than the stream gives", noisy,
       "Hux_ZlibTranslatorChannel::TranslateFile: Corrupt compressed data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture.messages.clear();
    WriteBytes(HostPath("claim.cgr"), c.bytes);
    const long before = PeakResidentKilobytes();
    EXPECT_EQ(engine->LoadChannelGroup(EnginePath("claim.cgr").c_str(), nullptr), nullptr);
    // Both readings are in kilobytes, so the bound is 64 MiB of new peak against the 256 MiB
    // claimed.
    EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);  // far below the claimed 256 MB
    EXPECT_TRUE(Errored(c.message));
  }
}

}  // namespace

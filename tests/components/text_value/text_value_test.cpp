// The text value component: its text, a formatted float child, its record and damaged records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component_test_support.h"
#include "graph/graph_test_support.h"
#include "graph/record_blocks.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"
#include "hux_float_channel.h"
#include "hux_text_channel.h"
#include "sdk/type_guids.h"

namespace {

// A float value as the catalogue would type it.
class TypedFloat : public Hux_FloatChannel {
 public:
  // This reports the float value GUID as both the type and the base, so the text channel accepts
  // it as a float child.
  ChannelType GetChannelType() override {
    ChannelType type{};
    type.guid = type.baseGuid = floatValueGuid;
    return type;
  }
};

class TextValueTest : public testing::Test {
 protected:
  // The global engine points at the fixture's engine for the test and is set back to the previous
  // one in the destructor.
  TextValueTest() : previous(globalEngine) { globalEngine = &engine; }
  ~TextValueTest() override { globalEngine = previous; }

  std::string Save(Zyl_Channel& channel) {
    ZylFileSaver saver(&engine);
    EXPECT_TRUE(saver.OpenMemory());
    EXPECT_TRUE(channel.SaveChannel(saver));
    return std::string(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
  }

  // The bytes are taken by value, so the buffer given to the loader lives until the load ends.
  bool Load(Zyl_Channel& channel, std::string bytes) {
    ZylFileLoader loader(&engine);
    loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), true);
    return channel.LoadChannel(loader, &group);
  }

  // The common record of a fresh channel, then the text blocks given.
  using Blocks = std::vector<std::pair<const char*, std::string>>;
  // A fresh channel's base record is followed by hand-made blocks, so damaged text and format
  // blocks can be passed to LoadChannel.
  std::string Record(const Blocks& blocks) {
    Hux_TextChannel fresh;
    ZylFileSaver saver(&engine);
    saver.OpenMemory();
    fresh.Zyl_Channel::SaveChannel(saver);
    for (const auto& [tag, data] : blocks) SaveBlock(saver, tag, data.data(), data.size());
    return std::string(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
  }

  // Every captured message is searched for the text, whatever its type.
  bool Reported(const std::string& text) const {
    for (const auto& [type, message] : capture.messages) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ComponentEngine engine;
  MessageCapture capture;
  Zyl_ChannelGroup group{&engine};
  EngineInterface* previous;
};

// The library's type names the text type, with its own GUID as the base. A channel it creates
// starts with empty text.
TEST_F(TextValueTest, TypeRecordNamesTheTextType) {
  StagedLibrary library("C96280EA-7185-4F5B-93A4-C2E9506172D8.dll");
  ASSERT_NE(library.module, nullptr);
  const ChannelType type = library.Type();
  EXPECT_STREQ(type.name, "Text");
  EXPECT_TRUE(IsEqualGuid(type.guid, textValueGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, textValueGuid));
  std::unique_ptr<Hux_TextChannel> made(library.Create<Hux_TextChannel>(&engine));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetText(), "");
}

// SetText stores a copy, so changing the source afterwards has no effect. Null stores empty text,
// and longer text is cut to maxTextLength characters.
TEST_F(TextValueTest, KeepsACopyOfTheTextCutAtItsLimit) {
  Hux_TextChannel text;
  std::string given = "Frame";
  text.SetText(given.c_str());
  given[0] = 'X';
  EXPECT_STREQ(text.GetText(), "Frame");
  text.SetText(nullptr);
  EXPECT_STREQ(text.GetText(), "");
  const std::string longText(Hux_TextChannel::maxTextLength + 10, 'a');
  text.SetText(longText.c_str());
  EXPECT_EQ(std::string(text.GetText()), longText.substr(0, Hux_TextChannel::maxTextLength));
}

// A format is accepted only with at most one floating conversion, no length modifier, no star, no
// positional argument, and a width and precision below 100. A rejected format keeps the previous
// one, which is %.2f here.
TEST_F(TextValueTest, AcceptsOnlyFormatsOfOneNumber) {
  struct Case { const char* format; bool accepted; };
  for (const Case& k : {Case{"", true}, Case{"%f", true}, Case{"%.1f ms", true},
                        Case{"fps: %+08.3g", true}, Case{"100%% %e", true}, Case{"%%", true},
                        Case{"%A", true}, Case{"%d", false}, Case{"%s", false}, Case{"%n", false},
                        Case{"%f %f", false}, Case{"%*f", false}, Case{"%100f", false},
                        Case{"%.100f", false}, Case{"%", false}, Case{"%.", false},
                        Case{"%lf", false}, Case{"%1$f", false}}) {
    Hux_TextChannel text;
    EXPECT_TRUE(text.SetFormat("%.2f"));
    EXPECT_EQ(text.SetFormat(k.format), k.accepted) << k.format;
    EXPECT_STREQ(text.GetFormat(), k.accepted ? k.format : "%.2f") << k.format;
  }
  // At least one of the rejections reports this message.
  EXPECT_TRUE(Reported("Hux_TextChannel::SetFormat: not a format of one number:"));
  const std::string tooLong(Hux_TextChannel::maxFormatLength + 1, 'x');
  Hux_TextChannel text;
  EXPECT_FALSE(text.SetFormat(tooLong.c_str()));
}

// The text shows the formatted child value only once both a float child and a format are set. It
// follows the child's current value, so 16.75 with %.1f gives 16.8 ms and -3 gives -3.0 ms.
TEST_F(TextValueTest, WritesTheFloatChildWithTheFormat) {
  Hux_TextChannel text;
  TypedFloat frameTime;
  text.SetText("no value");
  frameTime.SetFloat(16.75f);
  EXPECT_STREQ(text.GetText(), "no value");  // no child yet
  ASSERT_GE(text.SetChild(&frameTime, 0, 0), 0);
  EXPECT_STREQ(text.GetText(), "no value");  // no format yet
  ASSERT_TRUE(text.SetFormat("%.1f ms"));
  EXPECT_STREQ(text.GetText(), "16.8 ms");
  frameTime.SetFloat(-3.0f);
  EXPECT_STREQ(text.GetText(), "-3.0 ms");
  ASSERT_TRUE(text.SetFormat("%99.0f"));
  // Width 99 is the largest accepted width and gives 99 characters.
  EXPECT_EQ(std::string(text.GetText()).size(), 99u);
  // The children are removed while frameTime, a local, is still alive.
  text.RemoveChildren();
}

// A child that is not typed as a float value leaves the text as it was set.
TEST_F(TextValueTest, ChildOfAnotherTypeIsNotFormatted) {
  Hux_TextChannel text;
  Hux_TextChannel notAFloat;
  text.SetText("plain");
  ASSERT_TRUE(text.SetFormat("%f"));
  text.SetChild(&notAFloat, 0, 0);
  EXPECT_STREQ(text.GetText(), "plain");
  text.RemoveChildren();
}

TEST_F(TextValueTest, TextAndFormatSurviveSaveAndLoad) {
  Hux_TextChannel saved;
  saved.SetText("Score: 10");
  ASSERT_TRUE(saved.SetFormat("%.0f pts"));
  Hux_TextChannel loaded;
  ASSERT_TRUE(Load(loaded, Save(saved)));
  EXPECT_STREQ(loaded.GetText(), "Score: 10");
  EXPECT_STREQ(loaded.GetFormat(), "%.0f pts");
}

// Each case starts from the text "kept" and the format %g. Missing blocks keep both. A text block
// loads up to its end or its first zero. A rejected format fails the whole load, and the text
// block before it is not applied either.
TEST_F(TextValueTest, DamagedRecords) {
  struct Case {
    const char* name;
    Blocks blocks;
    bool loads;
    const char* text;
    const char* format;
    const char* message;
  };
  const std::string longText(Hux_TextChannel::maxTextLength + 100, 'q');
  const Case cases[] = {
      {"no blocks keep the members", {}, true, "kept", "%g", nullptr},
      {"text without terminator", {{"TEXT", "abc"}}, true, "abc", "%g", nullptr},
      {"text stops at its first zero", {{"TEXT", std::string("ab\0cd", 5)}}, true, "ab", "%g",
       nullptr},
      {"unsafe format", {{"TEXT", "t"}, {"TFMT", std::string("%s\0", 3)}}, false, "kept", "%g",
       "not a format of one number"},
      {"two conversions", {{"TEXT", "t"}, {"TFMT", std::string("%f%f\0", 5)}}, false, "kept",
       "%g", "not a format of one number"},
  };
  for (const Case& k : cases) {
    Hux_TextChannel channel;
    channel.SetText("kept");
    ASSERT_TRUE(channel.SetFormat("%g"));
    capture.messages.clear();
    EXPECT_EQ(Load(channel, Record(k.blocks)), k.loads) << k.name;
    EXPECT_STREQ(channel.GetText(), k.text) << k.name;
    EXPECT_STREQ(channel.GetFormat(), k.format) << k.name;
    if (k.message != nullptr) {
      EXPECT_TRUE(Reported(k.message)) << k.name;
    }
  }
  // Text longer than the limit in a record loads cut to maxTextLength.
  Hux_TextChannel channel;
  ASSERT_TRUE(Load(channel, Record({{"TEXT", longText}})));
  EXPECT_EQ(std::string(channel.GetText()).size(), Hux_TextChannel::maxTextLength);
}

}  // namespace

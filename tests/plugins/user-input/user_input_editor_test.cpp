// The editor flag: a channel in an engine whose window is of the editor's class reads input
// whatever the focus, as an editor's views are not the focused window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "user_input_fixture.h"

namespace {

struct EditorCase {
  const char* name;
  const char* className;
  bool editor;
};

void PrintTo(const EditorCase& c, std::ostream* out) { *out << '"' << c.className << '"'; }

class UserInputEditorTest : public StagedEngineTest, public testing::WithParamInterface<EditorCase> {
 protected:
  // The engine starts on a window of the case's class instead of the fixture's own.
  void SetUp() override {
    ASSERT_TRUE(control.InitEngine(nullptr, "tests", &engineWindow));
    capture.emplace();
    engine = control.GetEngineInterface();
    ASSERT_NE(engine, nullptr);
    group = engine->CreateNewGroup("Tests", false, 0);
    ASSERT_NE(group, nullptr);
  }

  platform::HeadlessWindow engineWindow{96, 64, GetParam().className};
};

TEST_P(UserInputEditorTest, AnEditorReadsWithoutTheFocus) {
  ScriptedInput scripted(control);
  auto* channel = Make<Hux_DX8_UserInput>(userInputGuid);
  ASSERT_NE(channel, nullptr);
  channel->SetInfoType(userInputKeyboard);
  channel->SetInfoValue(0x1E);
  channel->SetAlwaysCapture(false);
  window.setFocused(false);
  engineWindow.setFocused(false);
  scripted.KeyDown(0x1E);
  NextFrame();
  EXPECT_EQ(channel->GetFloat(), GetParam().editor ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(ClassNames, UserInputEditorTest,
                         testing::Values(EditorCase{"Editor", "Kelvane Editor", true},
                                         EditorCase{"OtherCase", "Kelvane editor", false},
                                         EditorCase{"TrailingSpace", "Kelvane Editor ", false},
                                         EditorCase{"Player", "Kelvane", false}),
                         [](const testing::TestParamInfo<EditorCase>& info) { return info.param.name; });

}  // namespace

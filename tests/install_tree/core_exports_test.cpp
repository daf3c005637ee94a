// The staged core exports the evaluation path its headers inline (child lookup, render count,
// tree count, list item, GUID equality), so that plug-ins built against headers that called
// these out of line still load and run.
#include <gtest/gtest.h>

#include "platform/modules.h"
#include "platform/paths.h"

namespace {

TEST(CoreExportsTest, InlinedEvaluationPathKeepsItsSymbols) {
  platform::ModuleHandle core =
      platform::loadModule(platform::toEnginePath(KELVANE_STAGE_DIR "/libCorelith.so"));
  ASSERT_NE(core, nullptr) << platform::lastModuleErrorText();
  for (const char* symbol : {
           "_ZN11Zyl_Channel8GetChildEi",                  // Zyl_Channel::GetChild(int)
           "_ZN11Zyl_Channel16CheckRenderCountEv",         // Zyl_Channel::CheckRenderCount()
           "_ZN16Zyl_ChannelGroup21GetTreeCalculateCountEv",  // its group's tree count
           "_ZNK8Zyl_List7GetItemEi",                      // Zyl_List::GetItem(int) const
           "_Z11IsEqualGuidRK4GUIDS1_",                    // IsEqualGuid(const GUID&, const GUID&)
       }) {
    EXPECT_NE(platform::moduleSymbol(core, symbol), nullptr) << symbol;
  }
  platform::freeModule(core);
}

}  // namespace

// Every staged channel library reports, through GetType, the type GUID its file is named
// after (the engine loads a type from that file name alone), and the two libraries with
// names of their own report the type they stand for.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "graph/channel_records.h"
#include "graph/zyl_guid.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "sdk/type_guids.h"

namespace {

using GetTypeFunction = ChannelType* (*)();

TEST(StagedLibraryTypeTest, EveryLibraryReportsTheGuidItIsNamedAfter) {
  const std::map<std::string, GUID> namedLibraries = {{"Tagvault", fileLoaderTypeGuid},
                                                      {"Roster", nullGuid}};
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KELVANE_STAGE_DIR "/channels")) {
    if (entry.path().extension() != ".dll") continue;
    const std::string stem = entry.path().stem().string();
    SCOPED_TRACE(stem);
    platform::ModuleHandle module = platform::loadModule(platform::toEnginePath(entry.path().string()));
    ASSERT_NE(module, nullptr) << platform::lastModuleErrorText();
    auto getType = reinterpret_cast<GetTypeFunction>(platform::moduleSymbol(module, "GetType"));
    ASSERT_NE(getType, nullptr);
    const GUID reported = getType()->guid;
    GUID named = nullGuid;
    if (auto known = namedLibraries.find(stem); known != namedLibraries.end()) {
      named = known->second;
    } else {
      ASSERT_TRUE(GuidFromText(stem.c_str(), &named)) << "not a GUID file name";
    }
    char text[64];
    GuidToText(reported, text);
    EXPECT_TRUE(IsEqualGuid(reported, named)) << "GetType reports " << text;
    platform::freeModule(module);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no staged library found";
}

}  // namespace

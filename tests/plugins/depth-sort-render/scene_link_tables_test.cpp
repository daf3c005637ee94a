// The type records and link tables of the scene channels as the staged libraries give them:
// names, GUIDs, versions, and per position the link name, accepted type, single or multi
// link, created child and default child type. Group files store these positions by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/channel_internal.h"
#include "support/scene_fixture.h"

namespace {

// Checks, for each of four channel types, that the engine builds a channel from its GUID whose
// cached type record and numbered link table match a hand-written table. Cases() holds the
// expected records as TypeCase entries, each with an ordered vector of Link rows whose index is
// the link position. The first test walks them: it creates one channel per type in the fixture's
// group, compares the record fields, and then compares each position read through channelInternal.
// GUIDs are compared as text through Text, so a mismatch prints both values. The second test
// checks only the GUID, base GUID and middle version number of two further components.
struct Link {
  const char* name;
  const char* typeName;
  GUID accepted;
  int32_t requestLink;
  uint8_t createChild;
  int32_t declaredLinks;
  // Defaults to nullGuid so rows without a default child type can leave it out; only the Camera
  // Matrix and Light Pos rows name one.
  GUID defaultChild = nullGuid;
};

struct TypeCase {
  const char* name;
  GUID guid;
  GUID baseGuid;
  std::vector<Link> links;
};

// Writes the GUID into a zeroed 64-byte buffer and returns it as a std::string, so an EXPECT_EQ
// failure shows both GUIDs as text instead of raw structs.
std::string Text(const GUID& guid) {
  char text[64] = {};
  GuidToText(guid, text);
  return text;
}

// Built once, on the first call, as a function-local static and returned by reference; the order
// within each links vector is the link position that index p is checked against below.
const std::vector<TypeCase>& Cases() {
  static const std::vector<TypeCase> cases = {
      {"DX8 DepthSortRender", depthSortRenderGuid, renderBaseGuid,
       {{"Camera to Use", "DX8 Camera", cameraGuid, 0, 0, 0},
        {"Objects", "DX8 3D Object", objectGuid, -1, 0, 0},
        {"Lights", "DX8 Light", lightGuid, -1, 0, 0},
        {"Object Culling Distance", "Value", floatValueGuid, 3, 0, 0}}},
      {"DX8 3D Object", objectGuid, objectGuid,
       {{"Object Matrix", "Matrix", matrixValueGuid, 0, 0, 1},
        {"OffSetMatrix", "Matrix", matrixValueGuid, 1, 0, 1},
        {"Surfaces", "DX8 Surface", surfaceChannelGuid, -1, 0, 0}}},
      {"DX8 Camera", cameraGuid, cameraGuid,
       {{"Camera Matrix", "Matrix", matrixValueGuid, 0, 1, 1, motionGuid},
        {"Fog On Off", "Float", floatValueGuid, 1, 0, 1},
        {"Fog Mode: 0-Lin 1-Exp 2-Exp2", "Float", floatValueGuid, 2, 0, 1},
        {"Fog Start Distance", "Float", floatValueGuid, 3, 0, 1},
        {"Fog End Distance", "Float", floatValueGuid, 4, 0, 1},
        {"Fog Density", "Float", floatValueGuid, 5, 0, 1},
        {"Fog Color R", "Float", floatValueGuid, 6, 0, 1},
        {"Fog Color G", "Float", floatValueGuid, 7, 0, 1},
        {"Fog Color B", "Float", floatValueGuid, 8, 0, 1},
        {"Zoom Factor", "Float", floatValueGuid, 9, 1, 1},
        {"Projection Matrix", "Matrix", matrixValueGuid, 10, 0, 1}}},
      {"DX8 Light", lightGuid, lightGuid,
       {{"Light Pos", "Matrix", matrixValueGuid, 0, 1, 1, motionGuid},
        {"Diffuse", "Value Vector", vectorValueGuid, 1, 1, 1},
        {"Attenuation", "Value Vector", vectorValueGuid, 2, 1, 1},
        {"Range", "Value", floatValueGuid, 3, 1, 1},
        {"Falloff", "Value", floatValueGuid, 4, 1, 1},
        {"Theta", "Value", floatValueGuid, 5, 1, 1},
        {"Phi", "Value", floatValueGuid, 6, 1, 1},
        {"Light type", "Value", floatValueGuid, 7, 1, 1},
        {"Specular", "Value Vector", vectorValueGuid, 8, 0, 1},
        {"Ambient", "Value Vector", vectorValueGuid, 9, 0, 1},
        {"Light state information", "Value", floatValueGuid, 10, 0, 0}}},
  };
  return cases;
}

class SceneLinkTablesTest : public SceneFixture {};

TEST_F(SceneLinkTablesTest, TypeRecordsAndLinkTablesOfTheStagedLibraries) {
  for (const TypeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Zyl_Channel* channel = engine->InitChannelFromType(c.guid, group, false);
    ASSERT_NE(channel, nullptr);
    const ChannelType& type = channel->CachedChannelType();
    EXPECT_STREQ(type.name, c.name);
    EXPECT_STREQ(channel->GetChannelName(), c.name);
    EXPECT_EQ(Text(type.guid), Text(c.guid));
    EXPECT_EQ(Text(type.baseGuid), Text(c.baseGuid));
    EXPECT_EQ(type.versionInfo[0], 1);
    EXPECT_EQ(type.versionInfo[1], 41);
    EXPECT_EQ(type.versionInfo[2], 1);
    EXPECT_EQ(type.reserved, 0);
    EXPECT_EQ(type.reservedFlag, 0);

    // ASSERT, not EXPECT: if the counts differed, the loop below would ask for positions that the
    // channel or the expectation does not have.
    ASSERT_EQ(channelInternal.GetChildCreationCount(channel), static_cast<int>(c.links.size()));
    for (size_t p = 0; p < c.links.size(); ++p) {
      const Link& expected = c.links[p];
      // Nested inside the type trace, so a failure names both the channel type and the link.
      SCOPED_TRACE(expected.name);
      const ChildCreation* link = channelInternal.GetChildCreateType(channel, static_cast<int>(p));
      ASSERT_NE(link, nullptr);
      EXPECT_STREQ(link->linkName, expected.name);
      EXPECT_STREQ(link->acceptedType.name, expected.typeName);
      EXPECT_EQ(Text(link->acceptedType.guid), Text(expected.accepted));
      // Every accepted type is expected to carry the wildcard as its base GUID, whatever the type,
      // unlike the channel records checked above.
      EXPECT_EQ(Text(link->acceptedType.baseGuid), Text(wildcardGuid));
      EXPECT_EQ(link->acceptedType.versionInfo[1], 41);
      EXPECT_EQ(link->requestLink, expected.requestLink);
      EXPECT_EQ(link->createChild, expected.createChild);
      EXPECT_EQ(link->declaredLinks, expected.declaredLinks);
      EXPECT_EQ(link->reservedFlag, 0);
      EXPECT_EQ(Text(link->defaultChildGuid), Text(expected.defaultChild));
    }
  }
}

// The outside components the scene relies on: found by their GUIDs, the projection
// settings accepted where a matrix is (its record names the matrix type as base).
TEST_F(SceneLinkTablesTest, TheComponentsTheSceneReliesOn) {
  struct Component {
    GUID guid;
    GUID baseGuid;
  };
  // The projection settings pair expects matrixValueGuid as its base; the light manager pair
  // expects its own GUID.
  for (const Component& c : {Component{projectionSettingsGuid, matrixValueGuid},
                             Component{lightManagerGuid, lightManagerGuid}}) {
    Zyl_Channel* channel = engine->InitChannelFromType(c.guid, group, false);
    ASSERT_NE(channel, nullptr) << Text(c.guid);
    EXPECT_EQ(Text(channel->CachedChannelType().guid), Text(c.guid));
    EXPECT_EQ(Text(channel->CachedChannelType().baseGuid), Text(c.baseGuid));
    EXPECT_EQ(channel->CachedChannelType().versionInfo[1], 41);
  }
}

}  // namespace

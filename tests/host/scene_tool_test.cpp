// kelvane-scene as a user runs it: files the engine saved dump to JSON and build back to the
// same bytes, odd files keep what the tool cannot show, bad scenes name their line and write
// nothing, and a group's graph comes out as DOT.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "hux_dx8_matrix_motion.h"
#include "runtime/channel_list.h"

#include "player_fixture.h"

namespace {

// Fixture for the scene tool's tests, inheriting the engine, group, folder and RunScene from
// PlayerTest. Every check against the tool's output goes through RoundTrip, so a file counts as
// understood only when dump followed by build gives back its exact bytes.
class SceneToolTest : public PlayerTest {
 protected:
  // Dumps `file` (in the test folder), builds the dump into `out`, and gives the dump.
  std::string RoundTrip(const std::string& file, const std::string& out = "rebuilt") {
    // The dump goes to standard output, which is then written into the folder as dump.json,
    // because build takes a file path and not text.
    const PlayerResult dump = RunScene({"dump", (folder.path() / file).string()}, "dump");
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    folder.write("dump.json", dump.out);
    const PlayerResult build =
        RunScene({"build", (folder.path() / "dump.json").string(), "-o", (folder.path() / out).string()}, "build");
    EXPECT_EQ(build.exitCode, 0) << build.err;
    // Compares the rebuilt file byte for byte with the input. On a mismatch the whole dump is
    // printed as well, so the field that lost information can be spotted.
    EXPECT_EQ(folder.read(out + "/" + file), folder.read(file)) << file << "\n" << dump.out;
    return dump.out;
  }

  // Makes a channel of `type` in the fixture's group and names it. A failed creation is only
  // reported here and returns null, so callers that use the pointer must check it themselves.
  Zyl_Channel* Channel(const GUID& type, const char* name) {
    Zyl_Channel* channel = engine->InitChannelFromType(type, group, true);
    EXPECT_NE(channel, nullptr) << name;
    if (channel != nullptr) channel->SetChannelName(name);
    return channel;
  }

  // Saves the group through the engine's own writer, so the bytes under test are exactly what the
  // engine produces. The saved bytes are returned so callers can check or splice them.
  std::string SaveTestGroup(const std::string& file) {
    EXPECT_TRUE(group->SaveChannelGroup(folder.engine(file).c_str()));
    return folder.read(file);
  }
};

// Builds one group that touches links, interface kinds, a removed channel, parameter infos, a
// start channel and a built mesh. The dump must show each of these as readable fields, and the
// rebuilt file must load back into the engine.
TEST_F(SceneToolTest, GroupsSavedByTheEngineBuildBackToTheSameBytes) {
  Zyl_Channel* box = Channel(primitiveGuid, "Box");
  Zyl_Channel* surface = Channel(surfaceChannelGuid, "Paint");
  Channel(textureChannelGuid, "Bricks");
  Zyl_Channel* size = Channel(floatValueGuid, "Size");
  Zyl_Channel* where = Channel(vectorValueGuid, "Where");
  Channel(matrixValueGuid, "Place");
  Zyl_Channel* gone = Channel(floatValueGuid, "Gone");
  Zyl_Channel* shared = Channel(floatValueGuid, "Shared");
  Zyl_Channel* call = Channel(floatValueGuid, "Caller");
  Zyl_Channel* parameter = Channel(floatValueGuid, "Input");
  // A name of a single space is kept as an edge case for how the tool writes and reads back names.
  Channel(floatValueGuid, " ");
  ASSERT_TRUE(box && surface && size && where && gone && shared && call && parameter);
  // Makes Box a child of Paint. The dump then shows this link as "to": "Box".
  surface->SetChild(box, -1, 0);
  shared->SetChannelInterfaceType(HUX_PUBLICCHANNEL);
  call->SetChannelInterfaceType(HUX_PUBLICCALL);
  parameter->SetChannelInterfaceType(HUX_PARAMETER);
  ASSERT_TRUE(group->RemoveChannel(gone));
  ParameterInterfaceInfo speed;
  std::strcpy(speed.name, "Speed");
  speed.guid = floatValueGuid;
  group->AddParameterInfo(speed);
  // An all-default parameter info goes next to "Speed", so the group also holds a parameter entry
  // with nothing filled in.
  group->AddParameterInfo(ParameterInterfaceInfo{});
  // The primitive builds its mesh, which its record then holds.
  NextFrame();
  // Calling the primitive once makes it build its mesh, so the saved record holds mesh data and
  // not just its settings.
  box->CallChannel();
  // Index 1 is Paint, because Box was made first at index 0. This is why the dump is expected to
  // show "start": "Paint".
  group->SetStartChannel(1);
  const std::string bytes = SaveTestGroup("scene.cgr");
  // Guards against a save that writes almost nothing, which would let the byte comparison pass
  // without testing much.
  ASSERT_GT(bytes.size(), 1000u);

  const std::string dump = RoundTrip("scene.cgr");
  // Each entry is a fragment the dump must contain: a type name, typed blocks such as the PRT1
  // floats, a link target, interface kinds, the parameter name, the start channel, and a null.
  for (const char* readable : {"\"type\": \"DX8 Primitive\"", "\"tag\": \"PRST\"", "\"int\":",
                               "{\"tag\": \"PRT1\", \"floats\": [0.0, 0.0, 0.0, 0.0, 1.0, 1.0]}",
                               "\"to\": \"Box\"",
                               "\"interface\": \"public call\"", "\"publicCall\": {",
                               "\"target\": \"No Name\"", "\"interface\": \"parameter\"",
                               "\"name\": \"Speed\"", "\"start\": \"Paint\"", "null"}) {
    EXPECT_NE(dump.find(readable), std::string::npos) << readable << "\n" << dump;
  }
  // The rebuilt file is a group the engine loads.
  Zyl_ChannelGroup* loaded = engine->CreateNewGroup("Rebuilt", false, 0);
  ASSERT_NE(loaded, nullptr);
  // The rebuilt file must also load in the engine and still have its channel, so a match only in
  // bytes is not the whole test.
  ASSERT_TRUE(loaded->LoadChannelGroupFromFile(folder.engine("rebuilt/scene.cgr").c_str(), false));
  EXPECT_NE(loaded->GetChannel("Box"), nullptr);
}

// Every listed channel type is saved with its default children. The dump must read every block as
// a known field, and none may fall back to base64.
TEST_F(SceneToolTest, EveryChannelTypeSavedByTheEngineBuildsBackToTheSameBytes) {
  // Each type made with its default children, as an editor makes it.
  const GUID types[] = {depthSortRenderGuid, objectGuid, cameraGuid, lightGuid, textOutGuid,
                        objectDataGuid, primitiveGuid, matrixOperatorGuid, motionGuid,
                        matrixMotionGuid, userInputGuid, surfaceChannelGuid, textureChannelGuid,
                        projectionSettingsGuid, textValueGuid, updateGateGuid, blendScaleGuid,
                        indexedMatrixSourceGuid, collisionObjectGuid, collisionResponseGuid,
                        floatValueGuid, vectorValueGuid, matrixValueGuid};
  // Counts attempts only so that a failed creation in the message can be matched to its place in
  // `types`.
  int made = 0;
  for (const GUID& type : types) {
    Zyl_Channel* channel = engine->InitChannelFromType(type, group, true);
    EXPECT_NE(channel, nullptr) << "type " << made;
    ++made;
  }
  // An animation's keys are saved as blocks without tag.
  auto* animation = Make<Hux_DX8_MatrixMotion>(matrixMotionGuid);
  // Make is expected to return the channel as a Hux_DX8_MatrixMotion, giving direct access to its
  // key setter.
  ASSERT_NE(animation, nullptr);
  // Two keys, at times 0 and 1000. Their matrices are set just below.
  SMatrixKey2 keys[2] = {{0, {}}, {1000, {}}};
  D3DXMatrixIdentity(&keys[0].matrix);
  // In D3DX's row-major layout the translation sits in the fourth row. That row, 1.5, -2.0, 0.25,
  // 1.0, is the fragment the dump is later searched for.
  D3DXMatrixTranslation(&keys[1].matrix, 1.5f, -2.0f, 0.25f);
  animation->SetMatrixFrames(keys, 2, true, false);
  NextFrame();
  // As with the primitive in the first test, each channel is run once after NextFrame so that
  // state built on a call is saved. Null slots are skipped.
  for (int i = 0; i < group->GetChannelCount(); ++i) {
    if (Zyl_Channel* channel = group->GetChannel(i)) channel->CallChannel();
  }
  SaveTestGroup("types.cgr");
  const std::string dump = RoundTrip("types.cgr");
  // MMKC with uint 2 matches the two keys set above, and "time": 1000 is the second key's time.
  for (const char* readable : {"\"type\": \"DX8 Camera\"", "{\"tag\": \"CASE\", \"floats\": [",
                               "\"type\": \"DX8 Light\"", "{\"tag\": \"LIVI\", \"floats\": [",
                               "{\"tag\": \"MMKC\", \"uint\": 2}", "\"matrixKey\": {\"time\": 1000",
                               "1.5, -2.0, 0.25, 1.0]", "{\"tag\": \"DIIT\", \"int\": 1}",
                               "{\"tag\": \"FNTN\", \"text\": ",
                               "{\"tag\": \"COTD\", \"int\": 8}"}) {
    EXPECT_NE(dump.find(readable), std::string::npos) << readable;
  }
  // Unknown to the tool are only the blocks of types it has no table for.
  EXPECT_EQ(dump.find("\"base64\""), std::string::npos) << dump;
}

TEST_F(SceneToolTest, EveryExampleBuildsBackToTheSameBytes) {
  int files = 0;
  // Walks the staged examples folder, including subfolders, and takes only group (.cgr) and
  // project (.kvn) files.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KELVANE_STAGE_DIR "/examples")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cgr" && extension != ".kvn") continue;
    const std::string name = entry.path().filename().string();
    // RoundTrip reads from the test folder, so each example is copied there under its bare file
    // name. With overwrite_existing, a later example of the same name replaces an earlier one.
    std::filesystem::copy_file(entry.path(), folder.path() / name,
                               std::filesystem::copy_options::overwrite_existing);
    RoundTrip(name);
    ++files;
  }
  // Requiring at least two files stops the test from passing when the examples folder is empty or
  // not where it is expected.
  EXPECT_GE(files, 2);
}

// Damages a real saved group or project in several ways. The dump must keep what it cannot read in
// a raw form, and the build must still restore every byte.
TEST_F(SceneToolTest, FilesTheToolCannotShowKeepTheirBytes) {
  Channel(floatValueGuid, "Size");
  Channel(vectorValueGuid, "Where");
  const std::string saved = SaveTestGroup("plain.cgr");
  // Finds the second "CHIX" tag. Each spliced block goes just before it, inside the file rather
  // than at either end.
  const size_t second = saved.find("CHIX", saved.find("CHIX") + 4);
  ASSERT_NE(second, std::string::npos);
  // A block is laid out as a four-character tag, a 32-bit size and then the data. Here the tag is
  // unknown and the 3 data bytes are "abc", which the dump must keep as base64.
  const std::string unknownBlock = std::string("QQQQ") + std::string("\x03\0\0\0", 4) + "abc";
  // A known FLVA tag whose four data bytes the tool will not show as a number. The case's file
  // name calls this float nan.
  const std::string badFloat = std::string("FLVA") + std::string("\x04\0\0\0", 4) + std::string("\0\0\xC0\x7F", 4);
  // Each case pairs a file name and its bytes with a fragment the dump must contain, which shows
  // how the unreadable part was kept.
  const struct {
    const char* file;
    std::string bytes;
    const char* kept;
  } cases[] = {
      {"unknown.cgr", saved.substr(0, second) + unknownBlock + saved.substr(second), "\"base64\": \"YWJj\""},
      {"nan.cgr", saved.substr(0, second) + badFloat + saved.substr(second), "\"base64\": \"AADAfw==\""},
      {"nocount.cgr", [&] {
         // Renaming the first CHLC tag leaves records the tool cannot interpret, so the dump is
         // expected to hold them as "recordBlocks".
         std::string b = saved;
         b.replace(b.find("CHLC"), 4, "XHLC");
         return b;
       }(), "\"recordBlocks\""},
      {"tail.cgr", saved + "junk", "\"raw\""},
      // A name that is not UTF-8 cannot be a JSON text: the record stays raw.
      {"latin1.cgr", [&] {
         // Swaps the 4-byte name "Size" for 4 Latin-1 bytes of the same length, so the size fields
         // stay right and only the text becomes invalid.
         std::string b = saved;
         b.replace(b.find("Size"), 4, "S\xE9ze");
         return b;
       }(), "\"recordBlocks\""},
      {"notag.kvn", std::string("KSGR\x05\0\0\0a.cg\0", 13) + "\x01\x02", "\"rest\""},
      // Nor can a text block's text: the block keeps its bytes.
      {"latin1.kvn", std::string("KSGR\x0A\0\0\0\xE4\x65l\x01o.cgr\0", 18), "\"base64\""},
      {"latin1text.cgr", saved.substr(0, second) + std::string("FNTN\x04\0\0\0\xE9t\xE9\0", 12) +
                             saved.substr(second),
       "\"base64\": \"6XTpAA==\""},
  };
  // Cases share one folder, so each file name is distinct and no case reads another's output.
  for (const auto& c : cases) {
    folder.write(c.file, c.bytes);
    const std::string dump = RoundTrip(c.file);
    EXPECT_NE(dump.find(c.kept), std::string::npos) << c.file << "\n" << dump;
  }
}

// Builds a project file by hand with RecordBuilder: a start group, version, flags, a channel
// library with a 300-byte body, and a support-library count. The dump must show these as typed
// values and build them back unchanged.
TEST_F(SceneToolTest, ProjectsWithCarriedLibrariesBuildBackToTheSameBytes) {
  const int32_t one = 1;
  const int32_t version[3] = {1, 41, 1};
  const uint32_t crc = 0xDEADBEEF;
  const std::string library(300, '\x7F');
  RecordBuilder project;
  // Block takes a tag, data pointer and byte count, and Value writes a fixed-size value.
  // "main.cgr" has size 9 so that its terminating zero is stored.
  project.Block("KSGR", "main.cgr", 9).Value("KCLV", int32_t{100005}).Block("KFKR", nullptr, 0)
      .Value("KDDC", one).Value("KNDB", primitiveGuid).Block("KVER", version, 12).Value("KCRC", crc)
      .Block("KCAN", "P.dll", 6).Value("KCAS", static_cast<int32_t>(library.size()))
      .Block("KCAF", library.data(), static_cast<uint32_t>(library.size()))
      .Value("KDGC", one).Block("KDFF", nullptr, 0);
  folder.write("game.kvn", std::string(project.bytes.begin(), project.bytes.end()));
  const std::string dump = RoundTrip("game.kvn");
  // "uint": 3735928559 is crc written as an unsigned decimal, and the guid text is primitiveGuid
  // in its usual form.
  for (const char* readable : {"\"text\": \"main.cgr\"", "\"int\": 100005",
                               "\"guid\": \"3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10\"",
                               "\"uint\": 3735928559", "\"text\": \"P.dll\""}) {
    EXPECT_NE(dump.find(readable), std::string::npos) << readable << "\n" << dump;
  }
}

// A scene tool folder of the test's own: the staged channels and a "3rd" folder beside them.
class CarriedLibraryTest : public SceneToolTest {
 protected:
  // Gives each test a tool folder of its own. channels links to the staged libraries, tool/3rd
  // holds check.bin for carrying, and an empty 3rd at the folder root is where the engine's loader
  // looks for support libraries.
  CarriedLibraryTest() {
    std::filesystem::create_directories(folder.path() / "tool" / "3rd");
    std::filesystem::create_directory_symlink(KELVANE_STAGE_DIR "/channels", folder.path() / "tool" / "channels");
    // The standard check value of CRC-32 is that of "123456789".
    folder.write("tool/3rd/check.bin", "123456789");
    std::filesystem::create_directories(folder.path() / "3rd");
  }

  // Adds --channels for this test's own channels folder, so the tool resolves carried files
  // against the folder set up in the constructor.
  PlayerResult Scene(std::vector<std::string> arguments, const std::string& tag = "scene") {
    arguments.insert(arguments.end(), {"--channels", (folder.path() / "tool" / "channels").string()});
    return RunScene(arguments, tag);
  }

  // The blocks of a file in order (tag, data).
  static std::vector<std::pair<std::string, std::string>> Blocks(const std::string& bytes) {
    // Splits bytes into consecutive blocks of an 8-byte header (tag, then size) followed by the
    // data.
    std::vector<std::pair<std::string, std::string>> blocks;
    // Stops once fewer than 8 bytes remain. Written as a difference, the check cannot wrap,
    // because `at` never passes the end.
    for (size_t at = 0; bytes.size() - at >= 8;) {
      uint32_t size = 0;
      // The size is copied in host byte order, as the engine writes it on the platforms these
      // tests run on.
      std::memcpy(&size, bytes.data() + at + 4, 4);
      // A size that runs past the end stops parsing, so a truncated file gives a shorter list
      // instead of a read out of bounds.
      if (size > bytes.size() - at - 8) break;
      blocks.emplace_back(bytes.substr(at, 4), bytes.substr(at + 8, size));
      at += 8 + size;
    }
    return blocks;
  }

  // The four host-order bytes of `value`, in the form the block sizes and integer blocks take in
  // the file.
  static std::string Int(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
};

// Builds a project that carries two channel libraries and one support file. The project must hold
// exactly the blocks the engine's project loader checks, must load without version or CRC
// complaints, and must dump to "carry" entries that build back the same bytes.
TEST_F(CarriedLibraryTest, CarriedFilesHoldWhatTheProjectLoaderChecks) {
  const std::string primitive = "3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll";
  const std::string value = "E5FB1973-0A1E-48E4-AC3D-5B7283940561.dll";
  folder.write("scene.json",
               "{\"project\": {\"file\": \"game.kvn\", \"startGroup\": \"main.cgr\", \"coreVersion\": 100005,\n"
               " \"keepRunning\": true, \"channelLibraries\": [\n"
               "  {\"carry\": \"" + primitive + "\", \"type\": \"DX8 Primitive\"},\n"
               "  {\"carry\": \"" + value + "\"}],\n"
               " \"supportLibraries\": [{\"carry\": \"check.bin\"}]}}\n");
  const PlayerResult built = Scene({"build", (folder.path() / "scene.json").string(), "-o", folder.path().string()});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const std::string bytes = folder.read("game.kvn");
  const std::string primitiveBytes = folder.read("tool/channels/" + primitive);
  const std::string valueBytes = folder.read("tool/channels/" + value);
  // The engine's file loader works out each library's CRC. Expected KNCR values therefore come
  // from the engine, not from the tool under test.
  ZylFileLoader library(engine);
  ASSERT_TRUE(library.LoadFile(folder.engine("tool/channels/" + primitive).c_str()));
  const int32_t primitiveCrc = library.GetCRC();
  ASSERT_TRUE(library.LoadFile(folder.engine("tool/channels/" + value).c_str()));
  const int32_t valueCrc = library.GetCRC();
  const ChannelType primitiveType = engine->extension->GetChannelList()->GetChannelType(primitiveGuid);
  const ChannelType valueType = engine->extension->GetChannelList()->GetChannelType(floatValueGuid);
  auto versions = [](const ChannelType& type) {
    return std::string(reinterpret_cast<const char*>(type.versionInfo), 12);
  };
  auto guid = [](const GUID& type) { return std::string(reinterpret_cast<const char*>(&type), 16); };
  // Blocks in order. KDDC holds 2 and KDGC 1, matching the two channel libraries and one support
  // library in scene.json. Each channel library is written as guid, 12 version bytes, CRC,
  // zero-ended name, size and contents. The support file is written as name, CRC, name, length 9
  // and contents.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"KSGR", std::string("main.cgr", 9)}, {"KCLV", Int(100005)}, {"KFKR", ""}, {"KDDC", Int(2)},
      {"KNDB", guid(primitiveGuid)}, {"KNVI", versions(primitiveType)}, {"KNCR", Int(primitiveCrc)},
      {"KCAN", primitive + '\0'}, {"KCAS", Int(static_cast<int32_t>(primitiveBytes.size()))},
      {"KCAF", primitiveBytes},
      {"KNDB", guid(floatValueGuid)}, {"KNVI", versions(valueType)}, {"KNCR", Int(valueCrc)},
      {"KCAN", value + '\0'}, {"KCAS", Int(static_cast<int32_t>(valueBytes.size()))}, {"KCAF", valueBytes},
      {"KDGC", Int(1)}, {"KDDF", std::string("check.bin", 10)}, {"KCRC", Int(static_cast<int32_t>(0xCBF43926))},
      {"KDLN", std::string("check.bin", 10)}, {"KDLS", Int(9)}, {"KDLF", "123456789"}};
  // Compares the whole list, so an extra, missing or reordered block fails the test.
  EXPECT_TRUE(Blocks(bytes) == expected);

  // The engine's own loader, over the same libraries, finds every channel library current
  // (same version, same CRC) and installs only the missing support library.
  engine->extension->SetRegData("WriteErrorLog", "Yes");
  // Set before loading so that the loader's findings are logged for the Reported checks that
  // follow.
  EXPECT_EQ(engine->extension->InitializeKVNFile(folder.engine("game.kvn").c_str()), 0);
  for (const char* finding : {"Channel not found", "Local channel version error", "Crc error in local version"}) {
    EXPECT_FALSE(Reported(finding)) << finding;
  }
  EXPECT_TRUE(Reported("Can't locate thirth party dll : "));
  EXPECT_EQ(folder.read("3rd/check.bin"), "123456789");

  // Dumped, the project shows the files it carries, and builds back to the same bytes.
  const PlayerResult dump = Scene({"dump", (folder.path() / "game.kvn").string()}, "dump");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  for (const char* readable : {"\"startGroup\": \"main.cgr\"", "\"keepRunning\": true",
                               "{\"carry\": \"3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll\", \"type\": \"DX8 Primitive\"}",
                               "{\"carry\": \"E5FB1973-0A1E-48E4-AC3D-5B7283940561.dll\", \"type\": \"Value\"}",
                               "\"supportLibraries\": [", "{\"carry\": \"check.bin\"}"}) {
    EXPECT_NE(dump.out.find(readable), std::string::npos) << readable << "\n" << dump.out;
  }
  folder.write("dump.json", dump.out);
  const PlayerResult rebuilt = Scene({"build", (folder.path() / "dump.json").string(), "-o", (folder.path() / "rebuilt").string()});
  ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err;
  // The dump of the freshly built project, rebuilt into its own folder, must equal the first
  // build's bytes.
  EXPECT_EQ(folder.read("rebuilt/game.kvn"), bytes);

  // Once the folder's file differs from the carried one, the dump keeps every block as it is.
  folder.write("tool/3rd/check.bin", "12345678X");
  // Changing one byte of tool/3rd/check.bin means it no longer matches the carried copy. The dump
  // must then fall back to raw "blocks" with no "carry" entry.
  const PlayerResult changed = Scene({"dump", (folder.path() / "game.kvn").string()}, "changed");
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  EXPECT_NE(changed.out.find("\"blocks\""), std::string::npos);
  EXPECT_EQ(changed.out.find("\"carry\""), std::string::npos);
  folder.write("dump.json", changed.out);
  const PlayerResult kept = Scene({"build", (folder.path() / "dump.json").string(), "-o", (folder.path() / "kept").string()});
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  // Even without carry entries, building from the raw blocks gives the same project bytes.
  EXPECT_EQ(folder.read("kept/game.kvn"), bytes);
}

// Each bad scene must end with exit code 1, an error naming the fault, and no output folder. Where
// a position is known it is named, for example "scene.json:3" for the doubled comma on the scene's
// third line.
TEST_F(SceneToolTest, BadScenesNameTheLineAndWriteNothing) {
  const struct {
    std::string scene;
    std::string message;
  } cases[] = {
      {"{\n  \"groups\": [\n    {\"file\": \"a.cgr\",, }\n  ]\n}\n", "scene.json:3: not valid JSON"},
      {"{\"groups\": [\n {\"file\": \"a.cgr\", \"channels\": [\n  {\"type\": \"Value\", \"name\": \"A\"},\n"
       "  {\"type\": \"No Such Type\"}\n ]}\n]}\n",
       "scene.json:4: a.cgr: unknown channel type \"No Such Type\""},
      {"{\"groups\": [\n {\"file\": \"a.cgr\", \"channels\": [\n  {\"type\": \"Value\", \"name\": \"A\",\n"
       "   \"links\": [{\"to\": \"Missing\"}]}\n ]}\n]}\n",
       "scene.json:4: a.cgr: channel 0 link: no channel is named \"Missing\""},
      {"{\"groups\": [{\"file\": \"../a.cgr\", \"channels\": []}]}", "\"../a.cgr\" is not a plain file name"},
      {"{\"groups\": [{\"file\": \"a.cgr\", \"channels\": [\n{\"type\": \"Value\", \"blocks\": [{\"tag\": \"FLVA\", \"float\": \"x\"}]}]}]}",
       "block FLVA: a float value must be a number"},
      {"{\"groups\": [{\"file\": \"a.cgr\", \"channels\": [{\"type\": \"Value\", \"ignoreTreeCount\": \"yes\"}]}]}",
       "type must be boolean"},
      {"{\"groups\": [{\"file\": \"a.cgr\", \"channels\": [{\"type\": \"Value\", \"name\": \"a\\u0000b\"}]}]}",
       "a name cannot hold a zero character"},
      {"{\"project\": {\"file\": \"p.kvn\"}, \"groups\": [{\"file\": \"ok.cgr\", \"channels\": [{\"type\": \"Nope\"}]}]}",
       "unknown channel type \"Nope\""},
      // Carried libraries.
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\",\n \"channelLibraries\": [{\"carry\": \"NoSuch.dll\"}]}}",
       "scene.json:2: cannot read the library \"NoSuch.dll\""},
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\", \"channelLibraries\": [{\"carry\": \"Roster.dll\"}]}}",
       "the library \"Roster.dll\" holds no channel type"},
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\", \"channelLibraries\": [\n"
       " {\"carry\": \"3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll\", \"type\": \"DX8 Camera\"}]}}",
       "holds the type \"DX8 Primitive\", not \"DX8 Camera\""},
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\", \"channelLibraries\": [\n"
       " {\"carry\": \"3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll\"}, {\"carry\": \"3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll\"}]}}",
       "is carried twice"},
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\", \"supportLibraries\": [{\"carry\": \"absent.so\"}]}}",
       "cannot read the library \"absent.so\""},
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\", \"channelLibrary\": []}}",
       "a project has no \"channelLibrary\""},
      {"{\"project\": {\"file\": \"p.kvn\", \"startGroup\": \"a.cgr\", \"channelLibraries\": [{\"file\": \"x.dll\"}]}}",
       "an entry of \"channelLibraries\" is {\"carry\": \"FILE\"}"},
  };
  for (const auto& c : cases) {
    folder.write("scene.json", c.scene);
    const std::filesystem::path out = folder.path() / "out";
    const PlayerResult result = RunScene({"build", (folder.path() / "scene.json").string(), "-o", out.string()});
    EXPECT_EQ(result.exitCode, 1) << c.scene;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.scene;
  }
}

// Paint is created at index 1 and Box at index 0, so the link from Paint to its child Box is drawn
// as c1 -> c0 with the link's label. A public call is drawn as a dashed edge.
TEST_F(SceneToolTest, GraphDrawsChannelsLinksAndPublicCalls) {
  Zyl_Channel* box = Channel(primitiveGuid, "Box");
  Zyl_Channel* surface = Channel(surfaceChannelGuid, "Paint");
  Zyl_Channel* call = Channel(floatValueGuid, "Caller");
  ASSERT_TRUE(box && surface && call);
  surface->SetChild(box, -1, 0);
  call->SetChannelInterfaceType(HUX_PUBLICCALL);
  SaveTestGroup("graph.cgr");
  const PlayerResult graph = RunScene({"graph", (folder.path() / "graph.cgr").string()});
  ASSERT_EQ(graph.exitCode, 0) << graph.err;
  for (const char* part : {"digraph \"graph.cgr\"", "[label=\"Box\\nDX8 Primitive\"",
                           "[label=\"Paint\\nDX8 Surface\"", "c1 -> c0 [label=\"Object Data\"]",
                           "[style=dashed, label=\"public call\"]"}) {
    EXPECT_NE(graph.out.find(part), std::string::npos) << part << "\n" << graph.out;
  }
}

TEST_F(SceneToolTest, GraphRendersSvgWhenGraphvizIsInstalled) {
  // The shell's command -v checks whether Graphviz's dot is on the PATH. If it is not, the test is
  // skipped rather than failed.
  if (system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz is not installed";
  Zyl_Channel* surface = Channel(surfaceChannelGuid, "Paint");
  Zyl_Channel* box = Channel(primitiveGuid, "Box");
  ASSERT_TRUE(surface && box);
  surface->SetChild(box, -1, 0);
  SaveTestGroup("graph.cgr");
  const std::string svg = (folder.path() / "graph.svg").string();
  // With --svg the tool writes an image to the given path instead of printing DOT. The checks then
  // only look for an svg element and the link label in it.
  const PlayerResult result = RunScene({"graph", (folder.path() / "graph.cgr").string(), "--svg", svg});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string image = folder.read("graph.svg");
  EXPECT_NE(image.find("<svg"), std::string::npos);
  EXPECT_NE(image.find("Object Data"), std::string::npos);
}

}  // namespace

// The player as a user runs it: exit codes and messages for each project load result,
// headless frames and screenshots, recorded input replayed to the same frames, reloading.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "player_fixture.h"

namespace {

// Adds to PlayerTest a ready project of plain value channels, so the tests below can run the
// player without building a scene.
class PlayerRunTest : public PlayerTest {
 protected:
  // A group of two value channels (the first the start channel) saved as main.cgr, and a
  // project naming it.
  std::string MakeProject(const std::vector<char>& extra = {}) {
    Zyl_Channel* speed = engine->InitChannelFromType(floatValueGuid, group, true);
    Zyl_Channel* scale = engine->InitChannelFromType(floatValueGuid, group, true);
    EXPECT_NE(speed, nullptr);
    EXPECT_NE(scale, nullptr);
    // Returns early after the EXPECTs have recorded the failure, so SetChannelName is never called
    // on a null channel; callers then get an empty path.
    if (speed == nullptr || scale == nullptr) return "";
    speed->SetChannelName("Speed");
    scale->SetChannelName("Scale");
    // SaveGroup's default start index 0 makes the first channel created the start channel;
    // WriteProject then appends `extra` after the KSGR block naming main.cgr.
    SaveGroup("main.cgr");
    return WriteProject("game.kvn", "main.cgr", extra);
  }
};

// Every case runs the player for two frames and checks the exit code; a case with a message also
// needs "kelvane-player: " and that message on stderr.
TEST_F(PlayerRunTest, EachLoadResultHasItsExitCodeAndMessage) {
  const std::string good = MakeProject();
  // Written as a KCLV block after the start group; the case below expects this project to be
  // refused with exit code 12 as needing a newer engine.
  const int32_t newerCore = 999999;
  const std::string newer =
      WriteProject("newer.kvn", "main.cgr", RecordBuilder().Value("KCLV", newerCore).bytes);
  // absent.cgr is never saved, so the project file itself reads, and the case expects exit code
  // 14.
  const std::string noGroup = WriteProject("nogroup.kvn", "absent.cgr");
  // The chooser script exits 0 and prints nothing; the case without a project argument expects 13,
  // no project given or chosen.
  folder.write("chooser.sh", "#!/bin/sh\nexit 0\n");
  // owner_all replaces the file's permissions with read, write and execute for the owner, so the
  // player can run the script.
  std::filesystem::permissions(folder.path() / "chooser.sh", std::filesystem::perms::owner_all);
  // The player is spawned with this process's environ, so it inherits the variable; overwrite is 1
  // so an earlier value does not win.
  setenv("KELVANE_FILE_CHOOSER", (folder.path() / "chooser.sh").c_str(), 1);

  struct Case {
    std::string project;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {good, 0, ""},
      {(folder.path() / "missing.kvn").string(), 11, "was refused: it is missing, unreadable"},
      {newer, 12, "needs a newer engine"},
      {"", 13, "no project file was given or chosen"},
      {noGroup, 14, "was read, but its start group could not be loaded"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--frames", "2"};
    // The empty project stands for no positional argument at all, not for an empty string
    // argument.
    if (!c.project.empty()) arguments.push_back(c.project);
    const PlayerResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.project << "\n" << result.err;
    if (!c.message.empty()) {
      EXPECT_NE(result.err.find("kelvane-player: "), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
  }
  // Removed so later tests in this process do not spawn the player with the chooser set; no ASSERT
  // above can skip this line.
  unsetenv("KELVANE_FILE_CHOOSER");
}

// A primitive channel makes the saved group need the primitive plug-in; a separate install folder
// then gives that plug-in a file that cannot be loaded.
TEST_F(PlayerRunTest, APlugInThatFailsToLoadIsNamedWithTheLoadersReason) {
  ASSERT_NE(engine->InitChannelFromType(primitiveGuid, group, true), nullptr);
  SaveGroup("main.cgr");
  const std::string project = WriteProject("game.kvn", "main.cgr");
  // An installation whose primitive library is damaged: the rest linked from the stage.
  const std::filesystem::path damaged = folder.path() / "damaged";
  std::filesystem::create_directories(damaged / "channels");
  // Made empty, as in the fixture's own install folder.
  std::filesystem::create_directories(damaged / "3rd");
  // Only the stage's top-level .so files are linked; the player itself is still started from the
  // stage by Command.
  for (const auto& entry : std::filesystem::directory_iterator(KELVANE_STAGE_DIR)) {
    if (entry.path().extension() == ".so") std::filesystem::create_symlink(entry.path(), damaged / entry.path().filename());
  }
  // The channels file this test treats as the primitive plug-in; every other channels file is
  // linked from the stage unchanged.
  const std::string primitiveFile = "3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll";
  for (const auto& entry : std::filesystem::directory_iterator(KELVANE_STAGE_DIR "/channels")) {
    if (entry.path().filename() != primitiveFile) {
      std::filesystem::create_symlink(entry.path(), damaged / "channels" / entry.path().filename());
    }
  }
  // A short text file in the plug-in's place; the test expects the loader's reason, "file too
  // short", to be passed through in the player's message.
  folder.write("damaged/channels/" + primitiveFile, "not a library");
  // Command already passes the fixture's --install-dir; this second one comes later on the command
  // line, and the expectations below need it to take effect.
  const PlayerResult result = Run({"--install-dir", damaged.string(), "--frames", "1", project});
  // The failing plug-in surfaces as the start group failing to load, the same exit code 14 as a
  // missing group file.
  EXPECT_EQ(result.exitCode, 14) << result.err;
  EXPECT_NE(result.err.find("plug-in library " + primitiveFile + " could not be loaded: "),
            std::string::npos) << result.err;
  EXPECT_NE(result.err.find("file too short"), std::string::npos) << result.err;
}

// Each bad command line must exit with code 2 and name its reason on stderr; --help and --version
// must succeed, the version going to stdout.
TEST_F(PlayerRunTest, BadCommandLinesAreRefusedWithTheReason) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--frames", "0"}, "--frames needs a positive whole number"},
      {{"--size", "640"}, "--size needs WIDTHxHEIGHT"},
      {{"--fixed-fps"}, "--fixed-fps needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"a.kvn", "b.kvn"}, "only one project file"},
      {{"--replay-input", "/nonexistent/input.txt", "a.kvn"}, "cannot read the input recording"},
  };
  for (const auto& c : cases) {
    const PlayerResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(Run({"--help"}).exitCode, 0);
  const PlayerResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // rfind from position 0 matches only at the start, so this checks that stdout begins with the
  // program name.
  EXPECT_EQ(version.out.rfind("kelvane-player ", 0), 0u) << version.out;
}

// Builds the carried-library blocks appended to the project: a count of one, the primitive type's
// GUID, a version, a CRC, the file name and the library's size and bytes.
TEST_F(PlayerRunTest, NoInstallRefusesAProjectThatCarriesAMissingLibrary) {
  const std::string library = "not a real library";
  RecordBuilder entries;
  const int32_t one = 1;
  const int32_t version[3] = {1, 41, 1};
  const int32_t crc = 0;
  // Block sizes count bytes: the three int32 version parts make 12, and "Carried.dll" is 11
  // characters plus its terminator, also 12.
  entries.Value("KDDC", one).Value("KNDB", primitiveGuid).Block("KVER", version, 12)
      .Value("KCRC", crc).Block("KCAN", "Carried.dll", 12)
      .Value("KCAS", static_cast<int32_t>(library.size()))
      .Block("KCAF", library.data(), static_cast<uint32_t>(library.size()));
  const std::string project = MakeProject(entries.bytes);
  // With --no-install the player must refuse with exit code 12 and name the channels path it would
  // have written.
  const PlayerResult refused = Run({"--no-install", "--frames", "1", project});
  EXPECT_EQ(refused.exitCode, 12) << refused.err;
  EXPECT_NE(refused.err.find("channels/Carried.dll"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--no-install refuses to install them"), std::string::npos);
  // install/channels is a symlink to the stage's channels folder, so this also shows the stage was
  // left unwritten.
  EXPECT_FALSE(std::filesystem::exists(install / "channels" / "Carried.dll"));
}

// Runs three frames at 80x60 and a fixed 25 frames per second, with a screenshot, frame files and
// statistics requested together.
TEST_F(PlayerRunTest, HeadlessFramesGiveAScreenshotOfTheRequestedSize) {
  const std::string project = MakeProject();
  const std::string shot = (folder.path() / "shot.png").string();
  const PlayerResult result =
      Run({"--frames", "3", "--size", "80x60", "--fixed-fps", "25", "--screenshot", shot,
           "--write-frames", (folder.path() / "frames").string(), "--stats", project});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  kelvane::test::Image image;
  std::string error;
  ASSERT_TRUE(kelvane::test::readPng(shot, &image, &error)) << error;
  EXPECT_EQ(image.width, 80);
  EXPECT_EQ(image.height, 60);
  EXPECT_NE(result.err.find("wrote " + shot), std::string::npos) << result.err;
  // Frames are numbered from 0 with six digits; three frames give files 0 to 2, and file 3 must
  // not exist.
  for (const char* frame : {"frame-000000.png", "frame-000001.png", "frame-000002.png"}) {
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "frames" / frame)) << frame;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "frames" / "frame-000003.png"));
  // The statistics go to stdout, while the "wrote" notice above goes to stderr.
  EXPECT_NE(result.out.find("stats: 3 frames, frame time min"), std::string::npos) << result.out;
}

// A ball whose roundness follows the A key (through the user input channel), written in the
// scene tool's form.
const char* const keyScene = R"(
{"groups": [{"file": "keys.cgr", "pool": "Keys", "start": "Render", "channels": [
  {"type": "DX8 DepthSortRender", "name": "Render", "links": [{"to": "Camera", "position": 0, "slot": 0}, {"to": "Ball Object", "position": 1, "slot": 0}]},
  {"type": "DX8 Camera", "name": "Camera", "links": [{"to": "Eye", "position": 0, "slot": 0}]},
  {"type": "DX8 Motion", "name": "Eye", "links": [{"to": "Eye Position", "position": 0, "slot": 0}, {"to": "Zero", "position": 1, "slot": 0}, {"to": "One", "position": 2, "slot": 0}]},
  {"type": "Value Vector", "name": "Eye Position", "blocks": [{"tag": "VEVA", "floats": [0, 0, -3]}]},
  {"type": "Value Vector", "name": "Zero", "blocks": [{"tag": "VEVA", "floats": [0, 0, 0]}]},
  {"type": "Value Vector", "name": "One", "blocks": [{"tag": "VEVA", "floats": [1, 1, 1]}]},
  {"type": "DX8 3D Object", "name": "Ball Object", "links": [{"to": "Ball Place", "position": 0, "slot": 0}, {"to": "Ball Surface", "position": 2, "slot": 0}]},
  {"type": "DX8 Surface", "name": "Ball Surface", "links": [{"to": "Ball", "position": 0, "slot": 0}, {"to": "One", "position": 5, "slot": 0}]},
  {"type": "DX8 Primitive", "name": "Ball", "links": [{"to": "Key A", "position": 2, "slot": 0}], "blocks": [{"tag": "PRST", "int": 2}]},
  {"type": "DX8 UserInput", "name": "Key A", "blocks": [{"tag": "DIIT", "int": 0}, {"tag": "DIIV", "int": 30}, {"tag": "DITV", "float": 3}, {"tag": "DIFV", "float": 12}, {"tag": "DIAC", "flag": true}]},
  {"type": "DX8 Motion", "name": "Ball Place", "links": [{"to": "Zero", "position": 0, "slot": 0}, {"to": "Zero", "position": 1, "slot": 0}, {"to": "One", "position": 2, "slot": 0}]}
]}], "project": {"file": "keys.kvn", "startGroup": "keys.cgr"}}
)";

// Builds keys.kvn with kelvane-scene, replays a hand-written input file while recording it, then
// replays that recording while recording again.
TEST_F(PlayerRunTest, ReplayedInputIsDeliveredAgainAndGivesTheSameFrames) {
  folder.write("keys.json", keyScene);
  const PlayerResult built = RunScene({"build", (folder.path() / "keys.json").string(), "-o",
                                       folder.path().string()});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const std::string project = (folder.path() / "keys.kvn").string();
  // The hand-written lines use short hex values, a message given as a number and a negative
  // lParam; the recording must name the message and write every value as eight hex digits, so
  // 0x0207 becomes WM_MBUTTONDOWN and -1 becomes 0xFFFFFFFF.
  folder.write("input.txt",
               "# the A key pressed at frame 2 and released at frame 4, the mouse moved\n"
               "2 WM_KEYDOWN 0x41 0x001E0001\n"
               "4 WM_KEYUP 0x41 0xC01E0001\n"
               "4 WM_MOUSEMOVE 0 0x00100020\n"
               "5 0x0207 0x10 -1\n");
  // Each run's output files are tagged with its recording's name, so the two runs keep their
  // stdout and stderr apart.
  auto run = [&](const std::string& input, const std::string& record, const std::string& frames) {
    return Run({"--frames", "7", "--fixed-fps", "30", "--size", "96x72", "--replay-input",
                (folder.path() / input).string(), "--record-input",
                (folder.path() / record).string(), "--write-frames",
                (folder.path() / frames).string(), project},
               record);
  };
  ASSERT_EQ(run("input.txt", "first.txt", "a").exitCode, 0);
  ASSERT_EQ(run("first.txt", "second.txt", "b").exitCode, 0);
  const std::string first = folder.read("first.txt");
  // Equal recordings show that a recording replays into exactly itself.
  EXPECT_EQ(first, folder.read("second.txt"));
  EXPECT_NE(first.find("2 WM_KEYDOWN 0x00000041 0x001E0001\n"), std::string::npos) << first;
  EXPECT_NE(first.find("4 WM_MOUSEMOVE 0x00000000 0x00100020\n"), std::string::npos) << first;
  EXPECT_NE(first.find("5 WM_MBUTTONDOWN 0x00000010 0xFFFFFFFF\n"), std::string::npos) << first;
  std::vector<std::string> frames;
  for (int frame = 0; frame < 7; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    frames.push_back(folder.read(std::string("a/") + name));
    // The two runs must write byte-identical PNG files for every frame.
    EXPECT_EQ(frames.back(), folder.read(std::string("b/") + name)) << name;
  }
  // The key changes the picture while it is down, and only then.
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_NE(frames[2], frames[0]);
  EXPECT_EQ(frames[3], frames[2]);
  EXPECT_EQ(frames[4], frames[0]);
}

TEST_F(PlayerRunTest, DamagedInputRecordingsNameTheLine) {
  const std::string project = MakeProject();
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"0 WM_KEYDOWN 1\n", "line 1: expected FRAME MESSAGE WPARAM LPARAM"},
      {"# comment\n3 WM_KEYDOWN 1 2\n1 WM_KEYUP 1 2\n", "line 3: frame 1 comes after frame 3"},
      {"0 WM_NOTHING 1 2\n", "line 1: unknown message \"WM_NOTHING\""},
      {"x WM_KEYUP 1 2\n", "line 1: bad frame number"},
      {"0 WM_KEYUP 0x1FFFFFFFF 2\n", "line 1: bad WPARAM"},
  };
  // Line numbers count comment lines as well: in the second case the out-of-order line is the
  // file's third.
  for (const auto& c : cases) {
    folder.write("bad.txt", c.text);
    const PlayerResult result =
        Run({"--frames", "1", "--replay-input", (folder.path() / "bad.txt").string(), project});
    EXPECT_EQ(result.exitCode, 2) << c.text;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// --watch with a very large frame count keeps the player running; once frame 2 exists the group
// file is saved again and the test waits for the reload notice on stderr.
TEST_F(PlayerRunTest, WatchReloadsTheProjectWhenItsGroupFileChanges) {
  const std::string project = MakeProject();
  const std::filesystem::path frames = folder.path() / "frames";
  const pid_t player = Spawn({"--watch", "--fixed-fps", "100", "--frames", "100000",
                              "--write-frames", frames.string(), project},
                             "watch");
  ASSERT_GT(player, 0);
  auto waitFor = [&](const std::function<bool()>& condition) {
    // Polls every 50 ms up to 600 times, about 30 seconds, then checks once more for the result.
    for (int i = 0; i < 600 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return condition();
  };
  const bool started = waitFor([&] { return std::filesystem::exists(frames / "frame-000002.png"); });
  bool reloaded = false;
  if (started) {
    // Renaming a channel makes the newly saved main.cgr differ from the first save.
    group->GetChannel(0)->SetChannelName("Changed");
    SaveGroup("main.cgr");
    reloaded = waitFor([&] { return folder.read("watch.err").find("reloaded") != std::string::npos; });
  }
  // Wait keeps exitCode -1 unless the process exits normally, so the expected 0 requires the
  // player to end normally on SIGTERM rather than be killed by it.
  kill(player, SIGTERM);
  const PlayerResult result = Wait(player, "watch");
  // Checked only after the kill and wait, so the child is stopped and reaped even when it never
  // started writing frames.
  ASSERT_TRUE(started) << result.err;
  EXPECT_TRUE(reloaded) << result.err;
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("main.cgr changed: the project was reloaded"), std::string::npos)
      << result.err;
}

TEST_F(PlayerRunTest, WithoutADisplayThePlayerRunsHeadlessByItself) {
  const std::string project = MakeProject();
  // Spawned through env without --headless, which Command always adds, so the player must find by
  // itself that DISPLAY and WAYLAND_DISPLAY are unset.
  const PlayerResult result = Wait(
      SpawnProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                    KELVANE_STAGE_DIR "/kelvane-player", "--install-dir", install.string(),
                    "--frames", "2", project},
                   "nodisplay"),
      "nodisplay");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("no display found: running headless"), std::string::npos) << result.err;
}

// The windowed player on a virtual X display, when one can be started.
TEST_F(PlayerRunTest, WindowedSmokeRunUnderAVirtualDisplay) {
  // system returns nonzero when the shell cannot find xvfb-run, and the test is then skipped
  // rather than failed.
  if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string project = MakeProject();
  const std::string shot = (folder.path() / "window.png").string();
  const PlayerResult result = Wait(
      // The desktop libraries SDL loads on a display (D-Bus) keep memory to the end of the
      // process, which the leak checker of sanitizer builds would report as ours.
      SpawnProgram({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a",
                    KELVANE_STAGE_DIR "/kelvane-player",
                    "--install-dir", install.string(), "--frames", "5", "--size", "120x90",
                    "--screenshot", shot, project},
                   "xvfb"),
      "xvfb");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // No "headless" anywhere on stderr means the player opened a real window on the virtual display.
  EXPECT_EQ(result.err.find("headless"), std::string::npos) << result.err;
  kelvane::test::Image image;
  std::string error;
  ASSERT_TRUE(kelvane::test::readPng(shot, &image, &error)) << error;
  EXPECT_EQ(image.width, 120);
  EXPECT_EQ(image.height, 90);
}

// The hello example (a camera looking at the origin from (0, 2, -7), a red box on the left,
// a blue ball at the origin, a green cone on the right, one light, black background).
TEST_F(PlayerTest, HelloExampleGivesItsGoldenFrame) {
  // Uses the plain PlayerTest fixture and runs the staged example project directly, with no
  // project of the test's own.
  const std::string shot = (folder.path() / "hello.png").string();
  const PlayerResult result = Run({"--frames", "5", "--fixed-fps", "30", "--size", "160x120",
                                   "--screenshot", shot, KELVANE_STAGE_DIR "/examples/hello/hello.kvn"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  kelvane::test::Image frame;
  std::string error;
  ASSERT_TRUE(kelvane::test::readPng(shot, &frame, &error)) << error;
  ASSERT_EQ(frame.width, 160);
  ASSERT_EQ(frame.height, 120);
  // The channel extractors take the pixel as 0xRRGGBB in its low 24 bits; the corner and
  // background checks ignore the top byte the same way.
  auto red = [](uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); };
  auto green = [](uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); };
  auto blue = [](uint32_t p) { return static_cast<int>(p & 0xFF); };
  // Checks reasoned from the scene: the corners show the cleared background; the view centre
  // is the origin, inside the ball; the box lies in the left third, the cone in the right.
  bool checks = true;
  // All four corners must be exactly black in the low 24 bits.
  for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}}) {
    checks = checks && (frame.at(x, y) & 0xFFFFFF) == 0;
  }
  const uint32_t centre = frame.at(80, 60);
  // The centre pixel must be clearly blue: above 60 and stronger than both red and green.
  checks = checks && blue(centre) > 60 && blue(centre) > red(centre) && blue(centre) > green(centre);
  // Counts pixels in columns x0 to x1 - 1 whose `channel` value exceeds 40 and is more than twice
  // each of the other two.
  auto dominant = [&](int x0, int x1, auto channel, auto other1, auto other2) {
    int count = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = frame.at(x, y);
        count += channel(p) > 40 && channel(p) > 2 * other1(p) && channel(p) > 2 * other2(p);
      }
    }
    return count;
  };
  // Columns 0 to 52 and 107 to 159 are the left and right thirds of 160; each needs over 20 pixels
  // of its own colour and none of the other's.
  checks = checks && dominant(0, 53, red, green, blue) > 20 && dominant(0, 53, green, red, blue) == 0;
  checks = checks && dominant(107, 160, green, red, blue) > 20 && dominant(107, 160, red, green, blue) == 0;
  EXPECT_TRUE(checks);
  // The reference lives beside this test (the shared golden folder belongs to the device's
  // scenes); it is written only when missing, asked for, and the checks above pass.
  const std::string golden = KELVANE_TEST_SOURCE_DIR "/player_hello.png";
  kelvane::test::Image expected;
  // Any read failure lands here, not only a missing file; without passing checks and
  // KELVANE_UPDATE_GOLDEN set, the test fails naming the golden path.
  if (!kelvane::test::readPng(golden, &expected, &error)) {
    ASSERT_TRUE(checks && std::getenv("KELVANE_UPDATE_GOLDEN") != nullptr) << "missing " << golden;
    ASSERT_TRUE(kelvane::test::writePng(golden, frame, &error)) << error;
    return;
  }
  // Compared with the default Tolerance, so small differences in rendering still agree.
  EXPECT_TRUE(kelvane::test::imagesAgree("player_hello", expected, frame, kelvane::test::Tolerance{}));
}

}  // namespace

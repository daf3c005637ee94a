// Input replayed into the headless player reaches the scene: an arrow key moves a ball by
// exactly the distance its channels give, and the always capture setting meets the headless
// window's focus, which follows the replayed focus messages.
#include <gtest/gtest.h>

#include <cstdio>

#include "player_fixture.h"
#include "recorded_keys.h"

namespace {

// A ball seen from (0, 0, -6). Its place interpolates between two motions, at rest (the
// origin) and moved (2, 0, 0), by the value of the right arrow key: 0.5 while it is down, 0
// otherwise, so the key moves the ball to (1, 0, 0). "Key Right" is the input channel.
const char* const arrowScene = R"(
{"groups": [{"file": "arrow.cgr", "pool": "Arrow", "start": "Render", "channels": [
  {"type": "DX8 DepthSortRender", "name": "Render", "links": [{"to": "Camera", "position": 0, "slot": 0}, {"to": "Ball Object", "position": 1, "slot": 0}]},
  {"type": "DX8 Camera", "name": "Camera", "links": [{"to": "Eye", "position": 0, "slot": 0}]},
  {"type": "DX8 Motion", "name": "Eye", "links": [{"to": "Eye Position", "position": 0, "slot": 0}, {"to": "Zero", "position": 1, "slot": 0}, {"to": "One", "position": 2, "slot": 0}]},
  {"type": "Value Vector", "name": "Eye Position", "blocks": [{"tag": "VEVA", "floats": [0, 0, -6]}]},
  {"type": "Value Vector", "name": "Zero", "blocks": [{"tag": "VEVA", "floats": [0, 0, 0]}]},
  {"type": "Value Vector", "name": "One", "blocks": [{"tag": "VEVA", "floats": [1, 1, 1]}]},
  {"type": "Value Vector", "name": "Moved Position", "blocks": [{"tag": "VEVA", "floats": [2, 0, 0]}]},
  {"type": "DX8 3D Object", "name": "Ball Object", "links": [{"to": "PLACE", "position": 0, "slot": 0}, {"to": "Ball Surface", "position": 2, "slot": 0}]},
  {"type": "DX8 Surface", "name": "Ball Surface", "links": [{"to": "Ball", "position": 0, "slot": 0}, {"to": "One", "position": 5, "slot": 0}]},
  {"type": "DX8 Primitive", "name": "Ball", "blocks": [{"tag": "PRST", "int": 2}]},
  {"type": "MatrixOperator", "name": "Ball Place", "blocks": [{"tag": "MAOT", "int": 26}], "links": [{"to": "At Rest", "position": 0, "slot": 0}, {"to": "Moved", "position": 0, "slot": 1}, {"to": "Key Right", "position": 0, "slot": 2}]},
  {"type": "DX8 Motion", "name": "At Rest", "links": [{"to": "Zero", "position": 0, "slot": 0}, {"to": "Zero", "position": 1, "slot": 0}, {"to": "One", "position": 2, "slot": 0}]},
  {"type": "DX8 Motion", "name": "Moved", "links": [{"to": "Moved Position", "position": 0, "slot": 0}, {"to": "Zero", "position": 1, "slot": 0}, {"to": "One", "position": 2, "slot": 0}]},
  {"type": "Value Vector", "name": "Expected Position", "blocks": [{"tag": "VEVA", "floats": [1, 0, 0]}]},
  {"type": "DX8 Motion", "name": "Expected", "links": [{"to": "Expected Position", "position": 0, "slot": 0}, {"to": "Zero", "position": 1, "slot": 0}, {"to": "One", "position": 2, "slot": 0}]},
  {"type": "DX8 UserInput", "name": "Key Right", "blocks": [{"tag": "DIIT", "int": 0}, {"tag": "DIIV", "int": KEY}, {"tag": "DITV", "float": 0.5}, {"tag": "DIFV", "float": 0}, {"tag": "DIAC", "flag": CAPTURE}]}
]}], "project": {"file": "arrow.kvn", "startGroup": "arrow.cgr"}}
)";

class PlayerInputTest : public PlayerTest {
 protected:
  // Builds the scene with the ball placed by `place`, the input channel reading key code
  // `key` with always capture `capture`; returns the project file.
  std::string Build(const std::string& name, const std::string& place, int key, bool capture) {
    std::string scene = arrowScene;
    auto replace = [&](const std::string& from, const std::string& to) {
      scene.replace(scene.find(from), from.size(), to);
    };
    replace("\"PLACE\"", "\"" + place + "\"");
    replace("KEY", std::to_string(key));
    replace("CAPTURE", capture ? "true" : "false");
    replace("arrow.kvn", name + ".kvn");
    replace("arrow.cgr\", \"pool", name + ".cgr\", \"pool");
    replace("\"startGroup\": \"arrow.cgr\"", "\"startGroup\": \"" + name + ".cgr\"");
    folder.write(name + ".json", scene);
    const PlayerResult built =
        RunScene({"build", (folder.path() / (name + ".json")).string(), "-o", folder.path().string()});
    EXPECT_EQ(built.exitCode, 0) << built.err;
    return (folder.path() / (name + ".kvn")).string();
  }

  // Runs `frames` frames of the project at 30 frames per second, replaying `input` (a file of
  // the test folder, or none), and returns every frame.
  std::vector<kelvane::test::Image> Play(const std::string& project, const std::string& input,
                                         int frames, const std::string& tag) {
    std::vector<std::string> arguments = {"--frames", std::to_string(frames), "--fixed-fps", "30",
                                          "--size", "96x72", "--write-frames",
                                          (folder.path() / tag).string(), project};
    if (!input.empty()) {
      arguments.insert(arguments.begin(), {"--replay-input", (folder.path() / input).string()});
    }
    const PlayerResult result = Run(arguments, tag);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<kelvane::test::Image> images(frames);
    for (int frame = 0; frame < frames; ++frame) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
      std::string error;
      EXPECT_TRUE(kelvane::test::readPng((folder.path() / tag).string() + name, &images[frame], &error))
          << error;
    }
    return images;
  }
};

// The mean column of the pixels that are not background; -1 for none.
double MeanColumn(const kelvane::test::Image& image) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if ((image.at(x, y) & 0xFFFFFF) != 0) {
        sum += x;
        ++count;
      }
    }
  }
  return count > 0 ? sum / count : -1;
}

bool SameImage(const kelvane::test::Image& a, const kelvane::test::Image& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST_F(PlayerInputTest, AReplayedArrowKeyMovesTheBallByTheExpectedDistance) {
  constexpr int rightArrow = 0x4D | 0x80;  // extended scan code 4D
  const std::string project = Build("arrow", "Ball Place", rightArrow, true);
  const std::string expectedProject = Build("expected", "Expected", rightArrow, true);
  // The right arrow held from frame 2 to frame 4, written as the player records SDL's keys.
  const std::string input = RecordedKeyLine(2, SDL_SCANCODE_RIGHT, true) + RecordedKeyLine(5, SDL_SCANCODE_RIGHT, false);
  ASSERT_EQ(input, "2 WM_KEYDOWN 0x00000027 0x014D0001\n5 WM_KEYUP 0x00000027 0xC14D0001\n");
  folder.write("right.txt", input);

  const std::vector<kelvane::test::Image> frames = Play(project, "right.txt", 7, "arrow");
  const std::vector<kelvane::test::Image> expected = Play(expectedProject, "", 1, "expected");
  ASSERT_EQ(frames.size(), 7u);
  ASSERT_EQ(frames[0].width, 96);
  // At rest the ball is centred; the view is symmetric about its centre column.
  const double rest = MeanColumn(frames[0]);
  EXPECT_NEAR(rest, 47.5, 0.5);
  for (int frame : {1, 5, 6}) EXPECT_TRUE(SameImage(frames[frame], frames[0])) << "frame " << frame;
  for (int frame : {2, 3, 4}) {
    // Exactly where a ball placed at (1, 0, 0) is drawn: to the right of the centre.
    EXPECT_TRUE(SameImage(frames[frame], expected[0])) << "frame " << frame;
    EXPECT_GT(MeanColumn(frames[frame]), rest + 3) << "frame " << frame;
  }
}

TEST_F(PlayerInputTest, WithoutAlwaysCaptureTheValueWaitsWhileTheHeadlessWindowHasNoFocus) {
  constexpr int keyA = 0x1E;
  // A held from frame 1; the focus lost at frame 3 (which releases every key) and back at
  // frame 5; A released at frame 6.
  folder.write("focus.txt", RecordedKeyLine(1, SDL_SCANCODE_A, true) + "3 WM_KILLFOCUS 0 0\n" +
                                "5 WM_SETFOCUS 0 0\n" + RecordedKeyLine(6, SDL_SCANCODE_A, false));
  const std::vector<kelvane::test::Image> capturing = Play(Build("capture", "Ball Place", keyA, true),
                                                           "focus.txt", 7, "capture");
  const std::vector<kelvane::test::Image> focused = Play(Build("focused", "Ball Place", keyA, false),
                                                         "focus.txt", 7, "focused");
  const kelvane::test::Image& rest = capturing[0];
  ASSERT_GT(MeanColumn(rest), 0);
  // Frame by frame: whether the ball is moved, always capturing and reading with focus only.
  const struct {
    bool capturingMoved;
    bool focusedMoved;
  } expected[7] = {{false, false}, {true, true},  {true, true}, {false, true},
                   {false, true},  {false, false}, {false, false}};
  for (int frame = 0; frame < 7; ++frame) {
    EXPECT_EQ(!SameImage(capturing[frame], rest), expected[frame].capturingMoved) << "frame " << frame;
    EXPECT_EQ(!SameImage(focused[frame], rest), expected[frame].focusedMoved) << "frame " << frame;
    EXPECT_TRUE(SameImage(focused[0], rest));
  }
}

}  // namespace

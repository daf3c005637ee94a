// The ball's place after the replayed walk, read from the player's own engine session in
// this process: the value of the "Player Position" channel of the player group, compared
// with the place worked out from the walk script and the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine_session.h"
#include "graph/zyl_channel_group.h"
#include "hux_vector_channel.h"
#include "platform/time.h"
#include "player_window.h"
#include "runtime/engine_interface.h"
#include "support/temp_folder.h"

namespace {

class DemoPositionTest : public testing::Test {
 protected:
  DemoPositionTest() {
    setenv("KELVANE_REGISTRY", (folder.path() / "registry").c_str(), 1);
    // An installation of the test's own over the staged libraries, as the player tests use.
    install = folder.path() / "install";
    std::filesystem::create_directories(install / "3rd");
    std::filesystem::create_directory_symlink(KELVANE_STAGE_DIR "/channels", install / "channels");
    std::filesystem::create_symlink(KELVANE_STAGE_DIR "/libCorelith.so", install / "libCorelith.so");
  }
  ~DemoPositionTest() override { unsetenv("KELVANE_REGISTRY"); }

  TempFolder folder;
  std::filesystem::path install;
};

// The value of the vector channel `name` of the group of pool `pool`.
std::optional<D3DXVECTOR3> VectorOf(EngineInterface* engine, const char* pool, const char* name) {
  for (int i = 0; i < engine->GetChannelGroupCount(); ++i) {
    Zyl_ChannelGroup* group = engine->GetChannelGroup(i);
    if (group == nullptr || group->GetPoolName() == nullptr || std::string(group->GetPoolName()) != pool) {
      continue;
    }
    if (auto* vector = dynamic_cast<Hux_VectorChannel*>(group->GetChannel(name))) {
      return vector->GetVector();
    }
  }
  return std::nullopt;
}

TEST_F(DemoPositionTest, ReplayedWalkEndsAtTheExpectedPlace) {
  std::string error;
  std::ifstream script(KELVANE_SOURCE_DIR "/examples/demo/walk.input");
  std::string text((std::istreambuf_iterator<char>(script)), {});
  auto messages = ParseInputScript(text, &error);
  ASSERT_TRUE(messages) << error;
  InputReplay replay(std::move(*messages));

  // As the player runs it: headless, 30 frames per second on the fixed-step clock.
  std::string note;
  PlayerWindow window = OpenPlayerWindow(true, 640, 480, &note);
  ASSERT_NE(window.headless, nullptr) << note;
  platform::useFixedStepClock(30);
  EngineSession session;
  ASSERT_TRUE(session.Start(install.string(), window.window.get(), &error)) << error;
  ASSERT_EQ(session.LoadProject(KELVANE_STAGE_DIR "/examples/demo/demo.kvn"), 0);
  for (int frame = 0; frame < 240; ++frame) {
    for (const RecordedMessage& message : replay.TakeFrame(frame)) {
      FollowFocusMessage(*window.headless, message);
      session.Deliver(message);
    }
    session.Frame();
    platform::advanceClockStep();
  }
  // The session's engine is the one engine of this process: the exported global names it.
  ASSERT_NE(globalEngine, nullptr);
  const std::optional<D3DXVECTOR3> place = VectorOf(globalEngine, "Player", "Player Position");
  ASSERT_TRUE(place);

  // Where the walk must end. The ball is an ellipsoid of radii (0.5, 0.75, 0.5) starting at
  // (0, 0.75, -5) on the ground (top y = 0). Each frame it is moved by (0.1 while right is
  // held, -0.06 of gravity, 0.1 while up is held) and stops where it touches a surface, its
  // centre one radius from it.
  // - x: right is held from frame 10: 0.1 a frame until it touches the right wall (inner
  //   face x = 3.0) in frame 34, so x = 3.0 - 0.5 = 2.5 from then on.
  // - y: it ends resting on the upper floor (top y = 2.0): y = 2.0 + 0.75 = 2.75.
  //   Contacts are exact in the sweep, so x and y are off only by the rounding of ~200
  //   single-precision steps (about 1e-5): 1e-3 is ample.
  // - z: up is held in frames 50 to 184. Against the wall on flat ground each frame moves
  //   0.1 (the crease of wall and ground keeps the motion's z part): -5 at frame 49, -0.2 at
  //   97. In frame 98 it meets the ramp (slope 1/3, top from z = -0.063 to 5.937) after
  //   0.0819 and slides the rest of the frame along it: about -0.03. Up the ramp along the
  //   wall, the slide follows the crease of wall and ramp: in unit space (x / 0.5, y / 0.75,
  //   z / 0.5) the crease runs along d = (0, 2/9, 1) / 1.02439 (the ramp's slope 1/3 scaled by
  //   0.5 / 0.75), and the frame's motion (0.2, -0.08, 0.2) keeps its part along d:
  //   (m . d) = 0.177880, whose z part 0.177880 / 1.02439 = 0.173647 is 0.086823 in z. Its
  //   centre is at z = 5.8283 when its contact point reaches the ramp's top edge, after
  //   5.8511 / 0.086823 = 67.39 of those frames; the remaining 18.61 frames move it 0.1 each
  //   on the flat: z = 7.689.
  //   The model leaves out the frames in which the ball crosses the diagonal between the
  //   ramp's two triangles, the ramp's top edge and the upper floor's front edge; meeting a
  //   surface in the middle of a frame, the sweep advances to it and then slides the rest,
  //   which can carry it a little farther: the check allows up to four frames' motion (0.4)
  //   above the model, and as little as the ramp's rate for all 86 frames after frame 98.
  EXPECT_NEAR(place->x, 2.5f, 1e-3f);
  EXPECT_NEAR(place->y, 2.75f, 1e-3f);
  const float modelZ = 5.8283f + 18.61f * 0.1f;
  EXPECT_GE(place->z, -0.0313f + 86 * 0.086823f) << "model " << modelZ;
  EXPECT_LE(place->z, modelZ + 4 * 0.1f) << "model " << modelZ;
}

}  // namespace

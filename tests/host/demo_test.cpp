// The demo project end to end in the staged player: the replayed walk (into the right wall,
// along it, up the ramp onto the upper floor, the mouse resting on the ball) gives the
// golden frame, the same frames on every run and an error log without errors; the
// windowed player shows it on a virtual display.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "demo_fixture.h"
#include "golden.h"

namespace {

uint32_t Rgb(const kelvane::test::Image& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x] & 0x00FFFFFF;
}

TEST_F(DemoTest, ReplayedWalkGivesTheGoldenFrameTheSameTwiceAndNoErrors) {
  const std::filesystem::path first = folder.path() / "first";
  const std::filesystem::path second = folder.path() / "second";
  const PlayerResult a = Walk(first.string(), (folder.path() / "a.png").string(), "a");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const PlayerResult b = Walk(second.string(), (folder.path() / "b.png").string(), "b");
  ASSERT_EQ(b.exitCode, 0) << b.err;

  // The same run twice: every frame the same bytes.
  for (int frame = 0; frame < 240; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    ASSERT_EQ(folder.read("first/" + std::string(name)), folder.read("second/" + std::string(name)))
        << name;
  }

  kelvane::test::Image image;
  std::string error;
  ASSERT_TRUE(kelvane::test::readPng((folder.path() / "a.png").string(), &image, &error)) << error;
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  // Checks of our own: above the back wall nothing is drawn, so the clear colour (black)
  // stays; the ball under the mouse (367, 255) is orange, lit: red over green over blue;
  // the text lines are drawn at full glyph alpha in (1, 1, 0.6): 0xFFFF99 somewhere in the
  // first line's box, and the pick line names the ball, so its box is wider than "nothing"
  // would make it.
  bool checks = Rgb(image, 600, 80) == 0 && Rgb(image, 320, 100) == 0;
  const uint32_t ball = Rgb(image, 367, 255);
  const int red = (ball >> 16) & 0xFF, green = (ball >> 8) & 0xFF, blue = ball & 0xFF;
  checks = checks && red > green && green > blue && red > 120;
  auto lineEnd = [&](int top, int bottom) {
    int last = -1;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (Rgb(image, x, y) == 0xFFFF99) last = std::max(last, x);
      }
    }
    return last;
  };
  const int framesEnd = lineEnd(6, 22), pickEnd = lineEnd(24, 40);
  checks = checks && framesEnd > 100 && pickEnd > 180;
  EXPECT_TRUE(checks) << "ball " << std::hex << ball << std::dec << " line ends " << framesEnd
                      << ", " << pickEnd;
  kelvane::test::Tolerance tolerance;
  tolerance.maxPixelsOver = 40;
  EXPECT_TRUE(kelvane::test::matchesGolden("demo_walk", image, tolerance, checks));

  // The engine's messages: the start-up notes and the library count at shutdown, no error.
  const std::string log = ErrorLog();
  EXPECT_NE(log.find("Libraries loaded"), std::string::npos) << log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Libraries loaded") != std::string::npos) continue;
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;
  }
}

TEST_F(DemoTest, WindowedPlayerShowsTheDemoUnderAVirtualDisplay) {
  if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string shot = (folder.path() / "window.png").string();
  const PlayerResult result = Wait(SpawnProgram(
      {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", KELVANE_STAGE_DIR "/kelvane-player",
       "--install-dir", install.string(), "--frames", "20", "--fixed-fps", "30", "--screenshot", shot,
       demoFolder + "/demo.kvn"},
      "xvfb"), "xvfb");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.find("headless"), std::string::npos) << result.err;
  kelvane::test::Image image;
  std::string error;
  ASSERT_TRUE(kelvane::test::readPng(shot, &image, &error)) << error;
  ASSERT_EQ(image.width, 640);
  // The demo, not an empty frame: the ground (grey stone) fills the lower middle.
  const uint32_t ground = Rgb(image, 320, 440);
  EXPECT_NE(ground, 0u);
}

}  // namespace

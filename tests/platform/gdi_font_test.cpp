// The font layer: sizes as the font mapper gives them, face lookup by name, extents and
// white-on-black drawing, on the pinned Liberation Sans file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gdi/font.h"

namespace {

const std::string liberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::unique_ptr<gdi::Font> Pinned(int height) {
  gdi::FontRequest request;
  request.faceName = "Arial";
  request.height = height;
  return gdi::OpenFontFile(liberationSans, request);
}

TEST(GdiMulDiv, RoundsHalfAwayFromZeroAndRefusesZero) {
  struct Case { int a, b, c, expected; };
  for (const Case& k : {Case{8, 96, 72, 11}, Case{20, 96, 72, 27}, Case{21, 96, 72, 28},
                        Case{-8, 96, 72, -11}, Case{3, 1, 2, 2}, Case{-3, 1, 2, -2},
                        Case{5, 7, 0, -1}, Case{1 << 30, 1 << 30, 1, -1}}) {
    EXPECT_EQ(gdi::MulDiv(k.a, k.b, k.c), k.expected) << k.a << " " << k.b << " " << k.c;
  }
}

// Liberation Sans: 2048 units per em, OS/2 winAscent 1854, winDescent 434.
TEST(GdiFont, CellHeightComesFromTheWinMetrics) {
  struct Case { int height, ascent, descent; };
  // em 11: 9.96 and 2.33; em 27: 24.44 and 5.72; cell 30 is em 26.85: 24.3 and 5.69.
  for (const Case& k : {Case{-11, 10, 2}, Case{-27, 24, 6}, Case{30, 24, 6}}) {
    auto font = Pinned(k.height);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Ascent(), k.ascent) << k.height;
    EXPECT_EQ(font->Descent(), k.descent) << k.height;
    EXPECT_EQ(font->TextExtent("A").cy, k.ascent + k.descent) << k.height;
  }
}

TEST(GdiFont, ExtentsAddTheAdvances) {
  auto font = Pinned(-27);
  ASSERT_NE(font, nullptr);
  const int a = font->TextExtent("A").cx, b = font->TextExtent("B").cx;
  // Unhinted advances at em 27: "A" 1366 units = 18.0 px, "B" 1366 = 18.0, space 569 = 7.5.
  EXPECT_NEAR(a, 18, 1);
  EXPECT_NEAR(b, 18, 1);
  EXPECT_NEAR(font->TextExtent(" ").cx, 7.5, 1);
  EXPECT_EQ(font->TextExtent("AB").cx, a + b);
  EXPECT_EQ(font->TextExtent("").cx, 0);
  EXPECT_GT(font->TextExtent("W").cx, font->TextExtent("i").cx);
}

TEST(GdiFont, UnreadableFileGivesNoFont) {
  gdi::FontRequest request;
  request.height = -11;
  EXPECT_EQ(gdi::OpenFontFile("/nonexistent/font.ttf", request), nullptr);
  EXPECT_EQ(gdi::OpenFontFile(KELVANE_TEST_SOURCE_DIR "/CMakeLists.txt", request), nullptr);
}

TEST(GdiFont, DrawsWhiteGlyphsOverABlackCell) {
  auto font = Pinned(-27);
  ASSERT_NE(font, nullptr);
  gdi::Bitmap bitmap(64, 40);
  std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0x00123456u);
  font->DrawOpaque(bitmap, 2, 3, "I");
  const int cx = font->TextExtent("I").cx, cy = font->TextExtent("I").cy;
  int white = 0, grey = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const uint32_t pixel = bitmap.At(x, y);
      const bool inCell = x >= 2 && x < 2 + cx && y >= 3 && y < 3 + cy;
      if (!inCell) {
        EXPECT_EQ(pixel, 0x00123456u) << x << "," << y;
        continue;
      }
      // Grey levels only: the same value in red, green and blue, alpha byte zero.
      const uint32_t level = pixel & 0xFF;
      EXPECT_EQ(pixel, level * 0x010101u) << x << "," << y;
      white += level == 0xFF;
      grey += level > 0 && level < 0xFF;
    }
  }
  // The stem of "I" is a column about 2.5 px wide from the cap height (1409 units, 18.6 px
  // above the baseline at 24) down to the baseline.
  EXPECT_GE(white, 2 * 17);
  EXPECT_LE(white + grey, 4 * 21);
  // Top of the cell (above the cap height) and the descent below the baseline stay black.
  for (int x = 2; x < 2 + cx; ++x) {
    EXPECT_EQ(bitmap.At(x, 3), 0u);
    EXPECT_EQ(bitmap.At(x, 3 + cy - 1), 0u);
  }
}

TEST(GdiFont, DrawingIsClippedToTheBitmap) {
  auto font = Pinned(-27);
  ASSERT_NE(font, nullptr);
  gdi::Bitmap bitmap(10, 10);
  for (auto [x, y] : {std::pair{-20, -20}, std::pair{5, 5}, std::pair{-5, 8}, std::pair{9, -15},
                      std::pair{1000, 1000}}) {
    font->DrawOpaque(bitmap, x, y, "WWW");
  }
  gdi::Bitmap empty(0, 0);
  font->DrawOpaque(empty, 0, 0, "A");
  EXPECT_EQ(bitmap.pixels.size(), 100u);
}

TEST(GdiFontLookup, NamesResolveThroughFontconfig) {
  struct Case { const char* name; gdi::FaceMatch match; const char* family; };
  for (const Case& k : {Case{"Arial", gdi::FaceMatch::substituted, "Liberation Sans"},
                        Case{"liberation sans", gdi::FaceMatch::named, "Liberation Sans"},
                        Case{"No Such Face Kelvane", gdi::FaceMatch::fallback, nullptr}}) {
    gdi::FontRequest request;
    request.faceName = k.name;
    request.height = -11;
    auto font = gdi::CreateFont(request);
    ASSERT_NE(font, nullptr) << k.name;
    EXPECT_EQ(font->Match(), k.match) << k.name << " -> " << font->ResolvedFace();
    if (k.family != nullptr) {
      EXPECT_EQ(font->ResolvedFace().rfind(k.family, 0), 0u) << font->ResolvedFace();
    }
    EXPECT_FALSE(font->FilePath().empty());
  }
}

TEST(GdiFontLookup, ArialHasTheMetricsOfThePinnedFile) {
  gdi::FontRequest request;
  request.faceName = "Arial";
  request.height = -11;
  auto looked = gdi::CreateFont(request);
  auto pinned = Pinned(-11);
  ASSERT_NE(looked, nullptr);
  ASSERT_NE(pinned, nullptr);
  const std::string sample = "The quick brown fox 0123456789";
  EXPECT_EQ(looked->TextExtent(sample).cx, pinned->TextExtent(sample).cx);
  EXPECT_EQ(looked->TextExtent(sample).cy, pinned->TextExtent(sample).cy);
}

}  // namespace

// Text over a two-coloured background through the staged channel, "Arial" being the pinned
// Liberation Sans file: every pixel of every glyph cell is checked by hand against the glyph
// texture's alpha blended over the background, then the frame is compared with its golden image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "hux_dx8_text_out_channel.h"
#include "staged_engine.h"
#include "texture_font.h"

namespace {

class TextOutputGoldenTest : public StagedEngineTest {
 protected:
  TextOutputGoldenTest() : StagedEngineTest(96, 40) {}
};

TEST_F(TextOutputGoldenTest, TextOverTwoBackgrounds) {
  auto* text = Make<Hux_DX8_TextOutChannel>(textOutGuid);
  ASSERT_NE(text, nullptr);
  text->SetFontSize(14);
  const D3DCOLOR left = 0xFF204080, right = 0xFF808080, colour = 0xFFFFFF00;
  const char* words = "AIR 42";
  const float x0 = 6, y0 = 9;
  const auto image = DrawFrame(
      [&] {
        const D3DRECT half{48, 0, 96, 40};
        device->GetDirect3dDevice()->Clear(1, &half, D3DCLEAR_TARGET, right, 1.0f, 0);
        text->DrawTextA(x0, y0, colour, const_cast<char*>(words), 0);
      },
      left);
  TextureFont* font = text->GetTextureFont();
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->ResolvedFace().find("/liberation2/LiberationSans-Regular.ttf"), std::string::npos)
      << font->ResolvedFace();

  D3DLOCKED_RECT locked{};
  ASSERT_EQ(font->Texture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), 0);
  auto alphaAt = [&](int u, int v) {
    uint16_t texel;
    std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + v * locked.Pitch + 2 * u, 2);
    return (texel >> 12) * 17;  // 4-bit alpha expanded to 8 bits
  };
  // src × a + dst × (1 − a) per channel; alpha test passes every a ≥ 8, i.e. every texel > 0.
  auto blend = [](D3DCOLOR src, D3DCOLOR dst, int a, int shift) {
    const int s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    return a == 0 ? d : (s * a + d * (255 - a) + 127) / 255;
  };
  int checked = 0, failures = 0;
  int sx = static_cast<int>(x0);
  for (const char* p = words; *p; ++p) {
    const TextureFont::Glyph& g = font->GlyphOf(*p);
    const int u0 = static_cast<int>(std::lround(g.left * 256)), v0 = static_cast<int>(std::lround(g.top * 256));
    const int w = static_cast<int>(std::lround((g.right - g.left) * 256));
    const int h = static_cast<int>(std::lround((g.bottom - g.top) * 256));
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const int x = sx + i, y = static_cast<int>(y0) + j;
        const D3DCOLOR background = x < 48 ? left : right;
        const uint32_t pixel = image.at(x, y);
        for (int shift : {16, 8, 0}) {
          const int want = blend(colour, background, alphaAt(u0 + i, v0 + j), shift);
          const int got = static_cast<int>((pixel >> shift) & 0xFF);
          failures += std::abs(want - got) > 2;
        }
        ++checked;
      }
    }
    sx += w;
  }
  font->Texture()->UnlockRect(0);
  EXPECT_GT(checked, 300);
  EXPECT_EQ(failures, 0);
  // Outside the text line: the backgrounds untouched.
  EXPECT_EQ(image.at(2, 2) & 0xFFFFFF, left & 0xFFFFFF);
  EXPECT_EQ(image.at(90, 36) & 0xFFFFFF, right & 0xFFFFFF);

  kelvane::test::Tolerance tolerance;
  tolerance.level = 2;
  EXPECT_TRUE(kelvane::test::matchesGolden("text_over_backgrounds", image, tolerance, failures == 0));
}

}  // namespace

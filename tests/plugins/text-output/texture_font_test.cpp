// TextureFont on the software device: glyph texture sizes, layout against the pinned face,
// the A4R4G4B4 fill, the buffer-sized draw calls, line feeds and skipped characters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "counting_device.h"
#include "gdi/font.h"
#include "staged_engine.h"
#include "texture_font.h"

namespace {

// This is the file the "Arial" request is expected to resolve to. Metrics and glyph pixels are
// recomputed from it independently of TextureFont.
const std::string liberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

class TextureFontTest : public StagedEngineTest {
 protected:
  // CreateGlyphTexture fills the glyph texture and CreateDrawObjects prepares what RenderText
  // uses, in that order. Passing a device routes both through it, for example a CountingDevice.
  std::unique_ptr<TextureFont> Built(int points, IDirect3DDevice8* d3d = nullptr) {
    auto font = std::make_unique<TextureFont>("Arial", points, 0);
    EXPECT_EQ(font->CreateGlyphTexture(d3d ? d3d : device->GetDirect3dDevice()), 0);
    EXPECT_EQ(font->CreateDrawObjects(), 0);
    return font;
  }

  // The draws of `text` through RenderText inside a scene.
  std::vector<CountingDevice::Draw> DrawsOf(const std::string& text) {
    // The counting device wraps the engine's device and records each draw's triangle count and
    // vertices.
    CountingDevice counting(device->GetDirect3dDevice());
    auto font = Built(8, &counting);
    // Draws made while building the font are discarded, so the result holds only RenderText's
    // draws.
    counting.draws.clear();
    counting.BeginScene();
    EXPECT_EQ(font->RenderText(3, 4, 0xFFFFFFFF, text.c_str(), 0), 0);
    counting.EndScene();
    // The font is released while the counting device still exists, so its objects are freed
    // through a live device.
    font.reset();
    return counting.draws;
  }
};

TEST_F(TextureFontTest, TextureSideFollowsThePointSize) {
  struct Case { int points; DWORD side; };
  // The texture side follows bands of point size: up to 20 points gives 256 texels, 21–40 gives
  // 512, and 41 gives 1024.
  for (const Case& k : {Case{8, 256}, Case{20, 256}, Case{21, 512}, Case{40, 512}, Case{41, 1024}}) {
    auto font = Built(k.points);
    EXPECT_EQ(font->TextureWidth(), k.side) << k.points;
    EXPECT_EQ(font->TextureHeight(), k.side) << k.points;
    EXPECT_EQ(font->TextureScale(), 1.0f);
    D3DSURFACE_DESC desc{};
    ASSERT_NE(font->Texture(), nullptr);
    font->Texture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(desc.Width, k.side);
  }
}

// "Arial" resolves to Liberation Sans; the layout is the pinned file's extents, packed left to
// right with one pixel between cells, wrapping when a cell and its gap would not fit.
TEST_F(TextureFontTest, GlyphLayoutMatchesThePinnedFace) {
  for (int points : {8, 20, 30}) {
    auto font = Built(points);
    EXPECT_NE(font->ResolvedFace().find("LiberationSans-Regular"), std::string::npos)
        << font->ResolvedFace();
    gdi::FontRequest request;
    // A negative height asks for that many pixels of character height, at 96 dpi: 8 pt gives
    // MulDiv(8, 96, 72) = 11, 20 pt gives 27 and 30 pt gives 40.
    request.height = -gdi::MulDiv(points, 96, 72);
    auto pinned = gdi::OpenFontFile(liberationSans, request);
    ASSERT_NE(pinned, nullptr);
    const int side = static_cast<int>(font->TextureWidth());
    int x = 0, y = 0;
    for (int code = 32; code <= 126; ++code) {
      const char c = static_cast<char>(code);
      const gdi::Extent e = pinned->TextExtent(std::string_view(&c, 1));
      // A cell wraps when it plus its one-pixel gap would pass the side. The next row starts one
      // pixel below the current cell's height.
      if (x + e.cx + 1 > side) {
        x = 0;
        y += e.cy + 1;
      }
      const TextureFont::Glyph& g = font->GlyphOf(code);
      EXPECT_FLOAT_EQ(g.left * side, x) << points << " " << c;
      EXPECT_FLOAT_EQ(g.top * side, y) << points << " " << c;
      EXPECT_FLOAT_EQ(g.right * side, x + e.cx) << points << " " << c;
      EXPECT_FLOAT_EQ(g.bottom * side, y + e.cy) << points << " " << c;
      x += e.cx + 1;
    }
    // Code 127 has no cell: its left and right coincide, so it is drawn with zero width.
    const TextureFont::Glyph& empty = font->GlyphOf(127);
    EXPECT_EQ(empty.right - empty.left, 0.0f);
  }
}

// Each texel is white with the 4-bit alpha of the drawn glyph pixel (its blue byte's top half).
TEST_F(TextureFontTest, TextureHoldsTheGlyphCoverageAsFourBitAlpha) {
  auto font = Built(20);
  gdi::FontRequest request;
  // 27 pixels is the height a 20-point request maps to (20 × 96 / 72 = 26.67, rounded up),
  // matching Built(20).
  request.height = -27;
  auto pinned = gdi::OpenFontFile(liberationSans, request);
  gdi::Bitmap expected(256, 256);
  for (int code = 32; code <= 126; ++code) {
    const TextureFont::Glyph& g = font->GlyphOf(code);
    const char c = static_cast<char>(code);
    pinned->DrawOpaque(expected, static_cast<int>(std::lround(g.left * 256)),
                       static_cast<int>(std::lround(g.top * 256)), std::string_view(&c, 1));
  }
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(font->Texture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), 0);
  int opaque = 0, partial = 0, mismatches = 0;
  for (int y = 0; y < 256; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                        y * locked.Pitch);
    for (int x = 0; x < 256; ++x) {
      // The pinned face draws its coverage into each pixel's blue byte; bits 4 to 7 give the
      // expected 4-bit alpha.
      const uint32_t a = (expected.At(x, y) >> 4) & 0xF;
      // A covered texel is white with that alpha in its top nibble, so alpha 15 is 0xFFFF and
      // alpha 8 is 0x8FFF. An uncovered texel is 0 in every channel.
      const uint16_t want = a > 0 ? static_cast<uint16_t>(a << 12 | 0x0FFF) : 0;
      mismatches += row[x] != want;
      opaque += row[x] == 0xFFFF;
      partial += a > 0 && a < 15;
    }
  }
  font->Texture()->UnlockRect(0);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(opaque, 500);   // solid stems
  EXPECT_GT(partial, 200);  // antialiased edges
}

TEST_F(TextureFontTest, FiftyCharactersFillOneDraw) {
  struct Case { size_t length; std::vector<UINT> triangles; };
  // Each character is two triangles and one draw holds at most 100 triangles, i.e. 50 characters:
  // 51 characters give 100 + 2, and 1000 give 20 full draws. Empty text makes no draw.
  for (const Case& k : {Case{0, {}}, Case{1, {2}}, Case{49, {98}}, Case{50, {100}},
                        Case{51, {100, 2}}, Case{100, {100, 100}},
                        Case{1000, std::vector<UINT>(20, 100)}}) {
    const auto draws = DrawsOf(std::string(k.length, 'x'));
    std::vector<UINT> triangles;
    for (const auto& d : draws) triangles.push_back(d.triangles);
    EXPECT_EQ(triangles, k.triangles) << k.length;
  }
}

TEST_F(TextureFontTest, QuadsSitOnHalfPixelCornersWithTheirGlyph) {
  const auto draws = DrawsOf("A");
  ASSERT_EQ(draws.size(), 1u);
  // A second font of the same size is built only to read the glyph. The one used by DrawsOf is
  // already gone, and the layout is the same for both.
  auto font = Built(8);
  const TextureFont::Glyph& g = font->GlyphOf('A');
  const float w = (g.right - g.left) * 256, h = (g.bottom - g.top) * 256;
  const auto& v = draws[0].vertices;
  ASSERT_EQ(v.size(), 6u);
  // Text drawn at (3, 4) has its corners half a pixel up and left, at (2.5, 3.5), so texel centres
  // fall on pixel centres. The order is bottom-left, top-left, bottom-right, then top-right,
  // bottom-right, top-left.
  const float xs[] = {2.5f, 2.5f, 2.5f + w, 2.5f + w, 2.5f + w, 2.5f};
  const float ys[] = {3.5f + h, 3.5f, 3.5f + h, 3.5f, 3.5f + h, 3.5f};
  const float us[] = {g.left, g.left, g.right, g.right, g.right, g.left};
  const float vs[] = {g.bottom, g.top, g.bottom, g.top, g.bottom, g.top};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
    EXPECT_FLOAT_EQ(v[i].u, us[i]) << i;
    EXPECT_FLOAT_EQ(v[i].v, vs[i]) << i;
    EXPECT_FLOAT_EQ(v[i].z, 0.9f);
    EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
}

TEST_F(TextureFontTest, LineFeedReturnsUnderTheFirstCharacter) {
  const auto draws = DrawsOf("AB\nC");
  ASSERT_EQ(draws.size(), 1u);
  const auto& v = draws[0].vertices;
  // 18 vertices are three quads of 6 each: the line feed itself draws nothing.
  ASSERT_EQ(v.size(), 18u);
  auto font = Built(8);
  const TextureFont::Glyph& space = font->GlyphOf(' ');
  // One line's advance is the height of the space cell in pixels.
  const float line = (space.bottom - space.top) * 256;
  // Vertex 13 is the top-left corner of the third quad, 'C'; vertex 1 is that of 'A'.
  EXPECT_FLOAT_EQ(v[13].x, v[1].x);  // top left of C, top left of A
  EXPECT_FLOAT_EQ(v[13].y, v[1].y + line);
}

TEST_F(TextureFontTest, ControlHighAndDeleteBytesTakeNoSpace) {
  const auto plain = DrawsOf("AB");
  // Each string is split after a hex escape so the escape does not swallow the following "B".
  // Every listed byte must be skipped without moving the pen, giving the same x positions as "AB".
  for (const std::string& text : {std::string("A\x01\x1f" "B"), std::string("A\x80\xff" "B"),
                                  std::string("A\x7f" "B"), std::string("\tA\rB\x1b")}) {
    const auto draws = DrawsOf(text);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), plain[0].vertices.size());
    for (size_t i = 0; i < plain[0].vertices.size(); ++i) {
      EXPECT_EQ(draws[0].vertices[i].x, plain[0].vertices[i].x) << i;
    }
  }
}

TEST_F(TextureFontTest, DrawingRestoresTheCallersStates) {
  CountingDevice counting(device->GetDirect3dDevice());
  auto font = Built(8, &counting);
  // Building records two state blocks, and destroying the font deletes the same two.
  EXPECT_EQ(counting.blocksRecorded, 2);
  counting.SetRenderState(D3DRS_ZENABLE, TRUE);
  counting.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  counting.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  // Empty text is included, so the caller's Z, alpha-blend and magnification-filter states must
  // come back even when nothing is drawn.
  for (const char* text : {"", "Hello", "x\ny"}) {
    EXPECT_EQ(font->RenderText(0, 0, 0xFF000000, text, 4), 0);
    DWORD z = 0, blend = 1, filter = 0;
    counting.GetRenderState(D3DRS_ZENABLE, &z);
    counting.GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    counting.GetTextureStageState(0, D3DTSS_MAGFILTER, &filter);
    EXPECT_EQ(z, 1u) << text;
    EXPECT_EQ(blend, 0u) << text;
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR)) << text;
  }
  // A null string is rejected with E_FAIL rather than drawn as empty.
  EXPECT_EQ(font->RenderText(0, 0, 0, nullptr, 0), E_FAIL);
  font.reset();
  EXPECT_EQ(counting.blocksDeleted, 2);
}

TEST_F(TextureFontTest, ScaledTextMakesEachLineAFractionOfTheViewport) {
  CountingDevice counting(device->GetDirect3dDevice());
  auto font = Built(8, &counting);
  counting.draws.clear();
  // The third argument, 4, makes each line a quarter of the viewport's height. Glyphs are scaled
  // by that height over the space cell's native height.
  EXPECT_EQ(font->RenderScaledText(0, 0, 4, 0xFFFFFFFF, "A\nA", 4), 0);
  ASSERT_EQ(counting.draws.size(), 1u);
  const auto& v = counting.draws[0].vertices;
  D3DVIEWPORT8 viewport{};
  counting.GetViewport(&viewport);
  const TextureFont::Glyph& a = font->GlyphOf('A');
  const TextureFont::Glyph& space = font->GlyphOf(' ');
  const float lineHeight = viewport.Height / 4.0f;
  const float k = lineHeight / ((space.bottom - space.top) * 256);
  EXPECT_FLOAT_EQ(v[0].y - v[1].y, k * (a.bottom - a.top) * 256);  // glyph height
  // Vertex 7 is the top-left of the second 'A', so it sits exactly one scaled line below vertex 1,
  // the top-left of the first.
  EXPECT_FLOAT_EQ(v[7].y - v[1].y, lineHeight);
  // Scaled text is drawn at depth 0, where RenderText uses 0.9.
  EXPECT_EQ(v[0].z, 0.0f);
}

}  // namespace

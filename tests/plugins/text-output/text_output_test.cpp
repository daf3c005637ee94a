// The staged text output channel: type record, evaluation from its children, pixels of
// drawn text, batching, rebuilding after a reset or a font change, and its record.
#include <gtest/gtest.h>

#include <string>

#include "hux_dx8_text_out_channel.h"
#include "hux_text_channel.h"
#include "hux_vector_channel.h"
#include "sdk/value_child.h"
#include "staged_engine.h"
#include "texture_font.h"

namespace {

class TextOutputTest : public StagedEngineTest {
 protected:
  TextOutputTest() : StagedEngineTest(64, 48) {}

  void SetUp() override {
    StagedEngineTest::SetUp();
    text = Make<Hux_DX8_TextOutChannel>(textOutGuid);
    ASSERT_NE(text, nullptr);
  }

  // The child at `position`, made and linked when the engine did not create one.
  template <class Channel>
  Channel* Child(int position, const GUID& type) {
    // dynamic_cast yields null both when no child sits at `position` and when the child there is
    // of another channel type; either way a fresh channel is made.
    if (auto* child = dynamic_cast<Channel*>(text->GetChildFromLinkPosition(position, 0))) return child;
    auto* made = Make<Channel>(type);
    EXPECT_NE(made, nullptr);
    // The made child is linked at the same `position` that GetChildFromLinkPosition reads, so a
    // later call to Child finds it and makes no second one.
    text->SetChild(made, 0, position);
    return made;
  }

  // The 4-bit alpha of the glyph texel at (u, v) in texels.
  int TexelAlpha(int u, int v) {
    // The texture is locked and unlocked once per texel. This is fine for a single glyph cell, but
    // each call locks the whole texture again.
    IDirect3DTexture8* texture = text->GetTextureFont()->Texture();
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), 0);
    uint16_t texel = 0;
    // Each texel is two bytes (the texture is A4R4G4B4), so texel u of row v starts at v × Pitch +
    // 2u. Pitch can be wider than 2 × width.
    std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + v * locked.Pitch + 2 * u, 2);
    texture->UnlockRect(0);
    // The top nibble of the 16-bit texel is its alpha, 0 to 15.
    return texel >> 12;
  }

  // White text over black: every pixel of the glyph's cell at (x, y) is the texel's alpha
  // expanded to 8 bits (a × 17), since point sampling maps pixel (x + i, y + j) to texel
  // (left + i, top + j); pixels around the cell stay black.
  void ExpectGlyphAt(const kelvane::test::Image& image, char c, int x, int y, uint32_t rgbMask) {
    const TextureFont::Glyph& g = text->GetTextureFont()->GlyphOf(c);
    // Glyph edges are normalised texture coordinates. Multiplying by 256 assumes a 256-texel
    // texture, which holds for sizes up to 20 points. lround absorbs float error, so a left of
    // 0.1171875 gives texel 30 exactly.
    const int left = static_cast<int>(std::lround(g.left * 256)), top = static_cast<int>(std::lround(g.top * 256));
    const int w = static_cast<int>(std::lround((g.right - g.left) * 256));
    const int h = static_cast<int>(std::lround((g.bottom - g.top) * 256));
    int lit = 0;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        // Multiplying by 17 maps 0..15 onto 0..255: alpha 15 gives 255 and alpha 8 gives 136.
        const uint32_t expected = static_cast<uint32_t>(TexelAlpha(left + i, top + j) * 17);
        const uint32_t pixel = image.at(x + i, y + j);
        // A channel whose byte in rgbMask is zero must stay dark whatever the coverage. Only red
        // and blue are checked; green is left to the callers.
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), (rgbMask >> 16) & 0xFF ? expected : 0, 1)
            << c << " " << i << "," << j;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), (rgbMask & 0xFF) ? expected : 0, 1)
            << c << " " << i << "," << j;
        // Counting fully covered texels guards against a blank cell passing trivially. With every
        // texel at 0, every pixel would match a black frame.
        lit += expected == 255;
      }
    }
    EXPECT_GT(lit, 5) << c;
    // The row just above the cell, one pixel wider on each side, must be untouched. This catches
    // text drawn one pixel too high or too wide.
    for (int i = -1; i <= w; ++i) EXPECT_EQ(image.at(x + i, y - 1) & 0xFFFFFF, 0u) << c;
  }

  Hux_DX8_TextOutChannel* text = nullptr;
};

// A new channel is named "DX8 Textout", is its own base type, and starts with the face "Arial" at
// size 8; no texture font exists until the first draw builds one.
TEST_F(TextOutputTest, TypeRecordAndDefaults) {
  const ChannelType type = text->GetChannelType();
  EXPECT_STREQ(type.name, "DX8 Textout");
  EXPECT_TRUE(IsEqualGuid(type.guid, textOutGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, textOutGuid));
  EXPECT_STREQ(text->GetFontName(), "Arial");
  EXPECT_EQ(text->GetFontSize(), 8);
  EXPECT_EQ(text->GetTextureFont(), nullptr);
}

TEST_F(TextOutputTest, DrawnTextHasTheGlyphTexelsAtItsPixels) {
  // White text at (10, 12) over an opaque black clear, so each pixel's red and blue bytes should
  // equal the glyph texel's alpha times 17.
  const auto image = DrawFrame([&] { text->DrawTextA(10, 12, 0xFFFFFFFF, const_cast<char*>("IH"), 0); }, 0xFF000000);
  ASSERT_NE(text->GetTextureFont(), nullptr);
  ExpectGlyphAt(image, 'I', 10, 12, 0xFFFFFF);
  const TextureFont::Glyph& i = text->GetTextureFont()->GlyphOf('I');
  // 'H' is expected to start right where the 'I' cell ends, at 10 plus the cell width in texels.
  // On screen the cells abut; the one-texel gap exists only inside the texture.
  ExpectGlyphAt(image, 'H', 10 + static_cast<int>(std::lround((i.right - i.left) * 256)), 12, 0xFFFFFF);
  // Drawing also logs which file the "Arial" request resolved to.
  EXPECT_TRUE(Reported("Font \"Arial\" is Liberation Sans"));
}

TEST_F(TextOutputTest, EvaluationTakesPositionTextAndColourFromChildren) {
  // Link position 0 holds the position, 1 the text and 2 the colour. Child reuses whichever of
  // these the engine already created.
  auto* pos = Child<Hux_VectorChannel>(0, vectorValueGuid);
  auto* words = Child<Hux_TextChannel>(1, textValueGuid);
  auto* colour = Child<Hux_VectorChannel>(2, vectorValueGuid);
  ASSERT_TRUE(pos && words && colour);
  pos->SetVector(D3DXVECTOR3(20, 8, 5));
  words->SetText("I");
  colour->SetVector(D3DXVECTOR3(1, 0.5f, 0));  // 0xFFFF7F00
  auto image = DrawFrame([&] { text->CallChannel(); }, 0xFF000000);
  // A colour of (1, 0.5, 0) makes red track the coverage fully and blue stay at 0, which is the
  // mask given here.
  ExpectGlyphAt(image, 'I', 20, 8, 0xFF0000);
  // The green of 0x7F at full coverage.
  bool found = false;
  // Fully covered pixels are searched inside a small window at the text's origin (20, 8) rather
  // than at a fixed texel.
  for (int y = 8; y < 20; ++y) {
    for (int x = 20; x < 26; ++x) found |= (image.at(x, y) & 0xFFFFFF) == 0xFF7F00;
  }
  EXPECT_TRUE(found);
  // Evaluated once per frame: a second call in the same frame draws nothing more.
  words->SetText("");
  // After the text is set to empty and a new frame is drawn, a pixel inside where the 'I' stood
  // must be black again.
  image = DrawFrame([&] { text->CallChannel(); }, 0xFF000000);
  EXPECT_EQ(image.at(21, 12) & 0xFFFFFF, 0u);
}

TEST_F(TextOutputTest, WithoutColourChildTheTextIsOpaqueBlack) {
  auto* words = Child<Hux_TextChannel>(1, textValueGuid);
  words->SetText("I");
  // Children are removed from the highest index down, so the indices still to be visited stay
  // valid while earlier ones are erased.
  for (int i = text->GetChildCount() - 1; i >= 0; --i) {
    if (text->GetChild(i) != words) text->RemoveChild(i);
  }
  // With the position child removed too, the 'I' is looked for in the top-left 6 × 12 pixels of a
  // white frame.
  const auto image = DrawFrame([&] { text->CallChannel(); }, 0xFFFFFFFF);
  int black = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 6; ++x) black += (image.at(x, y) & 0xFFFFFF) == 0;
  }
  EXPECT_GT(black, 5);
}

TEST_F(TextOutputTest, WithoutTextChildNothingIsDrawn) {
  // Removing every child leaves no text source, so every pixel of the black frame must stay black.
  for (int i = text->GetChildCount() - 1; i >= 0; --i) text->RemoveChild(i);
  const auto image = DrawFrame([&] { text->CallChannel(); }, 0xFF000000);
  for (uint32_t pixel : image.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

TEST_F(TextOutputTest, BatchedTextDrawsBetweenStartAndEnd) {
  IDirect3DDevice8* d3d = device->GetDirect3dDevice();
  // Z testing is switched on before the batch, so the check afterwards shows that EndFontDraw puts
  // back the caller's value instead of leaving its own.
  d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
  const auto image = DrawFrame(
      [&] {
        text->StartFontDraw();
        // DrawQuickText takes no colour. Over the white clear its glyphs show as black pixels,
        // which is what the count below looks for.
        text->DrawQuickText(4, 4, const_cast<char*>("I"), 0);
        text->DrawQuickText(30, 20, const_cast<char*>("I"), 0);
        text->EndFontDraw();
      },
      0xFFFFFFFF);
  DWORD z = 0;
  d3d->GetRenderState(D3DRS_ZENABLE, &z);
  EXPECT_EQ(z, 1u);  // restored by EndFontDraw
  int black = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) black += (image.at(x, y) & 0xFFFFFF) == 0;
  }
  EXPECT_GT(black, 10);
  // Pixel (2, 2) lies left of and above the first glyph at (4, 4), so it must keep the clear
  // colour.
  EXPECT_EQ(image.at(2, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(TextOutputTest, ResetAndFontChangesRebuildAtTheNextDraw) {
  text->DrawTextA(0, 0, const_cast<char*>("a"));
  TextureFont* first = text->GetTextureFont();
  ASSERT_NE(first, nullptr);
  // A device reset must drop the texture font, since its texture belonged to the old device; the
  // next draw builds it again.
  ASSERT_TRUE(device->ResetDevice());
  EXPECT_EQ(text->GetTextureFont(), nullptr);
  text->DrawTextA(0, 0, const_cast<char*>("a"));
  ASSERT_NE(text->GetTextureFont(), nullptr);

  text->SetFontName(const_cast<char*>("Arial"));  // the same name: kept
  EXPECT_NE(text->GetTextureFont(), nullptr);
  text->SetFontName(const_cast<char*>("arial"));  // names compare case-sensitively
  EXPECT_EQ(text->GetTextureFont(), nullptr);
  text->DrawTextA(0, 0, const_cast<char*>("a"));
  ASSERT_NE(text->GetTextureFont(), nullptr);
  EXPECT_STREQ(text->GetTextureFont()->FaceName(), "arial");

  // 8 is already the current size, so the built font is kept.
  text->SetFontSize(8);
  EXPECT_NE(text->GetTextureFont(), nullptr);
  // Size 21 crosses into the 512-texel texture band, so the font is dropped. DrawScaledText then
  // rebuilds it with a 512 side.
  text->SetFontSize(21);
  EXPECT_EQ(text->GetTextureFont(), nullptr);
  text->DrawScaledText(0, 0, 0xFFFFFFFF, const_cast<char*>("a"), 2);
  ASSERT_NE(text->GetTextureFont(), nullptr);
  EXPECT_EQ(text->GetTextureFont()->TextureWidth(), 512u);
}

TEST_F(TextOutputTest, WithoutDeviceNoFontIsBuiltAndNothingIsDrawn) {
  // As when the device channel goes away: it drops its device users and tells them.
  for (int i = device->GetChildCount() - 1; i >= 0; --i) {
    if (device->GetChild(i) == text) device->RemoveChild(i);
  }
  text->InvalidateDirectGraphics();
  text->DrawTextA(0, 0, const_cast<char*>("a"));
  text->StartFontDraw();
  text->DrawQuickText(0, 0, const_cast<char*>("a"), 0);
  text->EndFontDraw();
  // None of the four draw entry points may build a font without a device, so the texture font
  // stays null after all of them.
  text->DrawScaledText(0, 0, 0xFFFFFFFF, const_cast<char*>("a"), 1);
  EXPECT_EQ(text->GetTextureFont(), nullptr);
}

TEST_F(TextOutputTest, LongFaceNamesAreCut) {
  const std::string longName(400, 'F');
  text->SetFontName(const_cast<char*>(longName.c_str()));
  // The 400-character name is cut to maxFontNameLength on the channel. The face name passed to the
  // texture font is cut further, to 79 characters.
  EXPECT_EQ(std::string(text->GetFontName()).size(), Hux_DX8_TextOutChannel::maxFontNameLength);
  text->DrawTextA(0, 0, const_cast<char*>("a"));
  ASSERT_NE(text->GetTextureFont(), nullptr);  // the default face stands in
  EXPECT_EQ(std::string(text->GetTextureFont()->FaceName()).size(), 79u);
  EXPECT_TRUE(Reported("not found, using"));
}

TEST_F(TextOutputTest, RecordRoundTrip) {
  text->SetFontName(const_cast<char*>("Liberation Serif"));
  text->SetFontSize(14);
  // Name and size are both changed from their defaults before saving, so the loaded values prove
  // they came from the record.
  const auto bytes = SaveRecord(*text);
  auto* loaded = Make<Hux_DX8_TextOutChannel>(textOutGuid);
  ASSERT_TRUE(LoadRecord(*loaded, bytes));
  EXPECT_STREQ(loaded->GetFontName(), "Liberation Serif");
  EXPECT_EQ(loaded->GetFontSize(), 14);
}

TEST_F(TextOutputTest, UnsetNameIsSavedAsNoname) {
  // An empty name is stored as "Noname" on the channel itself, not only in the saved record.
  text->SetFontName(const_cast<char*>(""));
  auto* loaded = Make<Hux_DX8_TextOutChannel>(textOutGuid);
  ASSERT_TRUE(LoadRecord(*loaded, SaveRecord(*text)));
  EXPECT_STREQ(loaded->GetFontName(), "Noname");
  EXPECT_STREQ(text->GetFontName(), "Noname");
}

TEST_F(TextOutputTest, DamagedRecords) {
  // An empty "XXXX" block fills the last 8 bytes of the record. Dropping those bytes leaves a
  // common record to which each case appends its own blocks.
  const std::vector<char> base = RecordWithBlock(*text, "XXXX", 0);
  const std::vector<char> prefix(base.begin(), base.end() - 8);  // the common record alone
  const std::string longName(1000, 'n');
  // FNTS must be 4 bytes wide: the int32 30 loads, while the int16 9 of the last case fails the
  // load and leaves the size at 8.
  const int32_t size = 30;
  const int16_t shortSize = 9;
  struct Case {
    const char* name;
    std::vector<char> record;
    bool loads;
    std::string fontName;
    int fontSize;
  };
  const Case cases[] = {
      {"no blocks keep the members", RecordBuilder(prefix).bytes, true, "Arial", 8},
      {"size alone", RecordBuilder(prefix).Value("FNTS", size).bytes, true, "Arial", 30},
      {"name without terminator", RecordBuilder(prefix).Block("FNTN", "Tahoma", 6).bytes, true,
       "Tahoma", 8},
      {"name longer than 260 bytes is cut",
       RecordBuilder(prefix).Block("FNTN", longName.data(), 1000).bytes, true,
       longName.substr(0, 259), 8},
      {"size of the wrong width", RecordBuilder(prefix).Value("FNTS", shortSize).bytes, false,
       "Arial", 8},
  };
  for (const Case& k : cases) {
    // Each case loads into a fresh channel, so members read back from one case cannot leak into
    // the next.
    auto* channel = Make<Hux_DX8_TextOutChannel>(textOutGuid);
    EXPECT_EQ(LoadRecord(*channel, k.record), k.loads) << k.name;
    EXPECT_EQ(std::string(channel->GetFontName()), k.fontName) << k.name;
    EXPECT_EQ(channel->GetFontSize(), k.fontSize) << k.name;
  }
  EXPECT_TRUE(Reported("Block of the wrong size: FNTS"));
}

}  // namespace

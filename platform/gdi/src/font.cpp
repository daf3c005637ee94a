// Fonts on FreeType: cell metrics from the OS/2 win metrics, advances of the hinted glyphs,
// white antialiased glyphs over a black cell.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "font_face.h"
#include "gdi/font.h"

namespace gdi {

// The product is taken in 64 bits, so no int inputs overflow it. The magnitude is rounded half up
// before the sign is applied: MulDiv(12, 96, 72) is 1152 / 72 = 16, and MulDiv(-5, 1, 2) gives (5
// + 1) / 2 = 3, so -3. A result outside int also gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(number) * numerator;
  const int64_t half = std::abs(static_cast<int64_t>(denominator)) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude = (std::abs(product) + half) / std::abs(static_cast<int64_t>(denominator));
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

// Negative sizes clamp to 0 and give an empty pixel vector.
Bitmap::Bitmap(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

namespace {

// A byte of text as a character: the bytes are Latin-1.
FT_ULong CharacterOf(char c) { return static_cast<unsigned char>(c); }

// Each font owns its own FT_Library and face. The destructor frees the face before the library,
// and copying is deleted because two copies would free the same handles twice.
class FreeTypeFont final : public Font {
 public:
  FreeTypeFont(FT_Library library, FT_Face face, FaceMatch match)
      : library(library), face(face), match(match) {}
  ~FreeTypeFont() override {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  // Must succeed before the font is used, since it fills the metrics and the advance table. False
  // leaves the font unusable.
  bool Size(const FontRequest& request, const std::string& path) {
    filePath = path;
    resolvedFace = std::string(face->family_name ? face->family_name : "") + " " +
                   (face->style_name ? face->style_name : "");
    const int units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    long winAscent = face->ascender;
    long winDescent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) return false;
    // The em height in 26.6 pixels: a negative height is the em, a positive one the cell.
    long em64;
    // Height -16 gives em64 1024. Height 0 means a 16-pixel cell; with 2048 units and win ascent
    // plus descent of 2400, that is 16 × 64 × 2048 / 2400 = 873.
    if (request.height < 0) {
      em64 = static_cast<long>(-static_cast<int64_t>(request.height) * 64);
    } else {
      const int cell = request.height > 0 ? request.height : MulDiv(12, screenDpi, 72);
      em64 = static_cast<long>(static_cast<int64_t>(cell) * 64 * units / (winAscent + winDescent));
    }
    if (em64 <= 0 || em64 > 64L * 4096) return false;
    // At 72 dpi one point is one pixel, so em64 is the em in 26.6 pixels.
    if (FT_Set_Char_Size(face, 0, em64, 72, 72) != 0) return false;
    const int64_t scale = static_cast<int64_t>(units) * 64;
    // Rounded to the nearest pixel: win ascent 1900, em64 1024 and 2048 units give 1945600 /
    // 131072 = 14.8, so 15.
    ascent = static_cast<int>((winAscent * em64 + scale / 2) / scale);
    descent = static_cast<int>((winDescent * em64 + scale / 2) / scale);
    // All 256 Latin-1 codes are measured once, rounded from 26.6 to whole pixels. A character that
    // fails to load advances 0.
    for (int c = 0; c < 256; ++c) {
      advances[c] = 0;
      if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) == 0) {
        advances[c] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      }
    }
    return true;
  }

  const std::string& ResolvedFace() const override { return resolvedFace; }
  const std::string& FilePath() const override { return filePath; }
  FaceMatch Match() const override { return match; }
  int Ascent() const override { return ascent; }
  int Descent() const override { return descent; }

  // The sum uses the table only, with no kerning. Empty text has width 0 but the full cell height.
  Extent TextExtent(std::string_view text) const override {
    Extent extent{0, ascent + descent};
    for (char c : text) extent.cx += advances[static_cast<unsigned char>(c)];
    return extent;
  }

  // The baseline is at y + ascent, and each glyph's top row is that baseline less its bearing. The
  // pen moves by the table advance even when rendering fails, so drawing matches TextExtent.
  void DrawOpaque(Bitmap& bitmap, int x, int y, std::string_view text) const override {
    const Extent extent = TextExtent(text);
    Fill(bitmap, x, y, extent.cx, extent.cy);
    int pen = x;
    for (char c : text) {
      if (FT_Load_Char(face, CharacterOf(c), FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        Blend(bitmap, slot->bitmap, pen + slot->bitmap_left, y + ascent - slot->bitmap_top);
      }
      pen += advances[static_cast<unsigned char>(c)];
    }
  }

 private:
  // Clamped to the bitmap; a rectangle that is empty or wholly outside writes nothing.
  static void Fill(Bitmap& bitmap, int x, int y, int w, int h) {
    const int left = std::max(x, 0), right = std::min(x + w, bitmap.width);
    const int top = std::max(y, 0), bottom = std::min(y + h, bitmap.height);
    for (int row = top; row < bottom; ++row) {
      for (int column = left; column < right; ++column) {
        bitmap.pixels[static_cast<size_t>(row) * bitmap.width + column] = 0;
      }
    }
  }

  // White over black: a pixel keeps the larger coverage where two glyphs overlap.
  static void Blend(Bitmap& bitmap, const FT_Bitmap& glyph, int left, int top) {
    // Only 8-bit gray glyphs are drawn; any other pixel mode leaves the cell black.
    if (glyph.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    for (unsigned row = 0; row < glyph.rows; ++row) {
      const int y = top + static_cast<int>(row);
      if (y < 0 || y >= bitmap.height) continue;
      const unsigned char* source = glyph.buffer + static_cast<ptrdiff_t>(row) * glyph.pitch;
      for (unsigned column = 0; column < glyph.width; ++column) {
        const int x = left + static_cast<int>(column);
        if (x < 0 || x >= bitmap.width) continue;
        // Fewer gray levels are stretched to 0..255: with 5 levels, value 2 becomes 2 × 255 / 4 =
        // 127.
        const uint32_t level = glyph.num_grays == 256
                                   ? source[column]
                                   : source[column] * 255u / std::max(glyph.num_grays - 1, 1);
        uint32_t& pixel = bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
        // Pixels are gray, so the low byte is the current level; the larger one is copied to all
        // three channels, 0x80 giving 0x808080.
        pixel = std::max(pixel & 0xFFu, level) * 0x010101u;
      }
    }
  }

  FT_Library library;
  FT_Face face;
  FaceMatch match;
  std::string resolvedFace;
  std::string filePath;
  int ascent = 0;
  int descent = 0;
  std::array<int, 256> advances{};
};

}  // namespace

// On any failure every handle made so far is released. When Size fails, destroying the font frees
// its face and library.
std::unique_ptr<Font> OpenFace(const std::string& path, int index, const FontRequest& request,
                               FaceMatch match) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return nullptr;
  }
  auto font = std::make_unique<FreeTypeFont>(library, face, match);
  if (!font->Size(request, path)) return nullptr;
  return font;
}

std::unique_ptr<Font> OpenFontFile(const std::string& path, const FontRequest& request) {
  // Face 0 of the file, reported as named.
  return OpenFace(path, 0, request, FaceMatch::named);
}

}  // namespace gdi

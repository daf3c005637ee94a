// Fonts by face name and size, character extents and white-on-black antialiased drawing
// into 32-bit top-down bitmaps, sized as the Windows font mapper sizes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// The screen's vertical resolution in dots per inch.
inline constexpr int screenDpi = 96;

// number × numerator / denominator, rounded half away from zero; -1 when the denominator is 0.
int MulDiv(int number, int numerator, int denominator);

// A 32-bit top-down bitmap, 0x00RRGGBB per pixel, black when made.
struct Bitmap {
  Bitmap(int width, int height);
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row 0 first

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Extent {
  int cx = 0;  // advance width in pixels
  int cy = 0;  // cell height in pixels (ascent + descent)
};

struct FontRequest {
  std::string faceName;
  // Negative: the em height in pixels; positive: the cell height; 0: a default of 12 points.
  int height = 0;
  int weight = 400;  // 700 and above is bold
  bool italic = false;
};

enum class FaceMatch {
  named,        // a face of the requested family (or a font file opened directly)
  substituted,  // another family standing in for the name (a metric-compatible alias)
  fallback,     // the name is unknown: the default face
};

class Font {
 public:
  virtual ~Font() = default;

  // The family and style the face was resolved to ("Liberation Sans Regular") and its file.
  virtual const std::string& ResolvedFace() const = 0;
  virtual const std::string& FilePath() const = 0;
  // How the requested face name led to this face.
  virtual FaceMatch Match() const = 0;

  virtual int Ascent() const = 0;
  virtual int Descent() const = 0;
  // The extent of `text` on one line: the sum of the advances and the cell height.
  virtual Extent TextExtent(std::string_view text) const = 0;
  // Fills the cell rectangle of `text` at (x, y) (its top left) with black, then draws the
  // characters in white, antialiased; every write is clipped to the bitmap.
  virtual void DrawOpaque(Bitmap& bitmap, int x, int y, std::string_view text) const = 0;
};

// The face fontconfig matches to `request.faceName` (its default face when nothing matches
// better); null only when no usable font file exists at all.
std::unique_ptr<Font> CreateFont(const FontRequest& request);
// A font from one font file, bypassing the lookup (reproducible layouts); null when the file
// cannot be read as a font.
std::unique_ptr<Font> OpenFontFile(const std::string& path, const FontRequest& request);

}  // namespace gdi

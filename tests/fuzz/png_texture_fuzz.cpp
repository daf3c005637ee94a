// Fuzz target: PNG textures as the texture channel decodes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "png_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PngPixels image;
  std::string error;
  if (DecodePng(std::span<const uint8_t>(data, size), &image, &error)) {
    if (image.width == 0 || image.height == 0 || image.width > maxPngSide ||
        image.height > maxPngSide ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
      std::abort();
    }
  } else if (error.empty() || image.width != 0 || !image.pixels.empty()) {
    std::abort();  // refused with a reason, the image untouched
  }
  return 0;
}

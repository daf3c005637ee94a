// PNG output through libpng.
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width,
              int height, std::string* error) {
  // Extra pixels beyond width × height are ignored.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
    *error = "no frame to write";
    return false;
  }
  // The image goes to path + ".tmp" and is renamed only once it is complete, so `path` never holds
  // a partial image.
  const std::string temporary = path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One RGB row of 3 bytes a pixel, reused for every row.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // Set inside the protected region only; volatile because libpng reports errors by longjmp.
  volatile bool encoded = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const uint32_t* source = pixels.data() + static_cast<size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; the top byte is dropped.
        // 0x00FF8000 gives FF 80 00.
        row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(source[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    encoded = true;
  }
  bool written = encoded;
  // This runs both after encoding and after libpng's longjmp, and null is passed for whatever
  // could not be created.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) written = false;
  std::error_code code;
  if (written) std::filesystem::rename(temporary, path, code);
  // The message comes from the rename, or else from a failed encoding or close; the temporary file
  // is removed either way.
  if (!written || code) {
    *error = code ? code.message() : std::string("the image could not be encoded");
    std::filesystem::remove(temporary, code);
    return false;
  }
  return true;
}

// Frames written as PNG images (8-bit RGB).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `width` x `height` X8R8G8B8 pixels (top row first) to `path` through a temporary
// file; false with the reason in `error` when it cannot be written.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width,
              int height, std::string* error);

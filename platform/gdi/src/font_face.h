// The FreeType face behind a Font: opened from a file, sized as the font mapper sizes it.
#pragma once

#include <memory>
#include <string>

#include "gdi/font.h"

namespace gdi {

// The face at `index` of `path`; `resolvedFace` empty takes the file's family and style.
std::unique_ptr<Font> OpenFace(const std::string& path, int index, const FontRequest& request,
                               FaceMatch match);

}  // namespace gdi

// Face names to font files through fontconfig, with the default face for unknown names.
#include <fontconfig/fontconfig.h>

#include <mutex>
#include <optional>
#include <string>
#include <strings.h>

#include "font_face.h"
#include "gdi/font.h"

namespace gdi {
namespace {

struct MatchedFile {
  std::string path;
  int index = 0;
  std::string family;
};

std::mutex lookupLock;  // fontconfig's configuration is not safe for concurrent matching

std::optional<MatchedFile> MatchFile(const char* family, const FontRequest& request) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  if (family != nullptr) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, request.weight >= 700 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  MatchedFile file;
  FcChar8* text = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) file.path = reinterpret_cast<char*>(text);
  if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) file.family = reinterpret_cast<char*>(text);
  FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
  FcPatternDestroy(match);
  if (file.path.empty()) return std::nullopt;
  return file;
}

}  // namespace

std::unique_ptr<Font> CreateFont(const FontRequest& request) {
  std::optional<MatchedFile> named, fallback;
  {
    std::lock_guard hold(lookupLock);
    if (FcInit() == FcFalse) return nullptr;
    named = MatchFile(request.faceName.c_str(), request);
    fallback = MatchFile(nullptr, request);
  }
  // A name is known when its own family matched, or when fontconfig put another family in its
  // place that is not simply the default face.
  FaceMatch how = FaceMatch::fallback;
  if (named && strcasecmp(named->family.c_str(), request.faceName.c_str()) == 0) {
    how = FaceMatch::named;
  } else if (named && (!fallback || named->path != fallback->path)) {
    how = FaceMatch::substituted;
  }
  if (named) {
    if (auto font = OpenFace(named->path, named->index, request, how)) return font;
  }
  if (fallback) return OpenFace(fallback->path, fallback->index, request, FaceMatch::fallback);
  return nullptr;
}

}  // namespace gdi

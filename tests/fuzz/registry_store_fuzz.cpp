// Fuzz target: the text form of the registry store. A text that parses is written again,
// and that form must parse to the same store and be written the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int badLine = 0;
  const auto store = platform::detail::parseRegistry(text, &badLine);
  if (!store) {
    if (badLine < 1) std::abort();  // a refused text names its first bad line
    return 0;
  }
  const std::string written = platform::detail::formatRegistry(*store);
  const auto again = platform::detail::parseRegistry(written, &badLine);
  if (!again || platform::detail::formatRegistry(*again) != written) std::abort();
  return 0;
}

// The float formats of the text value.
#include "text_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Digits at `i` (at most two); false when there are more.
bool SkipNumber(std::string_view format, size_t& i) {
  // Consumes every digit even when it fails, so "%123f" fails on its three-digit width.
  size_t digits = 0;
  while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
    ++i;
    ++digits;
  }
  return digits <= 2;
}

}  // namespace

bool IsFloatFormat(std::string_view format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Steps past the '%'. A following '%' makes "%%", an escape that counts as no conversion.
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr) ++i;
    if (!SkipNumber(format, i)) return false;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!SkipNumber(format, i)) return false;
    }
    // The conversion letter must follow directly, so length modifiers such as 'l' and '*' widths
    // are refused.
    if (i >= format.size() || std::strchr("fFeEgGaA", format[i]) == nullptr || format[i] == '\0') {
      return false;
    }
    if (++conversions > 1) return false;
  }
  // An embedded zero would cut the C string short in FormatFloat, so such text is refused.
  return format.find('\0') == std::string_view::npos;
}

std::string FormatFloat(const std::string& format, float value) {
  const double number = value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The first call only measures the output. The buffer gets one more byte for the terminator,
  // which resize then removes. A length of zero or less gives empty text.
  const int length = std::snprintf(nullptr, 0, format.c_str(), number);
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), number);
#pragma GCC diagnostic pop
  out.resize(static_cast<size_t>(length));
  return out;
}

// Reading and writing tagged blocks, and base64 for blocks kept as they are.
#include "tagged_blocks.h"

bool LooksLikeTag(const std::string& bytes, size_t at) {
  // The at > size test comes first, so the subtraction cannot wrap. Bytes 0x21..0x7E exclude
  // spaces and control bytes.
  if (at > bytes.size() || bytes.size() - at < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(bytes[at + i]);
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

uint32_t ReadU32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Builds from the highest byte down, so 10 00 00 00 reads as 16. The caller must ensure four
  // bytes exist at at.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void AppendU32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

std::optional<Block> ReadBlock(const std::string& bytes, size_t* at) {
  size_t position = *at;
  Block block;
  // Whether a tag is present is decided from the bytes alone: four printable bytes are taken as a
  // tag, and anything else as the size of an untagged block.
  if (LooksLikeTag(bytes, position)) {
    block.tag = bytes.substr(position, 4);
    position += 4;
  }
  if (bytes.size() - position < 4) return std::nullopt;
  const uint32_t size = ReadU32(bytes, position);
  // Compares the size with what remains by subtraction, so a size like 0xFFFFFFFF is refused
  // without overflow. *at moves only on success.
  if (size > bytes.size() - position - 4) return std::nullopt;
  block.data = bytes.substr(position + 4, size);
  *at = position + 4 + size;
  return block;
}

void WriteBlock(std::string* out, const Block& block) {
  out->append(block.tag);
  // A standalone block writes its tag only, and any data it holds is dropped.
  if (block.standalone) return;
  AppendU32(out, static_cast<uint32_t>(block.data.size()));
  out->append(block.data);
}

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Every 3 bytes become 4 characters. A 1-byte tail gives 2 characters and "==", and a 2-byte tail
// gives 3 characters and "=", so "M" becomes "TQ==".
std::string Base64Encode(const std::string& bytes) {
  std::string text;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) text.push_back(alphabet[(n >> s) & 63]);
  }
  if (i < bytes.size()) {
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text.push_back(alphabet[(n >> 18) & 63]);
    text.push_back(alphabet[(n >> 12) & 63]);
    text.push_back(i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=');
    text.push_back('=');
  }
  return text;
}

// Collects 6 bits per character and emits a byte each time 8 are gathered. '=' may only trail, at
// most twice, and the length must be a multiple of 4. Leftover bits are dropped unchecked.
std::optional<std::string> Base64Decode(const std::string& text) {
  std::string bytes;
  uint32_t n = 0;
  int bits = 0;
  size_t padding = 0;
  for (char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    else return std::nullopt;
    n = (n << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((n >> bits) & 0xFF));
    }
  }
  if (padding > 2 || (text.size() % 4) != 0) return std::nullopt;
  return bytes;
}

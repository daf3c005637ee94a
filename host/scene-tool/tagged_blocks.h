// The stream of tagged blocks that group and project files are made of: a 4-character tag
// and a 32-bit little-endian size before the data; a tag may stand alone (the group tag), and
// a few writers put blocks without a tag (a size and data) after a counting block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Block {
  std::string tag;  // 4 characters; empty for a block without tag
  std::string data;
  bool standalone = false;  // a tag without size and data
};

// Whether the 4 bytes at `at` can be a tag (printable, no blank).
bool LooksLikeTag(const std::string& bytes, size_t at);

// The next block at `*at` (advanced past it), or nullopt when none fits the rest.
std::optional<Block> ReadBlock(const std::string& bytes, size_t* at);

// Appends a block in stream form.
void WriteBlock(std::string* out, const Block& block);

uint32_t ReadU32(const std::string& bytes, size_t at);
void AppendU32(std::string* out, uint32_t value);

std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

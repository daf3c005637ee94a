/*
 * Converts GUIDs to and from the 36-character 8-4-4-4-12 text form and tests for the null GUID.
 * GuidToText prints the four fields as upper-case hex digits. GuidFromText drops one optional pair
 * of braces, checks the dash positions, collects 16 bytes in text order and puts them back into
 * Data1 to Data4 with the most significant byte first, so it reads back what GuidToText writes.
 */
#include "graph/zyl_guid.h"

#include <cstdio>
#include <cstring>

namespace {

// Value of one hex digit in either letter case; -1 for any other character, the terminator
// included.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace


bool IsNullGuid(const GUID& guid) { return IsEqualGuid(guid, nullGuid); }

void GuidToText(const GUID& guid, char* text) {
  // The size limit lets snprintf write exactly the 36 characters and the terminator; Data1 is cast
  // to unsigned to match %08X.
  std::snprintf(text, guidTextLength + 1, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
}

bool GuidFromText(const char* text, GUID* guid) {
  if (text == nullptr || guid == nullptr) return false;
  size_t length = std::strlen(text);
  // The braced form is 38 characters and needs both braces; any other 38-character text keeps its
  // length and fails the check below.
  if (length == guidTextLength + 2 && text[0] == '{' && text[length - 1] == '}') {
    ++text;
    length -= 2;
  }
  if (length != guidTextLength) return false;
  // Hex digit groups of the text form: 8-4-4-4-12.
  uint8_t bytes[16];
  int byteCount = 0;
  // Dashes advance i by one and digit pairs by two; all groups have even length, so each dash
  // position is reached exactly. The last pair starts at 34, keeping text[i + 1] in bounds, and
  // the 32 digits give exactly 16 bytes.
  for (size_t i = 0; i < length;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    int high = HexValue(text[i]);
    int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[byteCount++] = static_cast<uint8_t>(high * 16 + low);
    i += 2;
  }
  // Text order is most significant first: "01234567-..." gives Data1 0x01234567.
  guid->Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                (uint32_t{bytes[2]} << 8) | bytes[3];
  guid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  guid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(guid->Data4, bytes + 8, 8);
  return true;
}

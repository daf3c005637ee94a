// Hux_ZlibTranslatorChannel: inflates the container into the loader's buffer and writes
// containers. Memory follows what the stream gives; the stream must fill the declared size
// exactly.
#include "zlib_translator_channel.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"
#include "runtime/engine_interface.h"
#include "sdk/plugin_exports.h"
#include "sdk/report.h"

namespace {

constexpr const char* sizeTag = "ZLSZ";
constexpr const char* dataTag = "ZLDT";
// Deflate cannot expand a byte of compressed data into more than 1032 bytes.
constexpr uint64_t maxDeflateRatio = 1032;
// First room for the inflated data; it doubles as the stream fills it.
constexpr size_t firstInflateRoom = 64 * 1024;

// Inflates one zlib stream that must give exactly `size` bytes into `out`.
bool Inflate(const char* compressed, unsigned long compressedSize, uint32_t size,
             std::vector<char>* out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed));
  stream.avail_in = static_cast<uInt>(compressedSize);
  int status = Z_OK;
  size_t produced = 0;
  out->resize(std::min<size_t>(size, firstInflateRoom));
  while (status == Z_OK) {
    if (produced == out->size()) {
      // Full: one more byte than declared is enough to tell an overlong stream.
      if (out->size() > size) break;
      out->resize(std::min<size_t>(out->size() * 2, size_t{size} + 1));
    }
    stream.next_out = reinterpret_cast<Bytef*>(out->data() + produced);
    stream.avail_out = static_cast<uInt>(out->size() - produced);
    status = inflate(&stream, Z_NO_FLUSH);
    produced = out->size() - stream.avail_out;
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END && produced == size;
}

}  // namespace

ChannelType Hux_ZlibTranslatorChannel::Type() {
  return MakeChannelType("Zlib File Translator", zlibTranslatorTypeGuid);
}

ChannelType Hux_ZlibTranslatorChannel::GetChannelType() { return Type(); }

bool Hux_ZlibTranslatorChannel::Fail(ZylFileLoader* loader, const char* text) {
  ReportError(engineInterface, text);
  loader->SetBuffer(nullptr, 0, true);
  return false;
}

bool Hux_ZlibTranslatorChannel::TranslateFile(ZylFileLoader* loader) {
  if (loader == nullptr) return false;
  uint8_t sizeField[4] = {};
  if (!loader->GetInfoIfTag(sizeTag) || loader->GetSizeDataBlock(false) != sizeof sizeField ||
      !loader->CopyTagDataToPointer(sizeField, sizeof sizeField)) {
    return Fail(loader, "Hux_ZlibTranslatorChannel::TranslateFile: No size block");
  }
  const uint32_t size = static_cast<uint32_t>(sizeField[0]) | sizeField[1] << 8 |
                        sizeField[2] << 16 | static_cast<uint32_t>(sizeField[3]) << 24;
  if (size == 0 || size > static_cast<uint32_t>(maxTranslatedSize)) {
    return Fail(loader, "Hux_ZlibTranslatorChannel::TranslateFile: Size out of range");
  }
  if (!loader->GetInfoIfTag(dataTag)) {
    return Fail(loader, "Hux_ZlibTranslatorChannel::TranslateFile: No data block");
  }
  const unsigned long compressedSize = loader->GetSizeDataBlock(true);
  const char* compressed = loader->GetBuffer();
  if (compressedSize == 0 || compressed == nullptr) {
    return Fail(loader, "Hux_ZlibTranslatorChannel::TranslateFile: No data block");
  }

  // The declared size is only a claim: it is bounded by what the compressed bytes can
  // expand to, and the buffer grows with what the stream really gives.
  if (size > static_cast<uint64_t>(compressedSize) * maxDeflateRatio) {
    return Fail(loader, "Hux_ZlibTranslatorChannel::TranslateFile: Size out of range");
  }
  std::vector<char> translated;
  if (!Inflate(compressed, compressedSize, size, &translated)) {
    return Fail(loader, "Hux_ZlibTranslatorChannel::TranslateFile: Corrupt compressed data");
  }
  loader->SetBuffer(translated.data(), static_cast<int>(size), true);
  return true;
}

bool Hux_ZlibTranslatorChannel::WriteTranslated(const char* data, int size, ZylFileSaver* saver) {
  if (saver == nullptr || data == nullptr || size <= 0 || size > maxTranslatedSize) return false;
  uLongf compressedSize = compressBound(static_cast<uLong>(size));
  std::vector<Bytef> compressed(compressedSize);
  if (compress2(compressed.data(), &compressedSize, reinterpret_cast<const Bytef*>(data),
                static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  const uint32_t original = static_cast<uint32_t>(size);
  const uint8_t sizeField[4] = {static_cast<uint8_t>(original), static_cast<uint8_t>(original >> 8),
                                static_cast<uint8_t>(original >> 16),
                                static_cast<uint8_t>(original >> 24)};
  const GUID type = zlibTranslatorTypeGuid;
  bool written = saver->SaveTag("ZMTF") > 0 && saver->SaveBlockSize(sizeof type) > 0 &&
                 saver->SaveDataToFile(&type, sizeof type) > 0 && saver->SaveTag(sizeTag) > 0 &&
                 saver->SaveBlockSize(sizeof sizeField) > 0 &&
                 saver->SaveDataToFile(sizeField, sizeof sizeField) > 0 &&
                 saver->SaveTag(dataTag) > 0 && saver->SaveBlockSize(compressedSize) > 0 &&
                 saver->SaveDataToFile(compressed.data(), compressedSize) > 0;
  // Closed in any case so that the saver never keeps a half-written file open.
  const bool closed = saver->CloseSaveFile();
  return written && closed;
}

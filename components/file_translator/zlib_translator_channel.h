// Hux_ZlibTranslatorChannel: a file translator whose container holds one zlib stream.
// After the ZMTF header with this type's GUID come the blocks "ZLSZ" (int32: size of the
// original data) and "ZLDT" (the compressed bytes). WriteTranslated writes that form into a
// saver opened on a file (the scene tool's way to write compressed group and project files).
#pragma once

#include "runtime/project_loader_channels.h"
#include "sdk/type_guids.h"

class Hux_ZlibTranslatorChannel : public Zyl_FileTranslatorChannel {
 public:
  // Largest original data a container may declare (bytes); larger ones are refused.
  static constexpr int maxTranslatedSize = 256 * 1024 * 1024;

  static ChannelType Type();

  ChannelType GetChannelType() override;
  bool TranslateFile(ZylFileLoader* loader) override;
  bool WriteTranslated(const char* data, int size, ZylFileSaver* saver) override;

 private:
  // Reports the failure, empties the loader and gives false.
  bool Fail(ZylFileLoader* loader, const char* text);
};

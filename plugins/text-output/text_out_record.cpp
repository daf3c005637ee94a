// The text output channel's saved record: font name ("FNTN") and font size ("FNTS").
#include "graph/record_blocks.h"
#include "hux_dx8_text_out_channel.h"
#include "sdk/record.h"

namespace {
constexpr const char* fontNameTag = "FNTN";
constexpr const char* fontSizeTag = "FNTS";
}  // namespace

bool Hux_DX8_TextOutChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  if (fontName.empty()) fontName = "Noname";
  return SaveTextBlock(saver, fontNameTag, fontName.c_str()) &&
         SaveValue(saver, fontSizeTag, fontSize);
}

bool Hux_DX8_TextOutChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  std::string name;
  const BlockRead nameRead = LoadTextBlock(loader, fontNameTag, &name);
  if (!Usable(ReportBadBlock(loader, fontNameTag, nameRead))) return false;
  // Through SetFontName, so that a font built for the old name is not kept.
  if (nameRead == BlockRead::read) SetFontName(name.data());
  int32_t size = fontSize;
  if (!Usable(LoadValue(loader, fontSizeTag, size))) return false;
  SetFontSize(size);
  return true;
}

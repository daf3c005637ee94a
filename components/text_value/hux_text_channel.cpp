// The text value: given text or a formatted float child, saved with the channel.
#include "hux_text_channel.h"

#include "sdk/record.h"
#include "sdk/link_table.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"
#include "text_format.h"

namespace {

// Tags of the saved text and format blocks.
constexpr const char* textTag = "TEXT";
constexpr const char* formatTag = "TFMT";

constexpr LinkDeclaration linkTable[] = {
    {"Value", "Value", floatValueGuid, 0},
};

}  // namespace

Hux_TextChannel::Hux_TextChannel() {
  SetChannelName("Text");
  DeclareLinks(*this, linkTable);
}

Hux_TextChannel::~Hux_TextChannel() = default;

const char* Hux_TextChannel::GetText() {
  Zyl_Channel* value = GetChildFromLinkPosition(0, 0);
  if (format.empty() || AsFloatChannel(value) == nullptr) return text.c_str();
  formatted = FormatFloat(format, ReadFloatChild(value, 0.0f));
  if (formatted.size() > maxTextLength) formatted.resize(maxTextLength);
  return formatted.c_str();
}

void Hux_TextChannel::SetText(const char* newText) {
  text.assign(newText != nullptr ? newText : "");
  if (text.size() > maxTextLength) text.resize(maxTextLength);
}

// A rejected format assigns nothing, so the previous one stays. An empty format passes
// IsFloatFormat and clears the format.
bool Hux_TextChannel::SetFormat(const char* newFormat) {
  const std::string candidate = newFormat != nullptr ? newFormat : "";
  if (candidate.size() > maxFormatLength || !IsFloatFormat(candidate)) {
    ReportError(engineInterface, "Hux_TextChannel::SetFormat: not a format of one number:",
                candidate.substr(0, maxFormatLength).c_str());
    return false;
  }
  format = candidate;
  return true;
}

const char* Hux_TextChannel::GetFormat() { return format.c_str(); }

bool Hux_TextChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveTextBlock(saver, textTag, text.c_str()) &&
         SaveTextBlock(saver, formatTag, format.c_str());
}

// Both blocks load into copies of the current values. The format is applied through SetFormat
// before the text is set, so a rejected format fails the load with the text unchanged. When no
// format block was read, the present format stays.
bool Hux_TextChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  std::string loadedText = text, loadedFormat = format;
  const BlockRead textRead = LoadTextBlock(loader, textTag, &loadedText);
  if (!Usable(ReportBadBlock(loader, textTag, textRead))) return false;
  const BlockRead formatRead = LoadTextBlock(loader, formatTag, &loadedFormat);
  if (!Usable(ReportBadBlock(loader, formatTag, formatRead))) return false;
  if (formatRead == BlockRead::read && !SetFormat(loadedFormat.c_str())) return false;
  SetText(loadedText.c_str());
  return true;
}

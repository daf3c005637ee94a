// Hux_TextChannel: a text value, exported for the channels that read it. The text is
// either given (SetText) or, when a float child is linked and a format is set, the
// child's value written with that format (a frame-time display: "%.1f ms").
#pragma once

#include <string>

#include "graph/zyl_channel.h"

class Hux_TextChannel : public Zyl_Channel {
 public:
  // Longest text kept; longer texts are cut.
  static constexpr size_t maxTextLength = 4095;
  // Longest format accepted.
  static constexpr size_t maxFormatLength = 255;

  Hux_TextChannel();
  ~Hux_TextChannel() override;

  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;

  // The current text, zero-terminated, valid until the next call on this channel.
  virtual const char* GetText();
  // Stores a copy of `text` (null: empty).
  virtual void SetText(const char* text);
  // Sets the format the float child is written with; false (and nothing changes) for a
  // format that is not plain text with at most one float conversion. Empty: no format.
  virtual bool SetFormat(const char* format);
  virtual const char* GetFormat();

 private:
  std::string text;
  std::string format;
  std::string formatted;  // the last formatted value
};

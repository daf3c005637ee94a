// Recorded window messages: one line per message, "FRAME MESSAGE WPARAM LPARAM", where
// MESSAGE is a name such as WM_KEYDOWN or a number, and the parameters are numbers
// (decimal or 0x hexadecimal). Lines starting with '#' and empty lines are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecordedMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  bool operator==(const RecordedMessage&) const = default;
};

struct TimedMessage {
  int frame = 0;
  RecordedMessage message;
};

// The name of a message number ("WM_KEYDOWN"), or "" when it has none here.
std::string WindowMessageName(uint32_t message);

// One line of the file for the message.
std::string FormatTimedMessage(const TimedMessage& timed);

// The messages of a script text in file order, or nullopt with "line N: reason" in `error`.
// Frames must not decrease.
std::optional<std::vector<TimedMessage>> ParseInputScript(const std::string& text,
                                                          std::string* error);

// Delivers the messages of a parsed script frame by frame.
class InputReplay {
 public:
  explicit InputReplay(std::vector<TimedMessage> messages) : messages_(std::move(messages)) {}
  // The messages of `frame`, in order; frames must be asked for in increasing order.
  std::vector<RecordedMessage> TakeFrame(int frame);
  bool Finished() const { return next_ >= messages_.size(); }

 private:
  std::vector<TimedMessage> messages_;
  size_t next_ = 0;
};

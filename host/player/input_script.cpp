// Reading and writing recorded window messages.
#include "input_script.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "platform/window_messages.h"

namespace {

// Accepts an optional '-', then an optional 0x prefix, then digits. The magnitude is capped at
// 2^40 before the sign is applied, so the negation cannot overflow. For example, "-0x10" gives
// -16.
bool ParseNumber(std::string_view text, long long low, long long high, long long* value) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" is not stripped. from_chars then stops after "0", and the end check rejects it.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  unsigned long long parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  // The whole field must be consumed, so "12ab" is rejected.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed > (1ULL << 40)) return false;
  const long long signedValue = negative ? -static_cast<long long>(parsed) : static_cast<long long>(parsed);
  if (signedValue < low || signedValue > high) return false;
  *value = signedValue;
  return true;
}

// Names are tried before numbers, so a name always wins over a numeric reading.
bool ParseMessage(std::string_view text, uint32_t* message) {
  for (const platform::NamedWindowMessage& named : platform::windowMessageNames) {
    if (text == named.name) {
      *message = named.message;
      return true;
    }
  }
  long long number = 0;
  if (!ParseNumber(text, 0, 0xFFFFFFFFLL, &number)) return false;
  *message = static_cast<uint32_t>(number);
  return true;
}

}  // namespace

std::string WindowMessageName(uint32_t message) {
  for (const platform::NamedWindowMessage& named : platform::windowMessageNames) {
    if (named.message == message) return named.name;
  }
  return "";
}

std::string FormatTimedMessage(const TimedMessage& timed) {
  std::string name = WindowMessageName(timed.message.message);
  char text[96];
  if (name.empty()) {
    // A message with no name is written as hex, for example 0x0401, which ParseMessage reads back
    // as a number.
    std::snprintf(text, sizeof text, "0x%04X", timed.message.message);
    name = text;
  }
  // lParam is printed as unsigned 32 bits, so -1 appears as 0xFFFFFFFF.
  std::snprintf(text, sizeof text, "%d %s 0x%08X 0x%08X", timed.frame, name.c_str(),
                timed.message.wParam, static_cast<uint32_t>(timed.message.lParam));
  return text;
}

std::optional<std::vector<TimedMessage>> ParseInputScript(const std::string& text,
                                                          std::string* error) {
  std::vector<TimedMessage> messages;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string frame, message, wParam, lParam, extra;
    // Blank lines and lines whose first field starts with '#' are skipped.
    if (!(fields >> frame) || frame[0] == '#') continue;
    auto fail = [&](const std::string& reason) {
      *error = "line " + std::to_string(lineNumber) + ": " + reason;
      return std::nullopt;
    };
    // Fewer than four fields or any fifth field rejects the line.
    if (!(fields >> message >> wParam >> lParam) || (fields >> extra)) {
      return fail("expected FRAME MESSAGE WPARAM LPARAM");
    }
    TimedMessage timed;
    long long number = 0;
    if (!ParseNumber(frame, 0, 1LL << 30, &number)) return fail("bad frame number \"" + frame + "\"");
    timed.frame = static_cast<int>(number);
    // Frames must not decrease; equal frames are allowed and keep their order.
    if (!messages.empty() && timed.frame < messages.back().frame) {
      return fail("frame " + frame + " comes after frame " + std::to_string(messages.back().frame));
    }
    if (!ParseMessage(message, &timed.message.message)) {
      return fail("unknown message \"" + message + "\"");
    }
    if (!ParseNumber(wParam, 0, 0xFFFFFFFFLL, &number)) return fail("bad WPARAM \"" + wParam + "\"");
    timed.message.wParam = static_cast<uint32_t>(number);
    // The second parameter is written as 32 bits; negative decimal values are accepted too.
    if (!ParseNumber(lParam, -0x80000000LL, 0xFFFFFFFFLL, &number)) {
      return fail("bad LPARAM \"" + lParam + "\"");
    }
    // Both "-1" and "0xFFFFFFFF" end up as the 32-bit value -1.
    timed.message.lParam = static_cast<int32_t>(static_cast<uint32_t>(number));
    messages.push_back(timed);
  }
  return messages;
}

// Returns every message not yet taken whose frame is at or before `frame`. Messages for skipped
// frames come out on the next call, and next_ only moves forward.
std::vector<RecordedMessage> InputReplay::TakeFrame(int frame) {
  std::vector<RecordedMessage> due;
  while (next_ < messages_.size() && messages_[next_].frame <= frame) {
    due.push_back(messages_[next_++].message);
  }
  return due;
}

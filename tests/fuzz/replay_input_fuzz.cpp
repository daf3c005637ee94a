// Fuzz target: the player's replay-input file. A script that parses is replayed frame by
// frame and written again line by line; that text must parse to the same messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto messages = ParseInputScript(text, &error);
  if (!messages) {
    if (error.empty()) std::abort();  // a refused script says why
    return 0;
  }
  std::string written;
  for (const TimedMessage& timed : *messages) written += FormatTimedMessage(timed) + "\n";
  const auto again = ParseInputScript(written, &error);
  if (!again || again->size() != messages->size()) std::abort();
  for (size_t i = 0; i < again->size(); ++i) {
    if ((*again)[i].frame != (*messages)[i].frame || !((*again)[i].message == (*messages)[i].message)) {
      std::abort();
    }
  }
  InputReplay replay(*messages);
  size_t delivered = 0;
  // Frames far apart are asked for at the ones that carry messages only.
  for (const TimedMessage& timed : *messages) delivered += replay.TakeFrame(timed.frame).size();
  if (delivered != messages->size() || !replay.Finished()) std::abort();
  return 0;
}

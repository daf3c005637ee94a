// The --stats summary.
#include "frame_stats.h"

#include <algorithm>
#include <cstdio>

std::string FrameStats::Report(const std::vector<ChannelTime>& channels, bool fixedClock) const {
  char line[256];
  std::string text;
  if (times_.empty()) return "stats: no frame was run\n";
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double t : sorted) total += t;
  const size_t n = sorted.size();
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::snprintf(line, sizeof line,
                "stats: %zu frames, frame time min %.3f ms, median %.3f ms, max %.3f ms, "
                "%.1f frames per second\n",
                n, sorted.front(), median, sorted.back(), total > 0 ? 1000.0 * n / total : 0.0);
  text += line;
  if (fixedClock) {
    text += "stats: channel times need the real clock (the fixed clock stands still within a "
            "frame); run without --fixed-fps to see them\n";
    return text;
  }
  // A channel's share is the real time from its (last) request in a frame to the next
  // request of any channel, as the engine's call tracking records them in milliseconds.
  text += "stats: channels that took longest (ms from their request to the next request, "
          "summed over all frames; frames in which they were asked for):\n";
  const size_t shown = std::min<size_t>(10, channels.size());
  for (size_t i = 0; i < shown; ++i) {
    std::snprintf(line, sizeof line, "  %10.0f  %6d  %s\n", channels[i].milliseconds,
                  channels[i].frames, channels[i].name.c_str());
    text += line;
  }
  if (shown == 0) text += "  (no channel was asked for through a link)\n";
  return text;
}

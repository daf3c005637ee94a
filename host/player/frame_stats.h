// Frame-time figures for --stats.
#pragma once

#include <string>
#include <vector>

#include "engine_session.h"

class FrameStats {
 public:
  void Add(double milliseconds) { times_.push_back(milliseconds); }
  // "frames N, frame time min A ms, median B ms, max C ms (D frames per second)" and the
  // channels that took longest, one per line.
  std::string Report(const std::vector<ChannelTime>& channels, bool fixedClock) const;

 private:
  std::vector<double> times_;
};

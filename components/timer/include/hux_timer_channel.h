// Hux_TimerChannel: the shared timers, fetched as the unique channel "Unique Timers"; each
// counts seconds of the platform clock since it was started, so a fixed-step clock gives
// the same times on every run.
#pragma once

#include <cstdint>

#include "graph/zyl_channel.h"

class Hux_TimerChannel : public Zyl_Channel {
 public:
  static constexpr int timerCount = 8;

  Hux_TimerChannel();
  ~Hux_TimerChannel() override;

  // Seconds since the timer started; 0 for an index outside 0 ... timerCount - 1.
  virtual float GetTime(int timer);
  // Starts the timer again from 0; false for an index outside the range.
  virtual bool ResetTimer(int timer);

 private:
  uint32_t startTicks[timerCount];
};

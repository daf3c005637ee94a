// The shared timers over the platform's millisecond clock.
#include "hux_timer_channel.h"

#include "platform/time.h"

Hux_TimerChannel::Hux_TimerChannel() {
  SetChannelName("Unique Timers");
  const uint32_t now = platform::tickCount();
  for (uint32_t& start : startTicks) start = now;
}

Hux_TimerChannel::~Hux_TimerChannel() = default;

float Hux_TimerChannel::GetTime(int timer) {
  if (timer < 0 || timer >= timerCount) return 0.0f;
  // Unsigned difference: correct across the clock's 32-bit wrap.
  const uint32_t elapsed = platform::tickCount() - startTicks[timer];
  return static_cast<float>(static_cast<double>(elapsed) / 1000.0);
}

bool Hux_TimerChannel::ResetTimer(int timer) {
  if (timer < 0 || timer >= timerCount) return false;
  startTicks[timer] = platform::tickCount();
  return true;
}

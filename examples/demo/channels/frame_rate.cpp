// The demo's frame rate over the engine clock.
#include "demo_channels.h"
#include "platform/time.h"

DemoFrameRate::DemoFrameRate() { SetChannelName("Demo Frame Rate"); }

float DemoFrameRate::GetFloat() {
  if (!CheckRenderCount()) return rate;
  const uint32_t now = platform::tickCount();
  if (!started) {
    started = true;
    windowStart = now;
  }
  ++framesInWindow;
  // Unsigned difference: right across the clock's wrap.
  const uint32_t elapsed = now - windowStart;
  if (elapsed >= 1000) {
    rate = static_cast<float>(framesInWindow - 1) * 1000.0f / static_cast<float>(elapsed);
    windowStart = now;
    framesInWindow = 1;
  }
  return rate;
}

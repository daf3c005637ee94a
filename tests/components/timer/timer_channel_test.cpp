// The timer component: one unique "Unique Timers" channel whose timers count seconds of the
// platform clock, step for step under a fixed-step clock.
#include <gtest/gtest.h>

#include "hux_timer_channel.h"
#include "platform/time.h"
#include "support/staged_engine.h"

namespace {

// The fixture switches the platform clock to fixed steps after the base setup, so time moves only
// when a test calls Steps; TearDown sets the step rate back to 0.
class TimerTest : public StagedEngineTest {
 protected:
  void SetUp() override {
    StagedEngineTest::SetUp();
    platform::useFixedStepClock(25);  // 40 ms a step
  }
  void TearDown() override { platform::useFixedStepClock(0); }

  // Looks the unique channel up by type and the pool name "Unique Timers"; the dynamic_cast gives
  // null if the channel is not a Hux_TimerChannel.
  Hux_TimerChannel* Timers() {
    return dynamic_cast<Hux_TimerChannel*>(engine->GetUniqueChannel(timerGuid, "Unique Timers"));
  }
  // With 25 steps a second, Steps(n) moves the clock n * 0.04 s; for example, Steps(25) is exactly
  // one second.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) platform::advanceClockStep();
  }
};

TEST_F(TimerTest, IsOneUniqueChannelWithItsTypeRecord) {
  Hux_TimerChannel* timers = Timers();
  ASSERT_NE(timers, nullptr);
  EXPECT_EQ(Timers(), timers);
  const ChannelType type = timers->GetChannelType();
  EXPECT_STREQ(type.name, "Timer");
  EXPECT_TRUE(IsEqualGuid(type.guid, timerGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, timerGuid));
}

// Only differences from the first read are checked, so whatever time timer 0 had already counted
// cancels out: 25 steps give 1.0 s, and 5 more give 1.2 s.
TEST_F(TimerTest, CountsSecondsOfTheFixedStepClock) {
  Hux_TimerChannel* timers = Timers();
  ASSERT_NE(timers, nullptr);
  const float start = timers->GetTime(0);
  Steps(25);
  EXPECT_FLOAT_EQ(timers->GetTime(0) - start, 1.0f);
  Steps(5);
  EXPECT_FLOAT_EQ(timers->GetTime(0) - start, 1.2f);
  // Standing still between steps: the same time on every read.
  EXPECT_EQ(timers->GetTime(0), timers->GetTime(0));
}

// After 10 steps, only timer 0 is reset. One more step adds 0.04 s to both timers, which shows
// that the reset left timer 1 alone.
TEST_F(TimerTest, ResetStartsOneTimerAgain) {
  Hux_TimerChannel* timers = Timers();
  ASSERT_NE(timers, nullptr);
  Steps(10);
  const float other = timers->GetTime(1);
  ASSERT_TRUE(timers->ResetTimer(0));
  EXPECT_EQ(timers->GetTime(0), 0.0f);
  Steps(1);
  EXPECT_FLOAT_EQ(timers->GetTime(0), 0.04f);
  EXPECT_FLOAT_EQ(timers->GetTime(1), other + 0.04f);
}

// Steps(3) runs first so that a real timer would read non-zero. Index timerCount is one past the
// last timer, and -1 and 1000 lie further out; each must read 0 and refuse a reset.
TEST_F(TimerTest, IndicesOutsideTheRangeGiveZero) {
  Hux_TimerChannel* timers = Timers();
  ASSERT_NE(timers, nullptr);
  Steps(3);
  for (int index : {-1, Hux_TimerChannel::timerCount, 1000}) {
    EXPECT_EQ(timers->GetTime(index), 0.0f) << index;
    EXPECT_FALSE(timers->ResetTimer(index)) << index;
  }
}

}  // namespace

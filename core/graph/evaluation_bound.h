// What GetChild checks for every child it hands out, kept where the inlined lookup sees it:
// whether any engine tracks channel calls, and how deep evaluation nests on this thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace zyl_evaluation {

// Engines whose channel-call tracking is on; while there is none, GetChild does not look
// for the channel's engine.
extern std::atomic<int> trackingEngines;

// Stack that the child requests of one thread may nest below the outermost one. An ordinary
// graph nests a few dozen evaluations of a few KB at most; 1 MiB is far beyond that and far
// below a thread's stack (8 MiB here), so a cycle or chain from a file cannot exhaust it.
inline constexpr uintptr_t maxEvaluationStackBytes = uintptr_t{1} << 20;

// Frame of the outermost child request of this thread.
extern __thread uintptr_t outermostRequest;

// The whole test: a request above the outermost one, or on another stack, becomes the
// outermost one.
bool BeyondEvaluationBound(uintptr_t frame);

// Whether a child request whose frame lies at `frame` nests too deep below the outermost
// request of its thread. Stacks grow downwards on every platform the engine runs on.
inline bool NestsTooDeep(uintptr_t frame) {
  const uintptr_t outermost = outermostRequest;
  if (frame <= outermost && outermost - frame <= maxEvaluationStackBytes) return false;
  return BeyondEvaluationBound(frame);
}

}  // namespace zyl_evaluation

// Worker threads for set-up and the tiles.
#include "thread_pool.h"

namespace d3d8sw {

namespace {

// About 50 microseconds of polling on current processors.
constexpr int kSpinRounds = 4000;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// True once `ready` holds, after at most kSpinRounds polls.
template <typename Ready>
bool spinUntil(Ready ready) {
  for (int i = 0; i < kSpinRounds; ++i) {
    if (ready()) return true;
    relax();
  }
  return false;
}

}  // namespace

ThreadPool::ThreadPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stop_.store(true);
  }
  start_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void ThreadPool::run(const std::function<void(int)>& task) {
  if (workers_.empty()) {
    task(0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    pending_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  start_.notify_all();
  task(0);
  const auto finished = [this] { return pending_.load(std::memory_order_acquire) == 0; };
  if (!spinUntil(finished)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, finished);
  }
  std::lock_guard lock(mutex_);
  task_ = nullptr;
}

void ThreadPool::work(int index) {
  unsigned seen = 0;
  for (;;) {
    const auto started = [&] {
      return stop_.load(std::memory_order_acquire) || generation_.load(std::memory_order_acquire) != seen;
    };
    if (!spinUntil(started)) {
      std::unique_lock lock(mutex_);
      start_.wait(lock, started);
    }
    const std::function<void(int)>* task;
    {
      std::lock_guard lock(mutex_);
      if (stop_.load()) return;
      seen = generation_.load();
      task = task_;
    }
    (*task)(index);
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
}

}  // namespace d3d8sw

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::util {

// Background threads for commands that block (a modal dialog, the network). Threads are started
// on demand up to a limit and reused; the destructor stops and joins them all, so no thread ever
// outlives what it was given. Tasks own everything they use (capture by value).
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t max_threads = 8);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Tasks still queued when the pool is destroyed are dropped without running.
  void submit(std::function<void()> task);

 private:
  void run();

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace kestrova::util

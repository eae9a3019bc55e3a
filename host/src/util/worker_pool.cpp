/*
 * Runs submitted tasks on a lazily grown set of threads that share one queue guarded by mutex_.
 * submit starts another thread, up to the limit, when queued tasks outnumber idle threads, and run
 * loops taking tasks until stopping_ is set.
 */
#include "util/worker_pool.hpp"

#include <utility>

namespace kestrova::util {

WorkerPool::WorkerPool(std::size_t max_threads) : max_threads_(max_threads < 1 ? 1 : max_threads) {}

WorkerPool::~WorkerPool() {
  std::vector<std::thread> threads;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    // Tasks still queued are moved out and never run.
    stopping_ = true;
    threads.swap(threads_);
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (auto& thread : threads) {
    thread.join();
  }
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    queue_.push_back(std::move(task));
    if (idle_ < queue_.size() && threads_.size() < max_threads_) {
      threads_.emplace_back([this] { run(); });
    }
  }
  wake_.notify_one();
}

void WorkerPool::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (stopping_) {
      return;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (...) {
      // A task reports its own failures; an escaped exception must not end the process.
    }
    // Releases the task's captures before the lock is taken again.
    task = nullptr;
    lock.lock();
  }
}

}  // namespace kestrova::util

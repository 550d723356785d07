/*
 * Runs posted tasks on one thread in due-time order. The post sequence number breaks ties, so
 * tasks due at the same time run in the order they were posted. mutex_ guards the queue and the
 * flags, and wake_ wakes the thread on a post and on stop. Post refuses tasks before Start and
 * once Stop has begun.
 */
#include "UiThread.hpp"

namespace cefstandin {

void UiThread::Start() {
  std::lock_guard lock(mutex_);
  running_ = true;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  threadId_ = thread_.get_id();
}

void UiThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  tasks_.clear();
}

bool UiThread::Post(Task task, std::chrono::milliseconds delay) {
  {
    std::lock_guard lock(mutex_);
    if (!running_ || stopping_) return false;
    // The key is (due time, sequence). Example: two zero-delay posts with sequence 5 and 6 at the
    // same instant run 5 first.
    tasks_.emplace(std::make_pair(Clock::now() + delay, sequence_++), std::move(task));
  }
  wake_.notify_one();
  return true;
}

bool UiThread::IsCurrent() const {
  std::lock_guard lock(mutex_);
  return running_ && std::this_thread::get_id() == threadId_;
}

bool UiThread::IsRunning() const {
  std::lock_guard lock(mutex_);
  return running_ && !stopping_;
}

void UiThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (tasks_.empty()) {
      // With the queue empty, a stop ends the loop; otherwise the due tasks still run first.
      if (stopping_) return;
      wake_.wait(lock);
      continue;
    }
    auto first = tasks_.begin();
    if (first->first.first > Clock::now()) {
      if (stopping_) return;  // delayed tasks not yet due are dropped at stop
      wake_.wait_until(lock, first->first.first);
      continue;
    }
    Task task = std::move(first->second);
    tasks_.erase(first);
    // The task runs unlocked, so it can itself call Post, IsCurrent or IsRunning, which take
    // mutex_.
    lock.unlock();
    task();
    task = nullptr;  // drop what the task holds outside the lock
    lock.lock();
  }
}

}  // namespace cefstandin

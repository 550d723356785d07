#ifndef CEF_STANDIN_UITHREAD_HPP
#define CEF_STANDIN_UITHREAD_HPP

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace cefstandin {

// CEF's UI thread of the browser process: runs posted tasks in order (delayed
// ones when due). Post is callable from any thread.
class UiThread {
 public:
  using Task = std::function<void()>;

  void Start();
  // Runs the tasks already due, then joins. Later posts are refused.
  void Stop();
  bool Post(Task task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  bool IsCurrent() const;
  bool IsRunning() const;

 private:
  void Run();

  using Clock = std::chrono::steady_clock;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<std::pair<Clock::time_point, unsigned long long>, Task> tasks_;  // guarded by mutex_
  unsigned long long sequence_ = 0;                                               // guarded by mutex_
  bool running_ = false;                                                          // guarded by mutex_
  bool stopping_ = false;                                                         // guarded by mutex_
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace cefstandin

#endif

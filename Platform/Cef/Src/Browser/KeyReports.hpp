#ifndef CEF_STANDIN_KEYREPORTS_HPP
#define CEF_STANDIN_KEYREPORTS_HPP

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace cefstandin {

// What the page did with the key events it received. A small watcher in every
// frame (binding kKeyBinding, new-document script KeyWatcherScript()) reports
// each trusted keydown/keypress/keyup once its dispatch is over: whether a
// listener called preventDefault, and whether the focus left the page during a
// keydown (seen by the top document only). One per browser; the CDP reader thread adds, the key service waits.
class KeyReports {
 public:
  struct Report {
    std::string type;                  // DOM event type
    bool prevented = false;
    bool focusLeftPage = false;
  };

  static const char* const kKeyBinding;
  static const char* KeyWatcherScript();

  void Clear();
  // The binding's payload; malformed payloads are ignored.
  void Add(const std::string& payload);
  // The first report of that DOM event type (earlier ones of other types are dropped).
  std::optional<Report> WaitFor(const std::string& type, int timeoutMs);

 private:
  static constexpr size_t kMaxReports = 32;
  std::mutex mutex_;
  std::condition_variable added_;   // with mutex_
  std::deque<Report> reports_;      // guarded by mutex_; at most kMaxReports
};

}  // namespace cefstandin

#endif

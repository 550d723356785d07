#ifndef CEF_STANDIN_BROWSERWINDOWS_HPP
#define CEF_STANDIN_BROWSERWINDOWS_HPP

#include <map>
#include <mutex>

#include "include/cef_browser.h"

namespace cefstandin {

class BrowserProcess;

// The browsers' windows in the window registry: each has the window services
// "eval" and "key", and its size, focus and destruction reach its browser.
// Any thread; the listener table is guarded by mutex_.
class BrowserWindows {
 public:
  explicit BrowserWindows(BrowserProcess& process) : process_(process) {}

  // The window of browser `id` (null if its parent window does not exist).
  HWND Create(const CefWindowInfo& windowInfo, int id);
  // Stops listening to browser `id`'s window.
  void Forget(int id);
  void ForgetAll();

 private:
  BrowserProcess& process_;  // owns this
  std::mutex mutex_;
  std::map<int, int> listeners_;  // guarded by mutex_; browser id -> listener id
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_BROWSERTABLE_HPP
#define CEF_STANDIN_BROWSERTABLE_HPP

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Browser/BrowserImpl.hpp"

namespace cefstandin {

// The open browsers of the browser process, by CEF id, and the lookups by
// Chromium's target, session and frame ids. Any thread; guarded by mutex_.
class BrowserTable {
 public:
  // A new browser id; 0 once the process shuts down (no new browsers then).
  int NewId();
  // No new browsers from now on.
  void ShutDown();
  bool ShuttingDown();

  void Add(CefRefPtr<BrowserImpl> browser);
  void Remove(int id);
  void Clear();

  CefRefPtr<BrowserImpl> ById(int id);
  CefRefPtr<BrowserImpl> BySession(const std::string& sessionId);
  CefRefPtr<BrowserImpl> ByTarget(const std::string& targetId);
  // The browser whose page holds that frame (a page's main frame id is its target id).
  CefRefPtr<BrowserImpl> ByFrame(const std::string& frameId);
  std::vector<CefRefPtr<BrowserImpl>> All();

 private:
  std::mutex mutex_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;  // guarded by mutex_
  int nextId_ = 1;                                  // guarded by mutex_
  bool shuttingDown_ = false;                       // guarded by mutex_
};

}  // namespace cefstandin

#endif

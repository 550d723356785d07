#ifndef CEF_STANDIN_PAGETARGETS_HPP
#define CEF_STANDIN_PAGETARGETS_HPP

#include <json/json.h>

#include <string>

#include "Browser/BrowserImpl.hpp"

namespace cefstandin {

class BrowserProcess;

// Browsers as Chromium's page targets and their sessions: creating a page for
// a new browser, attaching to it (every page starts paused until the render
// process has set it up), popups opened by our pages, loads, closing, and
// pages that go. Targets that are not ours are let go. Any thread; client
// callbacks run on the UI thread.
class PageTargets {
 public:
  explicit PageTargets(BrowserProcess& process) : process_(process) {}

  // A new browser's page starts at a blank address of its own, by which its
  // target is found when Chromium attaches to it.
  static bool IsStartPage(const std::string& url);

  CefRefPtr<BrowserImpl> CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                       const std::string& url);
  void RequestClose(CefRefPtr<BrowserImpl> browser, bool force);
  // UI thread. notify: tell the client (OnBeforeClose).
  void FinishClose(CefRefPtr<BrowserImpl> browser, bool notify = true);
  void Load(CefRefPtr<BrowserImpl> browser, PendingLoad load);
  void StartPendingLoad(CefRefPtr<BrowserImpl> browser);

  // Chromium's target events (CDP reader thread).
  void OnAttached(const Json::Value& params);
  void OnTargetGone(const std::string& targetId, const std::string& sessionId);
  void OnTargetInfoChanged(const Json::Value& info);

 private:
  void CreatePopup(CefRefPtr<BrowserImpl> opener, const Json::Value& targetInfo, const std::string& sessionId);
  // What the browser process needs of a new page session, then the render process takes it.
  void SetUpSession(CefRefPtr<BrowserImpl> browser, const std::string& sessionId, bool popup, bool documentReady);
  void InstallWatcher(const std::string& sessionId, const std::string& binding, const std::string& script);
  void ReleaseForeignTarget(const std::string& sessionId);

  BrowserProcess& process_;  // owns this
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_PAGEEVENTS_HPP
#define CEF_STANDIN_PAGEEVENTS_HPP

#include <json/json.h>

#include <string>

#include "Browser/BrowserImpl.hpp"
#include "Browser/LoadErrorWatch.hpp"

namespace cefstandin {

class BrowserProcess;

// What a page session's events tell the browser process: its frames, their
// URLs and contexts, pauses, titles, loads that end or fail, and the reports of
// the key watcher. Client callbacks go to the UI thread. Called on the CDP
// reader thread.
class PageEvents {
 public:
  // Chromium tells a target's title (Target.targetInfoChanged) only when its URL
  // changes, so a title the page sets later, or one parsed after the commit,
  // would be missed: every main-frame document reports its title itself through
  // this binding and the new-document script TitleWatcherScript().
  static const char* const kTitleBinding;
  static const char* TitleWatcherScript();

  explicit PageEvents(BrowserProcess& process) : process_(process) {}

  void OnSessionEvent(CefRefPtr<BrowserImpl> browser, const std::string& method, const Json::Value& params);
  // OnTitleChange, when the title differs from the last one.
  void TitleChanged(CefRefPtr<BrowserImpl> browser, const std::string& title);

 private:
  void LoadFailed(CefRefPtr<BrowserImpl> browser, LoadFailure failure);
  void LoadEnded(CefRefPtr<BrowserImpl> browser);

  BrowserProcess& process_;  // owns this
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_REQUESTINTERCEPTION_HPP
#define CEF_STANDIN_REQUESTINTERCEPTION_HPP

#include <json/json.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Browser/BrowserImpl.hpp"

namespace cefstandin {

class BrowserProcess;

// The Fetch domain of a page session: every request is paused (Chromium tells
// of credential challenges only for paused requests) and let go at once, except
// a frame's document that CefFrame::LoadString gives, which is answered with
// that text; Fetch.authRequired goes to the client's GetAuthCredentials on the
// UI thread. Events come on the CDP reader thread; ServeDocument and Forget
// from any thread (the documents are guarded by mutex_).
class RequestInterception {
 public:
  explicit RequestInterception(BrowserProcess& process) : process_(process) {}

  // Turns interception on for a new page session.
  void Enable(const std::string& sessionId);
  // The next document request of `url` (without its fragment) in that frame is
  // answered with `html`. One per frame: a later one replaces it.
  void ServeDocument(int browserId, const std::string& frameId, const std::string& url, std::string html);
  // The browser is gone.
  void Forget(int browserId);
  // True when it was an event of the Fetch domain (handled).
  bool OnEvent(CefRefPtr<BrowserImpl> browser, const std::string& method, const Json::Value& params);

 private:
  struct Document {
    std::string url, html;
  };

  void RequestPaused(CefRefPtr<BrowserImpl> browser, const Json::Value& params);
  void AuthRequired(CefRefPtr<BrowserImpl> browser, const Json::Value& params);

  BrowserProcess& process_;  // owns this
  std::mutex mutex_;
  std::map<std::pair<int, std::string>, Document> documents_;  // guarded by mutex_; by browser id and frame id
};

}  // namespace cefstandin

#endif

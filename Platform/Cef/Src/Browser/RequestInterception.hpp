#ifndef CEF_STANDIN_REQUESTINTERCEPTION_HPP
#define CEF_STANDIN_REQUESTINTERCEPTION_HPP

#include <json/json.h>

#include <string>

#include "Browser/BrowserImpl.hpp"

namespace cefstandin {

class BrowserProcess;

// The Fetch domain of a page session: every request is paused (Chromium tells
// of credential challenges only for paused requests) and let go at once;
// Fetch.authRequired goes to the client's GetAuthCredentials on the UI thread.
// Called on the CDP reader thread.
class RequestInterception {
 public:
  explicit RequestInterception(BrowserProcess& process) : process_(process) {}

  // Turns interception on for a new page session.
  void Enable(const std::string& sessionId);
  // True when it was an event of the Fetch domain (handled).
  bool OnEvent(CefRefPtr<BrowserImpl> browser, const std::string& method, const Json::Value& params);

 private:
  void AuthRequired(CefRefPtr<BrowserImpl> browser, const Json::Value& params);

  BrowserProcess& process_;  // owns this
};

}  // namespace cefstandin

#endif

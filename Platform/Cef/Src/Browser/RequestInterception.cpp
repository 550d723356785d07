/*
 * Pauses every request of a page session through CDP's Fetch domain and releases each one
 * unchanged at once, so that Chromium reports credential challenges as Fetch.authRequired. Each
 * challenge becomes a call to the client's GetAuthCredentials on the UI thread. That call gets an
 * AuthCallbackImpl carrying the session and request id.
 */
#include "Browser/RequestInterception.hpp"

#include "Browser/AuthChallenge.hpp"
#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"

namespace cefstandin {

void RequestInterception::Enable(const std::string& sessionId) {
  Json::Value fetch(Json::objectValue);
  fetch["handleAuthRequests"] = true;
  // The pattern "*" matches every URL. handleAuthRequests makes Chromium send Fetch.authRequired
  // for paused requests.
  fetch["patterns"][0]["urlPattern"] = "*";
  process_.Cdp().Send("Fetch.enable", fetch, sessionId);
}

bool RequestInterception::OnEvent(CefRefPtr<BrowserImpl> browser, const std::string& method,
                                  const Json::Value& params) {
  // Continued without changes on the browser's current session, using the event's request id.
  if (method == "Fetch.requestPaused") {
    Json::Value go(Json::objectValue);
    go["requestId"] = params["requestId"];
    process_.Cdp().Send("Fetch.continueRequest", go, browser->SessionId());
    return true;
  }
  if (method == "Fetch.authRequired") {
    AuthRequired(browser, params);
    return true;
  }
  return false;
}

// The client's request handler answers on the UI thread (now or later);
// without one, or when it returns false, the challenge is cancelled.
void RequestInterception::AuthRequired(CefRefPtr<BrowserImpl> browser, const Json::Value& params) {
  const AuthOrigin origin = ReadAuthChallenge(params["authChallenge"]);
  Log(std::string("browser ") + std::to_string(browser->GetIdentifier()) + ": " +
      (origin.isProxy ? "proxy " : "server ") + origin.host + " asks for credentials");
  // The session and request id are read now, on the CDP reader thread, and travel with the
  // callback.
  CefRefPtr<AuthCallbackImpl> callback = new AuthCallbackImpl(browser->SessionId(), params["requestId"].asString());
  const std::string frameId = params["frameId"].asString();
  process_.PostUi([browser, callback, origin, frameId] {
    auto client = browser->GetClient();
    auto handler = client ? client->GetRequestHandler() : nullptr;
    // A frame id the browser no longer knows also cancels the challenge.
    auto frame = browser->FrameById(frameId);
    if (!handler || !frame ||
        !handler->GetAuthCredentials(browser, frame, origin.isProxy, origin.host, origin.port, origin.realm,
                                     origin.scheme, callback))
      callback->Cancel();
  });
}

}  // namespace cefstandin

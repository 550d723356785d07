/*
 * Turns the authChallenge data of a DevTools Fetch.authRequired event into an AuthOrigin, and
 * sends a page's answer back to Chromium. ReadAuthChallenge only parses JSON.
 * AuthCallbackImpl::Continue and Cancel each build a Fetch.continueWithAuth response body, and
 * Answer wraps it with the request id. Answer sends the reply through the current BrowserProcess's
 * DevTools connection for the stored session. Only the first answer per callback is sent.
 */
#include "Browser/AuthChallenge.hpp"

#include <charconv>

#include "Browser/BrowserProcess.hpp"

namespace cefstandin {

AuthOrigin ReadAuthChallenge(const Json::Value& authChallenge) {
  AuthOrigin origin;
  origin.isProxy = authChallenge.get("source", "Server").asString() == "Proxy";
  origin.realm = authChallenge["realm"].asString();
  origin.scheme = authChallenge["scheme"].asString();
  // "http://host:port" or "http://host" (the scheme's default port).
  std::string rest = authChallenge["origin"].asString();
  const size_t schemeEnd = rest.find("://");
  const std::string scheme = schemeEnd == std::string::npos ? "" : rest.substr(0, schemeEnd);
  if (schemeEnd != std::string::npos) rest = rest.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find('/'));
  const size_t colon = rest.rfind(':');
  const bool hasPort = colon != std::string::npos && rest.find(']', colon) == std::string::npos;
  origin.host = hasPort ? rest.substr(0, colon) : rest;
  origin.port = scheme == "https" ? 443 : 80;
  if (hasPort) {
    int port = 0;
    const char* digits = rest.c_str() + colon + 1;
    const auto [end, error] = std::from_chars(digits, rest.c_str() + rest.size(), port);
    // An empty, non-numeric, zero or out-of-range port gives 0.
    origin.port = error == std::errc() && end != digits && port > 0 && port < 65536 ? port : 0;
  }
  return origin;
}

void AuthCallbackImpl::Continue(const CefString& username, const CefString& password) {
  Json::Value response(Json::objectValue);
  response["response"] = "ProvideCredentials";
  response["username"] = username.ToString();
  response["password"] = password.ToString();
  Answer(std::move(response));
}

void AuthCallbackImpl::Cancel() {
  Json::Value response(Json::objectValue);
  response["response"] = "CancelAuth";
  Answer(std::move(response));
}

void AuthCallbackImpl::Answer(Json::Value response) {
  // exchange returns the previous flag, so only the first of Continue, Cancel or the destructor's
  // Cancel reaches Chromium.
  if (answered_.exchange(true)) return;
  Json::Value params(Json::objectValue);
  params["requestId"] = requestId_;
  params["authChallengeResponse"] = std::move(response);
  // With no current browser process the reply is dropped, and answered_ stays true.
  if (auto process = BrowserProcess::Current()) process->Cdp().Send("Fetch.continueWithAuth", params, sessionId_);
}

}  // namespace cefstandin

#include "Browser/RequestInterception.hpp"

#include <optional>

#include "Browser/AuthChallenge.hpp"
#include "Browser/BrowserProcess.hpp"
#include "Common/Base64.hpp"
#include "Common/Log.hpp"

namespace cefstandin {

void RequestInterception::Enable(const std::string& sessionId) {
  Json::Value fetch(Json::objectValue);
  fetch["handleAuthRequests"] = true;
  fetch["patterns"][0]["urlPattern"] = "*";
  process_.Cdp().Send("Fetch.enable", fetch, sessionId);
}

namespace {

std::string WithoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

}  // namespace

void RequestInterception::ServeDocument(int browserId, const std::string& frameId, const std::string& url,
                                        std::string html) {
  std::lock_guard lock(mutex_);
  documents_[{browserId, frameId}] = {WithoutFragment(url), std::move(html)};
}

void RequestInterception::Forget(int browserId) {
  std::lock_guard lock(mutex_);
  std::erase_if(documents_, [&](const auto& entry) { return entry.first.first == browserId; });
}

bool RequestInterception::OnEvent(CefRefPtr<BrowserImpl> browser, const std::string& method,
                                  const Json::Value& params) {
  if (method == "Fetch.requestPaused") {
    RequestPaused(browser, params);
    return true;
  }
  if (method == "Fetch.authRequired") {
    AuthRequired(browser, params);
    return true;
  }
  return false;
}

void RequestInterception::RequestPaused(CefRefPtr<BrowserImpl> browser, const Json::Value& params) {
  std::optional<Document> document;
  if (params["resourceType"].asString() == "Document") {
    std::lock_guard lock(mutex_);
    auto it = documents_.find({browser->GetIdentifier(), params["frameId"].asString()});
    if (it != documents_.end() && it->second.url == WithoutFragment(params["request"]["url"].asString())) {
      document = std::move(it->second);
      documents_.erase(it);
    }
  }
  Json::Value answer(Json::objectValue);
  answer["requestId"] = params["requestId"];
  if (!document) {
    process_.Cdp().Send("Fetch.continueRequest", answer, browser->SessionId());
    return;
  }
  answer["responseCode"] = 200;
  Json::Value& header = answer["responseHeaders"][0];
  header["name"] = "Content-Type";
  header["value"] = "text/html; charset=utf-8";
  answer["body"] = Base64Encode(document->html);
  process_.Cdp().Send("Fetch.fulfillRequest", answer, browser->SessionId());
}

// The client's request handler answers on the UI thread (now or later);
// without one, or when it returns false, the challenge is cancelled.
void RequestInterception::AuthRequired(CefRefPtr<BrowserImpl> browser, const Json::Value& params) {
  const AuthOrigin origin = ReadAuthChallenge(params["authChallenge"]);
  Log(std::string("browser ") + std::to_string(browser->GetIdentifier()) + ": " +
      (origin.isProxy ? "proxy " : "server ") + origin.host + " asks for credentials");
  CefRefPtr<AuthCallbackImpl> callback = new AuthCallbackImpl(browser->SessionId(), params["requestId"].asString());
  const std::string frameId = params["frameId"].asString();
  process_.PostUi([browser, callback, origin, frameId] {
    auto client = browser->GetClient();
    auto handler = client ? client->GetRequestHandler() : nullptr;
    auto frame = browser->FrameById(frameId);
    if (!handler || !frame ||
        !handler->GetAuthCredentials(browser, frame, origin.isProxy, origin.host, origin.port, origin.realm,
                                     origin.scheme, callback))
      callback->Cancel();
  });
}

}  // namespace cefstandin

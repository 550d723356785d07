#include "Browser/DownloadEvents.hpp"

#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"

namespace cefstandin {

void DownloadEvents::Begins(const Json::Value& params) {
  auto browser = process_.Browsers().ByFrame(params["frameId"].asString());
  if (!browser) {
    Json::Value cancel(Json::objectValue);
    cancel["guid"] = params["guid"];
    process_.Cdp().Send("Browser.cancelDownload", cancel);
    return;
  }
  const auto state = process_.GetDownloads().Begin(browser->GetIdentifier(), params);
  if (!state) return;
  Log("download " + std::to_string(state->id) + " in browser " + std::to_string(browser->GetIdentifier()));
  CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallbackImpl(state->guid);
  process_.PostUi([browser, state = *state, callback] {
    auto client = browser->GetClient();
    if (auto handler = client ? client->GetDownloadHandler() : nullptr)
      handler->OnBeforeDownload(browser, new DownloadItemImpl(state), state.suggestedName, callback);
  });
}

void DownloadEvents::Progress(const Json::Value& params) {
  if (const auto state = process_.GetDownloads().Progress(params)) Report(*state);
}

void DownloadEvents::Continued(const std::string& guid, const std::string& windowsPath) {
  if (const auto state = process_.GetDownloads().Continue(guid, windowsPath)) Report(*state);
}

void DownloadEvents::Canceled(const std::string& guid) {
  if (const auto state = process_.GetDownloads().Cancel(guid)) Report(*state);
}

void DownloadEvents::Report(const DownloadState& state) {
  auto browser = process_.Browsers().ById(state.browserId);
  if (!browser) return;
  process_.PostUi([browser, state] {
    auto client = browser->GetClient();
    if (auto handler = client ? client->GetDownloadHandler() : nullptr)
      handler->OnDownloadUpdated(browser, new DownloadItemImpl(state), new DownloadItemCallbackImpl(state.guid));
  });
}

}  // namespace cefstandin

/*
 * Turns Chromium's download events into calls on the client's download handler. Begins finds the
 * browser that owns the frame, records the download in the shared Downloads, and posts
 * OnBeforeDownload to the UI thread. Progress updates that record and posts OnDownloadUpdated.
 */
#include "Browser/DownloadEvents.hpp"

#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"

namespace cefstandin {

void DownloadEvents::Begins(const Json::Value& params) {
  auto browser = process_.Browsers().ByFrame(params["frameId"].asString());
  // A frame that belongs to no browser leaves nobody to choose a path, so Chromium is told to
  // cancel the download.
  if (!browser) {
    Json::Value cancel(Json::objectValue);
    cancel["guid"] = params["guid"];
    process_.Cdp().Send("Browser.cancelDownload", cancel);
    return;
  }
  const DownloadState state = process_.GetDownloads().Begin(browser->GetIdentifier(), params);
  Log("download " + std::to_string(state.id) + " in browser " + std::to_string(browser->GetIdentifier()));
  // Made before the UI task so that, when no handler takes it, dropping it runs its destructor,
  // which cancels the download.
  CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallbackImpl(state.guid);
  process_.PostUi([browser, state, callback] {
    auto client = browser->GetClient();
    if (auto handler = client ? client->GetDownloadHandler() : nullptr)
      handler->OnBeforeDownload(browser, new DownloadItemImpl(state), state.suggestedName, callback);
  });
}

void DownloadEvents::Progress(const Json::Value& params) {
  const auto state = process_.GetDownloads().Progress(params);
  auto browser = state ? process_.Browsers().ById(state->browserId) : nullptr;
  // Downloads::Progress gives nothing for an unknown guid or a download that has already ended, so
  // each end is reported once.
  if (!browser) return;
  process_.PostUi([browser, state = *state] {
    auto client = browser->GetClient();
    if (auto handler = client ? client->GetDownloadHandler() : nullptr)
      handler->OnDownloadUpdated(browser, new DownloadItemImpl(state), new DownloadItemCallbackImpl(state.guid));
  });
}

}  // namespace cefstandin

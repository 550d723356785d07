/*
 * Follows one page session's document requests by request id and turns a failed one into a
 * LoadFailure kept per frame. Network.requestWillBeSent records a document request,
 * Network.loadingFailed moves it into the frame's pending slot, a Page.frameNavigated carrying
 * unreachableUrl moves pending to shown, and Page.frameStoppedLoading returns shown to the caller.
 * ERR_ABORTED is returned as soon as it fails. ErrorPageLoading reads the same per-frame state.
 */
#include "Browser/LoadErrorWatch.hpp"

#include "Browser/NetError.hpp"

#include <utility>

namespace cefstandin {

std::optional<LoadFailure> LoadErrorWatch::OnEvent(const std::string& method, const Json::Value& params) {
  if (method == "Network.requestWillBeSent") {
    if (params["type"].asString() != "Document") return std::nullopt;
    // The map is ordered by request id text, so the entry erased is the one with the smallest id,
    // not the oldest; the map never holds more than 256 requests.
    if (documents_.size() >= kMaxDocuments) documents_.erase(documents_.begin());  // never answered: forgotten
    documents_[params["requestId"].asString()] = {params["frameId"].asString(), params["request"]["url"].asString()};
  } else if (method == "Network.loadingFinished") {
    documents_.erase(params["requestId"].asString());
  } else if (method == "Network.loadingFailed") {
    auto it = documents_.find(params["requestId"].asString());
    if (it == documents_.end()) return std::nullopt;
    const std::string errorText = params["errorText"].asString();
    LoadFailure failure{it->second.frameId, it->second.url, NetErrorName(errorText), NetErrorCode(errorText)};
    documents_.erase(it);
    // Returned at once and never stored in failures_, so no later frame event reports it again.
    if (failure.code == ERR_ABORTED) return failure;
    const std::string frameId = failure.frameId;
    // A second failure in the frame before its error page commits replaces the earlier pending
    // one.
    failures_[frameId].pending = std::move(failure);
  } else if (method == "Page.frameNavigated") {
    const Json::Value& frame = params["frame"];
    auto it = failures_.find(frame["id"].asString());
    if (it == failures_.end()) return std::nullopt;
    // Chromium's error page for the pending failure, or another document.
    if (frame.isMember("unreachableUrl") && it->second.pending) {
      // Pending is cleared here, so a retry failing while this error page loads can fill pending
      // again without losing shown.
      it->second.shown = std::exchange(it->second.pending, std::nullopt);
    } else {
      // Any other document in the frame drops both slots: those failures are never told.
      failures_.erase(it);
    }
  } else if (method == "Page.frameStoppedLoading") {
    auto it = failures_.find(params["frameId"].asString());
    if (it == failures_.end() || !it->second.shown) return std::nullopt;
    std::optional<LoadFailure> failure = std::exchange(it->second.shown, std::nullopt);
    // The frame's entry stays while a newer failure still waits for its error page.
    if (!it->second.pending) failures_.erase(it);
    return failure;
  } else if (method == "Page.frameDetached") {
    failures_.erase(params["frameId"].asString());
  }
  return std::nullopt;
}

bool LoadErrorWatch::ErrorPageLoading(const std::string& frameId) const {
  auto it = failures_.find(frameId);
  return it != failures_.end() && it->second.shown.has_value();
}

}  // namespace cefstandin

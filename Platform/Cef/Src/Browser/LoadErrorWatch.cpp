#include "Browser/LoadErrorWatch.hpp"

#include "Browser/NetError.hpp"

namespace cefstandin {

std::optional<LoadFailure> LoadErrorWatch::OnEvent(const std::string& method, const Json::Value& params) {
  if (method == "Network.requestWillBeSent") {
    if (params["type"].asString() == "Document")
      documents_[params["requestId"].asString()] = {params["frameId"].asString(), params["request"]["url"].asString()};
  } else if (method == "Network.loadingFinished") {
    documents_.erase(params["requestId"].asString());
  } else if (method == "Network.loadingFailed") {
    auto it = documents_.find(params["requestId"].asString());
    if (it == documents_.end()) return std::nullopt;
    const std::string errorText = params["errorText"].asString();
    LoadFailure failure{it->second.frameId, it->second.url, NetErrorName(errorText), NetErrorCode(errorText)};
    documents_.erase(it);
    if (failure.code == ERR_ABORTED) return failure;
    const std::string frameId = failure.frameId;
    failed_[frameId] = {std::move(failure), false};
  } else if (method == "Page.frameNavigated") {
    const Json::Value& frame = params["frame"];
    auto it = failed_.find(frame["id"].asString());
    if (it == failed_.end()) return std::nullopt;
    if (!frame.isMember("unreachableUrl")) failed_.erase(it);  // the failure showed no error page
    else it->second.errorPageShown = true;
  } else if (method == "Page.frameStoppedLoading") {
    auto it = failed_.find(params["frameId"].asString());
    if (it == failed_.end() || !it->second.errorPageShown) return std::nullopt;
    LoadFailure failure = std::move(it->second.failure);
    failed_.erase(it);
    return failure;
  } else if (method == "Page.frameDetached") {
    failed_.erase(params["frameId"].asString());
  }
  return std::nullopt;
}

}  // namespace cefstandin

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
    failed_[failure.frameId] = std::move(failure);
  } else if (method == "Page.frameNavigated") {
    const Json::Value& frame = params["frame"];
    auto it = failed_.find(frame["id"].asString());
    if (it == failed_.end()) return std::nullopt;
    LoadFailure failure = std::move(it->second);
    failed_.erase(it);
    if (frame.isMember("unreachableUrl")) return failure;  // else the failure showed no error page
  } else if (method == "Page.frameDetached") {
    failed_.erase(params["frameId"].asString());
  }
  return std::nullopt;
}

}  // namespace cefstandin

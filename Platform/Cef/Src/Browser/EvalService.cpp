#include "Browser/EvalService.hpp"

#include <chrono>
#include <thread>

#include "Browser/CdpClient.hpp"
#include "Browser/RendererHost.hpp"
#include "Common/Json.hpp"

namespace cefstandin {

// Runs `script` in the page's main frame and gives the JSON text of its value,
// awaited when it is a Promise. Runtime.evaluate's own awaitPromise is not used:
// sent while the page is paused, its answer waits for a microtask checkpoint
// that may not come until some other script runs. Instead the Promise's outcome
// is recorded in an object that is polled; every poll is a script run of its own.
std::string EvaluateInMainFrame(CdpClient& cdp, RendererHost& renderer, CefRefPtr<BrowserImpl> browser,
                                const std::string& script, int timeoutMs) {
  const auto error = [](const std::string& text) {
    Json::Value e(Json::objectValue);
    e["error"] = text;
    return WriteJson(e);
  };
  const auto exceptionText = [](const Json::Value& details) {
    const std::string description = details["exception"]["description"].asString();
    return description.empty() ? details["text"].asString() : description;
  };
  const int timeout = timeoutMs > 0 ? timeoutMs : 10000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  const auto left = [&] {
    return static_cast<int>(std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
  };
  // The page's document first: a browser just created is still on its blank start-up page.
  if (!browser->WaitUntilLoaded(left())) return error("timeout: the page has not loaded");
  const std::string session = browser->SessionId();
  if (session.empty()) return error("the page has no render process");
  // Like a script of the page, it runs only when the page's script is not stopped.
  if (!browser->WaitUntilRunning(left())) return error("timeout: the page is paused");

  // As CefFrame::ExecuteJavaScript in CEF, a task of the render process after
  // what was sent to the page before.
  auto response = renderer.RunScript(browser->GetIdentifier(), script, "cef-standin-eval", left());
  if (!response) return error("timeout");
  if (response->isMember("error")) return error((*response)["error"]["message"].asString());
  const Json::Value& result = (*response)["result"];
  if (result.isMember("exceptionDetails")) return error(exceptionText(result["exceptionDetails"]));
  const Json::Value& value = result["result"];
  if (!value.isMember("objectId")) return WriteJson(value.isMember("value") ? value["value"] : Json::Value());

  const auto release = [&] {
    Json::Value group(Json::objectValue);
    group["objectGroup"] = "cef-standin-eval";
    cdp.Send("Runtime.releaseObjectGroup", group, session);
  };
  // Record the outcome: settled at once for a plain value, later for a Promise.
  Json::Value watch(Json::objectValue);
  watch["objectId"] = value["objectId"];
  watch["objectGroup"] = "cef-standin-eval";
  watch["functionDeclaration"] =
      "function() { var record = {state: 0};"
      " Promise.resolve(this).then(function(v) { record.state = 1; record.json = JSON.stringify(v); },"
      " function(e) { record.state = 2; record.error = String(e && e.stack || e); });"
      " if (!(this instanceof Promise)) { record.state = 1; record.json = JSON.stringify(this); }"
      " return record; }";
  auto watched = cdp.Call("Runtime.callFunctionOn", watch, session, left());
  if (!watched || watched->isMember("error") || !(*watched)["result"]["result"].isMember("objectId")) {
    release();
    return error("timeout");
  }
  Json::Value poll(Json::objectValue);
  poll["objectId"] = (*watched)["result"]["result"]["objectId"];
  poll["returnByValue"] = true;
  poll["functionDeclaration"] = "function() { return this.state === 0 ? null : this; }";
  while (std::chrono::steady_clock::now() < deadline) {
    auto state = cdp.Call("Runtime.callFunctionOn", poll, session, left());
    if (state && !state->isMember("error")) {
      const Json::Value& record = (*state)["result"]["result"]["value"];
      if (record.isObject()) {
        release();
        if (record["state"].asInt() == 2) return error(record["error"].asString());
        if (!record.isMember("json")) return "null";
        auto parsed = ParseJson(record["json"].asString());
        return parsed ? WriteJson(*parsed) : std::string("null");
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  release();
  return error("timeout");
}

}  // namespace cefstandin

#include "Browser/EvalService.hpp"

#include <chrono>
#include <thread>

#include "Browser/CdpClient.hpp"
#include "Browser/RendererHost.hpp"
#include "Common/Json.hpp"
#include "Common/JsonRead.hpp"

namespace cefstandin {
namespace {

constexpr const char* kGroup = "cef-standin-eval";

std::string Error(const std::string& text) {
  Json::Value e(Json::objectValue);
  e["error"] = text;
  return WriteJson(e);
}

std::string ExceptionText(const Json::Value& details) {
  const std::string description = Text(Member(details, "exception", "description"));
  return description.empty() ? Text(Member(details, "text")) : description;
}

// Runs one script evaluation of the page at a time, within one deadline.
class Evaluation {
 public:
  Evaluation(CdpClient& cdp, std::string session, int timeoutMs)
      : cdp_(cdp), session_(std::move(session)),
        deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
  ~Evaluation() {
    if (!holdsObjects_) return;
    Json::Value group(Json::objectValue);
    group["objectGroup"] = kGroup;
    cdp_.Send("Runtime.releaseObjectGroup", group, session_);
  }

  bool TimeLeft() const { return std::chrono::steady_clock::now() < deadline_; }

  // The "result" of a command's answer; nothing on timeout, error text on error.
  std::optional<Json::Value> Call(const char* method, const Json::Value& params, std::string* errorText) {
    holdsObjects_ = true;
    return ResultOf(cdp_.Call(method, params, session_, Left()), errorText);
  }
  // The same for a script run as a task of the render process (as
  // CefFrame::ExecuteJavaScript is in CEF: after what was sent to the page before).
  std::optional<Json::Value> RunScript(RendererHost& renderer, int browserId, const std::string& script,
                                       std::string* errorText) {
    holdsObjects_ = true;
    return ResultOf(renderer.RunScript(browserId, script, kGroup, Left()), errorText);
  }

 private:
  static std::optional<Json::Value> ResultOf(const std::optional<Json::Value>& response, std::string* errorText) {
    if (!response) return std::nullopt;
    if (const Json::Value& error = Member(*response, "error"); !error.isNull()) {
      *errorText = Text(Member(error, "message"));
      return std::nullopt;
    }
    return Member(*response, "result");
  }

  int Left() const {
    return static_cast<int>(std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       deadline_ - std::chrono::steady_clock::now())
                                                       .count()));
  }

  CdpClient& cdp_;
  const std::string session_;
  const std::chrono::steady_clock::time_point deadline_;
  bool holdsObjects_ = false;
};

// Records the outcome of the value `objectId` in an object of the page:
// settled at once for a plain value, later for a Promise. Its object id.
std::optional<Json::Value> WatchOutcome(Evaluation& evaluation, const Json::Value& objectId) {
  Json::Value watch(Json::objectValue);
  watch["objectId"] = objectId;
  watch["objectGroup"] = kGroup;
  watch["functionDeclaration"] =
      "function() { var record = {state: 0};"
      " Promise.resolve(this).then(function(v) { record.state = 1; record.json = JSON.stringify(v); },"
      " function(e) { record.state = 2; record.error = String(e && e.stack || e); });"
      " if (!(this instanceof Promise)) { record.state = 1; record.json = JSON.stringify(this); }"
      " return record; }";
  std::string ignored;
  auto watched = evaluation.Call("Runtime.callFunctionOn", watch, &ignored);
  if (!watched || !Member(*watched, "result", "objectId").isString()) return std::nullopt;
  return Member(*watched, "result", "objectId");
}

// Polls the record until it is settled; every poll is a script run of its own.
std::string AwaitOutcome(Evaluation& evaluation, const Json::Value& recordId) {
  Json::Value poll(Json::objectValue);
  poll["objectId"] = recordId;
  poll["returnByValue"] = true;
  poll["functionDeclaration"] = "function() { return this.state === 0 ? null : this; }";
  while (evaluation.TimeLeft()) {
    std::string ignored;
    const auto state = evaluation.Call("Runtime.callFunctionOn", poll, &ignored);
    const Json::Value& record = state ? Member(*state, "result", "value") : Json::Value::nullSingleton();
    if (record.isObject()) {
      if (Integer(Member(record, "state")) == 2) return Error(Text(Member(record, "error")));
      auto parsed = ParseJson(Text(Member(record, "json")));
      return parsed ? WriteJson(*parsed) : std::string("null");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Error("timeout");
}

}  // namespace

// Runtime.evaluate's own awaitPromise is not used: sent while the page is
// paused, its answer waits for a microtask checkpoint that may not come until
// some other script runs. Instead the Promise's outcome is recorded in an
// object of the page that is polled.
std::string EvaluateInMainFrame(CdpClient& cdp, RendererHost& renderer, CefRefPtr<BrowserImpl> browser,
                                const std::string& script, int timeoutMs) {
  const int timeout = timeoutMs > 0 ? timeoutMs : 10000;
  const auto start = std::chrono::steady_clock::now();
  const auto left = [&] {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<int>(std::max<long long>(1, timeout - spent.count()));
  };
  // The page's document first: a browser just created is still on its blank start-up page.
  if (!browser->WaitUntilLoaded(left())) return Error("timeout: the page has not loaded");
  const std::string session = browser->SessionId();
  if (session.empty()) return Error("the page has no render process");
  // Like a script of the page, it runs only when the page's script is not stopped.
  if (!browser->WaitUntilRunning(left())) return Error("timeout: the page is paused");

  Evaluation evaluation(cdp, session, left());
  std::string errorText;
  const auto result = evaluation.RunScript(renderer, browser->GetIdentifier(), script, &errorText);
  if (!result) return Error(errorText.empty() ? "timeout" : errorText);
  if (const Json::Value& details = Member(*result, "exceptionDetails"); !details.isNull())
    return Error(ExceptionText(details));
  const Json::Value& value = Member(*result, "result");
  if (Member(value, "objectId").isNull()) return WriteJson(Member(value, "value"));
  const auto record = WatchOutcome(evaluation, Member(value, "objectId"));
  return record ? AwaitOutcome(evaluation, *record) : Error("timeout");
}

}  // namespace cefstandin

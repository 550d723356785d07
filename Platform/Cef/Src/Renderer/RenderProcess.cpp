#include "Renderer/RenderProcess.hpp"

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Common/ProcessMessageImpl.hpp"
#include "Common/Wire.hpp"
#include "Renderer/RenderBrowser.hpp"
#include "Renderer/V8ContextImpl.hpp"
#include "Renderer/V8ValueImpl.hpp"

namespace cefstandin {
namespace {

RenderProcess* gCurrent = nullptr;  // main thread only

constexpr int kCallTimeoutMs = 60000;

// Not in a popup's initial empty document: Chromium runs the script there at
// once when it is added, inside the opener's window.open, and a pause at that
// point never ends properly (the opener's call never returns).
const char* const kNewDocumentSource =
    "(function __cefNewDocument() { if (!(window.opener && location.href === 'about:blank')) debugger; })();\n"
    "//# sourceURL=cef-standin://new-document";

void NestedContext(std::vector<CefRefPtr<V8ContextImpl>>& stack, CefRefPtr<V8ContextImpl> context,
                   const std::function<void()>& fn) {
  stack.push_back(context);
  fn();
  stack.pop_back();
}

}  // namespace

RenderProcess::RenderProcess(int socketFd, CefRefPtr<CefApp> app)
    : socket_(socketFd), reader_(socketFd), app_(std::move(app)), nextId_(kRendererIdBase) {
  handler_ = app_ ? app_->GetRenderProcessHandler() : nullptr;
  gCurrent = this;
}

RenderProcess::~RenderProcess() {
  contextStack_.clear();
  // Contexts and their browsers hold each other: the browser lets its contexts go.
  for (auto& [id, browser] : browsers_) {
    for (auto& context : browser->Contexts()) {
      context->MarkDead();
      browser->ForgetContext(context->ContextId());
    }
  }
  browsers_.clear();
  nativeFunctions_.clear();
  gCurrent = nullptr;
  close(socket_);
}

RenderProcess* RenderProcess::Current() { return gCurrent; }

int RenderProcess::Run() {
  if (handler_) {
    handler_->OnRenderThreadCreated(CefListValue::Create());
    handler_->OnWebKitInitialized();
  }
  std::string frame;
  while (!closed_) {
    if (RunDueTasks()) continue;
    if (!queue_.empty()) {
      Item item = std::move(queue_.front());
      queue_.pop_front();
      Dispatch(item);
      continue;
    }
    const auto result = reader_.Read(frame, NextTaskDelayMs());
    if (result == FrameReader::Result::Closed) break;
    if (result == FrameReader::Result::Frame) HandleFrame(frame);
  }
  Log("browser process gone; render process ends");
  return 0;
}

// ---------------------------------------------------------------- CDP

std::optional<Json::Value> RenderProcess::Call(const std::string& sessionId, const std::string& method,
                                               const Json::Value& params, std::string* errorText) {
  if (closed_) return std::nullopt;
  const long long id = nextId_++;
  Json::Value message(Json::objectValue);
  message["id"] = static_cast<Json::Int64>(id);
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  waiting_.insert(id);
  if (!WriteFrame(socket_, kCdpFrame + WriteJson(message))) closed_ = true;
  std::string frame;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
  // A session that the browser process has let go answers nothing more.
  while (!closed_ && !responses_.count(id) && !detachedSessions_.count(sessionId)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const auto result = reader_.Read(frame, static_cast<int>(left.count()));
    if (result == FrameReader::Result::Closed) closed_ = true;
    if (result == FrameReader::Result::Frame) HandleFrame(frame);
  }
  waiting_.erase(id);
  auto it = responses_.find(id);
  if (it == responses_.end()) {
    if (errorText) *errorText = closed_ ? "connection closed" : detachedSessions_.count(sessionId) ? "detached" : "timeout";
    Log(method + ": no response");
    return std::nullopt;
  }
  Json::Value response = std::move(it->second);
  responses_.erase(it);
  if (response.isMember("error")) {
    Log(method + " failed: " + response["error"]["message"].asString());
    if (errorText) *errorText = response["error"]["message"].asString();
    return std::nullopt;
  }
  return response["result"];
}

void RenderProcess::SendAndForget(const std::string& sessionId, const std::string& method, const Json::Value& params) {
  if (closed_) return;
  Json::Value message(Json::objectValue);
  message["id"] = static_cast<Json::Int64>(nextId_++);
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  if (!WriteFrame(socket_, kCdpFrame + WriteJson(message))) closed_ = true;
}

bool RenderProcess::SendControl(const Json::Value& control) {
  if (closed_) return false;
  if (!WriteFrame(socket_, kControlFrame + WriteJson(control))) closed_ = true;
  return !closed_;
}

void RenderProcess::HandleFrame(const std::string& frame) {
  if (frame.empty()) return;
  auto message = ParseJson(std::string_view(frame).substr(1));
  if (!message || !message->isObject()) return;
  if (frame[0] == kCdpFrame) {
    HandleCdp(std::move(*message));
  } else if (frame[0] == kControlFrame) {
    HandleControl(*message);
  }
}

void RenderProcess::HandleCdp(Json::Value message) {
  if (message.isMember("id")) {
    const long long id = message["id"].asInt64();
    if (waiting_.count(id)) responses_[id] = std::move(message);
    else if (message.isMember("error")) Log("command " + std::to_string(id) + " failed: " + WriteJson(message["error"]));
    return;
  }
  RenderBrowser* browser = BySession(message.get("sessionId", "").asString());
  if (!browser) return;
  const std::string method = message["method"].asString();
  browser->Bookkeep(method, message["params"]);
  if (method == "Debugger.paused") {
    OnPaused(*browser, message["params"]);
  } else if (method == "Runtime.executionContextCreated" || method == "Runtime.executionContextDestroyed" ||
             method == "Runtime.executionContextsCleared") {
    queue_.push_back({browser->GetIdentifier(), false, method, std::move(message["params"])});
  }
}

void RenderProcess::HandleControl(const Json::Value& control) {
  const std::string type = control["t"].asString();
  if (type == "attach") {
    Attach(control);  // at once: the page waits for it
  } else {
    if (type == "detach")
      if (auto it = browsers_.find(control["b"].asInt()); it != browsers_.end())
        detachedSessions_.insert(it->second->SessionId());
    queue_.push_back({control["b"].asInt(), true, type, control});
  }
}

RenderBrowser* RenderProcess::BySession(const std::string& sessionId) {
  for (auto& [id, browser] : browsers_)
    if (browser->SessionId() == sessionId) return browser.get();
  return nullptr;
}

// ---------------------------------------------------------------- sessions

void RenderProcess::Attach(const Json::Value& control) {
  const int id = control["b"].asInt();
  const std::string session = control["s"].asString();
  CefRefPtr<RenderBrowser> browser =
      new RenderBrowser(id, session, control["target"].asString(), control["popup"].asBool());
  if (auto old = browsers_.find(id); old != browsers_.end()) Detach(id);  // a new session for the same page
  browsers_[id] = browser;
  Json::Value script(Json::objectValue);
  script["source"] = kNewDocumentSource;
  // Without a document yet (a popup without opener) nothing is answered before
  // the page runs; the commands still reach its renderer first, in order.
  const bool wait = control["documentReady"].asBool();
  auto setUp = [&](const char* method, const Json::Value& params) {
    if (wait) Call(session, method, params);
    else SendAndForget(session, method, params);
  };
  setUp("Runtime.enable", Json::Value());
  setUp("Debugger.enable", Json::Value());
  setUp("Page.enable", Json::Value());
  setUp("Page.addScriptToEvaluateOnNewDocument", script);
  browser->MarkSetupDone();
  if (handler_) handler_->OnBrowserCreated(browser.get());
  // A popup already has its initial empty document, made inside the opener's
  // window.open, which waits for us here. A same-origin page loaded into the
  // popup keeps that document's window and context, so they are announced now,
  // while nothing runs in them yet.
  if (browser->IsPopup())
    for (auto& context : browser->Contexts())
      if (context->Alive() && !context->Announced()) Announce(*browser, context);
  setUp("Runtime.runIfWaitingForDebugger", Json::Value());
  Json::Value ready(Json::objectValue);
  ready["t"] = "ready";
  ready["b"] = id;
  SendControl(ready);
}

void RenderProcess::Detach(int browserId) {
  auto it = browsers_.find(browserId);
  if (it == browsers_.end()) return;
  CefRefPtr<RenderBrowser> browser = it->second;
  for (auto& context : browser->Contexts()) {
    context->MarkDead();
    if (context->Announced() && !context->Released()) {
      context->MarkReleased();
      if (handler_)
        NestedContext(contextStack_, context,
                      [&] { handler_->OnContextReleased(browser.get(), context->GetFrame(), context.get()); });
    }
    ForgetNativeFunctions(context.get());
    browser->ForgetContext(context->ContextId());
  }
  if (handler_) handler_->OnBrowserDestroyed(browser.get());
  browsers_.erase(browserId);
}

// ---------------------------------------------------------------- events

void RenderProcess::Dispatch(Item& item) {
  auto it = browsers_.find(item.browserId);
  if (it == browsers_.end()) return;
  CefRefPtr<RenderBrowser> browser = it->second;
  if (item.control) {
    if (item.method == "detach") {
      Detach(item.browserId);
    } else if (item.method == "pm" && handler_) {
      handler_->OnProcessMessageReceived(browser.get(), PID_BROWSER, DecodeProcessMessage(item.params["m"]));
    }
    return;
  }
  std::vector<CefRefPtr<V8ContextImpl>> affected;
  if (item.method == "Runtime.executionContextCreated") {
    if (auto c = browser->Context(item.params["context"]["id"].asInt())) affected.push_back(c);
  } else if (item.method == "Runtime.executionContextDestroyed") {
    if (auto c = browser->Context(item.params["executionContextId"].asInt())) affected.push_back(c);
  } else {
    affected = browser->Contexts();
  }
  for (auto& context : affected) {
    if (context->Alive() && !context->Announced() && context->Announceable()) {
      Announce(*browser, context);
    } else if (!context->Alive()) {
      if (context->Announced() && !context->Released()) {
        context->MarkReleased();
        if (handler_)
          NestedContext(contextStack_, context,
                        [&] { handler_->OnContextReleased(browser.get(), context->GetFrame(), context.get()); });
      }
      ForgetNativeFunctions(context.get());
      browser->ForgetContext(context->ContextId());
    }
  }
}

void RenderProcess::OnPaused(RenderBrowser& browser, const Json::Value& params) {
  CefRefPtr<RenderBrowser> keep(&browser);
  const Json::Value& top = params["callFrames"][0];
  const std::string scriptId = top["location"]["scriptId"].asString();
  if (auto context = browser.NewDocumentContext(scriptId)) {
    // A new document, paused before its own scripts. When its context is being
    // announced right now (this pause arrived while OnContextCreated waited for
    // a response), the page stays paused until the announcement is complete.
    if (announcing_.count(context.get())) {
      deferredResumes_.insert(context.get());
      return;
    }
    if (context->Alive() && !context->Announced() && context->Announceable()) Announce(browser, context);
  } else if (auto bridge = browser.BridgeContext(scriptId); bridge && top["functionName"].asString() == kNativeCallName) {
    RunNativeCall(browser, bridge, top["this"]["objectId"].asString());
  }
  // Any other pause (the page's own "debugger;") is resumed untouched.
  SendAndForget(browser.SessionId(), "Debugger.resume", Json::Value());
}

void RenderProcess::Announce(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context) {
  CefRefPtr<RenderBrowser> keep(&browser);
  context->MarkAnnounced();
  announcing_.insert(context.get());
  if (handler_)
    NestedContext(contextStack_, context,
                  [&] { handler_->OnContextCreated(keep.get(), context->GetFrame(), context.get()); });
  announcing_.erase(context.get());
  if (deferredResumes_.erase(context.get())) SendAndForget(keep->SessionId(), "Debugger.resume", Json::Value());
}

void RenderProcess::RunNativeCall(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context,
                                  const std::string& packedId) {
  const std::string& session = browser.SessionId();
  // The paused frame's object ids end with the pause: take the record into an id of our own.
  Json::Value own(Json::objectValue);
  own["objectId"] = packedId;
  own["functionDeclaration"] = "function() { return this; }";
  own["objectGroup"] = "cef-standin";  // else it would share the pause's group, which goes with the pause
  auto record = Call(session, "Runtime.callFunctionOn", own);
  if (!record) return;
  const std::string recordId = (*record)["result"]["objectId"].asString();
  Json::Value query(Json::objectValue);
  query["objectId"] = recordId;
  query["ownProperties"] = true;
  auto properties = Call(session, "Runtime.getProperties", query);
  std::vector<Json::Value> items;
  if (properties) {
    for (const auto& p : (*properties)["result"]) {
      const std::string name = p["name"].asString();
      if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
      const size_t index = std::stoul(name);
      if (items.size() <= index) items.resize(index + 1);
      items[index] = p["value"];
    }
  }
  auto entry = items.size() >= 2 ? nativeFunctions_.find(items[0]["value"].asInt()) : nativeFunctions_.end();
  if (entry != nativeFunctions_.end()) {
    const NativeFunction function = entry->second;  // the handler may replace the table's entry
    CefRefPtr<CefV8Value> receiver = V8ValueImpl::FromRemote(context, items[1]);
    CefV8ValueList arguments;
    for (size_t i = 2; i < items.size(); ++i) arguments.push_back(V8ValueImpl::FromRemote(context, items[i]));
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    bool handled = false;
    NestedContext(contextStack_, context, [&] {
      handled = function.handler->Execute(function.name, receiver, arguments, retval, exception);
    });
    // Always answered, so that the wrapper knows the call was served.
    Json::Value answer(Json::objectValue);
    answer["objectId"] = recordId;
    answer["functionDeclaration"] = "function(kind, v) { if (kind === 1) this.e = v; else if (kind === 2) this.r = v; this.done = 1; }";
    Json::Value args(Json::arrayValue), kind(Json::objectValue);
    auto* result = dynamic_cast<V8ValueImpl*>(retval.get());
    kind["value"] = !handled ? 0 : !exception.empty() ? 1 : result ? 2 : 0;
    args.append(kind);
    if (handled && !exception.empty()) {
      Json::Value e(Json::objectValue);
      e["value"] = exception.ToString();
      args.append(e);
    } else if (handled && result) {
      args.append(result->AsCallArgument());
    }
    answer["arguments"] = args;
    // Waited for: the answer must be in the record before the page resumes.
    Call(session, "Runtime.callFunctionOn", answer);
  }
  Json::Value release(Json::objectValue);
  release["objectId"] = recordId;
  SendAndForget(session, "Runtime.releaseObject", release);
}

// ---------------------------------------------------------------- native functions and tasks

int RenderProcess::RegisterNativeFunction(CefRefPtr<CefV8Handler> handler, const CefString& name,
                                          V8ContextImpl* context) {
  const int id = nextNativeId_++;
  nativeFunctions_[id] = {std::move(handler), name, context};
  return id;
}

void RenderProcess::ForgetNativeFunctions(V8ContextImpl* context) {
  std::erase_if(nativeFunctions_, [context](const auto& entry) { return entry.second.context == context; });
}

void RenderProcess::PostTask(CefRefPtr<CefTask> task, int64 delayMs) {
  tasks_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(task));
}

bool RenderProcess::RunDueTasks() {
  if (tasks_.empty() || tasks_.begin()->first > std::chrono::steady_clock::now()) return false;
  CefRefPtr<CefTask> task = tasks_.begin()->second;
  tasks_.erase(tasks_.begin());
  task->Execute();
  return true;
}

int RenderProcess::NextTaskDelayMs() {
  if (tasks_.empty()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tasks_.begin()->first -
                                                                          std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count() + 1));
}

}  // namespace cefstandin

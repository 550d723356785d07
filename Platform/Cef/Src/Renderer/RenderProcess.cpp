/*
 * Runs the render process: one socket to the browser process carries CDP messages and control
 * messages, told apart by each frame's first byte. Responses are stored by id for the Call waiting
 * on them; events are bookkept on their browser and go to the pause dispatcher or, for context
 * lifecycle, to a queue handled only from the top loop; control messages attach at once, feed a
 * browser's MessageQueue or are queued. Call and WaitUntil read and handle frames while they wait,
 * so handlers run nested inside a waiting call. Announce and Release drive the app's
 * OnContextCreated and OnContextReleased inside the context stack.
 */
#include "Renderer/RenderProcess.hpp"

#include <unistd.h>

#include <algorithm>

#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Common/ProcessMessageImpl.hpp"
#include "Common/Wire.hpp"
#include "Renderer/BridgeScripts.hpp"
#include "Renderer/BrowserScript.hpp"
#include "Renderer/RenderBrowser.hpp"
#include "Renderer/V8ContextImpl.hpp"
#include "Renderer/V8ValueImpl.hpp"

namespace cefstandin {
namespace {

// Set by the constructor, cleared by the destructor, so Current gives null before and after.
RenderProcess* gCurrent = nullptr;  // main thread only

constexpr int kCallTimeoutMs = 60000;
// Scripts that Chromium keeps for the debugger once nothing else holds them
// (every Runtime.callFunctionOn compiles one while the Debugger domain is on).
constexpr double kDebuggerScriptCache = 1 << 20;

}  // namespace

RenderProcess::RenderProcess(int socketFd, CefRefPtr<CefApp> app)
    : socket_(socketFd), reader_(socketFd), app_(std::move(app)), nextId_(kRendererIdBase) {
  handler_ = app_ ? app_->GetRenderProcessHandler() : nullptr;
  // Registered here so code run during Run can reach the process through Current.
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

// Each turn takes one thing and starts over, so earlier sources keep priority: a due task, then a
// parked pause, then one queued item, then a message for the loop, and only then a read, timed to
// the next task.
int RenderProcess::Run() {
  if (handler_) {
    handler_->OnRenderThreadCreated(CefListValue::Create());
    handler_->OnWebKitInitialized();
  }
  std::string frame;
  while (!closed_) {
    if (RunDueTasks() || pauses_.RunParkedTask()) continue;
    if (!queue_.empty()) {
      Item item = std::move(queue_.front());
      queue_.pop_front();
      Dispatch(item);
      continue;
    }
    if (DeliverFromLoop()) continue;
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
  // After the connection closed nothing is sent and nothing is returned.
  if (closed_) return std::nullopt;
  // A message handled at once must first get a task of its page, before any command reaches into
  // the page.
  pauses_.NeedPage();
  const long long id = nextId_++;
  Json::Value message(Json::objectValue);
  message["id"] = static_cast<Json::Int64>(id);
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // The id is registered before sending, so HandleCdp keeps the response even when it arrives
  // inside a nested wait.
  waiting_.insert(id);
  if (!WriteFrame(socket_, kCdpFrame + writer_.Write(message))) closed_ = true;
  // Frames read meanwhile are handled in full, events and control messages included.
  WaitUntil(sessionId, [&] { return responses_.count(id) > 0; });
  waiting_.erase(id);
  auto it = responses_.find(id);
  if (it == responses_.end()) {
    // Closed takes precedence over detached, which takes precedence over timeout.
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
  // A response without a result member gives a null value, not nullopt.
  return response["result"];
}

bool RenderProcess::WaitUntil(const std::string& sessionId, const std::function<bool()>& done) {
  // depth_ counts how many waits are nested at this moment.
  ++depth_;
  std::string frame;
  // Each wait has its own 60 s deadline, counted from its start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
  // A session that the browser process has let go answers nothing more.
  while (!closed_ && !done() && !detachedSessions_.count(sessionId)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const auto result = reader_.Read(frame, static_cast<int>(left.count()));
    if (result == FrameReader::Result::Closed) closed_ = true;
    if (result == FrameReader::Result::Frame) HandleFrame(frame);
  }
  --depth_;
  // done is checked again, so a wait ended by closing, detaching or timeout reports whether it was
  // met anyway.
  return done();
}

void RenderProcess::SendAndForget(const std::string& sessionId, const std::string& method, const Json::Value& params) {
  if (closed_) return;
  Json::Value message(Json::objectValue);
  // The id is not in waiting_, so HandleCdp drops the response, logging it only on error.
  message["id"] = static_cast<Json::Int64>(nextId_++);
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  if (!WriteFrame(socket_, kCdpFrame + writer_.Write(message))) closed_ = true;
}

bool RenderProcess::SendControl(const Json::Value& control) {
  // A null control or a closed connection gives false without writing.
  if (closed_ || control.isNull()) return false;
  if (!WriteFrame(socket_, kControlFrame + writer_.Write(control))) closed_ = true;
  return !closed_;
}

void RenderProcess::HandleFrame(const std::string& frame) {
  if (frame.empty()) return;
  // The first byte names the frame's kind and the rest is JSON; anything not an object is dropped.
  auto message = json_.Parse(std::string_view(frame).substr(1));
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
    // A response nobody waits for is dropped.
    if (waiting_.count(id)) responses_[id] = std::move(message);
    else if (message.isMember("error")) Log("command " + std::to_string(id) + " failed: " + WriteJson(message["error"]));
    return;
  }
  RenderBrowser* browser = BySession(message.get("sessionId", "").asString());
  if (!browser) return;
  const std::string method = message["method"].asString();
  browser->Bookkeep(method, message["params"]);
  if (method == "Debugger.paused") {
    pauses_.OnPaused(*browser, message["params"]);
  } else if (method == "Runtime.bindingCalled" && message["params"]["name"].asString() == kNativeBinding) {
    pauses_.OnPayload(*browser, message["params"]["payload"].asString());
  } else if (method == "Runtime.executionContextCreated" || method == "Runtime.executionContextDestroyed" ||
             method == "Runtime.executionContextsCleared") {
    // Context lifecycle events are queued, not acted on, so announcements and releases happen from
    // the top loop rather than inside a waiting call.
    queue_.push_back({browser->GetIdentifier(), false, method, std::move(message["params"])});
  }
}

void RenderProcess::HandleControl(const Json::Value& control) {
  const std::string type = control["t"].asString();
  auto it = browsers_.find(control["b"].asInt());
  if (type == "attach") {
    Attach(control);  // at once: the page waits for it
  } else if (type == "pm" || type == "script") {
    // Messages and scripts for an unknown browser are dropped.
    if (it == browsers_.end()) return;
    MessageQueue::Item item;
    if (type == "pm") item.message = DecodeProcessMessage(control["m"]);
    else item.script = control;
    it->second->Messages().Add(*it->second, std::move(item));
  } else {
    // The session counts as detached at once, ending waits on it, while Detach itself runs later
    // from the queue.
    if (type == "detach" && it != browsers_.end()) detachedSessions_.insert(it->second->SessionId());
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
  // A new session for a known id detaches the old browser first: its contexts are released and its
  // parked tasks dropped.
  if (auto old = browsers_.find(id); old != browsers_.end()) Detach(id);  // a new session for the same page
  browsers_[id] = browser;
  Json::Value debugger(Json::objectValue), binding(Json::objectValue), script(Json::objectValue);
  debugger["maxScriptsCacheSize"] = kDebuggerScriptCache;
  binding["name"] = kNativeBinding;
  script["source"] = kNewDocumentSource;
  // Without a document yet (a popup without opener) nothing is answered before
  // the page runs; the commands still reach its renderer first, in order.
  const bool wait = control["documentReady"].asBool();
  auto setUp = [&](const char* method, const Json::Value& params) {
    if (wait) Call(session, method, params);
    else SendAndForget(session, method, params);
  };
  setUp("Runtime.enable", Json::Value());
  setUp("Debugger.enable", debugger);
  setUp("Page.enable", Json::Value());
  setUp("Runtime.addBinding", binding);
  setUp("Page.addScriptToEvaluateOnNewDocument", script);
  // Contexts recorded before this point were made with setupDone_ false.
  browser->MarkSetupDone();
  if (handler_) handler_->OnBrowserCreated(browser.get());
  // A popup already has its initial empty document, made inside the opener's
  // window.open, which waits for us here. A same-origin page loaded into the
  // popup keeps that document's window and context, so they are announced now,
  // while nothing runs in them yet.
  if (browser->IsPopup())
    for (auto& context : browser->Contexts())
      if (context->Alive() && !context->Announced()) Announce(*browser, context);
  // The page is let run only after OnBrowserCreated and the popup's announcements; the ready
  // control follows.
  setUp("Runtime.runIfWaitingForDebugger", Json::Value());
  Json::Value ready(Json::objectValue);
  ready["t"] = "ready";
  ready["b"] = id;
  SendControl(ready);
}

void RenderProcess::Detach(int browserId) {
  auto it = browsers_.find(browserId);
  if (it == browsers_.end()) return;
  // The reference keeps the browser alive through OnBrowserDestroyed and after its removal from
  // browsers_.
  CefRefPtr<RenderBrowser> browser = it->second;
  for (auto& context : browser->Contexts()) {
    context->MarkDead();
    Release(*browser, context);
  }
  pauses_.Forget(browserId);
  if (handler_) handler_->OnBrowserDestroyed(browser.get());
  browsers_.erase(browserId);
}

// ---------------------------------------------------------------- events

void RenderProcess::Dispatch(Item& item) {
  auto it = browsers_.find(item.browserId);
  if (it == browsers_.end()) return;
  CefRefPtr<RenderBrowser> browser = it->second;
  // Of the control items only detach acts here.
  if (item.control) {
    if (item.method == "detach") Detach(item.browserId);
    return;
  }
  std::vector<CefRefPtr<V8ContextImpl>> affected;
  if (item.method == "Runtime.executionContextCreated") {
    if (auto c = browser->Context(item.params["context"]["id"].asInt())) affected.push_back(c);
  } else if (item.method == "Runtime.executionContextDestroyed") {
    if (auto c = browser->Context(item.params["executionContextId"].asInt())) affected.push_back(c);
  } else {
    // executionContextsCleared affects every context of the browser.
    affected = browser->Contexts();
  }
  for (auto& context : affected) {
    if (context->Alive() && !context->Announced() && context->Announceable()) Announce(*browser, context);
    else if (!context->Alive()) Release(*browser, context);
  }
}

void RenderProcess::Release(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context) {
  // A context is released once, and only if it was announced; an unannounced one is just
  // forgotten.
  if (context->Announced() && !context->Released()) {
    context->MarkReleased();
    if (handler_) InContext(context, [&] { handler_->OnContextReleased(&browser, context->GetFrame(), context.get()); });
  }
  ForgetNativeFunctions(context.get());
  browser.ForgetContext(context->ContextId());
}

void RenderProcess::Announce(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context) {
  // The handler can make calls that handle an attach and so remove this browser from browsers_;
  // keep holds it alive.
  CefRefPtr<RenderBrowser> keep(&browser);
  context->MarkAnnounced();
  announcing_.insert(context.get());
  context->EnsureBridge();
  if (handler_) InContext(context, [&] { handler_->OnContextCreated(keep.get(), context->GetFrame(), context.get()); });
  announcing_.erase(context.get());
  keep->Messages().Schedule(*keep);  // messages that waited for a context
  // When a resume was put off until this context was announced, every other pending context is
  // announced before the session resumes.
  if (deferredResumes_.erase(context.get())) {
    AnnouncePending();
    Resume(keep->SessionId());
  }
}

void RenderProcess::AnnouncePending() {
  // A copy is walked, as handlers can add or remove browsers.
  for (auto& [id, browser] : std::map(browsers_))
    for (auto& context : browser->Contexts())
      if (context->Alive() && !context->Announced() && context->Announceable()) Announce(*browser, context);
}

Json::Value RenderProcess::Deliver(RenderBrowser& browser, const MessageQueue::Item& item) {
  // Scripts return their answer; process messages return null, for which Answer sends nothing.
  if (!item.message) return RunBrowserScript(*this, browser, item.script);
  if (handler_) handler_->OnProcessMessageReceived(&browser, PID_BROWSER, item.message);
  return Json::Value();
}

void RenderProcess::Answer(RenderBrowser& browser, const Json::Value& answer, int resumesBefore) {
  if (answer.isNull()) return;
  CefRefPtr<RenderBrowser> keep(&browser);
  // Waits for a Debugger.resumed beyond the count taken earlier: with resumesBefore 3 the fourth
  // resume releases the answer.
  WaitUntil(browser.SessionId(), [&] { return keep->Resumes() > resumesBefore; });
  SendControl(answer);
}

bool RenderProcess::DeliverFromLoop() {
  // Only the first browser with a ready item is served; Run comes back for the next on a later
  // turn.
  for (auto& [id, browser] : std::map(browsers_)) {
    browser->Messages().Schedule(*browser);
    if (!browser->Messages().ReadyForLoop()) continue;
    pauses_.DeliverAtOnce(*browser);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- native functions and tasks

void RenderProcess::InContext(CefRefPtr<V8ContextImpl> context, const std::function<void()>& fn) {
  contextStack_.push_back(std::move(context));
  fn();
  contextStack_.pop_back();
}

int RenderProcess::RegisterNativeFunction(CefRefPtr<CefV8Handler> handler, const CefString& name,
                                          V8ContextImpl* context) {
  const int id = nextNativeId_++;
  nativeFunctions_[id] = {std::move(handler), name, context};
  return id;
}

std::optional<RenderProcess::NativeFunction> RenderProcess::FindNativeFunction(int id) const {
  auto it = nativeFunctions_.find(id);
  if (it == nativeFunctions_.end()) return std::nullopt;
  return it->second;  // a copy: the handler may replace the table's entry
}

void RenderProcess::ForgetNativeFunctions(V8ContextImpl* context) {
  // Drops every native function registered for the context, as Release does when the context goes.
  std::erase_if(nativeFunctions_, [context](const auto& entry) { return entry.second.context == context; });
}

void RenderProcess::PostTask(CefRefPtr<CefTask> task, int64 delayMs) {
  tasks_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(task));
}

bool RenderProcess::RunDueTasks() {
  // At most one task runs per call, so Run rechecks its other sources between tasks.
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
  // Rounded up by 1 ms so the read does not wake just before the task is due: 0.4 ms left casts to
  // 0 and becomes 1; an overdue task gives 0.
  return static_cast<int>(std::max<long long>(0, left.count() + 1));
}

}  // namespace cefstandin

#include "Renderer/PauseDispatcher.hpp"

#include <algorithm>

#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Renderer/BridgeScripts.hpp"
#include "Renderer/PageJob.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ValueImpl.hpp"

namespace cefstandin {
namespace {

Json::Value UndefinedDescriptor() {
  Json::Value d(Json::arrayValue);
  d.append("u");
  return d;
}

}  // namespace

void PauseDispatcher::OnPaused(RenderBrowser& browser, const Json::Value& params) {
  CefRefPtr<RenderBrowser> keep(&browser);
  const Json::Value& top = params["callFrames"][0];
  const std::string scriptId = top["location"]["scriptId"].asString();
  const std::string callFrameId = top["callFrameId"].asString();
  if (auto context = browser.NewDocumentContext(scriptId)) {
    OnNewDocument(browser, context, callFrameId);
    return;
  }
  auto context = browser.BridgeContext(scriptId);
  // The payload was handed over right before this pause (the binding's event comes first).
  const auto payload = context && top["functionName"].asString() == kPauseFunction ? ParseJson(browser.TakePayload())
                                                                                    : std::nullopt;
  const std::string kind = payload && payload->isArray() && (*payload)[0].isString() ? (*payload)[0].asString() : "";
  if (kind == "c") {
    Held held{keep, context, callFrameId, false, std::nullopt, false};
    OnNativeCall(held, *payload);
  } else if (kind == "t") {
    Held held{keep, context, callFrameId, false, std::nullopt, false};
    if (process_.Depth() > 0) parked_.push_back(held);  // a task of its own, after what runs now
    else RunTask(held);
  } else if (kind == "d") {
    OnJobDone(browser, callFrameId, *payload);
  } else {
    process_.Resume(browser.SessionId());  // the page's own "debugger;"
  }
}

void PauseDispatcher::OnPayload(RenderBrowser& browser, const std::string& payload) {
  if (payload != "[\"z\"]") {
    browser.SetPayload(payload);
    return;
  }
  // A job's result came, but not the stop after it: the task is over.
  auto it = std::find_if(held_.rbegin(), held_.rend(),
                         [&](Held* h) { return h->browser.get() == &browser && h->runningJob; });
  if (it == held_.rend()) return;
  (*it)->jobResult = ParseJson(browser.TakePayload());
  (*it)->runningJob = false;
  (*it)->gone = true;
}

// `held` tells the document that it stopped; a document that did not (it
// started inside another pause) stops again at its first DOM change.
void PauseDispatcher::OnNewDocument(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context,
                                    const std::string& callFrameId) {
  Json::Value held(1);
  Write(browser, callFrameId, "held", held);
  // Its context is being announced right now (this pause came while
  // OnContextCreated waited for a response): it goes on when that is done.
  if (process_.IsAnnouncing(context.get())) {
    process_.DeferResume(context.get());
    return;
  }
  if (context->Alive() && !context->Announced() && context->Announceable()) process_.Announce(browser, context);
  process_.AnnouncePending();
  process_.Resume(browser.SessionId());
}

void PauseDispatcher::OnNativeCall(Held& held, const Json::Value& payload) {
  held_.push_back(&held);
  const Json::Value write = Execute(held, payload);
  held_.pop_back();
  if (!held.gone) Write(*held.browser, held.callFrameId, "r", write);
  Release(held);
}

Json::Value PauseDispatcher::Execute(Held& held, const Json::Value& payload) {
  auto function = payload.size() >= 3 && payload[1].isInt() ? process_.FindNativeFunction(payload[1].asInt())
                                                             : std::nullopt;
  if (!function) return PauseWrite("r", UndefinedDescriptor(), held.context->TakeFrees());
  CefRefPtr<CefV8Value> receiver = V8ValueImpl::FromDescriptor(held.context, payload[2]).get();
  CefV8ValueList arguments;
  for (Json::ArrayIndex i = 3; i < payload.size(); ++i)
    arguments.push_back(V8ValueImpl::FromDescriptor(held.context, payload[i]).get());
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  bool handled = false;
  process_.InContext(held.context, [&] {
    handled = function->handler->Execute(function->name, receiver, arguments, retval, exception);
  });
  // What the handler did not keep is freed with this answer.
  receiver = nullptr;
  arguments.clear();
  if (handled && !exception.empty()) return PauseWrite("e", exception.ToString(), held.context->TakeFrees());
  auto* result = handled ? dynamic_cast<V8ValueImpl*>(retval.get()) : nullptr;
  auto descriptor = result ? result->Descriptor(held.context.get()) : std::nullopt;
  return PauseWrite("r", descriptor ? *descriptor : UndefinedDescriptor(), held.context->TakeFrees());
}

// One item per task; the task ends when the pause does.
void PauseDispatcher::RunTask(Held& held) {
  held_.push_back(&held);
  Json::Value answer;
  if (auto item = held.browser->Messages().Take()) answer = process_.Deliver(*held.browser, *item);
  held_.pop_back();
  held.browser->Messages().TaskRan(*held.browser);
  const int resumes = held.browser->Resumes() - (held.gone ? 1 : 0);
  Release(held);
  process_.Answer(*held.browser, answer, resumes);
}

bool PauseDispatcher::RunParkedTask() {
  if (parked_.empty()) return false;
  Held held = parked_.front();
  parked_.pop_front();
  RunTask(held);
  return true;
}

void PauseDispatcher::Forget(int browserId) {
  std::erase_if(parked_, [browserId](const Held& h) { return h.browser->GetIdentifier() == browserId; });
}

PauseDispatcher::Held* PauseDispatcher::WaitingPause(const V8ContextImpl* context) {
  if (held_.empty()) return nullptr;
  Held* innermost = held_.back();
  return innermost->context.get() == context && !innermost->runningJob && !innermost->gone && context->Alive()
             ? innermost
             : nullptr;
}

std::optional<Json::Value> PauseDispatcher::RunJob(Held& pause, const Json::Value& write, std::string* errorText) {
  if (!Write(*pause.browser, pause.callFrameId, "r", write)) return std::nullopt;
  pause.runningJob = true;
  pause.jobResult.reset();
  const std::string session = pause.browser->SessionId();
  process_.Resume(session);
  process_.WaitUntil(session, [&] { return !pause.runningJob || !pause.context->Alive(); });
  if (pause.runningJob || !pause.jobResult) {
    pause.runningJob = false;  // a late stop finds nobody waiting and goes on
    return std::nullopt;
  }
  const Json::Value& done = *pause.jobResult;
  if (!done.isArray() || done.size() != 3) return std::nullopt;
  if (done[1].asInt() == 1) return done[2];
  if (errorText && done.size() == 3) *errorText = done[2].asString();
  return std::nullopt;
}

void PauseDispatcher::OnJobDone(RenderBrowser& browser, const std::string& callFrameId, const Json::Value& payload) {
  auto it = std::find_if(held_.rbegin(), held_.rend(),
                         [&](Held* h) { return h->browser.get() == &browser && h->runningJob; });
  if (it == held_.rend()) {
    process_.Resume(browser.SessionId());
    return;
  }
  (*it)->jobResult = payload;
  (*it)->callFrameId = callFrameId;
  (*it)->runningJob = false;
}

bool PauseDispatcher::Write(RenderBrowser& browser, const std::string& callFrameId, const char* variable,
                            const Json::Value& value) {
  Json::Value params(Json::objectValue);
  params["callFrameId"] = callFrameId;
  params["scopeNumber"] = 0;
  params["variableName"] = variable;
  params["newValue"]["value"] = value;
  // Waited for: Chromium handles a resume before commands sent ahead of it.
  return process_.Call(browser.SessionId(), "Debugger.setVariableValue", params).has_value();
}

void PauseDispatcher::Release(Held& held) {
  process_.AnnouncePending();
  if (!held.gone) process_.Resume(held.browser->SessionId());
}

}  // namespace cefstandin

/*
 * Handles every Debugger pause of the render process's pages and answers it by writing the
 * bridge's closure slot with Debugger.setVariableValue before resuming. OnPaused sorts pauses by
 * script and payload into new documents, native calls, tasks and finished jobs. Native calls and
 * tasks push a Held onto held_ while they run, so nested jobs, settler calls and NeedPage act on
 * the innermost one. A task delivers one queued item, and a message delivered at once may later be
 * adopted by a task pause. Release ends each Held: it flushes pending settler calls and resumes
 * the page unless the pause is already over.
 */
#include "Renderer/PauseDispatcher.hpp"

#include <algorithm>
#include <utility>

#include "Common/Json.hpp"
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

PauseDispatcher::Frame FrameOf(const Json::Value& callFrame) {
  // The slot scope defaults to 1 and becomes the first closure scope, where the bridge's `slot`
  // lives.
  PauseDispatcher::Frame frame{callFrame["callFrameId"].asString(), 1};
  const Json::Value& scopes = callFrame["scopeChain"];
  for (Json::ArrayIndex i = 0; i < scopes.size(); ++i)
    if (scopes[i]["type"].asString() == "closure") {
      frame.slotScope = static_cast<int>(i);
      break;
    }
  return frame;
}

Json::Value WriteParams(const PauseDispatcher::Frame& frame, const Json::Value& value) {
  Json::Value params(Json::objectValue);
  params["callFrameId"] = frame.callFrameId;
  params["scopeNumber"] = frame.slotScope;
  params["variableName"] = kSlotVariable;
  params["newValue"]["value"] = value;
  return params;
}

}  // namespace

void PauseDispatcher::OnPaused(RenderBrowser& browser, const Json::Value& params) {
  // Keeps the browser alive while handlers run, even if it closes meanwhile.
  CefRefPtr<RenderBrowser> keep(&browser);
  const Json::Value& top = params["callFrames"][0];
  const std::string scriptId = top["location"]["scriptId"].asString();
  const std::string callFrameId = top["callFrameId"].asString();
  if (auto context = browser.NewDocumentContext(scriptId)) {
    OnNewDocument(browser, context, callFrameId);
    return;
  }
  auto context = browser.BridgeContext(scriptId);
  const std::string function = top["functionName"].asString();
  // The payload was handed over right before this pause (the binding's event comes first).
  const auto payload = context && function == kPauseFunction ? ParseJson(browser.TakePayload()) : std::nullopt;
  // Example: ["c",3,...] is a native call, ["t"] a task, and ["d",1,r] a job's result; anything
  // else, or a pause outside the bridge, is resumed at once.
  const std::string kind = payload && payload->isArray() && (*payload)[0].isString() ? (*payload)[0].asString() : "";
  if (kind == "c") {
    Held held{keep, context, FrameOf(top), false, std::nullopt, false};
    OnNativeCall(held, *payload);
  } else if (kind == "t") {
    // A message delivered at once whose client waits for a task of this browser takes this pause
    // over instead of a fresh item.
    auto waiting = std::find_if(held_.begin(), held_.end(),
                                [&](Held* h) { return h->browser.get() == &browser && h->waitingForTask; });
    const bool someoneWaits =
        std::any_of(held_.begin(), held_.end(), [](Held* h) { return h->waitingForTask; });
    Held held{keep, context, FrameOf(top), false, std::nullopt, false};
    if (waiting != held_.end()) Adopt(**waiting, context, held.frame);
    // A task of its own, after what runs now; but a message handler that
    // waits for a task of its page may wait behind this one (one renderer).
    else if (process_.Depth() > 0 && !someoneWaits) parked_.push_back(held);
    else RunTask(held);
  } else if (kind == "d") {
    OnJobDone(browser, FrameOf(top), *payload);
  } else {
    process_.Resume(browser.SessionId());  // the page's own "debugger;"
  }
}

void PauseDispatcher::OnPayload(RenderBrowser& browser, const std::string& payload) {
  // Every other payload is kept on the browser for the pause that follows it.
  if (payload != "[\"z\"]") {
    browser.SetPayload(payload);
    return;
  }
  // A job's result came, but not the stop after it: the task is over.
  auto it = std::find_if(held_.rbegin(), held_.rend(),
                         [&](Held* h) { return h->browser.get() == &browser && h->runningJob; });
  // Marking the job gone makes RunJob's wait end with this result and stops Release from resuming
  // a page that already runs.
  if (it == held_.rend()) return;
  (*it)->jobResult = ParseJson(browser.TakePayload());
  (*it)->runningJob = false;
  (*it)->gone = true;
}

// `held` tells the document that it stopped; a document that did not (it
// started inside another pause) stops again at its first DOM change.
void PauseDispatcher::OnNewDocument(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context,
                                    const std::string& callFrameId) {
  Json::Value held(Json::objectValue);
  held["callFrameId"] = callFrameId;
  // Scope 0 is the local scope of the paused new-document function, where `held` lives.
  held["scopeNumber"] = 0;
  held["variableName"] = "held";
  held["newValue"]["value"] = 1;
  process_.Call(browser.SessionId(), "Debugger.setVariableValue", held);
  // Its context is being announced right now (this pause came while
  // OnContextCreated waited for a response): it goes on when that is done.
  if (process_.IsAnnouncing(context.get())) {
    process_.DeferResume(context.get());
    return;
  }
  // Only a live context that is not yet announced, and can be, is announced; pending announcements
  // go out before the page resumes.
  if (context->Alive() && !context->Announced() && context->Announceable()) process_.Announce(browser, context);
  process_.AnnouncePending();
  process_.Resume(browser.SessionId());
}

void PauseDispatcher::OnNativeCall(Held& held, const Json::Value& payload) {
  held_.push_back(&held);
  Json::Value write = Execute(held, payload);
  held_.pop_back();
  // The pause has already ended, so nothing may be written into its slot.
  if (held.gone) {
    Release(held);
    return;
  }
  // Settler calls made by the handler go with the answer and run before the page's call returns.
  write["p"] = std::exchange(held.settles, Json::Value(Json::arrayValue));
  Write(*held.browser, held.frame, write);
  Release(held);
}

Json::Value PauseDispatcher::Execute(Held& held, const Json::Value& payload) {
  auto function = payload.size() >= 3 && payload[1].isInt() ? process_.FindNativeFunction(payload[1].asInt())
                                                             : std::nullopt;
  // An unknown handler id or a short payload returns undefined.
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
  // A handler that sets an exception makes the page's call throw it; one that declines gives
  // undefined.
  if (handled && !exception.empty()) return PauseWrite("e", exception.ToString(), held.context->TakeFrees());
  auto* result = handled ? dynamic_cast<V8ValueImpl*>(retval.get()) : nullptr;
  // Only values of this implementation have a descriptor; any other return value becomes
  // undefined.
  auto descriptor = result ? result->Descriptor(held.context.get()) : std::nullopt;
  return PauseWrite("r", descriptor ? *descriptor : UndefinedDescriptor(), held.context->TakeFrees());
}

// One item per task; the task ends when the pause does.
void PauseDispatcher::RunTask(Held& held) {
  held_.push_back(&held);
  Json::Value answer;
  // An empty queue still ends the task normally, with a null answer.
  if (auto item = held.browser->Messages().Take()) answer = process_.Deliver(*held.browser, *item);
  held_.pop_back();
  FinishTask(held, answer);
}

void PauseDispatcher::FinishTask(Held& held, const Json::Value& answer) {
  held.browser->Messages().TaskRan(*held.browser);
  // This is read before Release, which may resume the session.
  const int resumes = held.browser->Resumes();
  Release(held);
  process_.Answer(*held.browser, answer, held.gone ? -1 : resumes);  // gone: the page runs already
}

void PauseDispatcher::DeliverAtOnce(RenderBrowser& browser) {
  CefRefPtr<RenderBrowser> keep(&browser);
  auto item = browser.Messages().Take();
  if (!item) return;
  // Scripts never get a Held here: they run as they are, and their answer is sent at once.
  auto context = item->message ? browser.TaskContext(std::string()) : nullptr;
  if (!context) {  // a script, or a browser without a context that can run a task
    process_.SendControl(process_.Deliver(browser, *item));
    return;
  }
  Held held{keep, context, Frame{}, false, std::nullopt, false};
  held.atOnce = true;
  held_.push_back(&held);
  process_.Deliver(browser, *item);
  held_.pop_back();
  // A cleared atOnce means NeedPage either had a task pause adopt this Held or gave up with gone
  // set; either way, it ends like a task.
  if (!held.atOnce) {
    FinishTask(held, Json::Value());
  } else if (!held.settles.empty()) {
    // Still outside any pause, so settler calls collected meanwhile are handed to the context to
    // make soon.
    held.context->SettleSoon(std::exchange(held.settles, Json::Value(Json::arrayValue)));
  }
}

void PauseDispatcher::NeedPage() {
  Held* held = held_.empty() ? nullptr : held_.back();
  // Acts only on the innermost at-once delivery, and only once.
  if (!held || !held->atOnce || held->waitingForTask) return;
  CefRefPtr<RenderBrowser> browser = held->browser;
  held->waitingForTask = true;
  if (browser->Messages().RequestTask(*held->context))
    process_.WaitUntil(browser->SessionId(), [&] { return !held->waitingForTask || !held->context->Alive(); });
  if (!held->waitingForTask) return;
  // No task came (its context has gone): what the client does next goes through the bridge.
  held->waitingForTask = held->atOnce = false;
  held->gone = true;
}

void PauseDispatcher::Adopt(Held& waiting, CefRefPtr<V8ContextImpl> context, const Frame& frame) {
  // Settler calls wait in the pause of their own context.
  if (waiting.context != context && !waiting.settles.empty())
    waiting.context->Settle(std::exchange(waiting.settles, Json::Value(Json::arrayValue)));
  // From here the Held is a pause: WaitingPause can find it, and Release will write to it and
  // resume it.
  waiting.context = std::move(context);
  waiting.frame = frame;
  waiting.waitingForTask = waiting.atOnce = false;
}

bool PauseDispatcher::RunParkedTask() {
  if (parked_.empty()) return false;
  // The task is copied out and popped before it runs, so a nested RunParkedTask takes the next
  // one.
  Held held = parked_.front();
  parked_.pop_front();
  RunTask(held);
  return true;
}

void PauseDispatcher::Forget(int browserId) {
  // Parked tasks of a closing browser are dropped unrun.
  std::erase_if(parked_, [browserId](const Held& h) { return h.browser->GetIdentifier() == browserId; });
}

PauseDispatcher::Held* PauseDispatcher::WaitingPause(const V8ContextImpl* context) {
  if (held_.empty()) return nullptr;
  Held* innermost = held_.back();
  // Only the innermost Held qualifies, and only while no job runs in it and its pause has not
  // ended.
  return innermost->context.get() == context && !innermost->runningJob && !innermost->gone && context->Alive()
             ? innermost
             : nullptr;
}

std::optional<Json::Value> PauseDispatcher::RunJob(Held& pause, Json::Value write, std::string* errorText) {
  // Pending settler calls run in the pause before the job.
  write["p"] = std::exchange(pause.settles, Json::Value(Json::arrayValue));
  Write(*pause.browser, pause.frame, write);
  pause.runningJob = true;
  pause.jobResult.reset();
  const std::string session = pause.browser->SessionId();
  process_.Resume(session);
  process_.WaitUntil(session, [&] { return !pause.runningJob || !pause.context->Alive(); });
  // The wait also ends when the context dies; a gone pause that has a result (after ["z"]) still
  // returns it.
  if (pause.runningJob || !pause.jobResult) {
    pause.runningJob = false;  // a late stop finds nobody waiting and goes on
    return std::nullopt;
  }
  const Json::Value& done = *pause.jobResult;
  // The expected result is ["d", 1, descriptor] or ["d", 0, error text].
  if (!done.isArray() || done.size() != 3 || !done[1].isInt()) return std::nullopt;
  if (done[1].asInt() == 1) return done[2];
  if (errorText && done[2].isString()) *errorText = done[2].asString();
  return std::nullopt;
}

void PauseDispatcher::OnJobDone(RenderBrowser& browser, const Frame& frame, const Json::Value& payload) {
  // The innermost running job of this browser takes the result, and the new stop's frame replaces
  // the old one, since later writes must go there.
  auto it = std::find_if(held_.rbegin(), held_.rend(),
                         [&](Held* h) { return h->browser.get() == &browser && h->runningJob; });
  if (it == held_.rend()) {  // nobody waits any more: the call or task ends
    process_.Resume(browser.SessionId());
    return;
  }
  (*it)->jobResult = payload;
  (*it)->frame = frame;
  (*it)->runningJob = false;
}

void PauseDispatcher::Write(RenderBrowser& browser, const Frame& frame, const Json::Value& value) {
  process_.Call(browser.SessionId(), "Debugger.setVariableValue", WriteParams(frame, value));
}

bool PauseDispatcher::DeferSettle(const V8ContextImpl* context, const Json::Value& function,
                                  const Json::Value& arguments) {
  // Outside a waiting pause of this context, the caller calls the settler through the bridge
  // instead.
  Held* pause = WaitingPause(context);
  if (!pause) return false;
  Json::Value call(Json::arrayValue);
  call.append(function);
  call.append(arguments);
  pause->settles.append(std::move(call));
  return true;
}

Json::Value PauseDispatcher::TakeSettles(const V8ContextImpl* context) {
  // Settles queued for another context are made there, through that context, and none are
  // returned.
  Held* innermost = held_.empty() ? nullptr : held_.back();
  if (!innermost || innermost->settles.empty()) return Json::Value(Json::arrayValue);
  Json::Value settles = std::exchange(innermost->settles, Json::Value(Json::arrayValue));
  if (innermost->context.get() == context) return settles;
  innermost->context->Settle(settles);
  return Json::Value(Json::arrayValue);
}

void PauseDispatcher::Release(Held& held) {
  if (!held.settles.empty()) {
    Json::Value settles = std::exchange(held.settles, Json::Value(Json::arrayValue));
    // A finished pause cannot take a write, so the context makes the calls itself.
    if (held.gone) {
      held.context->Settle(settles);
    } else {
      // An undefined answer that carries the settles lets the bridge make them before it goes on.
      Json::Value write = PauseWrite("r", UndefinedDescriptor(), held.context->TakeFrees());
      write["p"] = std::move(settles);
      Write(*held.browser, held.frame, write);
    }
  }
  process_.AnnouncePending();
  if (!held.gone) process_.Resume(held.browser->SessionId());
}

}  // namespace cefstandin

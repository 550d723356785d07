/*
 * Implements one frame's CefV8Context over CDP. Each operation goes to a bridge object in the
 * page, made on first use by evaluating kBridgeSource in the context and kept by its CDP object
 * id. Op builds the array request [frees, op, a, b, c, d, settles], and Request sends it to the
 * bridge's o through Runtime.callFunctionOn. The reply is a JSON string [status, payload] in which
 * status 1 means success. Released handles collect in frees_ and go out with the next request.
 * Enter and Exit push and remove the context on the process's stack, which the API's
 * current-context functions read.
 */
#include "Renderer/V8ContextImpl.hpp"

#include <algorithm>

#include "Common/Json.hpp"
#include "Renderer/BridgeScripts.hpp"
#include "Renderer/PageJob.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ValueImpl.hpp"

namespace cefstandin {
namespace {

// Freed handles wait for the next request; this many go on their own.
constexpr Json::ArrayIndex kFreeBatch = 256;

// A null argument means an empty arguments list; otherwise one argument is passed by value. For
// example, 7 becomes [{"value":7}].
Json::Value CallBridge(const std::string& bridge, const char* declaration, Json::Value argument) {
  Json::Value params(Json::objectValue);
  params["objectId"] = bridge;
  params["functionDeclaration"] = declaration;
  params["returnByValue"] = true;
  Json::Value args(Json::arrayValue);
  if (!argument.isNull()) {
    Json::Value a(Json::objectValue);
    a["value"] = std::move(argument);
    args.append(std::move(a));
  }
  params["arguments"] = std::move(args);
  return params;
}

}  // namespace

const std::string& V8ContextImpl::SessionId() const { return browser_->SessionId(); }

bool V8ContextImpl::EnsureBridge() {
  auto* process = RenderProcess::Current();
  // An existing bridge returns at once. Without a process or once dead, the result only reports
  // whether a bridge exists. A failed evaluate leaves bridge_ empty, so the next call tries again.
  if (!bridge_.empty() || !process || !alive_) return !bridge_.empty();
  Json::Value params(Json::objectValue);
  params["expression"] = kBridgeSource;
  params["contextId"] = contextId_;
  if (auto result = process->Call(SessionId(), "Runtime.evaluate", params))
    bridge_ = (*result)["result"].get("objectId", "").asString();
  return !bridge_.empty();
}

std::optional<Json::Value> V8ContextImpl::Op(const std::string& op, Json::Value a, Json::Value b, Json::Value c,
                                             Json::Value d, std::string* errorText) {
  auto* process = RenderProcess::Current();
  if (!process || !alive_ || !EnsureBridge()) return std::nullopt;
  Json::Value request(Json::arrayValue);
  // Taking the frees empties frees_, so each handle is sent in one request.
  request.append(TakeFrees());
  request.append(op);
  // Positions are fixed: frees at 0, op at 1, the four arguments at 2 to 5 (unused ones as null),
  // and settles at 6.
  for (auto* v : {&a, &b, &c, &d}) request.append(std::move(*v));
  request.append(process->Pauses().TakeSettles(this));
  return Request(std::move(request), errorText);
}

// A request that makes deferred settler calls (and frees what waits) alone.
Json::Value V8ContextImpl::SettleRequest(const Json::Value& settles) {
  // This uses the same seven-slot layout with op "x" and four null arguments, so the bridge only
  // frees and settles.
  Json::Value request(Json::arrayValue);
  request.append(TakeFrees());
  request.append("x");
  for (int i = 0; i < 4; ++i) request.append(Json::Value());
  request.append(settles);
  return request;
}

void V8ContextImpl::Settle(const Json::Value& settles) {
  // Unlike Op, it never makes the bridge; without one it does nothing.
  if (!RenderProcess::Current() || !alive_ || bridge_.empty()) return;
  Request(SettleRequest(settles), nullptr);
}

void V8ContextImpl::SettleSoon(const Json::Value& settles) {
  auto* process = RenderProcess::Current();
  if (!process || !alive_ || bridge_.empty()) return;
  // SendAndForget waits for no response, and the declaration discards o's result.
  process->SendAndForget(SessionId(), "Runtime.callFunctionOn",
                         CallBridge(bridge_, "function(q) { this.o(q); }", SettleRequest(settles)));
}

// Callers check beforehand that the process and the bridge exist. "[1,{...}]" yields the payload,
// and "[0,\"msg\"]" yields nothing and sets errorText to "msg". Any other shape yields nothing and
// leaves errorText untouched.
std::optional<Json::Value> V8ContextImpl::Request(Json::Value request, std::string* errorText) {
  auto* process = RenderProcess::Current();
  auto result = process->Call(SessionId(), "Runtime.callFunctionOn",
                              CallBridge(bridge_, "function(q) { return this.o(q); }", std::move(request)));
  const Json::Value* text = result ? &(*result)["result"]["value"] : nullptr;
  auto answer = text && text->isString() ? ParseJson(text->asString()) : std::nullopt;
  if (!answer || !answer->isArray() || answer->size() != 2 || !(*answer)[0].isInt()) return std::nullopt;
  if ((*answer)[0].asInt() == 1) return (*answer)[1];
  if (errorText && (*answer)[1].isString()) *errorText = (*answer)[1].asString();
  return std::nullopt;
}

std::optional<Json::Value> V8ContextImpl::ObjectId(int handle, const std::string& objectGroup) {
  auto* process = RenderProcess::Current();
  if (!process || !alive_ || bridge_.empty()) return std::nullopt;
  Json::Value params = CallBridge(bridge_, "function(h) { return this.v(h); }", handle);
  // With returnByValue off, CDP returns a remote object carrying an objectId, placed in
  // objectGroup when one is given.
  params["returnByValue"] = false;
  if (!objectGroup.empty()) params["objectGroup"] = objectGroup;
  auto result = process->Call(SessionId(), "Runtime.callFunctionOn", params);
  // The whole remote-object description is returned, but only when it carries an objectId.
  if (!result || !(*result)["result"].isMember("objectId")) return std::nullopt;
  return (*result)["result"];
}

bool V8ContextImpl::ScheduleTask() {
  auto* process = RenderProcess::Current();
  if (!process || !alive_ || bridge_.empty()) return false;
  process->SendAndForget(SessionId(), "Runtime.callFunctionOn",
                         CallBridge(bridge_, "function() { this.t(); }", Json::Value()));
  return true;
}

void V8ContextImpl::Release(int handle) {
  // The global handle is never freed, and a dead context collects nothing.
  if (!alive_ || handle == kGlobalHandle) return;
  frees_.append(handle);
  // When the count reaches kFreeBatch, for example on the 256th pending free, an unwaited settle
  // with no calls carries all of them at once.
  if (frees_.size() >= kFreeBatch) SettleSoon(Json::Value(Json::arrayValue));  // the frees go with it
}

Json::Value V8ContextImpl::TakeFrees() {
  Json::Value taken(Json::arrayValue);
  // The swap leaves frees_ as an empty array, ready for the next releases.
  std::swap(taken, frees_);
  return taken;
}

CefRefPtr<CefBrowser> V8ContextImpl::GetBrowser() { return browser_.get(); }
CefRefPtr<CefFrame> V8ContextImpl::GetFrame() { return browser_->Frame(frameId_); }

// A context can go while its OnContextCreated still runs (its frame navigated
// on): its global object is then an object that nothing can be done with.
CefRefPtr<CefV8Value> V8ContextImpl::GetGlobal() { return V8ValueImpl::Global(this).get(); }

bool V8ContextImpl::Enter() {
  auto* process = RenderProcess::Current();
  if (!process) return false;
  process->ContextStack().push_back(this);
  return true;
}

bool V8ContextImpl::Exit() {
  auto* process = RenderProcess::Current();
  if (!process) return false;
  auto& stack = process->ContextStack();
  // The search starts from the top, so the most recent entry of this context is removed even if
  // other contexts were entered after it. A context never entered gives false.
  auto it = std::find(stack.rbegin(), stack.rend(), CefRefPtr<V8ContextImpl>(this));
  if (it == stack.rend()) return false;
  // std::next(it).base() turns the reverse iterator into a forward iterator to the same element.
  stack.erase(std::next(it).base());
  return true;
}

bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) {
  auto* other = dynamic_cast<V8ContextImpl*>(that.get());
  // Two contexts are the same when they share a CDP context id in the same session. Any other
  // CefV8Context implementation gives false.
  return other && other->contextId_ == contextId_ && other->SessionId() == SessionId();
}

bool V8ContextImpl::Eval(const CefString& code, const CefString& script_url, int, CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  if (!alive_) return false;
  std::string text = code.ToString();
  // The sourceURL line names the script; start_line is ignored.
  if (!script_url.empty()) text += "\n//# sourceURL=" + script_url.ToString();
  std::string error;
  auto result = PageJob::Code(text).Run(this, &error);
  if (!result) {
    // An exception is set only when the page reported an error; an empty error returns false with
    // no exception.
    if (!error.empty()) exception = MakeV8Exception(error);
    return false;
  }
  retval = V8ValueImpl::FromDescriptor(this, *result).get();
  return true;
}

}  // namespace cefstandin

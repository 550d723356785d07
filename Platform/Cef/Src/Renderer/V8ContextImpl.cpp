#include "Renderer/V8ContextImpl.hpp"

#include <algorithm>

#include "Renderer/RenderBrowser.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ValueImpl.hpp"

namespace cefstandin {
namespace {

// Native functions: a wrapper that records its receiver and arguments and
// stops in __cefNativeCall; the render process runs the handler during that
// pause and writes the result ("r") or the exception text ("e") back.
const char* const kBridgeSource = R"JS((function() {
  var apply = Reflect.apply, defineProperty = Object.defineProperty;
  function __cefNativeCall() { debugger; }
  return function(handlerId, name) {
    var f = function() {
      var record = [handlerId, this];
      for (var i = 0; i < arguments.length; i++) record[i + 2] = arguments[i];
      apply(__cefNativeCall, record, []);
      // No pause happens in code that native code runs during a native call.
      if (!('done' in record)) throw new Error(name + ': native functions cannot be called from here');
      if ('e' in record) throw new Error(record.e);
      return record.r;
    };
    defineProperty(f, 'name', {value: name});
    return f;
  };
})()
//# sourceURL=cef-standin://bridge)JS";

}  // namespace

const std::string& V8ContextImpl::SessionId() const { return browser_->SessionId(); }

std::string V8ContextImpl::FunctionFactory() {
  auto* process = RenderProcess::Current();
  if (!factory_.empty() || !process || !alive_) return factory_;
  Json::Value params(Json::objectValue);
  params["expression"] = kBridgeSource;
  params["contextId"] = contextId_;
  if (auto result = process->Call(SessionId(), "Runtime.evaluate", params))
    factory_ = (*result)["result"]["objectId"].asString();
  return factory_;
}

CefRefPtr<CefBrowser> V8ContextImpl::GetBrowser() { return browser_.get(); }
CefRefPtr<CefFrame> V8ContextImpl::GetFrame() { return browser_->Frame(frameId_); }

// A context can go while its OnContextCreated still runs (its frame navigated
// on): its global object is then an object that nothing can be done with.
CefRefPtr<CefV8Value> V8ContextImpl::GetGlobal() {
  auto* process = RenderProcess::Current();
  std::optional<Json::Value> result;
  if (process && alive_) {
    Json::Value params(Json::objectValue);
    params["expression"] = "globalThis";
    params["contextId"] = contextId_;
    result = process->Call(SessionId(), "Runtime.evaluate", params);
  }
  if (!result || !(*result)["result"].isMember("objectId")) return V8ValueImpl::FromObject(this, "", "object", "");
  return V8ValueImpl::FromRemote(this, (*result)["result"]);
}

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
  auto it = std::find(stack.rbegin(), stack.rend(), CefRefPtr<V8ContextImpl>(this));
  if (it == stack.rend()) return false;
  stack.erase(std::next(it).base());
  return true;
}

bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) {
  auto* other = dynamic_cast<V8ContextImpl*>(that.get());
  return other && other->contextId_ == contextId_ && other->SessionId() == SessionId();
}

bool V8ContextImpl::Eval(const CefString& code, const CefString& script_url, int, CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  auto* process = RenderProcess::Current();
  if (!process || !alive_) return false;
  std::string expression = code.ToString();
  if (!script_url.empty()) expression += "\n//# sourceURL=" + script_url.ToString();
  Json::Value params(Json::objectValue);
  params["expression"] = expression;
  params["contextId"] = contextId_;
  auto result = process->Call(SessionId(), "Runtime.evaluate", params);
  if (!result) return false;
  if (result->isMember("exceptionDetails")) {
    exception = MakeV8Exception((*result)["exceptionDetails"]);
    return false;
  }
  retval = V8ValueImpl::FromRemote(this, (*result)["result"]);
  return true;
}

}  // namespace cefstandin

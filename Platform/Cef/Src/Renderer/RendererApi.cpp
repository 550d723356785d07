// The public entry points of the render process.
#include <cstdlib>

#include "Common/CommandLineImpl.hpp"
#include "Common/Log.hpp"
#include "Common/Wire.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/RenderTasks.hpp"
#include "Renderer/V8ContextImpl.hpp"
#include "Renderer/V8ValueImpl.hpp"
#include "Win32Stub.hpp"
#include "include/cef_app.h"
#include "include/cef_v8.h"

using namespace cefstandin;

int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp> application, void*) {
  CefRefPtr<CommandLineImpl> commandLine = new CommandLineImpl();
  std::vector<const char*> argv;
  for (const auto& a : Win32Stub::GetCommandLineArgs()) argv.push_back(a.c_str());
  commandLine->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  if (!commandLine->HasSwitch("type")) return -1;
  const std::string type = commandLine->GetSwitchValue("type").ToString();
  if (application) application->OnBeforeCommandLineProcessing(type, commandLine.get());
  if (type != "renderer") return 0;
  const std::string fd = commandLine->GetSwitchValue(kIpcFdSwitch).ToString();
  if (fd.empty()) return 1;
  OpenLog("", "renderer");
  int exitCode;
  {
    RenderProcess process(std::atoi(fd.c_str()), application);
    exitCode = process.Run();
  }
  CloseLog();
  return exitCode;
}

namespace cefstandin {

bool PostRendererTask(CefRefPtr<CefTask> task, int64 delayMs) {
  auto* process = RenderProcess::Current();
  if (!process) return false;
  process->PostTask(task, delayMs);
  return true;
}

bool OnRendererThread() { return RenderProcess::Current() != nullptr; }

}  // namespace cefstandin

namespace {

CefRefPtr<V8ContextImpl> CurrentContext() {
  auto* process = RenderProcess::Current();
  if (!process || process->ContextStack().empty()) return nullptr;
  return process->ContextStack().back();
}

// Runs a script that makes an object in the current context. Without a
// current context there is none (as in CEF); in a context that has gone (its
// frame navigated on meanwhile) it is an object that nothing can be done with.
CefRefPtr<CefV8Value> MakeInCurrentContext(const std::string& expression, const std::string& subtype) {
  auto context = CurrentContext();
  auto* process = RenderProcess::Current();
  if (!context || !process) return nullptr;
  std::optional<Json::Value> result;
  if (context->Alive()) {
    Json::Value params(Json::objectValue);
    params["expression"] = expression;
    params["contextId"] = context->ContextId();
    result = process->Call(context->SessionId(), "Runtime.evaluate", params);
  }
  if (!result || !(*result)["result"].isMember("objectId")) return V8ValueImpl::FromObject(context, "", "object", subtype).get();
  return V8ValueImpl::FromRemote(context, (*result)["result"]);
}

}  // namespace

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() { return CurrentContext().get(); }
CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() { return CurrentContext().get(); }
bool CefV8Context::InContext() { return CurrentContext() != nullptr; }

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return V8ValueImpl::Primitive(V8ValueImpl::Kind::Undefined).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return V8ValueImpl::Primitive(V8ValueImpl::Kind::Null).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) { return V8ValueImpl::FromBool(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) { return V8ValueImpl::FromNumber(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) { return V8ValueImpl::FromNumber(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) { return V8ValueImpl::FromNumber(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) { return V8ValueImpl::FromString(value).get(); }

CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor>, CefRefPtr<CefV8Interceptor>) {
  return MakeInCurrentContext("({})", "");
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  return MakeInCurrentContext("new Array(" + std::to_string(length < 0 ? 0 : length) + ")", "array");
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  auto context = CurrentContext();
  auto* process = RenderProcess::Current();
  if (!context || !process || !handler) return nullptr;
  const auto dead = [&] {
    auto function = V8ValueImpl::FromObject(context, "", "function", "");
    function->MakeUserFunction(name, handler);
    return CefRefPtr<CefV8Value>(function.get());
  };
  const std::string factory = context->Alive() ? context->FunctionFactory() : std::string();
  if (factory.empty()) return dead();
  const int id = process->RegisterNativeFunction(handler, name, context.get());
  Json::Value params(Json::objectValue);
  params["objectId"] = factory;
  params["functionDeclaration"] = "function(id, name) { return this(id, name); }";
  Json::Value args(Json::arrayValue);
  Json::Value idArg(Json::objectValue), nameArg(Json::objectValue);
  idArg["value"] = id;
  nameArg["value"] = name.ToString();
  args.append(idArg);
  args.append(nameArg);
  params["arguments"] = args;
  auto result = process->Call(context->SessionId(), "Runtime.callFunctionOn", params);
  if (!result || !(*result)["result"].isMember("objectId")) return dead();
  auto function = V8ValueImpl::FromObject(context, (*result)["result"]["objectId"].asString(), "function", "");
  function->MakeUserFunction(name, handler);
  return function.get();
}

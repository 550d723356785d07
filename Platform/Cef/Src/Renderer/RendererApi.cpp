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

// Reads the process's command line and lets the app adjust it. Returns -1 when there is no "type"
// switch (the browser process itself), 0 for any type other than "renderer", and 1 when the IPC fd
// switch is missing or empty. Otherwise it runs the render process over that socket and returns
// Run's exit code.
int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp> application, void*) {
  CefRefPtr<CommandLineImpl> commandLine = new CommandLineImpl();
  std::vector<const char*> argv;
  for (const auto& a : Win32Stub::GetCommandLineArgs()) argv.push_back(a.c_str());
  commandLine->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  if (!commandLine->HasSwitch("type")) return -1;
  const std::string type = commandLine->GetSwitchValue("type").ToString();
  if (application) application->OnBeforeCommandLineProcessing(type, commandLine.get());
  if (type != "renderer") return 0;
  // atoi yields 0 for text that is not a number, so such a value still starts a process, on fd 0.
  const std::string fd = commandLine->GetSwitchValue(kIpcFdSwitch).ToString();
  if (fd.empty()) return 1;
  OpenLog("", "renderer");
  int exitCode;
  {
    // The inner scope destroys the process before CloseLog, so anything its destructor logs still
    // reaches the open log.
    RenderProcess process(std::atoi(fd.c_str()), application);
    exitCode = process.Run();
  }
  CloseLog();
  return exitCode;
}

namespace cefstandin {

// Outside a render process the task is not kept, and the caller learns this from the false result.
bool PostRendererTask(CefRefPtr<CefTask> task, int64 delayMs) {
  auto* process = RenderProcess::Current();
  if (!process) return false;
  process->PostTask(task, delayMs);
  return true;
}

bool OnRendererThread() { return RenderProcess::Current() != nullptr; }

}  // namespace cefstandin

namespace {

// The innermost entered context is the top of the process's context stack. With nothing entered it
// is null, so GetCurrentContext and GetEnteredContext always agree.
CefRefPtr<V8ContextImpl> CurrentContext() {
  auto* process = RenderProcess::Current();
  if (!process || process->ContextStack().empty()) return nullptr;
  return process->ContextStack().back();
}

// Makes an object in the current context through its bridge. Without a
// current context there is none (as in CEF); in a context that has gone (its
// frame navigated on meanwhile) it is an object that nothing can be done with.
CefRefPtr<CefV8Value> MakeInCurrentContext(const char* op, Json::Value argument, const std::string& objectKind) {
  auto context = CurrentContext();
  if (!context) return nullptr;
  // Op yields nothing when the context has died or its bridge cannot be made. The caller then gets
  // an inert value of the given kind instead of null.
  auto made = context->Op(op, std::move(argument));
  if (!made) return V8ValueImpl::Inert(context, objectKind).get();
  return V8ValueImpl::FromDescriptor(context, *made).get();
}

}  // namespace

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() { return CurrentContext().get(); }
CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() { return CurrentContext().get(); }
bool CefV8Context::InContext() { return CurrentContext() != nullptr; }

// Primitives need no page context and are made without a bridge call.
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return V8ValueImpl::Primitive(V8ValueImpl::Kind::Undefined).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return V8ValueImpl::Primitive(V8ValueImpl::Kind::Null).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) { return V8ValueImpl::FromBool(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) { return V8ValueImpl::FromNumber(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) { return V8ValueImpl::FromNumber(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) { return V8ValueImpl::FromNumber(value).get(); }
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) { return V8ValueImpl::FromString(value).get(); }

// The accessor and interceptor are ignored; only the bridge's "O" op makes the object.
CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor>, CefRefPtr<CefV8Interceptor>) {
  return MakeInCurrentContext("O", Json::Value(), "object");
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  // Negative lengths are clamped, so CreateArray(-3) asks the bridge for an array of length 0.
  return MakeInCurrentContext("A", length < 0 ? 0 : length, "array");
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  auto context = CurrentContext();
  auto* process = RenderProcess::Current();
  if (!context || !process || !handler) return nullptr;
  // A native id is registered only while the context is alive, so a dead context leaves no
  // nativeFunctions entry. The bridge's "F" op gets that id and the name.
  auto made = context->Alive() ? context->Op("F", process->RegisterNativeFunction(handler, name, context.get()),
                                             name.ToString())
                               : std::nullopt;
  // The handler and name are attached whether the page object exists or is inert.
  CefRefPtr<V8ValueImpl> function = made ? V8ValueImpl::FromDescriptor(context, *made) : V8ValueImpl::Inert(context, "function");
  function->MakeUserFunction(name, handler);
  return function.get();
}

// Temporary: entry points not implemented yet.
#include "include/cef_app.h"
#include "include/cef_task.h"
#include "include/cef_v8.h"
#include "include/wrapper/cef_message_router.h"

// Returns -1, the value CEF's process entry point uses to tell the caller to go on as the browser
// process. Every function below either does nothing or returns a failure value (false, -1 or
// null).
int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp>, void*) { return -1; }
// Reports initialization as failed, so callers that check it stop before creating browsers.
bool CefInitialize(const CefMainArgs&, const CefSettings&, CefRefPtr<CefApp>, void*) { return false; }
void CefShutdown() {}
void CefDoMessageLoopWork() {}
void CefRunMessageLoop() {}
void CefQuitMessageLoop() {}
void CefSetOSModalLoop(bool) {}
void CefEnableHighDPISupport() {}
// Reports false for every thread, and both posting calls return false without running the task.
bool CefCurrentlyOn(CefThreadId) { return false; }
bool CefPostTask(CefThreadId, CefRefPtr<CefTask>) { return false; }
bool CefPostDelayedTask(CefThreadId, CefRefPtr<CefTask>, int64) { return false; }
// Browser creation fails in both forms, false or a null browser.
bool CefBrowserHost::CreateBrowser(const CefWindowInfo&, CefRefPtr<CefClient>, const CefString&,
                                   const CefBrowserSettings&, CefRefPtr<CefRequestContext>) {
  return false;
}
CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(const CefWindowInfo&, CefRefPtr<CefClient>, const CefString&,
                                                        const CefBrowserSettings&, CefRefPtr<CefRequestContext>) {
  return nullptr;
}
// No global request context, no current or entered V8 context, and InContext is false.
CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() { return nullptr; }
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() { return nullptr; }
CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() { return nullptr; }
bool CefV8Context::InContext() { return false; }
// Every value factory returns null, so callers must check each result before use.
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString&) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor>, CefRefPtr<CefV8Interceptor>) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateArray(int) { return nullptr; }
CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString&, CefRefPtr<CefV8Handler>) { return nullptr; }
// Both router factories return null here.
CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(const CefMessageRouterConfig&) {
  return nullptr;
}
CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(const CefMessageRouterConfig&) {
  return nullptr;
}

#ifndef CEF_INCLUDE_CEF_APP_H_
#define CEF_INCLUDE_CEF_APP_H_

#include "include/cef_base.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_resource_bundle_handler.h"
#include "include/cef_scheme.h"

class CefApp;

// Sub-process entry. Without a "--type=" switch on the command line
// (Win32Stub::GetCommandLineArgs()) it returns -1 at once: this is the browser
// process. Otherwise it runs the sub-process (for "--type=renderer" the render
// process, until the browser process goes away) and returns its exit code.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Browser process, once per start (again after CefShutdown): starts the UI
// thread (multi_threaded_message_loop) and Chromium. Returns false when
// Chromium cannot be started or CEF is already running.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);

// Call on the thread that called CefInitialize. Ends Chromium and the render
// process and joins the UI thread, also when browsers are still open.
void CefShutdown();

// Without an own message loop these do nothing.
void CefDoMessageLoopWork();
void CefRunMessageLoop();
void CefQuitMessageLoop();
void CefSetOSModalLoop(bool osModalLoop);
void CefEnableHighDPISupport();

class CefApp : public virtual CefBaseRefCounted {
 public:
  // process_type is empty for the browser process. Switches appended here
  // reach Chromium's command line.
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) {}
  virtual void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) {}
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

#endif

// The browser-process application object handed to CefInitialize. It adds the
// GPU switches to Chromium's command line and offers no render-process handler:
// bimPlugin comes from the sub-process executable alone.
//
// Reference counted (CEF holds it from CefInitialize until CefShutdown).
#ifndef QUANDREL_CEF_MYBROWSERAPP_HPP
#define QUANDREL_CEF_MYBROWSERAPP_HPP

#include "include/cef_app.h"

class CEF_MyBrowserApp : public CefApp, public CefBrowserProcessHandler {
public:
    CEF_MyBrowserApp() = default;

    // CefApp
    void OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine> commandLine) override;
    CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override;

    // CefBrowserProcessHandler
    void OnContextInitialized() override;

private:
    IMPLEMENT_REFCOUNTING(CEF_MyBrowserApp);
};

#endif

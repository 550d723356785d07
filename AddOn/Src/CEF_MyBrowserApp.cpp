/*
 * Turns off GPU use and GPU compositing through Chromium's command line, and serves as its own
 * browser-process handler, which does nothing at context start.
 */
#include "CEF_MyBrowserApp.hpp"

void CEF_MyBrowserApp::OnBeforeCommandLineProcessing(const CefString& /*processType*/,
                                                     CefRefPtr<CefCommandLine> commandLine)
{
    commandLine->AppendSwitch("disable-gpu");
    commandLine->AppendSwitch("disable-gpu-compositing");
}

CefRefPtr<CefBrowserProcessHandler> CEF_MyBrowserApp::GetBrowserProcessHandler()
{
    return this;
}

void CEF_MyBrowserApp::OnContextInitialized()
{
}

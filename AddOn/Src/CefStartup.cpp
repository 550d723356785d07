/*
 * Starts CEF inside the host's process with the add-on's fixed paths and the ini file's debugging
 * port, handing it a new browser application object, and shuts it down again.
 */
#include "CefStartup.hpp"

#include "CEF_MyBrowserApp.hpp"
#include "HostOperations.hpp"
#include "include/cef_app.h"

void FillCefSettings(CefSettings& settings, const IniSettings& iniSettings)
{
    settings.no_sandbox = 1;
    // A port below 1 leaves the remote debugging port at the value the settings were constructed
    // with.
    if (iniSettings.RemoteDebuggingPort >= 1)
        settings.remote_debugging_port = iniSettings.RemoteDebuggingPort;
    settings.persist_session_cookies = 1;
    CefString(&settings.cache_path) = CefCachePath;
    CefString(&settings.browser_subprocess_path) = CefSubprocessPath;
    CefString(&settings.resources_dir_path) = CefResourcesPath;
    CefString(&settings.log_file) = CefLogFile;
    settings.multi_threaded_message_loop = 1;
}

void StartCef(const IniSettings& iniSettings)
{
    const CefMainArgs mainArgs(HostModuleInstance());
    CefSettings settings;
    FillCefSettings(settings, iniSettings);
    // The reference pointer keeps the application object alive while CefInitialize receives it as
    // a raw pointer.
    CefRefPtr<CEF_MyBrowserApp> application(new CEF_MyBrowserApp());
    CefInitialize(mainArgs, settings, application.get(), nullptr);
}

void StopCef()
{
    CefShutdown();
}

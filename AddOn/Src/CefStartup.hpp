// Start and stop of CEF's browser process inside the host's process. Host's main
// thread only; CEF then runs its own UI thread (multi-threaded message loop).
#ifndef QUANDREL_CEFSTARTUP_HPP
#define QUANDREL_CEFSTARTUP_HPP

#include "IniSettings.hpp"
#include "include/internal/cef_types_wrappers.h"

// Fixed places: the sub-process executable and CEF's resources in the Windows
// system folder, the cache and the log under c:\temp.
constexpr const char* CefSubprocessPath = "c:\\Windows\\System32\\CEF_Renderer_Quandrel.exe";
constexpr const char* CefResourcesPath = "c:\\Windows\\System32";
constexpr const char* CefCachePath = "c:\\temp\\cache";
constexpr const char* CefLogFile = "c:\\temp\\ceflog.txt";

// The settings the add-on starts CEF with; every other field stays zero.
void FillCefSettings(CefSettings& settings, const IniSettings& iniSettings);

// CefInitialize with those settings and a new CEF_MyBrowserApp; its outcome is
// not reported (a later browser creation fails and reports).
void StartCef(const IniSettings& iniSettings);

// CefShutdown, on the thread that started CEF.
void StopCef();

#endif

// Installs the page's bimPlugin object in a new V8 context: the three native
// Promise executors on a plain object set as window.bimPlugin, then the three
// JavaScript functions that wrap them. Runs on the render process's main thread.
#ifndef QUANDREL_BIMPLUGININSTALLER_HPP
#define QUANDREL_BIMPLUGININSTALLER_HPP

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"

#include "PromiseCallbackMap.hpp"

// callbackMap: the application's table, not owned; the handler made here keeps a pointer to it.
void InstallBimPlugin(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context,
                      PromiseCallbackMap* callbackMap);

#endif

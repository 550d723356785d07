// The native code behind the three Promise executors of one context's bimPlugin.
// One handler per V8 context, shared by its three native functions, which hold
// references to it; it deletes itself at the last Release. Main thread only.
#ifndef QUANDREL_MYV8HANDLER_HPP
#define QUANDREL_MYV8HANDLER_HPP

#include <string>

#include "include/cef_browser.h"
#include "include/cef_v8.h"

#include "PromiseCallbackMap.hpp"

class MyV8Handler : public CefV8Handler {
public:
    // callbackMap: not owned; the application that owns it outlives every context.
    MyV8Handler(CefRefPtr<CefBrowser> browser, PromiseCallbackMap* callbackMap);
    ~MyV8Handler() override;

    // Sends the request and puts the Promise's resolve and reject functions in
    // line for its reply.
    // Never writes retval or exception: the script always sees undefined.
    bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                 CefRefPtr<CefV8Value>& retval, CefString& exception) override;

private:
    static CefString GetImportParameter(CefRefPtr<CefV8Value> object);
    bool SendRequest(const std::string& requestName, const CefString& importParameter);

    CefRefPtr<CefBrowser> browser;          // the browser the handler was made for
    PromiseCallbackMap*   callbackMap;      // the application's table, not owned

    IMPLEMENT_REFCOUNTING(MyV8Handler);
};

#endif

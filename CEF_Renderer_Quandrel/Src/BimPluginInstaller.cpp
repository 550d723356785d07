#include "BimPluginInstaller.hpp"

#include "MyV8Handler.hpp"

namespace {

constexpr const char* nativeExecutors[] = {
    "getPluginDataPromiseHandler",
    "callSearchPromiseHandler",
    "callImportPromiseHandler",
};

// Each runs as one script, in this order. They look bimPlugin and the executor
// up at every call, so a page may replace either.
constexpr const char* definitions[] = {
    "bimPlugin.getPluginData = function() { return new Promise(bimPlugin.getPluginDataPromiseHandler); };",
    "bimPlugin.callSearch = function() { return new Promise(bimPlugin.callSearchPromiseHandler); };",
    "bimPlugin.callImportProperties = function(param) { bimPlugin.tmpImportPropertiesParameter=param; "
    "var myPromise=new Promise(bimPlugin.callImportPromiseHandler); "
    "delete bimPlugin.tmpImportPropertiesParameter; return myPromise;};",
};

}

void InstallBimPlugin(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context,
                      PromiseCallbackMap* callbackMap)
{
    CefRefPtr<CefV8Value> window = context->GetGlobal();
    CefRefPtr<CefV8Value> plugin = CefV8Value::CreateObject(nullptr, nullptr);
    if (!window || !plugin)
        return;   // a context without a usable window gets no bimPlugin
    CefRefPtr<CefV8Handler> handler = new MyV8Handler(browser, callbackMap);

    for (const char* executorName : nativeExecutors) {
        CefRefPtr<CefV8Value> executor = CefV8Value::CreateFunction(executorName, handler);
        if (executor)   // one that cannot be made stays missing; the others still go in
            plugin->SetValue(executorName, executor, V8_PROPERTY_ATTRIBUTE_NONE);
    }
    window->SetValue("bimPlugin", plugin, V8_PROPERTY_ATTRIBUTE_NONE);

    for (const char* definition : definitions)
        frame->ExecuteJavaScript(definition, CefString(), 0);
}

#include "MyV8Handler.hpp"

#include "include/cef_process_message.h"

#include "ProcessMessageNames.hpp"

namespace {

struct Executor {
    const char* functionName;
    const char* requestName;
};

constexpr Executor executors[] = {
    { "getPluginDataPromiseHandler", ProcessMessageNames::GetPluginData },
    { "callSearchPromiseHandler",    ProcessMessageNames::CallSearch },
    { "callImportPromiseHandler",    ProcessMessageNames::CallImportProperties },
};

const char* FindRequestName(const std::string& functionName)
{
    for (const Executor& executor : executors) {
        if (functionName == executor.functionName)
            return executor.requestName;
    }
    return nullptr;
}

bool AreResolveAndReject(const CefV8ValueList& arguments)
{
    return arguments.size() == 2 && arguments[0] && arguments[0]->IsFunction() &&
           arguments[1] && arguments[1]->IsFunction();
}

// The value of property `key` when `holder` is an object that has it, else null.
CefRefPtr<CefV8Value> GetObjectProperty(CefRefPtr<CefV8Value> holder, const char* key)
{
    if (!holder || !holder->IsObject() || !holder->HasValue(key))
        return nullptr;
    return holder->GetValue(key);
}

}

MyV8Handler::MyV8Handler(CefRefPtr<CefBrowser> browser, PromiseCallbackMap* callbackMap) :
    browser(browser),
    callbackMap(callbackMap)
{
}

MyV8Handler::~MyV8Handler() = default;

bool MyV8Handler::Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>& /*retval*/, CefString& /*exception*/)
{
    const char* requestName = FindRequestName(name.ToString());
    if (requestName == nullptr || !AreResolveAndReject(arguments))
        return false;

    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    CefRefPtr<CefBrowser> contextBrowser = context ? context->GetBrowser() : nullptr;
    if (!contextBrowser || !browser)
        return false;   // not inside a page's call: nothing to keep, nowhere to send

    CefString importParameter;
    if (std::string(requestName) == ProcessMessageNames::CallImportProperties)
        importParameter = GetImportParameter(object);

    // A request that did not leave gets no reply, so its call does not wait in
    // line: it would take the reply of the next call.
    if (SendRequest(requestName, importParameter))
        callbackMap->Store({ requestName, browser->GetIdentifier() }, { context, arguments[0], arguments[1] });
    return true;
}

// bimPlugin.tmpImportPropertiesParameter of the receiver (the window, for an
// executor called by the Promise constructor) when it is a string, else "".
CefString MyV8Handler::GetImportParameter(CefRefPtr<CefV8Value> object)
{
    CefRefPtr<CefV8Value> plugin = GetObjectProperty(object, "bimPlugin");
    CefRefPtr<CefV8Value> parameter = GetObjectProperty(plugin, "tmpImportPropertiesParameter");
    if (!parameter || !parameter->IsString())
        return CefString();
    return parameter->GetStringValue();
}

bool MyV8Handler::SendRequest(const std::string& requestName, const CefString& importParameter)
{
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(requestName);
    if (requestName == ProcessMessageNames::CallImportProperties) {
        CefRefPtr<CefListValue> argumentList = message->GetArgumentList();
        argumentList->SetSize(1);
        argumentList->SetString(0, importParameter);
    }
    return browser->SendProcessMessage(PID_BROWSER, message);
}

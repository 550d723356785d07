#include "CEF_QuandrelRenderer.hpp"

#include "BimPluginInstaller.hpp"

CEF_QuandrelRenderer::CEF_QuandrelRenderer() = default;

CEF_QuandrelRenderer::~CEF_QuandrelRenderer()
{
    // The router goes first, then the table with the references it still holds.
    messageRouter = nullptr;
}

CefRefPtr<CefRenderProcessHandler> CEF_QuandrelRenderer::GetRenderProcessHandler()
{
    return this;
}

void CEF_QuandrelRenderer::OnWebKitInitialized()
{
    CefMessageRouterConfig config;   // "cefQuery" / "cefQueryCancel", as the add-on's router
    messageRouter = CefMessageRouterRendererSide::Create(config);
}

void CEF_QuandrelRenderer::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context)
{
    messageRouter->OnContextCreated(browser, frame, context);
    InstallBimPlugin(browser, frame, context, &callbackMap);
}

void CEF_QuandrelRenderer::OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefV8Context> context)
{
    callbackMap.EraseContext(context);
    messageRouter->OnContextReleased(browser, frame, context);
}

bool CEF_QuandrelRenderer::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                                    CefRefPtr<CefProcessMessage> message)
{
    if (!callbackMap.IsEmpty()) {
        const PromiseCallback* found = callbackMap.Find({ message->GetName().ToString(), browser->GetIdentifier() });
        if (found != nullptr) {
            // Own copies: the call runs page script, which may replace this very entry.
            const PromiseCallback waiting = *found;
            DeliverReply(waiting, message);
            return true;
        }
    }
    return messageRouter->OnProcessMessageReceived(browser, sourceProcess, message);
}

// Calls the waiting function with argument 0 inside its context; a reply
// without a string there is taken but calls nothing.
void CEF_QuandrelRenderer::DeliverReply(const PromiseCallback& waiting, CefRefPtr<CefProcessMessage> message)
{
    CefRefPtr<CefListValue> argumentList = message->GetArgumentList();
    if (argumentList->GetSize() == 0 || argumentList->GetType(0) != VTYPE_STRING)
        return;

    if (!waiting.v8Context->Enter())
        return;
    CefV8ValueList replyArguments;
    replyArguments.push_back(CefV8Value::CreateString(argumentList->GetString(0)));
    waiting.callback->ExecuteFunction(nullptr, replyArguments);
    waiting.v8Context->Exit();
}

#include "CEF_QuandrelRenderer.hpp"

#include <optional>
#include <string>

#include "BimPluginInstaller.hpp"
#include "ProcessMessageNames.hpp"

namespace {

struct Reply {
    std::string requestName;
    bool        success = false;   // "Success" resolves, "Failure" rejects
};

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The request name and outcome of a reply name; nothing for any other name.
std::optional<Reply> ReadReplyName(const std::string& name)
{
    for (const bool success : { true, false }) {
        const std::string suffix = success ? ProcessMessageNames::ReplySuccess : ProcessMessageNames::ReplyFailure;
        if (EndsWith(name, suffix))
            return Reply{ name.substr(0, name.size() - suffix.size()), success };
    }
    return std::nullopt;
}

}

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

void CEF_QuandrelRenderer::OnBrowserCreated(CefRefPtr<CefBrowser> browser)
{
    callbackMap.AddBrowser(browser->GetIdentifier());
}

// With the browser's last object in this process go all its calls, placeholders
// or not: CEF reports no release of the browser's contexts after this.
void CEF_QuandrelRenderer::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser)
{
    callbackMap.RemoveBrowser(browser->GetIdentifier());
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
    callbackMap.EraseContext(context);   // its calls keep their places in line
    messageRouter->OnContextReleased(browser, frame, context);
}

bool CEF_QuandrelRenderer::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                                    CefRefPtr<CefProcessMessage> message)
{
    const std::optional<Reply> reply = ReadReplyName(message->GetName().ToString());
    if (reply && !callbackMap.IsEmpty()) {
        // Out of the table before any page script runs: script may call bimPlugin again.
        const std::optional<PromiseCallback> waiting =
            callbackMap.TakeFirst({ reply->requestName, browser->GetIdentifier() });
        if (waiting && waiting->v8Context) {
            DeliverReply(*waiting, reply->success, message);
            return true;
        }
        // Nothing waits, or the reply belonged to a call whose context has gone.
    }
    return messageRouter->OnProcessMessageReceived(browser, sourceProcess, message);
}

// Calls resolve or reject with argument 0 inside the call's context; a reply
// without a string there settles nothing.
void CEF_QuandrelRenderer::DeliverReply(const PromiseCallback& waiting, bool success,
                                        CefRefPtr<CefProcessMessage> message)
{
    CefRefPtr<CefListValue> argumentList = message->GetArgumentList();
    if (argumentList->GetSize() == 0 || argumentList->GetType(0) != VTYPE_STRING)
        return;

    if (!waiting.v8Context->Enter())
        return;
    CefV8ValueList replyArguments;
    replyArguments.push_back(CefV8Value::CreateString(argumentList->GetString(0)));
    (success ? waiting.resolve : waiting.reject)->ExecuteFunction(nullptr, replyArguments);
    waiting.v8Context->Exit();
}

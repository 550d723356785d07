// The page's three requests, by process message: each runs its handler on CEF's
// UI thread and is answered with exactly one "<name>Success" message.
#include "CEF_MyHandler.hpp"

#include <string>

#include "RequestHandlers.hpp"

namespace {

// The request text of "callImportProperties": argument 0 when it is a string.
bool ImportRequestText(CefRefPtr<CefProcessMessage> message, std::string* requestText)
{
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    // A missing list, no arguments or a non-string first argument all give false. In that case the
    // import handler is not called and the reply carries an empty text.
    if (arguments == nullptr || arguments->GetSize() == 0 || arguments->GetType(0) != VTYPE_STRING)
        return false;
    *requestText = arguments->GetString(0).ToString();
    return true;
}

void SendReply(CefRefPtr<CefBrowser> browser, const std::string& requestName, const std::string& replyText)
{
    // The reply name is the request name with "Success" appended; for example, "callSearch" is
    // answered by "callSearchSuccess".
    CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create(requestName + "Success");
    CefRefPtr<CefListValue> arguments = reply->GetArgumentList();
    arguments->SetSize(1);
    arguments->SetString(0, replyText);
    browser->SendProcessMessage(PID_RENDERER, reply);
}

}

bool CEF_MyHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                             CefRefPtr<CefProcessMessage> message)
{
    const std::string requestName = message->GetName().ToString();
    std::string replyText;

    if (requestName == "getPluginData") {
        GetPluginData(replyText);
    } else if (requestName == "callSearch") {
        CallSearch(replyText);
    } else if (requestName == "callImportProperties") {
        std::string requestText;
        if (ImportRequestText(message, &requestText))
            CallImportProperties(requestText, replyText);
    } else {
        // Any other name goes to the message router. Before OnAfterCreated has made the router, or
        // after it is released, the message is reported as unhandled.
        if (messageRouter == nullptr)
            return false;
        return messageRouter->OnProcessMessageReceived(browser, sourceProcess, message);
    }

    // This is reached for all three known names, even when the import argument was unusable, so
    // the page gets one reply with one string argument.
    SendReply(browser, requestName, replyText);
    return true;
}

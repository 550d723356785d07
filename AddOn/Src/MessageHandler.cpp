/*
 * Answers every page query at once with an empty success; the request text is ignored.
 */
#include "MessageHandler.hpp"

bool MessageHandler::OnQuery(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/, int64 /*queryId*/,
                             const CefString& /*request*/, bool /*persistent*/, CefRefPtr<Callback> callback)
{
    callback->Success(CefString());
    return true;
}

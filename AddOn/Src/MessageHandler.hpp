// The message router's one handler: every "cefQuery" of the page succeeds with
// an empty response. Owned by CEF_MyHandler (plain pointer); CEF's UI thread only.
#ifndef QUANDREL_MESSAGEHANDLER_HPP
#define QUANDREL_MESSAGEHANDLER_HPP

#include "include/wrapper/cef_message_router.h"

class MessageHandler : public CefMessageRouterBrowserSide::Handler {
public:
    bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 queryId, const CefString& request,
                 bool persistent, CefRefPtr<Callback> callback) override;
    ~MessageHandler() override = default;
};

#endif

// The render-process application: one instance per sub-process, created by
// WinMain. It gives every V8 context the message router's functions and
// bimPlugin, and delivers the add-on's replies to the waiting Promises.
// Every callback runs on the render process's main thread.
#ifndef QUANDREL_CEF_QUANDRELRENDERER_HPP
#define QUANDREL_CEF_QUANDRELRENDERER_HPP

#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"
#include "include/wrapper/cef_message_router.h"

#include "PromiseCallbackMap.hpp"

class CEF_QuandrelRenderer : public CefApp, public CefRenderProcessHandler {
public:
    CEF_QuandrelRenderer();
    ~CEF_QuandrelRenderer() override;

    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

    void OnWebKitInitialized() override;
    void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
    void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
    void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefV8Context> context) override;
    void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context) override;
    bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                  CefRefPtr<CefProcessMessage> message) override;

private:
    static void DeliverReply(const PromiseCallback& waiting, bool success, CefRefPtr<CefProcessMessage> message);

    PromiseCallbackMap callbackMap;                           // owned; shared by every context of the process
    CefRefPtr<CefMessageRouterRendererSide> messageRouter;    // set by OnWebKitInitialized

    IMPLEMENT_REFCOUNTING(CEF_QuandrelRenderer);
};

#endif

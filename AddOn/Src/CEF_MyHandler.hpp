// The palette browser's client: it hands CEF its own handlers, keeps the list of
// its browsers, owns the browser side of the message router with its one
// MessageHandler, and dispatches the page's three requests.
//
// Ownership: reference counted; CEF and posted tasks hold references, the host
// side reaches the single instance through AcquireInstance (a counted reference)
// or GetInstance (a plain pointer, no reference).
// Threads: CEF calls every callback on its UI thread; browserList, messageRouter
// and messageHandler change only there. The host's main thread reads browserList
// through GetFirstBrowser, under browserListLock.
#ifndef QUANDREL_CEF_MYHANDLER_HPP
#define QUANDREL_CEF_MYHANDLER_HPP

#include <atomic>
#include <list>
#include <mutex>

#include "include/cef_client.h"
#include "include/wrapper/cef_message_router.h"

class MessageHandler;

class CEF_MyHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefFocusHandler,
                      public CefKeyboardHandler,
                      public CefRequestHandler,
                      public CefDownloadHandler {
public:
    CEF_MyHandler();
    ~CEF_MyHandler() override;

    // The object constructed last, none after its destruction. No reference is taken.
    static CEF_MyHandler* GetInstance();
    // The same object with a counted reference, none when it is gone or going;
    // safe on any thread while CEF's UI thread may drop the last reference.
    static CefRefPtr<CEF_MyHandler> AcquireInstance();

    // Closes every listed browser (CloseBrowser with `forceClose`). Off CEF's UI
    // thread it posts itself there, holding a reference until the task has run.
    void CloseAllBrowsers(bool forceClose);

    // The oldest listed browser, none when the list is empty. Any thread.
    CefRefPtr<CefBrowser> GetFirstBrowser() const;
    std::size_t CountBrowsers() const;

    // CefClient
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
    CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
    CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
    bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                  CefRefPtr<CefProcessMessage> message) override;

    // CefDisplayHandler
    void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;

    // CefLoadHandler
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefLoadHandler::ErrorCode errorCode,
                     const CefString& errorText, const CefString& failedUrl) override;

    // CefFocusHandler
    void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) override;
    bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;
    void OnGotFocus(CefRefPtr<CefBrowser> browser) override;

    // CefKeyboardHandler
    bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle osEvent,
                       bool* isKeyboardShortcut) override;
    bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle osEvent) override;

    // CefLifeSpanHandler
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

    // CefRequestHandler
    bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, bool isProxy,
                            const CefString& host, int port, const CefString& realm, const CefString& scheme,
                            CefRefPtr<CefAuthCallback> callback) override;
    void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;

    // CefDownloadHandler
    void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                          const CefString& suggestedName, CefRefPtr<CefBeforeDownloadCallback> callback) override;
    void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                           CefRefPtr<CefDownloadItemCallback> callback) override;

    // CefBaseRefCounted: an atomic count that starts at 0; the Release that brings
    // it to 0 deletes the object.
    void AddRef() const override;
    bool Release() const override;
    bool HasOneRef() const override;
    bool HasAtLeastOneRef() const override;

private:
    // Adds a reference only while the count is above 0.
    bool TryAddRef() const;
    void ReleaseRouter();

    std::list<CefRefPtr<CefBrowser>> browserList;        // UI thread writes; guarded by browserListLock
    CefRefPtr<CefMessageRouterBrowserSide> messageRouter; // UI thread only
    MessageHandler* messageHandler = nullptr;             // owned; UI thread only
    mutable std::mutex browserListLock;
    mutable std::atomic<int> referenceCount { 0 };
};

#endif

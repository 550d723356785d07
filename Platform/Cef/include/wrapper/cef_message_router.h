// CEF's message router: window.cefQuery({request, persistent, onSuccess,
// onFailure}) in every context of the render process, answered by handlers in
// the browser process. window.cefQueryCancel(id) cancels a pending query.
#ifndef CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
#define CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

// Both sides must use the same names. Messages are named after the functions
// with "Msg" appended ("cefQueryMsg", "cefQueryCancelMsg").
struct CefMessageRouterConfig {
  CefMessageRouterConfig() : js_query_function("cefQuery"), js_cancel_function("cefQueryCancel") {}
  CefString js_query_function;
  CefString js_cancel_function;
};

// Browser side: used on the UI thread only.
class CefMessageRouterBrowserSide : public virtual CefBaseRefCounted {
 public:
  // Answers one query; may be kept and used later on the UI thread. A
  // non-persistent query ends with its first Success or Failure.
  class Callback : public virtual CefBaseRefCounted {
   public:
    virtual void Success(const CefString& response) = 0;
    virtual void Failure(int error_code, const CefString& error_message) = 0;
  };

  // Not reference counted: the owner keeps it alive while it is added.
  class Handler {
   public:
    typedef CefMessageRouterBrowserSide::Callback Callback;
    // Return true to take the query (answer through callback); false lets the
    // next handler try.
    virtual bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
                         const CefString& request, bool persistent, CefRefPtr<Callback> callback) {
      return false;
    }
    virtual void OnQueryCanceled(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id) {}
    virtual ~Handler() {}
  };

  static CefRefPtr<CefMessageRouterBrowserSide> Create(const CefMessageRouterConfig& config);

  // first: ahead of the handlers already added. False if already added.
  virtual bool AddHandler(Handler* handler, bool first) = 0;
  // Cancels the handler's pending queries. False if not added.
  virtual bool RemoveHandler(Handler* handler) = 0;
  // Null browser or handler: all of them.
  virtual void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) = 0;
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser, Handler* handler) = 0;

  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) = 0;
  virtual void OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) = 0;
  // True only for the router's own messages.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) = 0;
};

// Render side: used on the render process's main thread only.
class CefMessageRouterRendererSide : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefMessageRouterRendererSide> Create(const CefMessageRouterConfig& config);

  // Null context: all contexts of the browser.
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser, CefRefPtr<CefV8Context> context) = 0;
  // Installs the query and cancel functions on the context's window.
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) = 0;
  // Cancels the context's pending queries.
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) = 0;
  // True only for the router's own messages.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) = 0;
};

#endif

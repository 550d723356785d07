// CEF's message router, browser side. Wire form of the messages:
//   render -> browser "cefQueryMsg":       [frame id low 32 bits, high 32 bits, is main frame, contextId,
//                                           requestId, request, persistent]
//   render -> browser "cefQueryCancelMsg": [contextId, requestId]
//   browser -> render "cefQueryMsg":       [contextId, requestId, true, response] or
//                                          [contextId, requestId, false, error code, error text]
#include <map>
#include <vector>

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_message_router.h"

namespace {

// What the page's onFailure gets for a query that no handler took or whose
// handler went.
constexpr int kCanceledCode = -1;
// Sent with kCanceledCode in the failure reply made when no handler accepts a query, or when a
// cancel asks for the page to be told.
constexpr char kCanceledText[] = "The query has been canceled";

class RouterBrowserSide;

// Answers one query; any thread (moved to the UI thread).
class QueryCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  // router_ is a raw pointer, and the refcounted callback may outlive the router; Detach clears it
  // so later answers are dropped.
  QueryCallback(RouterBrowserSide* router, int64 queryId) : router_(router), queryId_(queryId) {}
  void Success(const CefString& response) override;
  void Failure(int error_code, const CefString& error_message) override;
  void Detach() { router_ = nullptr; }  // UI thread

 private:
  void Answer(bool success, const CefString& text, int code);
  RouterBrowserSide* router_;  // UI thread; cleared when the query ends
  const int64 queryId_;
  IMPLEMENT_REFCOUNTING(QueryCallback);
};

// Used on the UI thread only.
class RouterBrowserSide : public CefMessageRouterBrowserSide {
 public:
  // Message names are the configured JavaScript function names plus "Msg", e.g. "cefQuery" becomes
  // "cefQueryMsg"; the render side derives them the same way.
  explicit RouterBrowserSide(const CefMessageRouterConfig& config)
      : queryMessage_(config.js_query_function.ToString() + "Msg"),
        cancelMessage_(config.js_cancel_function.ToString() + "Msg") {}
  ~RouterBrowserSide() override {
    // Detaching each pending callback keeps handlers that still hold one from reaching this router
    // after it is gone.
    for (auto& [id, q] : pending_) q.callback->Detach();
  }

  // A handler already present is refused; first puts it at the front, so Query offers it queries
  // before the others.
  bool AddHandler(Handler* handler, bool first) override {
    for (auto* h : handlers_)
      if (h == handler) return false;
    handlers_.insert(first ? handlers_.begin() : handlers_.end(), handler);
    return true;
  }

  bool RemoveHandler(Handler* handler) override {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it == handlers_.end()) return false;
    handlers_.erase(it);
    // The removed handler still gets OnQueryCanceled for each of its queries, and the page gets a
    // canceled failure.
    Cancel(nullptr, handler, true);
    return true;
  }

  void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) override { Cancel(browser, handler, true); }

  // A null browser or handler matches all; each match adds 1 through the bool.
  int GetPendingCount(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    int n = 0;
    for (auto& [id, q] : pending_)
      n += (!browser || q.browser->IsSame(browser)) && (!handler || q.handler == handler);
    return n;
  }

  // Closing, renderer termination and main-frame navigation end every query of the browser;
  // handlers are told, the page gets no reply.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override { Cancel(browser, nullptr, false); }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) override { Cancel(browser, nullptr, false); }
  void OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override {
    // Only main-frame navigation cancels; sub-frame navigation leaves queries pending.
    if (frame && frame->IsMain()) Cancel(browser, nullptr, false);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    const std::string name = message->GetName();
    auto args = message->GetArgumentList();
    if (name == queryMessage_) {
      const QueryFrame frame{FrameId(args->GetInt(0), args->GetInt(1)), args->GetBool(2)};
      // Note the order: request is argument 5 and persistent is argument 6.
      Query(browser, frame, args->GetInt(3), args->GetInt(4), args->GetBool(6), args->GetString(5));
      return true;
    }
    if (name == cancelMessage_) {
      for (auto& [id, q] : pending_) {
        // Ends only the first match; the handler hears of the cancel, the page gets no reply.
        if (q.browser->IsSame(browser) && q.contextId == args->GetInt(0) && q.requestId == args->GetInt(1)) {
          End(id, true);
          break;
        }
      }
      return true;
    }
    return false;
  }

  // From QueryCallback, UI thread.
  void Answer(int64 queryId, bool success, const CefString& text, int code) {
    auto it = pending_.find(queryId);
    // An id no longer pending means the query already ended, so a late answer is dropped.
    if (it == pending_.end()) return;
    auto reply = CefProcessMessage::Create(queryMessage_);
    auto args = reply->GetArgumentList();
    args->SetInt(0, it->second.contextId);
    args->SetInt(1, it->second.requestId);
    args->SetBool(2, success);
    if (success) {
      args->SetString(3, text);
    } else {
      args->SetInt(3, code);
      args->SetString(4, text);
    }
    it->second.browser->SendProcessMessage(PID_RENDERER, reply);
    // A persistent query stays open after a success so the handler can answer again; a failure
    // always ends it. Neither case calls OnQueryCanceled.
    if (!success || !it->second.persistent) End(queryId, false);
  }

 private:
  // The frame a query came from.
  struct QueryFrame {
    int64 id;
    bool isMain;
  };

  static int64 FrameId(int low, int high) {
    // Each half passes through uint32 so a negative low word does not sign-extend, e.g. low -1 and
    // high 0 give 4294967295.
    return static_cast<int64>((static_cast<uint64>(static_cast<uint32>(high)) << 32) | static_cast<uint32>(low));
  }

  static CefRefPtr<CefFrame> FrameOf(CefRefPtr<CefBrowser> browser, const QueryFrame& frame) {
    return frame.isMain ? browser->GetMainFrame() : browser->GetFrame(frame.id);
  }

  // handler stays null until Query offers the query to a handler.
  struct Pending {
    CefRefPtr<CefBrowser> browser;
    QueryFrame frame;
    int contextId, requestId;
    bool persistent;
    Handler* handler;
    CefRefPtr<QueryCallback> callback;
  };

  void Query(CefRefPtr<CefBrowser> browser, QueryFrame queryFrame, int contextId, int requestId, bool persistent,
             const CefString& request) {
    // Ids start at 1 and only grow, so one is never reused.
    const int64 queryId = nextQueryId_++;
    CefRefPtr<QueryCallback> callback = new QueryCallback(this, queryId);
    // Stored before any handler runs, so a handler that answers inside OnQuery finds it pending.
    pending_[queryId] = {browser, queryFrame, contextId, requestId, persistent, nullptr, callback};
    const CefRefPtr<CefFrame> frame = FrameOf(browser, queryFrame);
    // Iterates a copy, so handlers added or removed during OnQuery do not disturb the loop.
    const std::vector<Handler*> handlers = handlers_;
    for (auto* handler : handlers) {
      // The query may already have ended through a synchronous Failure, hence the lookup.
      // Recording the handler before each offer lets a later cancel reach it.
      if (auto it = pending_.find(queryId); it != pending_.end()) it->second.handler = handler;
      if (handler->OnQuery(browser, frame, queryId, request, persistent, callback.get())) return;
    }
    // No handler accepted and nothing ended the query, so the page gets the canceled failure,
    // which also ends the query.
    if (pending_.count(queryId)) Answer(queryId, false, kCanceledText, kCanceledCode);
  }

  // Ends a query; canceled: tell its handler. JS hears of it only through notifyPage.
  void End(int64 queryId, bool canceled, bool notifyPage = false) {
    auto it = pending_.find(queryId);
    if (it == pending_.end()) return;
    // Copied because the entry is erased while its fields are still needed.
    Pending q = it->second;
    // The reply must go out while the query is still pending. Answer's failure path already ends
    // it through a nested End, so the erase and Detach below then change nothing.
    if (notifyPage) Answer(queryId, false, kCanceledText, kCanceledCode);
    pending_.erase(queryId);
    q.callback->Detach();
    // The handler is told only on cancel and only if one was offered the query.
    if (canceled && q.handler) q.handler->OnQueryCanceled(q.browser, FrameOf(q.browser, q.frame), queryId);
  }

  void Cancel(CefRefPtr<CefBrowser> browser, Handler* handler, bool notifyPage) {
    // Ids are gathered first because End erases from pending_ and would break the iteration.
    std::vector<int64> ids;
    for (auto& [id, q] : pending_)
      if ((!browser || q.browser->IsSame(browser)) && (!handler || q.handler == handler)) ids.push_back(id);
    for (int64 id : ids) End(id, true, notifyPage);
  }

  const std::string queryMessage_, cancelMessage_;
  std::vector<Handler*> handlers_;
  std::map<int64, Pending> pending_;
  int64 nextQueryId_ = 1;
  IMPLEMENT_REFCOUNTING(RouterBrowserSide);
};

void QueryCallback::Answer(bool success, const CefString& text, int code) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::Bind(&QueryCallback::Answer, this, success, text, code));
    return;
  }
  if (router_) router_->Answer(queryId_, success, text, code);
}

void QueryCallback::Success(const CefString& response) { Answer(true, response, 0); }
void QueryCallback::Failure(int error_code, const CefString& error_message) { Answer(false, error_message, error_code); }

}  // namespace

CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(const CefMessageRouterConfig& config) {
  return new RouterBrowserSide(config);
}

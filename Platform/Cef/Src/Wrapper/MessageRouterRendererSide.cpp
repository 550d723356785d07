// CEF's message router, render side: window.cefQuery / window.cefQueryCancel
// in every context (wire form: see MessageRouterBrowserSide.cpp).
#include <map>

#include "include/wrapper/cef_message_router.h"

namespace {

class RouterRendererSide;

// The native cefQuery and cefQueryCancel of one router.
class QueryFunctions : public CefV8Handler {
 public:
  // router_ is cleared by the router's destructor; after that Execute answers false.
  explicit QueryFunctions(RouterRendererSide* router) : router_(router) {}
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;
  void Detach() { router_ = nullptr; }

 private:
  RouterRendererSide* router_;  // cleared when the router goes
  IMPLEMENT_REFCOUNTING(QueryFunctions);
};

// Main thread of the render process only.
class RouterRendererSide : public CefMessageRouterRendererSide {
 public:
  // One QueryFunctions object backs both functions in every context; Execute tells them apart by
  // name.
  explicit RouterRendererSide(const CefMessageRouterConfig& config)
      : queryFunction_(config.js_query_function), cancelFunction_(config.js_cancel_function),
        queryMessage_(config.js_query_function.ToString() + "Msg"),
        cancelMessage_(config.js_cancel_function.ToString() + "Msg"), functions_(new QueryFunctions(this)) {}
  ~RouterRendererSide() override { functions_->Detach(); }

  int GetPendingCount(CefRefPtr<CefBrowser> browser, CefRefPtr<CefV8Context> context) override {
    int n = 0;
    for (auto& [key, q] : pending_)
      n += q.browser->IsSame(browser) && (!context || q.context->IsSame(context));
    return n;
  }

  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context> context) override {
    auto window = context->GetGlobal();
    // Without a global object, neither function is installed in this context.
    if (!window) return;
    window->SetValue(queryFunction_, CefV8Value::CreateFunction(queryFunction_, functions_.get()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    window->SetValue(cancelFunction_, CefV8Value::CreateFunction(cancelFunction_, functions_.get()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  }

  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context> context) override {
    // A context that never queried has no id (0) and nothing pending, so nothing is done.
    const int contextId = ContextIdOf(context, false);
    if (contextId == 0) return;
    // Each of this context's queries is canceled to the browser and dropped; its page callbacks
    // never run.
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->first.first == contextId) {
        SendCancel(it->second.browser, contextId, it->first.second);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    // Context ids only grow, so a later context gets a fresh id and cannot match a stale reply.
    contexts_.erase(contextId);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    // Other messages are left for other handlers by returning false.
    if (message->GetName().ToString() != queryMessage_) return false;
    auto args = message->GetArgumentList();
    const auto key = std::make_pair(args->GetInt(0), args->GetInt(1));
    auto it = pending_.find(key);
    // A reply for a query that was canceled or already ended is claimed but ignored.
    if (it == pending_.end()) return true;
    // Copied so the callbacks and context stay referenced after the entry is erased.
    Pending q = it->second;
    const bool success = args->GetBool(2);
    // Same rule as the browser side: a failure or a non-persistent query ends the query.
    if (!success || !q.persistent) pending_.erase(it);
    CefV8ValueList callArgs;
    CefRefPtr<CefV8Value> target = success ? q.onSuccess : q.onFailure;
    if (success) {
      callArgs.push_back(CefV8Value::CreateString(args->GetString(3)));
    } else {
      callArgs.push_back(CefV8Value::CreateInt(args->GetInt(3)));
      callArgs.push_back(CefV8Value::CreateString(args->GetString(4)));
    }
    // The callback runs only if that member is a function and the context can be entered; the null
    // receiver makes it run with the global object as this.
    if (target && target->IsFunction() && q.context->Enter()) {
      target->ExecuteFunction(nullptr, callArgs);
      q.context->Exit();
    }
    return true;
  }

  // cefQuery({request, persistent, onSuccess, onFailure}) -> query id.
  bool Query(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval, CefString& exception) {
    // Bad arguments still return true, with the text in exception, so CEF throws it into the page.
    if (arguments.size() != 1 || !arguments[0]->IsObject()) {
      exception = "Invalid arguments; expecting a single object";
      return true;
    }
    auto request = arguments[0]->GetValue("request");
    if (!request || !request->IsString()) {
      exception = "Invalid arguments; object member 'request' is required and must have type string";
      return true;
    }
    auto context = CefV8Context::GetCurrentContext();
    Pending q;
    q.browser = context->GetBrowser();
    q.context = context;
    q.onSuccess = arguments[0]->GetValue("onSuccess");
    q.onFailure = arguments[0]->GetValue("onFailure");
    auto persistent = arguments[0]->GetValue("persistent");
    // Only a real boolean true counts, e.g. persistent: 1 gives a one-shot query.
    q.persistent = persistent && persistent->IsBool() && persistent->GetBoolValue();
    // The first query from a context registers it and gives it an id.
    const int contextId = ContextIdOf(context, true);
    // Request ids are shared by every context and start at 1.
    const int requestId = nextRequestId_++;
    // Stored before sending, so the reply always finds its entry.
    pending_[{contextId, requestId}] = q;
    auto message = CefProcessMessage::Create(queryMessage_);
    auto args = message->GetArgumentList();
    // The frame that asks, so that the browser side hands it to OnQuery.
    auto frame = context->GetFrame();
    const int64 frameId = frame ? frame->GetIdentifier() : 0;
    // Low 32 bits go in argument 0 and high in argument 1, e.g. 0x100000002 sends 2 and 1; FrameId
    // on the browser side joins them again.
    args->SetInt(0, static_cast<int>(static_cast<uint64>(frameId) & 0xFFFFFFFFu));
    args->SetInt(1, static_cast<int>(static_cast<uint64>(frameId) >> 32));
    // With no frame, the id is 0 and the query is marked as from the main frame.
    args->SetBool(2, !frame || frame->IsMain());
    args->SetInt(3, contextId);
    args->SetInt(4, requestId);
    args->SetString(5, request->GetStringValue());
    args->SetBool(6, q.persistent);
    q.browser->SendProcessMessage(PID_BROWSER, message);
    // The page receives the request id, which is what cefQueryCancel expects.
    retval = CefV8Value::CreateInt(requestId);
    return true;
  }

  // cefQueryCancel(id) -> whether a query was canceled.
  bool Cancel(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval, CefString& exception) {
    // A non-integral id such as 3.5 throws rather than returning false.
    if (arguments.size() != 1 || !arguments[0]->IsInt()) {
      exception = "Invalid arguments; expecting a single integer";
      return true;
    }
    auto context = CefV8Context::GetCurrentContext();
    // A context that never queried gets id 0, which matches no key since ids start at 1, so the
    // result is false.
    const auto key = std::make_pair(ContextIdOf(context, false), arguments[0]->GetIntValue());
    auto it = pending_.find(key);
    const bool found = it != pending_.end();
    if (found) {
      // The browser side is told, but the page's callbacks are not run.
      SendCancel(it->second.browser, key.first, key.second);
      pending_.erase(it);
    }
    retval = CefV8Value::CreateBool(found);
    return true;
  }

  // Public so QueryFunctions::Execute can match the called name.
  const CefString queryFunction_, cancelFunction_;

 private:
  struct Pending {
    CefRefPtr<CefBrowser> browser;
    CefRefPtr<CefV8Context> context;
    CefRefPtr<CefV8Value> onSuccess, onFailure;
    bool persistent = false;
  };

  // Searches by IsSame; 0 means unknown when add is false.
  int ContextIdOf(CefRefPtr<CefV8Context> context, bool add) {
    for (auto& [id, c] : contexts_)
      if (c->IsSame(context)) return id;
    if (!add) return 0;
    contexts_[nextContextId_] = context;
    return nextContextId_++;
  }

  void SendCancel(CefRefPtr<CefBrowser> browser, int contextId, int requestId) {
    auto message = CefProcessMessage::Create(cancelMessage_);
    message->GetArgumentList()->SetInt(0, contextId);
    message->GetArgumentList()->SetInt(1, requestId);
    browser->SendProcessMessage(PID_BROWSER, message);
  }

  const std::string queryMessage_, cancelMessage_;
  CefRefPtr<QueryFunctions> functions_;
  std::map<int, CefRefPtr<CefV8Context>> contexts_;
  std::map<std::pair<int, int>, Pending> pending_;  // by (context id, request id)
  int nextContextId_ = 1, nextRequestId_ = 1;
  IMPLEMENT_REFCOUNTING(RouterRendererSide);
};

bool QueryFunctions::Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& retval, CefString& exception) {
  // After the router is gone, and for unknown names, false tells CEF the call was not handled.
  if (!router_) return false;
  if (name == router_->queryFunction_) return router_->Query(arguments, retval, exception);
  if (name == router_->cancelFunction_) return router_->Cancel(arguments, retval, exception);
  return false;
}

}  // namespace

CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(const CefMessageRouterConfig& config) {
  return new RouterRendererSide(config);
}

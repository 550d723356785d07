#ifndef CEF_STANDIN_V8CONTEXTIMPL_HPP
#define CEF_STANDIN_V8CONTEXTIMPL_HPP

#include <json/json.h>

#include <optional>
#include <string>

#include "Renderer/RenderBrowser.hpp"
#include "include/cef_v8.h"

namespace cefstandin {

// One frame's main-world execution context (a CDP execution context id of a
// page session) and its bridge (see BridgeScripts.hpp). Main thread only. It
// holds its browser; the browser drops the context when it goes, which ends
// the cycle.
class V8ContextImpl : public CefV8Context {
 public:
  V8ContextImpl(CefRefPtr<RenderBrowser> browser, int contextId, std::string frameId, bool announceable)
      : browser_(std::move(browser)), contextId_(contextId), frameId_(std::move(frameId)),
        announceable_(announceable) {}

  int ContextId() const { return contextId_; }
  const std::string& FrameId() const { return frameId_; }
  const std::string& SessionId() const;
  CefRefPtr<RenderBrowser> Browser() const { return browser_; }
  bool Alive() const { return alive_; }
  void MarkDead() { alive_ = false; }
  // Announced: OnContextCreated has run; Released: OnContextReleased has run.
  bool Announceable() const { return announceable_; }
  bool Announced() const { return announced_; }
  void MarkAnnounced() { announced_ = true; }
  bool Released() const { return released_; }
  void MarkReleased() { released_ = true; }

  // The bridge: made on first use (the announcement makes it before the
  // page's scripts, so that it captures the page's built-ins unchanged).
  bool EnsureBridge();
  bool HasBridge() const { return !bridge_.empty(); }
  // bridge.o(request) (waited): the result, or nothing (errorText: what the
  // page's script threw, or empty when the context is gone or did not answer).
  std::optional<Json::Value> Op(const std::string& op, Json::Value a = Json::Value(), Json::Value b = Json::Value(),
                                Json::Value c = Json::Value(), Json::Value d = Json::Value(),
                                std::string* errorText = nullptr);
  // Makes deferred settler calls (see PauseDispatcher::DeferSettle) now (waited).
  void Settle(const Json::Value& settles);
  // The same in a task of the page of its own, after what runs there now (not
  // waited); with no calls, it frees what waits.
  void SettleSoon(const Json::Value& settles);
  // A CDP object id (in objectGroup) of the object behind a handle.
  std::optional<Json::Value> ObjectId(int handle, const std::string& objectGroup);
  // Schedules a task of the page that stops for the renderer (not waited);
  // false without a bridge.
  bool ScheduleTask();
  // A handle no longer used: freed with the next request or pause write.
  void Release(int handle);
  Json::Value TakeFrees();

  bool IsValid() override { return alive_; }
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code, const CefString& script_url, int start_line, CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  CefRefPtr<RenderBrowser> browser_;
  const int contextId_;
  const std::string frameId_;
  const bool announceable_;
  bool alive_ = true, announced_ = false, released_ = false;
  std::string bridge_;  // the bridge's CDP object id
  Json::Value frees_{Json::arrayValue};
  std::optional<Json::Value> Request(Json::Value request, std::string* errorText);
  Json::Value SettleRequest(const Json::Value& settles);

  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

}  // namespace cefstandin

#endif

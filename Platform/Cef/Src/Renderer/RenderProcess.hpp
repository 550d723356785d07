#ifndef CEF_STANDIN_RENDERPROCESS_HPP
#define CEF_STANDIN_RENDERPROCESS_HPP

#include <json/json.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/FrameIo.hpp"
#include "include/cef_app.h"
#include "include/cef_task.h"

namespace cefstandin {

class RenderBrowser;
class V8ContextImpl;

// The render process: one per browser process, main thread only. It drives
// the pages' CDP sessions over its socket to the browser process.
//
// Waiting for a CDP response (Call) reads on: responses are matched by id;
// Debugger.paused and new sessions ("attach") are handled at once, nested,
// because the page (and with it every page of Chromium's renderer) waits for
// them; every other event is queued and dispatched in order from the loop.
class RenderProcess {
 public:
  RenderProcess(int socketFd, CefRefPtr<CefApp> app);
  ~RenderProcess();
  static RenderProcess* Current();  // null outside a render process

  int Run();

  // ---- CDP ----
  // The response's "result", or nothing on error (errorText tells why).
  std::optional<Json::Value> Call(const std::string& sessionId, const std::string& method, const Json::Value& params,
                                  std::string* errorText = nullptr);
  void SendAndForget(const std::string& sessionId, const std::string& method, const Json::Value& params);
  bool SendControl(const Json::Value& control);

  // ---- state ----
  CefRefPtr<CefRenderProcessHandler> Handler() { return handler_; }
  std::vector<CefRefPtr<V8ContextImpl>>& ContextStack() { return contextStack_; }
  int RegisterNativeFunction(CefRefPtr<CefV8Handler> handler, const CefString& name, V8ContextImpl* context);
  void ForgetNativeFunctions(V8ContextImpl* context);
  void PostTask(CefRefPtr<CefTask> task, int64 delayMs);

 private:
  struct Item {
    int browserId;
    bool control;
    std::string method;  // CDP event name, or control type
    Json::Value params;
  };
  struct NativeFunction {
    CefRefPtr<CefV8Handler> handler;
    CefString name;
    V8ContextImpl* context;  // not owned; the entry goes when the context is released
  };

  void HandleFrame(const std::string& frame);
  void HandleCdp(Json::Value message);
  void HandleControl(const Json::Value& control);
  void Dispatch(Item& item);
  void Attach(const Json::Value& control);
  void Detach(int browserId);
  void OnPaused(RenderBrowser& browser, const Json::Value& params);
  void Announce(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context);
  void RunNativeCall(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context, const std::string& packedId);
  bool RunDueTasks();
  int NextTaskDelayMs();
  RenderBrowser* BySession(const std::string& sessionId);

  int socket_;
  FrameReader reader_;
  bool closed_ = false;
  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  std::map<int, CefRefPtr<RenderBrowser>> browsers_;
  std::deque<Item> queue_;
  std::set<long long> waiting_;
  std::set<std::string> detachedSessions_;    // sessions let go by the browser process
  std::map<long long, Json::Value> responses_;
  long long nextId_;
  std::vector<CefRefPtr<V8ContextImpl>> contextStack_;
  std::map<int, NativeFunction> nativeFunctions_;
  int nextNativeId_ = 1;
  std::multimap<std::chrono::steady_clock::time_point, CefRefPtr<CefTask>> tasks_;
  std::set<V8ContextImpl*> announcing_;       // contexts inside OnContextCreated now
  std::set<V8ContextImpl*> deferredResumes_;  // their new-document pauses, resumed when that ends
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_RENDERPROCESS_HPP
#define CEF_STANDIN_RENDERPROCESS_HPP

#include <json/json.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/FrameIo.hpp"
#include "Common/Json.hpp"
#include "Renderer/MessageQueue.hpp"
#include "Renderer/PauseDispatcher.hpp"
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
// them; process messages go to their browser's queue (see MessageQueue);
// every other event is queued and dispatched in order from the loop.
class RenderProcess {
 public:
  struct NativeFunction {
    CefRefPtr<CefV8Handler> handler;
    CefString name;
    V8ContextImpl* context;  // not owned; the entry goes when the context is released
  };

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
  void Resume(const std::string& sessionId) { SendAndForget(sessionId, "Debugger.resume", Json::Value()); }
  // Reads and handles what comes until done() holds, the session is let go,
  // the link closes or a minute has passed; false unless done().
  bool WaitUntil(const std::string& sessionId, const std::function<bool()>& done);
  // How many waits are open now (0: the loop itself).
  int Depth() const { return depth_; }

  // ---- state ----
  CefRefPtr<CefRenderProcessHandler> Handler() { return handler_; }
  PauseDispatcher& Pauses() { return pauses_; }
  std::vector<CefRefPtr<V8ContextImpl>>& ContextStack() { return contextStack_; }
  // Runs fn with `context` entered.
  void InContext(CefRefPtr<V8ContextImpl> context, const std::function<void()>& fn);
  int RegisterNativeFunction(CefRefPtr<CefV8Handler> handler, const CefString& name, V8ContextImpl* context);
  std::optional<NativeFunction> FindNativeFunction(int id) const;
  void ForgetNativeFunctions(V8ContextImpl* context);
  void PostTask(CefRefPtr<CefTask> task, int64 delayMs);

  // ---- contexts ----
  // OnContextCreated, with the context's bridge made first.
  void Announce(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context);
  // Announces every context that has come and is not yet announced.
  void AnnouncePending();
  bool IsAnnouncing(V8ContextImpl* context) const { return announcing_.count(context) > 0; }
  // The context's new-document pause ends when its announcement does.
  void DeferResume(V8ContextImpl* context) { deferredResumes_.insert(context); }
  // Hands a process message to the client, or runs a script of the browser
  // process: its answer, if any, which goes once the page runs on (Answer).
  Json::Value Deliver(RenderBrowser& browser, const MessageQueue::Item& item);
  // Sends a script's answer once the browser's page has been resumed
  // `resumesBefore` + 1 times (so that what the browser does next finds the
  // page running).
  void Answer(RenderBrowser& browser, const Json::Value& answer, int resumesBefore);

 private:
  struct Item {
    int browserId;
    bool control;
    std::string method;  // CDP event name, or control type
    Json::Value params;
  };

  void HandleFrame(const std::string& frame);
  void HandleCdp(Json::Value message);
  void HandleControl(const Json::Value& control);
  void Dispatch(Item& item);
  void Attach(const Json::Value& control);
  void Detach(int browserId);
  void Release(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context);
  // A browser's next item that needs no task of the page to start (see PauseDispatcher::DeliverAtOnce).
  bool DeliverFromLoop();
  bool RunDueTasks();
  int NextTaskDelayMs();
  RenderBrowser* BySession(const std::string& sessionId);

  int socket_;
  FrameReader reader_;
  JsonReader json_;    // built once: every frame is read and written with these
  JsonWriter writer_;
  bool closed_ = false;
  int depth_ = 0;
  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  PauseDispatcher pauses_{*this};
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

#ifndef CEF_STANDIN_PAUSEDISPATCHER_HPP
#define CEF_STANDIN_PAUSEDISPATCHER_HPP

#include <json/json.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Renderer/RenderBrowser.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {

class RenderProcess;

// The stand-in's own pauses in the page (see BridgeScripts.hpp): new documents
// held until their context is announced, native calls, and tasks that deliver
// process messages and scripts; page script that native code runs during a
// native call or task goes on in that pause's frame, outside the pause.
// Before any of them ends, every context that has come meanwhile is
// announced, so that no frame's script runs before its OnContextCreated.
// Main thread only.
class PauseDispatcher {
 public:
  // Where the renderer writes its answer to a stop of the bridge.
  struct Frame {
    std::string callFrameId;
    int slotScope = 1;  // the bridge closure's place in the frame's scope chain
  };
  // A native call or task of the page, stopped for the renderer; or a process
  // message handled from the render loop, which gets a task of the page once
  // the client reaches into it (`atOnce` until then).
  struct Held {
    CefRefPtr<RenderBrowser> browser;
    CefRefPtr<V8ContextImpl> context;
    Frame frame;
    bool runningJob = false;              // resumed to run a job, not stopped now
    std::optional<Json::Value> jobResult;  // ["d", ok, result] when it stopped again
    bool gone = false;                     // it did not stop again: the page runs on
    Json::Value settles{Json::arrayValue};  // settler calls made when it ends (see PageJob::Call)
    bool atOnce = false;                    // no task of the page yet: `frame` is empty
    bool waitingForTask = false;            // one is on its way
  };

  explicit PauseDispatcher(RenderProcess& process) : process_(process) {}

  // A Debugger.paused event (handled at once, also while the renderer waits).
  void OnPaused(RenderBrowser& browser, const Json::Value& params);
  // What the bridge handed over through the binding (before its pause).
  void OnPayload(RenderBrowser& browser, const std::string& payload);
  // A task that stopped while the renderer was busy: delivered now (from the loop).
  bool RunParkedTask();
  // From the loop: the browser's next item (see MessageQueue::ReadyForLoop),
  // handed to the client while the page runs on. Settler calls alone need no
  // task of the page: they are made in a task of their own afterwards.
  void DeliverAtOnce(RenderBrowser& browser);
  // Before the renderer reaches into a page: a message handled at once waits
  // for a task of its page first (the page finishes its current task).
  void NeedPage();
  // The pause that a job of `context` runs in: the innermost one of ours, when
  // it is that context's and stopped (or a message handled at once, which
  // collects settler calls only).
  Held* WaitingPause(const V8ContextImpl* context);
  // Resumes `pause` to run the job (the pause function's `r`) and waits until
  // it stops again: the result's descriptor, or nothing (errorText as thrown).
  std::optional<Json::Value> RunJob(Held& pause, Json::Value write, std::string* errorText);
  // The browser has gone: its parked tasks with it.
  void Forget(int browserId);
  // Defers a settler's call (function and argument descriptors) to the end of
  // the pause `context` waits in, or of the message it handles at once; false
  // when neither.
  bool DeferSettle(const V8ContextImpl* context, const Json::Value& function, const Json::Value& arguments);
  // Before anything else runs in a page: the deferred settler calls that a
  // request to `context`'s bridge is to make first; those of another context
  // are made now through their own bridge.
  Json::Value TakeSettles(const V8ContextImpl* context);

 private:
  void OnNewDocument(RenderBrowser& browser, CefRefPtr<V8ContextImpl> context, const std::string& callFrameId);
  void OnNativeCall(Held& held, const Json::Value& payload);
  void RunTask(Held& held);
  // A task ends: the next item may go, the page goes on, a script's result goes back.
  void FinishTask(Held& held, const Json::Value& answer);
  // A task has stopped for a message handled at once, which goes on in it.
  void Adopt(Held& waiting, CefRefPtr<V8ContextImpl> context, const Frame& frame);
  void OnJobDone(RenderBrowser& browser, const Frame& frame, const Json::Value& payload);
  // Runs the native function of a call: the write that answers it.
  Json::Value Execute(Held& held, const Json::Value& payload);
  // The answer to a stop of the bridge, waited for: Chromium handles a
  // resume ahead of commands sent before it.
  void Write(RenderBrowser& browser, const Frame& frame, const Json::Value& value);
  // Announces the contexts that came meanwhile, then lets the page go on
  // (writing the settler calls made meanwhile, if any).
  void Release(Held& held);

  RenderProcess& process_;
  std::vector<Held*> held_;   // innermost last; each lives on the stack of its handler
  std::deque<Held> parked_;   // tasks that stopped while the renderer was busy
};

}  // namespace cefstandin

#endif

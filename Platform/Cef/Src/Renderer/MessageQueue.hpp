#ifndef CEF_STANDIN_MESSAGEQUEUE_HPP
#define CEF_STANDIN_MESSAGEQUEUE_HPP

#include <json/json.h>

#include <deque>
#include <optional>

#include "include/cef_process_message.h"

namespace cefstandin {

class RenderBrowser;
class V8ContextImpl;

// What the browser process sends one browser, each delivered in a task of its
// own, in order: process messages and scripts (CefFrame::ExecuteJavaScript and
// the "eval" service of the browser process). A script runs in a task of the
// page, scheduled in one of its contexts, that stops for the renderer (after
// the page's current task, never inside a native call). A process message goes
// to the client from the render loop (see PauseDispatcher::DeliverAtOnce),
// which asks for such a task only once the client reaches into the page; so
// does every item of a browser without a context that can run a task.
// Owned by its browser; main thread only.
class MessageQueue {
 public:
  struct Item {
    CefRefPtr<CefProcessMessage> message;  // a process message, or
    Json::Value script;                    // a "script" control (see Wire.hpp)
  };

  void Add(RenderBrowser& browser, Item item);
  // The next item, if any.
  std::optional<Item> Take();
  // Makes sure that a task is on its way while a script waits first in line:
  // in the frame it is for, else in the main frame, else in any announced
  // context.
  void Schedule(RenderBrowser& browser);
  // A task for the item taken last, in `context` unless one is on its way
  // already: false when none can come.
  bool RequestTask(V8ContextImpl& context);
  // A task has run (and taken its item, if there was one).
  void TaskRan(RenderBrowser& browser);
  // A context has gone: a task scheduled there will not come.
  void ContextGone(RenderBrowser& browser, int contextId);
  // The next item is for the render loop: a process message, or a script
  // that no context can run, and no task is on its way.
  bool ReadyForLoop() const { return !items_.empty() && taskContext_ == 0; }

 private:
  std::deque<Item> items_;
  int taskContext_ = 0;  // the context whose task is on its way; 0: none
};

}  // namespace cefstandin

#endif

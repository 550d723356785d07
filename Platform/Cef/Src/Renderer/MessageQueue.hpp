#ifndef CEF_STANDIN_MESSAGEQUEUE_HPP
#define CEF_STANDIN_MESSAGEQUEUE_HPP

#include <json/json.h>

#include <deque>
#include <optional>

#include "include/cef_process_message.h"

namespace cefstandin {

class RenderBrowser;

// What the browser process sends one browser, each delivered in a task of its
// own, in order: process messages and scripts (CefFrame::ExecuteJavaScript and
// the "eval" service of the browser process). A task of the page, scheduled in
// one of its contexts, stops for the renderer, which runs the next item there
// (after the page's current task, never inside a native call). A browser
// without a context that can run one gets its items from the render loop.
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
  // Makes sure that a task is on its way while items wait: in the frame a
  // script is for, else in the main frame, else in any announced context.
  void Schedule(RenderBrowser& browser);
  // A task has run (and taken its item).
  void TaskRan(RenderBrowser& browser);
  // A context has gone: a task scheduled there will not come.
  void ContextGone(RenderBrowser& browser, int contextId);
  // Items wait and no context can run a task for them.
  bool WaitsWithoutTask() const { return !items_.empty() && taskContext_ == 0; }

 private:
  std::deque<Item> items_;
  int taskContext_ = 0;  // the context whose task is on its way; 0: none
};

}  // namespace cefstandin

#endif

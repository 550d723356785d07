#ifndef CEF_STANDIN_MESSAGEQUEUE_HPP
#define CEF_STANDIN_MESSAGEQUEUE_HPP

#include <deque>

#include "include/cef_process_message.h"

namespace cefstandin {

class RenderBrowser;

// The process messages of one browser, each delivered in a task of its own:
// a task of the page, scheduled in one of its contexts, stops for the
// renderer, which hands the next message to the client there (after the
// page's current task, never inside a native call). A browser without a
// context that can run one gets its messages from the render loop. Owned by
// its browser; main thread only.
class MessageQueue {
 public:
  void Add(RenderBrowser& browser, CefRefPtr<CefProcessMessage> message);
  // The next message, or null.
  CefRefPtr<CefProcessMessage> Take();
  // Makes sure that a task is on its way while messages wait.
  void Schedule(RenderBrowser& browser);
  // A task has run (and taken its message).
  void TaskRan(RenderBrowser& browser);
  // A context has gone: a task scheduled there will not come.
  void ContextGone(RenderBrowser& browser, int contextId);
  // Messages wait and no context can run a task for them.
  bool WaitsWithoutTask() const { return !messages_.empty() && taskContext_ == 0; }

 private:
  std::deque<CefRefPtr<CefProcessMessage>> messages_;
  int taskContext_ = 0;  // the context whose task is on its way; 0: none
};

}  // namespace cefstandin

#endif

#include "Renderer/MessageQueue.hpp"

#include "Renderer/RenderBrowser.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {

void MessageQueue::Add(RenderBrowser& browser, CefRefPtr<CefProcessMessage> message) {
  messages_.push_back(std::move(message));
  Schedule(browser);
}

CefRefPtr<CefProcessMessage> MessageQueue::Take() {
  if (messages_.empty()) return nullptr;
  auto message = messages_.front();
  messages_.pop_front();
  return message;
}

void MessageQueue::Schedule(RenderBrowser& browser) {
  if (messages_.empty() || taskContext_ != 0) return;
  if (auto context = browser.TaskContext(); context && context->ScheduleTask()) taskContext_ = context->ContextId();
}

void MessageQueue::TaskRan(RenderBrowser& browser) {
  taskContext_ = 0;
  Schedule(browser);
}

void MessageQueue::ContextGone(RenderBrowser& browser, int contextId) {
  if (taskContext_ != contextId) return;
  taskContext_ = 0;
  Schedule(browser);
}

}  // namespace cefstandin

/*
 * Holds a browser's pending items in order and keeps at most one task on its way, recorded by its
 * context id. A script at the front gets a task, while process messages are left for the render
 * loop.
 */
#include "Renderer/MessageQueue.hpp"

#include "Renderer/RenderBrowser.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {

void MessageQueue::Add(RenderBrowser& browser, Item item) {
  items_.push_back(std::move(item));
  Schedule(browser);
}

std::optional<MessageQueue::Item> MessageQueue::Take() {
  if (items_.empty()) return std::nullopt;
  Item item = std::move(items_.front());
  items_.pop_front();
  return item;
}

void MessageQueue::Schedule(RenderBrowser& browser) {
  // A task is asked for only once at a time, and only for a script at the front.
  if (items_.empty() || taskContext_ != 0 || items_.front().message) return;
  const Json::Value& script = items_.front().script;
  auto context = browser.TaskContext(script.isObject() ? script.get("f", "").asString() : std::string());
  if (context && context->ScheduleTask()) taskContext_ = context->ContextId();
}

bool MessageQueue::RequestTask(V8ContextImpl& context) {
  if (taskContext_ == 0 && context.ScheduleTask()) taskContext_ = context.ContextId();
  return taskContext_ != 0;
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

/*
 * Maps CefFrame calls for one frame id onto CDP commands in the browser's session. Loading a URL
 * or a document is sent without waiting, while ExecuteJavaScript evaluates in the frame's newest
 * living context and blocks until Chromium answers. Settler calls deferred for that context are
 * made before the script runs.
 */
#include "Renderer/RenderFrame.hpp"

#include "Browser/BrowserImpl.hpp"
#include "Renderer/RenderProcess.hpp"
#include "Renderer/V8ContextImpl.hpp"

namespace cefstandin {

int64 RenderFrame::GetIdentifier() { return FrameIdentifier(frameId_); }

void RenderFrame::LoadURL(const CefString& url) {
  Json::Value params(Json::objectValue);
  params["url"] = url.ToString();
  params["frameId"] = frameId_;
  if (auto* process = RenderProcess::Current()) process->SendAndForget(browser_->SessionId(), "Page.navigate", params);
}

void RenderFrame::LoadString(const CefString& string_val, const CefString&) {
  Json::Value params(Json::objectValue);
  params["frameId"] = frameId_;
  params["html"] = string_val.ToString();
  if (auto* process = RenderProcess::Current())
    process->SendAndForget(browser_->SessionId(), "Page.setDocumentContent", params);
}

void RenderFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int) {
  auto* process = RenderProcess::Current();
  auto context = browser_->FrameContext(frameId_);
  // Nothing runs without a process or without a living context for the frame.
  if (!process || !context) return;
  std::string expression = code.ToString();
  // The sourceURL comment goes on its own line so the script carries script_url's name in the
  // debugger.
  if (!script_url.empty()) expression += "\n//# sourceURL=" + script_url.ToString();
  Json::Value params(Json::objectValue);
  params["expression"] = expression;
  params["contextId"] = context->ContextId();
  // Deferred settler calls go first, as TakeSettles requires that nothing else run in the page
  // before them.
  if (auto settles = process->Pauses().TakeSettles(context.get()); !settles.empty()) context->Settle(settles);
  // Call waits, handling other frames meanwhile, and its result is dropped.
  process->Call(browser_->SessionId(), "Runtime.evaluate", params);
}

CefRefPtr<CefFrame> RenderFrame::GetParent() {
  const std::string parent = browser_->FrameParent(frameId_);
  // An empty parent id, for the main frame or an unknown one, gives null.
  return parent.empty() ? nullptr : browser_->Frame(parent);
}

// Null when the frame has no living main-world context.
CefRefPtr<CefV8Context> RenderFrame::GetV8Context() { return browser_->FrameContext(frameId_).get(); }

}  // namespace cefstandin

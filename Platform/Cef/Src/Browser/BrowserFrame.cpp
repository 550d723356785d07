#include "Browser/BrowserFrame.hpp"

#include "Browser/BrowserProcess.hpp"

namespace cefstandin {

void BrowserFrame::LoadURL(const CefString& url) {
  if (isMain_) {
    browser_->Load({PendingLoad::Navigate, url.ToString()});
    return;
  }
  Json::Value params(Json::objectValue);
  params["url"] = url.ToString();
  params["frameId"] = frameId_;
  if (auto process = BrowserProcess::Current()) process->Cdp().Send("Page.navigate", params, browser_->SessionId());
}

void BrowserFrame::LoadString(const CefString& string_val, const CefString& url) {
  auto process = BrowserProcess::Current();
  if (!process) return;
  // The document's content is replaced in place; its address stays as it
  // was, which for a failed load already is the failed URL.
  Json::Value params(Json::objectValue);
  params["frameId"] = frameId_;
  params["html"] = string_val.ToString();
  browser_->SetFrameUrl(frameId_, browser_->FrameParent(frameId_), url.ToString());
  process->Cdp().Send("Page.setDocumentContent", params, browser_->SessionId());
}

// A task of the render process, as in CEF; straight to the page without one.
void BrowserFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int) {
  auto process = BrowserProcess::Current();
  if (!process) return;
  std::string expression = code.ToString();
  if (!script_url.empty()) expression += "\n//# sourceURL=" + script_url.ToString();
  if (process->Renderer().SendScript(browser_->GetIdentifier(), isMain_ ? std::string() : frameId_, expression))
    return;
  Json::Value params(Json::objectValue);
  params["expression"] = expression;
  if (const int context = browser_->FrameContext(frameId_); context != 0 && !isMain_) params["contextId"] = context;
  process->Cdp().Send("Runtime.evaluate", params, browser_->SessionId());
}

CefRefPtr<CefFrame> BrowserFrame::GetParent() {
  if (isMain_) return nullptr;
  const std::string parent = browser_->FrameParent(frameId_);
  return parent.empty() ? nullptr : browser_->FrameById(parent);
}

}  // namespace cefstandin

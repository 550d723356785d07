/*
 * A CefFrame that is only a browser reference plus a CDP frame id: every query is answered by
 * looking that id up in the RenderBrowser at call time, so the object holds no frame state of its
 * own and stays usable after the frame changes or goes.
 */
#ifndef CEF_STANDIN_RENDERFRAME_HPP
#define CEF_STANDIN_RENDERFRAME_HPP

#include <string>

#include "Renderer/RenderBrowser.hpp"
#include "include/cef_frame.h"

namespace cefstandin {

// A frame in the render process: a CDP frame id of a browser. Main thread only.
class RenderFrame : public CefFrame {
 public:
  RenderFrame(CefRefPtr<RenderBrowser> browser, std::string frameId)
      : browser_(std::move(browser)), frameId_(std::move(frameId)) {}

  // Always true, even for a detached frame; lookups then give empty answers.
  bool IsValid() override { return true; }
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  // The main frame is the one whose id is the browser's target id, and it alone counts as focused.
  bool IsMain() override { return frameId_ == browser_->TargetId(); }
  bool IsFocused() override { return IsMain(); }
  CefString GetName() override { return browser_->FrameName(frameId_); }
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override { return browser_->FrameUrl(frameId_); }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_.get(); }
  CefRefPtr<CefV8Context> GetV8Context() override;

 private:
  CefRefPtr<RenderBrowser> browser_;
  const std::string frameId_;
  IMPLEMENT_REFCOUNTING(RenderFrame);
};

}  // namespace cefstandin

#endif

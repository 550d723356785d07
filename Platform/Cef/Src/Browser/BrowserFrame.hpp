#ifndef CEF_STANDIN_BROWSERFRAME_HPP
#define CEF_STANDIN_BROWSERFRAME_HPP

#include <string>

#include "Browser/BrowserImpl.hpp"
#include "include/cef_frame.h"

namespace cefstandin {

// A frame as the browser process sees it: a CDP frame id of a browser.
// Callable from any thread; it asks its browser for the current state.
class BrowserFrame : public CefFrame {
 public:
  BrowserFrame(CefRefPtr<BrowserImpl> browser, std::string frameId, bool isMain)
      : browser_(std::move(browser)), frameId_(std::move(frameId)), isMain_(isMain) {}

  bool IsValid() override { return true; }
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return isMain_; }
  bool IsFocused() override { return isMain_; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return FrameIdentifier(frameId_); }
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override { return browser_->FrameUrl(frameId_); }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_.get(); }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }

 private:
  CefRefPtr<BrowserImpl> browser_;
  const std::string frameId_;
  const bool isMain_;
  IMPLEMENT_REFCOUNTING(BrowserFrame);
};

}  // namespace cefstandin

#endif

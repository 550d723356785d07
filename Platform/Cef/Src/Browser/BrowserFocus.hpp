#ifndef CEF_STANDIN_BROWSERFOCUS_HPP
#define CEF_STANDIN_BROWSERFOCUS_HPP

namespace cefstandin {

class BrowserImpl;

// The focus of one browser as its client's CefFocusHandler sees it. Focus that
// comes to the browser's window from outside (Win32 SetFocus by the host or the
// user) asks OnSetFocus(FOCUS_SOURCE_SYSTEM); unless refused, the page becomes
// Chromium's focused page and OnGotFocus follows. CefBrowserHost::SetFocus(true)
// is the client's own request: window and page take the focus without asking,
// and OnGotFocus follows when the browser did not have it. OnGotFocus comes only
// on a change, so SetFocus from inside the callbacks ends there. SetFocus(false)
// and a window losing the focus change only the client's view: every browser
// is a Chromium window of its own, and headless Chromium keeps each window's
// page focused.
//
// Owned by its browser (the browser outlives it); entry points on any thread,
// state on the UI thread only.
class BrowserFocus {
 public:
  explicit BrowserFocus(BrowserImpl& browser) : browser_(browser) {}

  // The Win32 focus came to / left the browser's window (window listener, any thread).
  void WindowFocusChanged(bool gained);
  // CefBrowserHost::SetFocus (any thread).
  void Set(bool focus);
  // The page passed the focus on (Tab past its last element); OnTakeFocus follows (any thread).
  void PageGaveUp(bool next);

 private:
  void AskAndTake();  // UI thread
  void Take();        // UI thread

  BrowserImpl& browser_;  // owns this
  bool focused_ = false;  // UI thread only
};

}  // namespace cefstandin

#endif

/*
 * Turns focus changes from the Win32 window, from CefBrowserHost::SetFocus and from the page into
 * CefFocusHandler callbacks. Entry points may run on any thread and post their work to the UI
 * thread, each task holding a reference to the browser. There focused_ is read and changed, and
 * Take activates the page's CDP target and reports OnGotFocus.
 */
#include "Browser/BrowserFocus.hpp"

#include "Browser/BrowserImpl.hpp"
#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

// The window that CefBrowserHost::SetFocus(true) is focusing on this thread:
// the focus event it causes is not a request of the system.
thread_local HWND tFocusingOwnWindow = nullptr;

// Null when the client was dropped or gives no handler, so each callback below is skipped then.
CefRefPtr<CefFocusHandler> FocusHandlerOf(BrowserImpl& browser) {
  auto client = browser.GetClient();
  return client ? client->GetFocusHandler() : nullptr;
}

void PostUi(std::function<void()> task) {
  if (auto process = BrowserProcess::Current()) process->PostUi(std::move(task));
}

}  // namespace

void BrowserFocus::WindowFocusChanged(bool gained) {
  // Only a focus event raised synchronously by the ::SetFocus in Set, on this same thread,
  // matches; Set then takes the focus itself.
  if (gained && tFocusingOwnWindow && tFocusingOwnWindow == browser_.GetWindowHandle()) return;
  CefRefPtr<BrowserImpl> browser(&browser_);
  PostUi([browser, gained] {
    BrowserFocus& focus = browser->Focus();
    if (gained) focus.AskAndTake();
    else focus.focused_ = false;
  });
}

void BrowserFocus::Set(bool focus) {
  Log("browser " + std::to_string(browser_.GetIdentifier()) + (focus ? " takes" : " gives up") + " the focus");
  HWND window = browser_.GetWindowHandle();
  if (focus && window && browser_.HasWindow()) {
    // The previous value is kept so that a nested Set restores it on return.
    const HWND outer = std::exchange(tFocusingOwnWindow, window);
    ::SetFocus(window);
    tFocusingOwnWindow = outer;
  }
  CefRefPtr<BrowserImpl> browser(&browser_);
  PostUi([browser, focus] {
    if (focus) browser->Focus().Take();
    else browser->Focus().focused_ = false;
  });
}

void BrowserFocus::PageGaveUp(bool next) {
  CefRefPtr<BrowserImpl> browser(&browser_);
  PostUi([browser, next] {
    if (browser->Closing()) return;
    if (auto handler = FocusHandlerOf(*browser)) handler->OnTakeFocus(browser, next);
  });
}

void BrowserFocus::AskAndTake() {
  if (!browser_.Created() || browser_.Closing()) return;
  auto handler = FocusHandlerOf(browser_);
  // A handler returning true refuses: focused_ stays as it was and no page is activated.
  if (handler && handler->OnSetFocus(&browser_, FOCUS_SOURCE_SYSTEM)) return;
  Take();
}

void BrowserFocus::Take() {
  if (focused_ || !browser_.Created() || browser_.Closing()) return;
  // Set before the CDP call and OnGotFocus, so a SetFocus(true) from inside OnGotFocus posts a
  // Take that returns at the check above.
  focused_ = true;
  auto process = BrowserProcess::Current();
  const std::string target = browser_.TargetId();
  if (process && !target.empty()) {
    // The page becomes the active one: focused, visible; any other browser's page loses the focus.
    Json::Value params(Json::objectValue);
    params["targetId"] = target;
    process->Cdp().Send("Target.activateTarget", params);
  }
  if (auto handler = FocusHandlerOf(browser_)) handler->OnGotFocus(&browser_);
}

}  // namespace cefstandin

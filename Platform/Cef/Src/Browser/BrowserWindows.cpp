/*
 * Creates each browser's window in the Win32Stub registry and ties it to the browser by id,
 * through two window services and one listener; the listener id is kept so Forget or ForgetAll can
 * detach it. The callbacks capture a weak pointer to the process and the id, never the browser,
 * and look the browser up on every call. Once the process is gone or the browser has left the
 * table, they answer {"error":"no browser"} or do nothing.
 */
#include "Browser/BrowserWindows.hpp"

#include "Browser/BrowserProcess.hpp"
#include "Browser/KeyPlayer.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {

HWND BrowserWindows::Create(const CefWindowInfo& windowInfo, int id) {
  // CEF gives origin and size, the registry takes edges: x=10 and width=800 give left 10 and right
  // 810.
  const RECT rect{windowInfo.x, windowInfo.y, windowInfo.x + windowInfo.width, windowInfo.y + windowInfo.height};
  const CefString name(&windowInfo.window_name);
  HWND window = Win32Stub::CreateWindowEntry(windowInfo.parent_window, rect, name.ToString16(),
                                             static_cast<long>(windowInfo.style));
  if (!window) return nullptr;
  std::weak_ptr<BrowserProcess> self = process_.weak_from_this();
  Win32Stub::SetWindowService(window, "eval", [self, id](const std::string& script, int timeoutMs) {
    auto process = self.lock();
    auto browser = process ? process->Browsers().ById(id) : nullptr;
    if (!browser) return std::string(R"({"error":"no browser"})");
    return process->Evaluate(browser, script, timeoutMs);
  });
  Win32Stub::SetWindowService(window, "key", [self, id](const std::string& description, int timeoutMs) {
    auto process = self.lock();
    auto browser = process ? process->Browsers().ById(id) : nullptr;
    if (!browser) return std::string(R"({"error":"no browser"})");
    return PlayKey(*process, browser, description, timeoutMs);
  });
  const int listener = Win32Stub::AddWindowListener(window, [self, id](HWND, Win32Stub::WindowEvent event) {
    auto process = self.lock();
    auto browser = process ? process->Browsers().ById(id) : nullptr;
    if (!browser) return;
    if (event == Win32Stub::WindowEvent::Resized) {
      browser->ApplyViewport();
    } else if (event == Win32Stub::WindowEvent::Destroyed) {
      // The browser first learns that its window is gone, then its close is forced.
      browser->WindowGone();
      process->RequestClose(browser, true);
    } else if (event == Win32Stub::WindowEvent::FocusGained || event == Win32Stub::WindowEvent::FocusLost) {
      browser->Focus().WindowFocusChanged(event == Win32Stub::WindowEvent::FocusGained);
    }
  });
  // The listener id is recorded only once the window exists, so a failed creation leaves no entry.
  std::lock_guard lock(mutex_);
  listeners_[id] = listener;
  return window;
}

void BrowserWindows::Forget(int id) {
  int listener = 0;
  {
    std::lock_guard lock(mutex_);
    if (auto it = listeners_.find(id); it != listeners_.end()) {
      listener = it->second;
      listeners_.erase(it);
    }
  }
  // The registry call is made after mutex_ is released; a listener of 0 means no entry was found
  // for this id.
  if (listener) Win32Stub::RemoveWindowListener(listener);
}

void BrowserWindows::ForgetAll() {
  std::map<int, int> listeners;
  {
    std::lock_guard lock(mutex_);
    listeners.swap(listeners_);
  }
  for (const auto& [id, listener] : listeners) Win32Stub::RemoveWindowListener(listener);
}

}  // namespace cefstandin

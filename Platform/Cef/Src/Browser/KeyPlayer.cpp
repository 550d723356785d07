#include "Browser/KeyPlayer.hpp"

#include <chrono>
#include <future>
#include <memory>

#include "Browser/BrowserProcess.hpp"
#include "Browser/KeyDescription.hpp"
#include "Common/Json.hpp"
#include "Common/JsonRead.hpp"
#include "include/cef_task.h"

namespace cefstandin {
namespace {

// How long a dispatched event may take to be reported by the page's watcher
// (a frame without it, e.g. a blank page, reports nothing: not handled).
constexpr int kReportWaitMs = 1000;

std::string Error(const std::string& text) {
  Json::Value e(Json::objectValue);
  e["error"] = text;
  return WriteJson(e);
}

CefRefPtr<CefKeyboardHandler> KeyboardHandlerOf(CefRefPtr<BrowserImpl> browser) {
  auto client = browser->GetClient();
  return client ? client->GetKeyboardHandler() : nullptr;
}

// Runs ask() on the UI thread and waits for its answer; nothing on timeout or
// when the UI thread is gone.
std::optional<bool> AskOnUi(BrowserProcess& process, std::function<bool()> ask, int timeoutMs) {
  auto answer = std::make_shared<std::promise<bool>>();
  auto future = answer->get_future();
  if (!process.PostUi([answer, ask = std::move(ask)] { answer->set_value(ask()); })) return std::nullopt;
  if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) return std::nullopt;
  try {
    return future.get();
  } catch (const std::future_error&) {
    return std::nullopt;
  }
}

bool IsTab(const CefKeyEvent& event) {
  return event.windows_key_code == 0x09 && !(event.modifiers & (EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN));
}

class Deadline {
 public:
  explicit Deadline(int timeoutMs)
      : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 10000)) {}
  int Left() const {
    return static_cast<int>(std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count()));
  }

 private:
  std::chrono::steady_clock::time_point end_;
};

// One stroke being played: where each event went, and what the earlier events decided.
class StrokePlay {
 public:
  StrokePlay(BrowserProcess& process, CefRefPtr<BrowserImpl> browser, const KeyStroke& stroke, int timeoutMs)
      : process_(process), browser_(std::move(browser)), stroke_(stroke), deadline_(timeoutMs) {}

  std::string Run() {
    if (!browser_->WaitUntilLoaded(deadline_.Left())) return Error("timeout: the page has not loaded");
    session_ = browser_->SessionId();
    if (session_.empty()) return Error("the page has no render process");
    Json::Value result(Json::objectValue);
    result["events"] = Json::Value(Json::arrayValue);
    for (const CefKeyEvent& event : stroke_.events) {
      std::string failure;
      const auto to = Play(event, &failure);
      if (!to) return Error(failure);
      Json::Value item(Json::objectValue);
      item["type"] = KeyEventTypeName(event.type);
      item["to"] = *to;
      result["events"].append(item);
    }
    result["takeFocus"] = takeFocus_;
    return WriteJson(result);
  }

 private:
  // Who took the event; nothing, with `failure` set, when the UI thread or the page did not answer.
  std::optional<std::string> Play(const CefKeyEvent& event, std::string* failure) {
    if (dropRest_) return "dropped";
    const auto taken = AskClient(event, true);
    if (taken && *taken) {
      dropRest_ = event.type == KEYEVENT_RAWKEYDOWN;
      return "OnPreKeyEvent";
    }
    const auto handled = taken ? PageHandles(event, failure) : std::nullopt;
    if (handled && *handled) return "page";
    const auto keyTaken = handled ? AskClient(event, false) : std::nullopt;
    if (keyTaken) return *keyTaken ? "OnKeyEvent" : "nobody";
    if (failure->empty()) *failure = "timeout: the UI thread did not answer";
    return std::nullopt;
  }

  // OnPreKeyEvent (pre) or OnKeyEvent on the UI thread.
  std::optional<bool> AskClient(const CefKeyEvent& event, bool pre) {
    return AskOnUi(process_, [browser = browser_, event, pre] {
      auto handler = KeyboardHandlerOf(browser);
      if (!handler || browser->Closing()) return false;
      bool isShortcut = false;
      return pre ? handler->OnPreKeyEvent(browser, event, nullptr, &isShortcut)
                 : handler->OnKeyEvent(browser, event, nullptr);
    }, deadline_.Left());
  }

  // Dispatches the event: whether the page handled it; nothing, with `failure` set, when it failed.
  std::optional<bool> PageHandles(const CefKeyEvent& event, std::string* failure) {
    browser_->KeyReportsOf().Clear();
    const auto response =
        process_.Cdp().Call("Input.dispatchKeyEvent", DispatchParams(stroke_, event), session_, deadline_.Left());
    if (!response || response->isMember("error")) {
      *failure = response ? Text(Member(*response, "error", "message")) : "timeout: the page did not take the key";
      return std::nullopt;
    }
    if (event.type == KEYEVENT_CHAR && keyDownHandled_) return true;
    const auto report =
        browser_->KeyReportsOf().WaitFor(DomEventType(event.type), std::min(kReportWaitMs, deadline_.Left()));
    bool handled = report && report->prevented;
    if (event.type == KEYEVENT_RAWKEYDOWN && !handled && IsTab(event)) {
      // Chromium's focus navigation takes a Tab the page left alone; past the
      // page's last (first) element it passes the focus on.
      handled = true;
      takeFocus_ = report && report->focusLeftPage;
      if (takeFocus_) browser_->Focus().PageGaveUp(!(event.modifiers & EVENTFLAG_SHIFT_DOWN));
    }
    if (event.type == KEYEVENT_RAWKEYDOWN) keyDownHandled_ = handled;
    return handled;
  }

  BrowserProcess& process_;
  CefRefPtr<BrowserImpl> browser_;
  const KeyStroke& stroke_;
  const Deadline deadline_;
  std::string session_;
  bool dropRest_ = false, keyDownHandled_ = false, takeFocus_ = false;
};

}  // namespace

std::string PlayKey(BrowserProcess& process, CefRefPtr<BrowserImpl> browser, const std::string& description,
                    int timeoutMs) {
  if (CefCurrentlyOn(TID_UI)) return Error("the key service waits for the UI thread: call it from another thread");
  KeyStroke stroke;
  std::string parseError;
  if (!ParseKeyDescription(description, &stroke, &parseError)) return Error(parseError);
  return StrokePlay(process, std::move(browser), stroke, timeoutMs).Run();
}

}  // namespace cefstandin

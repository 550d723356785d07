/*
 * Turns one page session's CDP events, on the reader thread, into browser state and client
 * callbacks. Each event goes first to the browser's LoadErrorWatch, then to the process's request
 * handler, which may consume it; the remaining methods update frames, contexts, the paused flag
 * and the document-loaded flag, or feed the title and key reports. Client callbacks are posted to
 * the UI thread with the browser captured, and handler lookups happen there.
 */
#include "Browser/PageEvents.hpp"

#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"

namespace cefstandin {

const char* const PageEvents::kTitleBinding = "__cefStandinTitle";

const char* PageEvents::TitleWatcherScript() {
  // Runs in the top frame only and deletes the binding from window before the page's own scripts
  // run. check reports a title only when it changed, and skips an empty first title: with last
  // null, "" is not sent, then "A" is sent, then "" is sent because last is "A".
  return "(function() { if (window !== window.top) return; var report = window.__cefStandinTitle, last = null;"
         " if (typeof report !== 'function') return; delete window.__cefStandinTitle;"
         " function check() { var t = document.title; if (t !== last && (t || last !== null)) { last = t; report(t); } }"
         " new MutationObserver(check).observe(document, {subtree: true, childList: true, characterData: true});"
         " document.addEventListener('DOMContentLoaded', check); })();\n"
         "//# sourceURL=cef-standin://title";
}

void PageEvents::OnSessionEvent(CefRefPtr<BrowserImpl> browser, const std::string& method,
                                const Json::Value& params) {
  // Runs before the request handler, so load failures are tracked even for events that handler
  // consumes.
  if (auto failure = browser->LoadErrors().OnEvent(method, params)) LoadFailed(browser, std::move(*failure));
  // True means the request handler took the event; none of the branches below run for it.
  if (process_.Requests().OnEvent(browser, method, params)) return;
  if (method == "Runtime.bindingCalled" && params["name"].asString() == kTitleBinding) {
    // Titles reported by a closing browser's page are dropped.
    if (!browser->Closing()) TitleChanged(browser, params["payload"].asString());
  } else if (method == "Runtime.bindingCalled" && params["name"].asString() == KeyReports::kKeyBinding) {
    browser->KeyReportsOf().Add(params["payload"].asString());
  } else if (method == "Debugger.paused") {
    browser->SetPaused(true);
  } else if (method == "Debugger.resumed") {
    browser->SetPaused(false);
  } else if (method == "Page.frameNavigated") {
    // A failed load's frame keeps the failed address (not that of Chromium's error page).
    const Json::Value& frame = params["frame"];
    // Only a main-frame navigation (no parentId) clears document-loaded; the next
    // Page.loadEventFired sets it again.
    if (frame.get("parentId", "").asString().empty()) browser->SetDocumentLoaded(false);
    browser->SetFrameUrl(frame["id"].asString(), frame.get("parentId", "").asString(),
                         frame.get("unreachableUrl", frame["url"]).asString());
  } else if (method == "Page.frameDetached") {
    browser->RemoveFrame(params["frameId"].asString());
  } else if (method == "Runtime.executionContextCreated") {
    const Json::Value& context = params["context"];
    // Only a frame's default context is recorded; contexts without isDefault are ignored.
    if (context["auxData"]["isDefault"].asBool())
      browser->SetFrameContext(context["auxData"]["frameId"].asString(), context["id"].asInt());
  } else if (method == "Page.loadEventFired") {
    LoadEnded(browser);
  }
}

void PageEvents::TitleChanged(CefRefPtr<BrowserImpl> browser, const std::string& title) {
  if (!browser->SetTitle(title)) return;
  process_.PostUi([browser, title] {
    auto client = browser->GetClient();
    if (auto display = client ? client->GetDisplayHandler() : nullptr) display->OnTitleChange(browser, title);
  });
}

void PageEvents::LoadEnded(CefRefPtr<BrowserImpl> browser) {
  // A load of the start page does not mark the document loaded, yet OnLoadEnd is still posted; the
  // status passed is 200 for every load.
  if (!PageTargets::IsStartPage(browser->GetMainFrame()->GetURL().ToString())) browser->SetDocumentLoaded(true);
  process_.PostUi([browser] {
    auto client = browser->GetClient();
    if (auto load = client ? client->GetLoadHandler() : nullptr) load->OnLoadEnd(browser, browser->GetMainFrame(), 200);
  });
}

void PageEvents::LoadFailed(CefRefPtr<BrowserImpl> browser, LoadFailure failure) {
  Log("load failed in browser " + std::to_string(browser->GetIdentifier()) + ": " + failure.errorName);
  process_.PostUi([browser, failure] {
    auto client = browser->GetClient();
    auto load = client ? client->GetLoadHandler() : nullptr;
    // Checked on the UI thread, since closing may begin after the task is posted.
    if (!load || browser->Closing()) return;
    // The frame is looked up when the task runs; a frame detached by then gets no OnLoadError.
    auto frame = browser->FrameById(failure.frameId);
    if (frame) load->OnLoadError(browser, frame, failure.code, failure.errorName, failure.url);
  });
}

}  // namespace cefstandin

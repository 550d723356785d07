/*
 * Maps each browser onto a Chromium page target through the process's CDP connection.
 * CreateBrowser registers a BrowserImpl and asks for a new-window target at a marker address
 * carrying the browser id; OnAttached finds the browser by that address or by target id, sets up
 * its session and posts OnAfterCreated on the first attach. Loads are kept as the browser's
 * pending load until its session is ready. Closing runs on the UI thread through RequestClose and
 * ends in FinishClose, which failed creation, failed close, refused popups and OnTargetGone also
 * reach.
 */
#include "Browser/PageTargets.hpp"

#include <cstdlib>
#include <cstring>

#include "Browser/BrowserProcess.hpp"
#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

// The browser id follows this prefix: browser 7 opens at "about:blank#cefstandin-7", and
// OnAttached reads 7 back from the target's URL.
constexpr const char* kTargetMarker = "about:blank#cefstandin-";

CefRefPtr<CefLifeSpanHandler> LifeSpanOf(CefRefPtr<BrowserImpl> browser) {
  auto client = browser->GetClient();
  return client ? client->GetLifeSpanHandler() : nullptr;
}

Json::Value TargetParams(const std::string& targetId) {
  Json::Value params(Json::objectValue);
  params["targetId"] = targetId;
  return params;
}

}  // namespace

// rfind from position 0 is a prefix test: "about:blank#cefstandin-7" matches, "about:blank" does
// not.
bool PageTargets::IsStartPage(const std::string& url) { return url.rfind(kTargetMarker, 0) == 0; }

// ---------------------------------------------------------------- browsers

CefRefPtr<BrowserImpl> PageTargets::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                  const std::string& url) {
  // No browser is made without a client, with a parent handle that is not a window, or when NewId
  // gives 0.
  if (!client) return nullptr;
  if (windowInfo.parent_window && !IsWindow(windowInfo.parent_window)) return nullptr;
  const int id = process_.Browsers().NewId();
  if (!id) return nullptr;
  HWND window = process_.Windows().Create(windowInfo, id);
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(id, client, false, window);
  // The target itself opens at the marker address; the client's URL is loaded later, through
  // StartPendingLoad, once the session is ready.
  if (!url.empty()) browser->SetPendingLoad({PendingLoad::Navigate, url});
  process_.Browsers().Add(browser);
  // A window of its own, as in CEF: a tab of a shared window would hide the
  // other browsers' pages (and throttle their timers).
  Json::Value params(Json::objectValue);
  params["url"] = kTargetMarker + std::to_string(id);
  params["newWindow"] = true;
  // A weak reference: the answer handler does nothing once the process is gone.
  std::weak_ptr<BrowserProcess> self = process_.weak_from_this();
  process_.Cdp().Send("Target.createTarget", params, "", [self, browser](const Json::Value& response) {
    auto process = self.lock();
    if (!process) return;
    const std::string target = response["result"]["targetId"].asString();
    if (!target.empty()) {
      // OnAttached may already have set the target; an id already set is kept.
      if (browser->TargetId().empty()) browser->SetTarget(target);
      return;
    }
    Log("page creation failed: " + WriteJson(response["error"]));
    // No target id means creation failed; FinishClose then skips OnBeforeClose unless the browser
    // was marked created.
    process->PostUi([process, browser] { process->Targets().FinishClose(browser); });
  });
  Log("browser " + std::to_string(id) + " created");
  return browser;
}

void PageTargets::RequestClose(CefRefPtr<BrowserImpl> browser, bool force) {
  auto self = process_.shared_from_this();
  // The whole close sequence runs on the UI thread.
  process_.PostUi([self, browser, force] {
    auto& cdp = self->Cdp();
    if (browser->Closing()) {
      // Closing already; a destroyed window ends a DoClose that kept it.
      if (!browser->HasWindow() && browser->MarkTargetCloseSent())
        cdp.Send("Target.closeTarget", TargetParams(browser->TargetId()));
      return;
    }
    browser->MarkClosing();
    Log("browser " + std::to_string(browser->GetIdentifier()) + " closing" + (force ? " (forced)" : ""));
    auto lifeSpan = LifeSpanOf(browser);
    // DoClose true with a window still present leaves the close to the window's destruction, which
    // comes back through the Closing branch above.
    const bool clientCloses = lifeSpan && lifeSpan->DoClose(browser);
    if (clientCloses && browser->HasWindow()) return;  // the window's destruction goes on
    const std::string target = browser->TargetId();
    // No target yet (creation still pending): the browser is finished at once without asking
    // Chromium.
    if (target.empty()) {
      self->Targets().FinishClose(browser);
      return;
    }
    if (!browser->MarkTargetCloseSent()) return;
    cdp.Send("Target.closeTarget", TargetParams(target), "", [self, browser](const Json::Value& response) {
      // A null or error answer finishes the close here; on success FinishClose waits for
      // OnTargetGone.
      if (response.isNull() || response.isMember("error"))
        self->PostUi([self, browser] { self->Targets().FinishClose(browser); });
    });
  });
}

void PageTargets::FinishClose(CefRefPtr<BrowserImpl> browser, bool notify) {
  // A false result from MarkClosed ends the call, so the teardown below is skipped.
  if (!browser->MarkClosed()) return;
  const int id = browser->GetIdentifier();
  browser->SetSession("");
  browser->SetReady(false);
  process_.Renderer().Detach(id);
  // As in CEF, the browser's window is gone when OnBeforeClose comes.
  process_.Windows().Forget(id);
  if (browser->HasWindow() && browser->GetWindowHandle()) {
    browser->WindowGone();
    Win32Stub::DestroyWindowEntry(browser->GetWindowHandle());
  }
  // Only browsers marked created hear OnBeforeClose; a refused popup passes notify false.
  if (notify && browser->Created()) {
    if (auto lifeSpan = LifeSpanOf(browser)) lifeSpan->OnBeforeClose(browser);
  }
  process_.Browsers().Remove(id);
  // The client is dropped last, after OnBeforeClose and removal from the registry.
  browser->DropClient();
  Log("browser " + std::to_string(id) + " closed");
}

// ---------------------------------------------------------------- loads

void PageTargets::Load(CefRefPtr<BrowserImpl> browser, PendingLoad load) {
  if (browser->Closing()) return;
  // A newer load replaces a pending one that has not started.
  browser->SetPendingLoad(std::move(load));
  const std::string session = browser->SessionId();
  if (!session.empty()) {
    if (browser->IsReady()) StartPendingLoad(browser);
    return;  // otherwise it starts when the render process is ready
  }
  const std::string target = browser->TargetId();
  if (target.empty()) return;  // still being created: loads when ready
  // No render process serves the page (it ended): start one and attach anew.
  if (!process_.Renderer().Ensure()) return;
  Json::Value params = TargetParams(target);
  params["flatten"] = true;
  // The attach brings OnAttached and SetUpSession again; the pending load starts once the render
  // process reports ready.
  process_.Cdp().Send("Target.attachToTarget", params);
}

void PageTargets::StartPendingLoad(CefRefPtr<BrowserImpl> browser) {
  // Takes the load off the browser; a kind other than Navigate or Reload sends nothing.
  const PendingLoad load = browser->TakePendingLoad();
  const std::string session = browser->SessionId();
  if (load.kind == PendingLoad::Navigate) {
    Json::Value params(Json::objectValue);
    params["url"] = load.url;
    process_.Cdp().Send("Page.navigate", params, session);
  } else if (load.kind == PendingLoad::Reload) {
    process_.Cdp().Send("Page.reload", Json::Value(Json::objectValue), session);
  }
}

// ---------------------------------------------------------------- Chromium's target events

void PageTargets::OnAttached(const Json::Value& params) {
  const Json::Value& info = params["targetInfo"];
  const std::string sessionId = params["sessionId"].asString();
  const std::string targetId = info["targetId"].asString();
  const std::string url = info["url"].asString();
  // Targets other than pages are let go.
  if (info["type"].asString() != "page") {
    ReleaseForeignTarget(sessionId);
    return;
  }
  CefRefPtr<BrowserImpl> browser;
  // The id is the number after the marker, parsed with atoi; a browser attached anew after its
  // render process ended is found by target id below.
  if (IsStartPage(url)) browser = process_.Browsers().ById(std::atoi(url.c_str() + std::strlen(kTargetMarker)));
  if (!browser) browser = process_.Browsers().ByTarget(targetId);
  if (browser) {
    // A closing browser's new session is released instead of set up.
    if (browser->Closing()) {
      ReleaseForeignTarget(sessionId);
      return;
    }
    browser->SetTarget(targetId);
    browser->SetSession(sessionId);
    SetUpSession(browser, sessionId, false, true);
    // OnAfterCreated is posted only on the first attach, not on an attach after the render process
    // ended.
    if (!browser->Created()) {
      browser->MarkCreated();
      process_.PostUi([browser] {
        if (auto lifeSpan = LifeSpanOf(browser)) lifeSpan->OnAfterCreated(browser);
      });
    }
    return;
  }
  // Only a page opened by one of our browsers that is not closing becomes a popup; any other page
  // is released.
  if (auto opener = process_.Browsers().ByTarget(info.get("openerId", "").asString()); opener && !opener->Closing()) {
    CreatePopup(opener, info, sessionId);
    return;
  }
  ReleaseForeignTarget(sessionId);
}

void PageTargets::ReleaseForeignTarget(const std::string& sessionId) {
  // The page is let run before detaching, since every page starts paused.
  process_.Cdp().Send("Runtime.runIfWaitingForDebugger", Json::Value(Json::objectValue), sessionId);
  Json::Value params(Json::objectValue);
  params["sessionId"] = sessionId;
  process_.Cdp().Send("Target.detachFromTarget", params);
}

void PageTargets::CreatePopup(CefRefPtr<BrowserImpl> opener, const Json::Value& info, const std::string& sessionId) {
  const int id = process_.Browsers().NewId();
  if (!id) return;
  CefWindowInfo windowInfo;
  windowInfo.SetAsPopup(nullptr, CefString());
  HWND window = process_.Windows().Create(windowInfo, id);
  // The popup shares the opener's client.
  CefRefPtr<BrowserImpl> popup = new BrowserImpl(id, opener->GetClient(), true, window);
  popup->SetTarget(info["targetId"].asString());
  popup->SetSession(sessionId);
  popup->SetMainUrl(info["url"].asString());
  popup->MarkCreated();
  process_.Browsers().Add(popup);
  // At once: the opener's page may wait for the popup's page to start. A popup
  // that cannot reach its opener gets a renderer of its own only once it runs.
  SetUpSession(popup, sessionId, true, info["canAccessOpener"].asBool());
  auto self = process_.shared_from_this();
  const std::string url = info["url"].asString();
  process_.PostUi([self, opener, popup, url] {
    auto lifeSpan = LifeSpanOf(popup);
    if (!lifeSpan) return;
    CefWindowInfo popupWindow;
    popupWindow.SetAsPopup(nullptr, CefString());
    CefRefPtr<CefClient> client = popup->GetClient();
    CefBrowserSettings settings;
    bool noJavascriptAccess = false;
    // OnBeforePopup returning true refuses the popup.
    if (lifeSpan->OnBeforePopup(opener, opener->GetMainFrame(), url, CefString(), WOD_NEW_POPUP, true,
                                CefPopupFeatures(), popupWindow, client, settings, &noJavascriptAccess)) {
      // Refused: the popup goes without ever having been a browser of the client.
      const std::string target = popup->TargetId();
      // The target id, read before, is closed after FinishClose with notify false, so the client
      // never hears of this browser again.
      self->Targets().FinishClose(popup, false);
      self->Cdp().Send("Target.closeTarget", TargetParams(target));
      return;
    }
    lifeSpan->OnAfterCreated(popup);
  });
  Log("popup browser " + std::to_string(id) + " of browser " + std::to_string(opener->GetIdentifier()));
}

void PageTargets::OnTargetGone(const std::string& targetId, const std::string& sessionId) {
  // With no target id the browser is found by its session.
  auto browser = targetId.empty() ? process_.Browsers().BySession(sessionId) : process_.Browsers().ByTarget(targetId);
  if (!browser) return;
  // A detach with a session while the browser is not closing is ignored.
  if (!sessionId.empty() && !browser->Closing()) return;  // a detach of ours (render process ended)
  // Only a created browser is marked closing here; FinishClose follows on the UI thread either
  // way.
  if (browser->Created()) browser->MarkClosing();
  auto self = process_.shared_from_this();
  process_.PostUi([self, browser] { self->Targets().FinishClose(browser); });
}

void PageTargets::OnTargetInfoChanged(const Json::Value& info) {
  auto browser = process_.Browsers().ByTarget(info["targetId"].asString());
  if (!browser || browser->Closing()) return;
  // Title changes while the page is still at its start address are not reported.
  if (IsStartPage(info["url"].asString())) return;
  process_.Events().TitleChanged(browser, info["title"].asString());
}

// ---------------------------------------------------------------- sessions

void PageTargets::SetUpSession(CefRefPtr<BrowserImpl> browser, const std::string& sessionId, bool popup,
                               bool documentReady) {
  // The browser stays not ready until the render process reports it.
  browser->SetReady(false);
  // Before the render process lets the page run (same pipe, so in order): the
  // page's title, and what the page does with the keys the "key" service plays.
  InstallWatcher(sessionId, PageEvents::kTitleBinding, PageEvents::TitleWatcherScript());
  InstallWatcher(sessionId, KeyReports::kKeyBinding, KeyReports::KeyWatcherScript());
  // Failed loads, and credentials asked for by servers and proxies.
  process_.Cdp().Send("Network.enable", Json::Value(Json::objectValue), sessionId);
  process_.Requests().Enable(sessionId);
  // Last, so the watchers and Network.enable go out on the pipe before the render process takes
  // the session.
  process_.Renderer().Attach(browser, sessionId, popup, documentReady);
}

// A binding the page's script reports through, and that script, in every new document.
void PageTargets::InstallWatcher(const std::string& sessionId, const std::string& binding,
                                 const std::string& script) {
  Json::Value name(Json::objectValue);
  name["name"] = binding;
  // The binding comes before the script so the script finds it in each new document.
  process_.Cdp().Send("Runtime.addBinding", name, sessionId);
  Json::Value source(Json::objectValue);
  source["source"] = script;
  process_.Cdp().Send("Page.addScriptToEvaluateOnNewDocument", source, sessionId);
}

}  // namespace cefstandin

#include "Browser/BrowserProcess.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <future>
#include <thread>

#include "Browser/AuthChallenge.hpp"
#include "Browser/BrowserFrame.hpp"
#include "Browser/KeyPlayer.hpp"
#include "Common/CommandLineImpl.hpp"
#include "Common/Json.hpp"
#include "Common/Log.hpp"
#include "Common/ProcessMessageImpl.hpp"
#include "Common/Utf.hpp"
#include "Common/Wire.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

std::mutex gProcessMutex;
std::shared_ptr<BrowserProcess> gProcess;  // guarded by gProcessMutex

constexpr const char* kTargetMarker = "about:blank#cefstandin-";

// Chromium tells a target's title (Target.targetInfoChanged) only when its URL
// changes, so a title the page sets later, or one parsed after the commit,
// would be missed: every main-frame document reports its title itself.
constexpr const char* kTitleBinding = "__cefStandinTitle";
const char* const kTitleWatcher =
    "(function() { if (window !== window.top) return; var report = window.__cefStandinTitle, last = null;"
    " if (typeof report !== 'function') return; delete window.__cefStandinTitle;"
    " function check() { var t = document.title; if (t !== last && (t || last !== null)) { last = t; report(t); } }"
    " new MutationObserver(check).observe(document, {subtree: true, childList: true, characterData: true});"
    " document.addEventListener('DOMContentLoaded', check); })();\n"
    "//# sourceURL=cef-standin://title";

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Session events the render process needs (it enables these domains).
bool ForRenderer(const std::string& method) {
  return StartsWith(method, "Runtime.") || StartsWith(method, "Debugger.") || StartsWith(method, "Page.");
}

cef_termination_status_t TerminationStatus(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return WTERMSIG(waitStatus) == SIGKILL ? TS_PROCESS_WAS_KILLED : TS_PROCESS_CRASHED;
  return TS_ABNORMAL_TERMINATION;
}

CefRefPtr<CefLifeSpanHandler> LifeSpanOf(CefRefPtr<BrowserImpl> browser) {
  auto client = browser->GetClient();
  return client ? client->GetLifeSpanHandler() : nullptr;
}

}  // namespace

std::shared_ptr<BrowserProcess> BrowserProcess::Current() {
  std::lock_guard lock(gProcessMutex);
  return gProcess;
}

bool BrowserProcess::Initialize(const Config& config, CefRefPtr<CefApp> app) {
  std::shared_ptr<BrowserProcess> process;
  {
    std::lock_guard lock(gProcessMutex);
    if (gProcess) return false;
    process.reset(new BrowserProcess(config, std::move(app)));
    gProcess = process;
  }
  if (process->Start()) return true;
  Shutdown();
  return false;
}

void BrowserProcess::Shutdown() {
  std::shared_ptr<BrowserProcess> process;
  {
    std::lock_guard lock(gProcessMutex);
    process.swap(gProcess);
  }
  if (process) process->Stop();
}

bool BrowserProcess::Start() {
  ui_.Start();
  auto self = weak_from_this();
  const bool launched = cdp_.Launch(
      config_.chromiumPath, config_.chromiumArgs,
      [self](const Json::Value& message, const std::string& raw) {
        if (auto p = self.lock()) p->OnCdpMessage(message, raw);
      },
      [self] {
        if (auto p = self.lock()) p->OnChromiumClosed();
      });
  if (!launched) return false;
  Json::Value discover(Json::objectValue);
  discover["discover"] = true;
  Json::Value autoAttach(Json::objectValue);
  autoAttach["autoAttach"] = true;
  autoAttach["waitForDebuggerOnStart"] = true;
  autoAttach["flatten"] = true;
  Json::Value downloads(Json::objectValue);
  downloads["behavior"] = "allowAndName";
  downloads["downloadPath"] = config_.downloadDir;
  downloads["eventsEnabled"] = true;
  for (auto& [method, params] : {std::pair{"Target.setDiscoverTargets", discover},
                                 std::pair{"Target.setAutoAttach", autoAttach},
                                 std::pair{"Browser.setDownloadBehavior", downloads}}) {
    auto response = cdp_.Call(method, params, "", 60000);
    if (!response || response->isMember("error")) {
      Log(std::string("Chromium does not answer ") + method);
      return false;
    }
  }
  Log("chromium started, pid " + std::to_string(cdp_.Pid()));
  PostUi([app = app_] {
    if (auto handler = app ? app->GetBrowserProcessHandler() : nullptr) handler->OnContextInitialized();
  });
  return true;
}

void BrowserProcess::Stop() {
  {
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
  }
  {
    std::lock_guard lock(rendererMutex_);
    if (renderer_) renderer_->Stop(3000);
    for (auto& dead : deadRenderers_) dead->Stop(0);
  }
  cdp_.Close(5000);
  std::map<int, int> listeners;
  {
    std::lock_guard lock(mutex_);
    listeners.swap(windowListeners_);
  }
  for (const auto& [id, listener] : listeners) Win32Stub::RemoveWindowListener(listener);
  // Browsers still open: their windows go, and their clients are released on
  // the UI thread as CEF would.
  for (auto& browser : AllBrowsers()) {
    if (browser->HasWindow() && browser->GetWindowHandle()) Win32Stub::DestroyWindowEntry(browser->GetWindowHandle());
    browser->MarkClosed();
  }
  PostUi([browsers = AllBrowsers()] {
    for (auto& b : browsers) b->DropClient();
  });
  ui_.Stop();
  {
    std::lock_guard lock(mutex_);
    browsers_.clear();
  }
  {
    std::lock_guard lock(rendererMutex_);
    renderer_.reset();
    deadRenderers_.clear();
  }
  app_ = nullptr;
  std::error_code ignored;
  if (!config_.tempUserDataDir.empty()) std::filesystem::remove_all(config_.tempUserDataDir, ignored);
  std::filesystem::remove_all(config_.downloadDir, ignored);
  Log("shut down");
}

// ---------------------------------------------------------------- browsers

HWND BrowserProcess::CreateWindowFor(const CefWindowInfo& windowInfo, int id) {
  const RECT rect{windowInfo.x, windowInfo.y, windowInfo.x + windowInfo.width, windowInfo.y + windowInfo.height};
  const CefString name(&windowInfo.window_name);
  HWND window = Win32Stub::CreateWindowEntry(windowInfo.parent_window, rect, name.ToString16(),
                                             static_cast<long>(windowInfo.style));
  if (!window) return nullptr;
  std::weak_ptr<BrowserProcess> self = weak_from_this();
  Win32Stub::SetWindowService(window, "eval", [self, id](const std::string& script, int timeoutMs) {
    auto process = self.lock();
    auto browser = process ? process->ById(id) : nullptr;
    if (!browser) return std::string(R"({"error":"no browser"})");
    return process->Evaluate(browser, script, timeoutMs);
  });
  Win32Stub::SetWindowService(window, "key", [self, id](const std::string& description, int timeoutMs) {
    auto process = self.lock();
    auto browser = process ? process->ById(id) : nullptr;
    if (!browser) return std::string(R"({"error":"no browser"})");
    return PlayKey(*process, browser, description, timeoutMs);
  });
  const int listener = Win32Stub::AddWindowListener(window, [self, id](HWND, Win32Stub::WindowEvent event) {
    auto process = self.lock();
    auto browser = process ? process->ById(id) : nullptr;
    if (!browser) return;
    if (event == Win32Stub::WindowEvent::Resized) {
      browser->ApplyViewport();
    } else if (event == Win32Stub::WindowEvent::Destroyed) {
      browser->WindowGone();
      process->RequestClose(browser, true);
    } else if (event == Win32Stub::WindowEvent::FocusGained || event == Win32Stub::WindowEvent::FocusLost) {
      browser->Focus().WindowFocusChanged(event == Win32Stub::WindowEvent::FocusGained);
    }
  });
  std::lock_guard lock(mutex_);
  windowListeners_[id] = listener;
  return window;
}

CefRefPtr<BrowserImpl> BrowserProcess::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                     const std::string& url) {
  if (!client) return nullptr;
  if (windowInfo.parent_window && !IsWindow(windowInfo.parent_window)) return nullptr;
  int id;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) return nullptr;
    id = nextBrowserId_++;
  }
  HWND window = CreateWindowFor(windowInfo, id);
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(id, client, false, window);
  if (!url.empty()) browser->SetPendingLoad({PendingLoad::Navigate, url});
  {
    std::lock_guard lock(mutex_);
    browsers_[id] = browser;
  }
  // A window of its own, as in CEF: a tab of a shared window would hide the
  // other browsers' pages (and throttle their timers).
  Json::Value params(Json::objectValue);
  params["url"] = kTargetMarker + std::to_string(id);
  params["newWindow"] = true;
  std::weak_ptr<BrowserProcess> self = weak_from_this();
  cdp_.Send("Target.createTarget", params, "", [self, browser](const Json::Value& response) {
    auto process = self.lock();
    if (!process) return;
    const std::string target = response["result"]["targetId"].asString();
    if (!target.empty()) {
      if (browser->TargetId().empty()) browser->SetTarget(target);
      return;
    }
    Log("page creation failed: " + WriteJson(response["error"]));
    process->PostUi([process, browser] { process->FinishClose(browser); });
  });
  Log("browser " + std::to_string(id) + " created");
  return browser;
}

void BrowserProcess::RequestClose(CefRefPtr<BrowserImpl> browser, bool force) {
  auto self = shared_from_this();
  PostUi([self, browser, force] {
    if (browser->Closing()) {
      // Closing already; a destroyed window ends a DoClose that kept it.
      if (!browser->HasWindow() && browser->MarkTargetCloseSent()) {
        self->cdp_.Send("Target.closeTarget", [&] {
          Json::Value p(Json::objectValue);
          p["targetId"] = browser->TargetId();
          return p;
        }());
      }
      return;
    }
    browser->MarkClosing();
    Log("browser " + std::to_string(browser->GetIdentifier()) + " closing" + (force ? " (forced)" : ""));
    auto lifeSpan = LifeSpanOf(browser);
    const bool clientCloses = lifeSpan && lifeSpan->DoClose(browser);
    if (clientCloses && browser->HasWindow()) return;  // the window's destruction goes on
    const std::string target = browser->TargetId();
    if (target.empty()) {
      self->FinishClose(browser);
      return;
    }
    if (!browser->MarkTargetCloseSent()) return;
    Json::Value params(Json::objectValue);
    params["targetId"] = target;
    self->cdp_.Send("Target.closeTarget", params, "", [self, browser](const Json::Value& response) {
      if (response.isNull() || response.isMember("error")) self->PostUi([self, browser] { self->FinishClose(browser); });
    });
  });
}

void BrowserProcess::FinishClose(CefRefPtr<BrowserImpl> browser, bool notify) {
  if (!browser->MarkClosed()) return;
  const int id = browser->GetIdentifier();
  browser->SetSession("");
  browser->SetReady(false);
  {
    Json::Value control(Json::objectValue);
    control["t"] = "detach";
    control["b"] = id;
    std::lock_guard lock(rendererMutex_);
    if (renderer_) renderer_->SendControl(control);
  }
  // As in CEF, the browser's window is gone when OnBeforeClose comes.
  int listener = 0;
  {
    std::lock_guard lock(mutex_);
    if (auto it = windowListeners_.find(id); it != windowListeners_.end()) {
      listener = it->second;
      windowListeners_.erase(it);
    }
  }
  if (listener) Win32Stub::RemoveWindowListener(listener);
  if (browser->HasWindow() && browser->GetWindowHandle()) {
    browser->WindowGone();
    Win32Stub::DestroyWindowEntry(browser->GetWindowHandle());
  }
  if (notify && browser->Created()) {
    if (auto lifeSpan = LifeSpanOf(browser)) lifeSpan->OnBeforeClose(browser);
  }
  Unregister(id);
  browser->DropClient();
  Log("browser " + std::to_string(id) + " closed");
}

void BrowserProcess::Load(CefRefPtr<BrowserImpl> browser, PendingLoad load) {
  if (browser->Closing()) return;
  browser->SetPendingLoad(std::move(load));
  const std::string session = browser->SessionId();
  if (!session.empty()) {
    if (browser->IsReady()) StartPendingLoad(browser);
    return;  // otherwise it starts when the render process is ready
  }
  const std::string target = browser->TargetId();
  if (target.empty()) return;  // still being created: loads when ready
  // No render process serves the page (it ended): start one and attach anew.
  if (!EnsureRenderer()) return;
  Json::Value params(Json::objectValue);
  params["targetId"] = target;
  params["flatten"] = true;
  cdp_.Send("Target.attachToTarget", params);
}

void BrowserProcess::StartPendingLoad(CefRefPtr<BrowserImpl> browser) {
  const PendingLoad load = browser->TakePendingLoad();
  const std::string session = browser->SessionId();
  if (load.kind == PendingLoad::Navigate) {
    Json::Value params(Json::objectValue);
    params["url"] = load.url;
    cdp_.Send("Page.navigate", params, session);
  } else if (load.kind == PendingLoad::Reload) {
    cdp_.Send("Page.reload", Json::Value(Json::objectValue), session);
  }
}

bool BrowserProcess::SendProcessMessage(int browserId, const Json::Value& wireMessage) {
  Json::Value control(Json::objectValue);
  control["t"] = "pm";
  control["b"] = browserId;
  control["m"] = wireMessage;
  std::lock_guard lock(rendererMutex_);
  return renderer_ && renderer_->Alive() && renderer_->SendControl(control);
}

// Runs `script` in the page's main frame and gives the JSON text of its value,
// awaited when it is a Promise. Runtime.evaluate's own awaitPromise is not used:
// sent while the page is paused, its answer waits for a microtask checkpoint
// that may not come until some other script runs. Instead the Promise's outcome
// is recorded in an object that is polled; every poll is a script run of its own.
std::string BrowserProcess::Evaluate(CefRefPtr<BrowserImpl> browser, const std::string& script, int timeoutMs) {
  const auto error = [](const std::string& text) {
    Json::Value e(Json::objectValue);
    e["error"] = text;
    return WriteJson(e);
  };
  const auto exceptionText = [](const Json::Value& details) {
    const std::string description = details["exception"]["description"].asString();
    return description.empty() ? details["text"].asString() : description;
  };
  const int timeout = timeoutMs > 0 ? timeoutMs : 10000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  const auto left = [&] {
    return static_cast<int>(std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
  };
  // The page's document first: a browser just created is still on its blank start-up page.
  if (!browser->WaitUntilLoaded(left())) return error("timeout: the page has not loaded");
  const std::string session = browser->SessionId();
  if (session.empty()) return error("the page has no render process");
  // Like a script of the page, it runs only when the page's script is not stopped.
  if (!browser->WaitUntilRunning(left())) return error("timeout: the page is paused");

  Json::Value params(Json::objectValue);
  params["expression"] = script;
  params["userGesture"] = true;
  params["objectGroup"] = "cef-standin-eval";
  auto response = cdp_.Call("Runtime.evaluate", params, session, left());
  if (!response) return error("timeout");
  if (response->isMember("error")) return error((*response)["error"]["message"].asString());
  const Json::Value& result = (*response)["result"];
  if (result.isMember("exceptionDetails")) return error(exceptionText(result["exceptionDetails"]));
  const Json::Value& value = result["result"];
  if (!value.isMember("objectId")) return WriteJson(value.isMember("value") ? value["value"] : Json::Value());

  const auto release = [&] {
    Json::Value group(Json::objectValue);
    group["objectGroup"] = "cef-standin-eval";
    cdp_.Send("Runtime.releaseObjectGroup", group, session);
  };
  // Record the outcome: settled at once for a plain value, later for a Promise.
  Json::Value watch(Json::objectValue);
  watch["objectId"] = value["objectId"];
  watch["objectGroup"] = "cef-standin-eval";
  watch["functionDeclaration"] =
      "function() { var record = {state: 0};"
      " Promise.resolve(this).then(function(v) { record.state = 1; record.json = JSON.stringify(v); },"
      " function(e) { record.state = 2; record.error = String(e && e.stack || e); });"
      " if (!(this instanceof Promise)) { record.state = 1; record.json = JSON.stringify(this); }"
      " return record; }";
  auto watched = cdp_.Call("Runtime.callFunctionOn", watch, session, left());
  if (!watched || watched->isMember("error") || !(*watched)["result"]["result"].isMember("objectId")) {
    release();
    return error("timeout");
  }
  Json::Value poll(Json::objectValue);
  poll["objectId"] = (*watched)["result"]["result"]["objectId"];
  poll["returnByValue"] = true;
  poll["functionDeclaration"] = "function() { return this.state === 0 ? null : this; }";
  while (std::chrono::steady_clock::now() < deadline) {
    auto state = cdp_.Call("Runtime.callFunctionOn", poll, session, left());
    if (state && !state->isMember("error")) {
      const Json::Value& record = (*state)["result"]["result"]["value"];
      if (record.isObject()) {
        release();
        if (record["state"].asInt() == 2) return error(record["error"].asString());
        if (!record.isMember("json")) return "null";
        auto parsed = ParseJson(record["json"].asString());
        return parsed ? WriteJson(*parsed) : std::string("null");
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  release();
  return error("timeout");
}

// ---------------------------------------------------------------- tables

CefRefPtr<BrowserImpl> BrowserProcess::BySession(const std::string& sessionId) {
  if (sessionId.empty()) return nullptr;
  for (auto& b : AllBrowsers())
    if (b->SessionId() == sessionId) return b;
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserProcess::ByTarget(const std::string& targetId) {
  if (targetId.empty()) return nullptr;
  for (auto& b : AllBrowsers())
    if (b->TargetId() == targetId) return b;
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserProcess::ByFrame(const std::string& frameId) {
  if (frameId.empty()) return nullptr;
  for (auto& b : AllBrowsers())
    if (b->TargetId() == frameId || b->HasFrame(frameId)) return b;
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserProcess::ById(int id) {
  std::lock_guard lock(mutex_);
  auto it = browsers_.find(id);
  return it == browsers_.end() ? nullptr : it->second;
}

std::vector<CefRefPtr<BrowserImpl>> BrowserProcess::AllBrowsers() {
  std::lock_guard lock(mutex_);
  std::vector<CefRefPtr<BrowserImpl>> all;
  for (auto& [id, b] : browsers_) all.push_back(b);
  return all;
}

void BrowserProcess::Unregister(int id) {
  std::lock_guard lock(mutex_);
  browsers_.erase(id);
}

// ---------------------------------------------------------------- Chromium's messages

void BrowserProcess::OnCdpMessage(const Json::Value& message, const std::string& raw) {
  const std::string sessionId = message.get("sessionId", "").asString();
  if (message.isMember("id")) {  // a response to the render process's command
    std::lock_guard lock(rendererMutex_);
    if (renderer_ && renderer_->TakeResponse(message["id"].asInt64())) renderer_->SendCdp(raw);
    return;
  }
  const std::string method = message["method"].asString();
  const Json::Value& params = message["params"];
  if (!sessionId.empty()) {
    auto browser = BySession(sessionId);
    if (!browser) return;
    OnSessionEvent(browser, method, params);
    if (ForRenderer(method)) {
      std::lock_guard lock(rendererMutex_);
      if (renderer_) renderer_->SendCdp(raw);
    }
    return;
  }
  if (method == "Target.attachedToTarget") {
    OnAttached(params);
  } else if (method == "Target.detachedFromTarget") {
    OnTargetGone("", params["sessionId"].asString());
  } else if (method == "Target.targetDestroyed") {
    OnTargetGone(params["targetId"].asString(), "");
  } else if (method == "Target.targetInfoChanged") {
    OnTargetInfoChanged(params["targetInfo"]);
  } else if (method == "Browser.downloadWillBegin") {
    DownloadBegins(params);
  } else if (method == "Browser.downloadProgress") {
    DownloadProgress(params);
  }
}

void BrowserProcess::OnAttached(const Json::Value& params) {
  const Json::Value& info = params["targetInfo"];
  const std::string sessionId = params["sessionId"].asString();
  const std::string targetId = info["targetId"].asString();
  const std::string url = info["url"].asString();
  if (info["type"].asString() != "page") {
    ReleaseForeignTarget(sessionId);
    return;
  }
  CefRefPtr<BrowserImpl> browser;
  if (StartsWith(url, kTargetMarker)) browser = ById(std::atoi(url.c_str() + std::strlen(kTargetMarker)));
  if (!browser) browser = ByTarget(targetId);
  if (browser) {
    if (browser->Closing()) {
      ReleaseForeignTarget(sessionId);
      return;
    }
    browser->SetTarget(targetId);
    browser->SetSession(sessionId);
    AttachToRenderer(browser, sessionId, false, true);
    if (!browser->Created()) {
      browser->MarkCreated();
      PostUi([browser] {
        if (auto lifeSpan = LifeSpanOf(browser)) lifeSpan->OnAfterCreated(browser);
      });
    }
    return;
  }
  if (auto opener = ByTarget(info.get("openerId", "").asString()); opener && !opener->Closing()) {
    CreatePopup(opener, info, sessionId);
    return;
  }
  ReleaseForeignTarget(sessionId);
}

void BrowserProcess::ReleaseForeignTarget(const std::string& sessionId) {
  cdp_.Send("Runtime.runIfWaitingForDebugger", Json::Value(Json::objectValue), sessionId);
  Json::Value params(Json::objectValue);
  params["sessionId"] = sessionId;
  cdp_.Send("Target.detachFromTarget", params);
}

void BrowserProcess::CreatePopup(CefRefPtr<BrowserImpl> opener, const Json::Value& info,
                                 const std::string& sessionId) {
  int id;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) return;
    id = nextBrowserId_++;
  }
  CefWindowInfo windowInfo;
  windowInfo.SetAsPopup(nullptr, CefString());
  HWND window = CreateWindowFor(windowInfo, id);
  CefRefPtr<BrowserImpl> popup = new BrowserImpl(id, opener->GetClient(), true, window);
  popup->SetTarget(info["targetId"].asString());
  popup->SetSession(sessionId);
  popup->SetMainUrl(info["url"].asString());
  popup->MarkCreated();
  {
    std::lock_guard lock(mutex_);
    browsers_[id] = popup;
  }
  // At once: the opener's page may wait for the popup's page to start. A popup
  // that cannot reach its opener gets a renderer of its own only once it runs.
  AttachToRenderer(popup, sessionId, true, info["canAccessOpener"].asBool());
  auto self = shared_from_this();
  const std::string url = info["url"].asString();
  PostUi([self, opener, popup, url] {
    auto lifeSpan = LifeSpanOf(popup);
    if (!lifeSpan) return;
    CefWindowInfo popupWindow;
    popupWindow.SetAsPopup(nullptr, CefString());
    CefRefPtr<CefClient> client = popup->GetClient();
    CefBrowserSettings settings;
    bool noJavascriptAccess = false;
    if (lifeSpan->OnBeforePopup(opener, opener->GetMainFrame(), url, CefString(), WOD_NEW_POPUP, true,
                                CefPopupFeatures(), popupWindow, client, settings, &noJavascriptAccess)) {
      // Refused: the popup goes without ever having been a browser of the client.
      const std::string target = popup->TargetId();
      self->FinishClose(popup, false);
      Json::Value params(Json::objectValue);
      params["targetId"] = target;
      self->cdp_.Send("Target.closeTarget", params);
      return;
    }
    lifeSpan->OnAfterCreated(popup);
  });
  Log("popup browser " + std::to_string(id) + " of browser " + std::to_string(opener->GetIdentifier()));
}

void BrowserProcess::OnTargetGone(const std::string& targetId, const std::string& sessionId) {
  auto browser = targetId.empty() ? BySession(sessionId) : ByTarget(targetId);
  if (!browser) return;
  if (!sessionId.empty() && !browser->Closing()) return;  // a detach of ours (render process ended)
  auto self = shared_from_this();
  if (!browser->Created()) {
    PostUi([self, browser] { self->FinishClose(browser); });
    return;
  }
  browser->MarkClosing();
  PostUi([self, browser] { self->FinishClose(browser); });
}

void BrowserProcess::OnTargetInfoChanged(const Json::Value& info) {
  auto browser = ByTarget(info["targetId"].asString());
  if (!browser || browser->Closing()) return;
  const std::string url = info["url"].asString();
  if (StartsWith(url, kTargetMarker)) return;
  TitleChanged(browser, info["title"].asString());
}

void BrowserProcess::TitleChanged(CefRefPtr<BrowserImpl> browser, const std::string& title) {
  if (!browser->SetTitle(title)) return;
  PostUi([browser, title] {
    auto client = browser->GetClient();
    if (auto display = client ? client->GetDisplayHandler() : nullptr) display->OnTitleChange(browser, title);
  });
}

void BrowserProcess::OnSessionEvent(CefRefPtr<BrowserImpl> browser, const std::string& method,
                                    const Json::Value& params) {
  if (auto failure = browser->LoadErrors().OnEvent(method, params)) LoadFailed(browser, std::move(*failure));
  if (method == "Fetch.requestPaused") {
    Json::Value go(Json::objectValue);
    go["requestId"] = params["requestId"];
    cdp_.Send("Fetch.continueRequest", go, browser->SessionId());
    return;
  }
  if (method == "Fetch.authRequired") {
    AuthRequired(browser, params);
    return;
  }
  if (method == "Runtime.bindingCalled" && params["name"].asString() == kTitleBinding) {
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
    if (frame.get("parentId", "").asString().empty()) browser->SetDocumentLoaded(false);
    browser->SetFrameUrl(frame["id"].asString(), frame.get("parentId", "").asString(),
                         frame.get("unreachableUrl", frame["url"]).asString());
  } else if (method == "Page.frameDetached") {
    browser->RemoveFrame(params["frameId"].asString());
  } else if (method == "Runtime.executionContextCreated") {
    const Json::Value& context = params["context"];
    if (context["auxData"]["isDefault"].asBool())
      browser->SetFrameContext(context["auxData"]["frameId"].asString(), context["id"].asInt());
  } else if (method == "Page.loadEventFired") {
    if (!StartsWith(browser->GetMainFrame()->GetURL().ToString(), kTargetMarker)) browser->SetDocumentLoaded(true);
    PostUi([browser] {
      auto client = browser->GetClient();
      if (auto load = client ? client->GetLoadHandler() : nullptr) load->OnLoadEnd(browser, browser->GetMainFrame(), 200);
    });
  }
}

void BrowserProcess::LoadFailed(CefRefPtr<BrowserImpl> browser, LoadFailure failure) {
  Log("load failed in browser " + std::to_string(browser->GetIdentifier()) + ": " + failure.errorName);
  PostUi([browser, failure] {
    auto client = browser->GetClient();
    auto load = client ? client->GetLoadHandler() : nullptr;
    if (!load || browser->Closing()) return;
    auto frame = browser->FrameById(failure.frameId);
    if (frame) load->OnLoadError(browser, frame, failure.code, failure.errorName, failure.url);
  });
}

// The client's request handler answers on the UI thread (now or later);
// without one, or when it returns false, the challenge is cancelled.
void BrowserProcess::AuthRequired(CefRefPtr<BrowserImpl> browser, const Json::Value& params) {
  const AuthOrigin origin = ReadAuthChallenge(params["authChallenge"]);
  Log(std::string("browser ") + std::to_string(browser->GetIdentifier()) + ": " +
      (origin.isProxy ? "proxy " : "server ") + origin.host + " asks for credentials");
  CefRefPtr<AuthCallbackImpl> callback = new AuthCallbackImpl(browser->SessionId(), params["requestId"].asString());
  const std::string frameId = params["frameId"].asString();
  PostUi([browser, callback, origin, frameId] {
    auto client = browser->GetClient();
    auto handler = client ? client->GetRequestHandler() : nullptr;
    auto frame = browser->FrameById(frameId);
    if (!handler || !frame ||
        !handler->GetAuthCredentials(browser, frame, origin.isProxy, origin.host, origin.port, origin.realm,
                                     origin.scheme, callback))
      callback->Cancel();
  });
}

// The client's download handler chooses the path on the UI thread; without
// one (or without an answer) the download is cancelled.
void BrowserProcess::DownloadBegins(const Json::Value& params) {
  auto browser = ByFrame(params["frameId"].asString());
  if (!browser) {
    Json::Value cancel(Json::objectValue);
    cancel["guid"] = params["guid"];
    cdp_.Send("Browser.cancelDownload", cancel);
    return;
  }
  const DownloadState state = downloads_.Begin(browser->GetIdentifier(), params);
  Log("download " + std::to_string(state.id) + " in browser " + std::to_string(browser->GetIdentifier()));
  CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallbackImpl(state.guid);
  PostUi([browser, state, callback] {
    auto client = browser->GetClient();
    if (auto handler = client ? client->GetDownloadHandler() : nullptr)
      handler->OnBeforeDownload(browser, new DownloadItemImpl(state), state.suggestedName, callback);
  });
}

void BrowserProcess::DownloadProgress(const Json::Value& params) {
  const auto state = downloads_.Progress(params);
  auto browser = state ? ById(state->browserId) : nullptr;
  if (!browser) return;
  PostUi([browser, state = *state] {
    auto client = browser->GetClient();
    if (auto handler = client ? client->GetDownloadHandler() : nullptr)
      handler->OnDownloadUpdated(browser, new DownloadItemImpl(state), new DownloadItemCallbackImpl(state.guid));
  });
}

void BrowserProcess::OnChromiumClosed() { Log("Chromium ended unexpectedly"); }

// ---------------------------------------------------------------- render process

bool BrowserProcess::EnsureRenderer() {
  std::lock_guard lock(rendererMutex_);
  {
    std::lock_guard tableLock(mutex_);
    if (shuttingDown_) return false;
  }
  if (renderer_ && renderer_->Alive()) return true;
  if (renderer_) deadRenderers_.push_back(std::move(renderer_));
  if (config_.renderExecutable.empty()) return false;
  CefRefPtr<CommandLineImpl> commandLine = new CommandLineImpl();
  commandLine->SetProgram(config_.renderExecutable);
  if (auto handler = app_ ? app_->GetBrowserProcessHandler() : nullptr) handler->OnBeforeChildProcessLaunch(commandLine.get());
  auto link = std::make_unique<RendererLink>();
  std::weak_ptr<BrowserProcess> self = weak_from_this();
  const bool started = link->Start(
      config_.renderExecutable, commandLine->SwitchArgs(), &cdp_,
      [self](const Json::Value& control) {
        if (auto p = self.lock()) p->OnRendererControl(control);
      },
      [self](int status) {
        if (auto p = self.lock()) p->OnRendererExit(status);
      });
  if (!started) return false;
  renderer_ = std::move(link);
  return true;
}

// A binding the page's script reports through, and that script, in every new document.
void BrowserProcess::InstallWatcher(const std::string& sessionId, const std::string& binding,
                                    const std::string& script) {
  Json::Value name(Json::objectValue);
  name["name"] = binding;
  cdp_.Send("Runtime.addBinding", name, sessionId);
  Json::Value source(Json::objectValue);
  source["source"] = script;
  cdp_.Send("Page.addScriptToEvaluateOnNewDocument", source, sessionId);
}

void BrowserProcess::AttachToRenderer(CefRefPtr<BrowserImpl> browser, const std::string& sessionId, bool popup,
                                      bool documentReady) {
  browser->SetReady(false);
  // Before the render process lets the page run (same pipe, so in order): the
  // page's title, and what the page does with the keys the "key" service plays.
  InstallWatcher(sessionId, kTitleBinding, kTitleWatcher);
  InstallWatcher(sessionId, KeyReports::kKeyBinding, KeyReports::KeyWatcherScript());
  // Failed loads, and credentials asked for by servers and proxies (Chromium
  // tells of a challenge only for requests it pauses: all of them, let go at once).
  cdp_.Send("Network.enable", Json::Value(Json::objectValue), sessionId);
  Json::Value fetch(Json::objectValue);
  fetch["handleAuthRequests"] = true;
  fetch["patterns"][0]["urlPattern"] = "*";
  cdp_.Send("Fetch.enable", fetch, sessionId);
  if (!EnsureRenderer()) {
    Log("no render process for browser " + std::to_string(browser->GetIdentifier()));
    cdp_.Send("Runtime.runIfWaitingForDebugger", Json::Value(Json::objectValue), sessionId);
    return;
  }
  Json::Value control(Json::objectValue);
  control["t"] = "attach";
  control["b"] = browser->GetIdentifier();
  control["s"] = sessionId;
  control["target"] = browser->TargetId();
  control["popup"] = popup;
  control["documentReady"] = documentReady;
  std::lock_guard lock(rendererMutex_);
  if (renderer_) renderer_->SendControl(control);
}

void BrowserProcess::OnRendererControl(const Json::Value& control) {
  const std::string type = control["t"].asString();
  auto browser = ById(control["b"].asInt());
  if (!browser) return;
  if (type == "ready") {
    browser->SetReady(true);
    browser->ApplyViewport();
    StartPendingLoad(browser);
  } else if (type == "pm") {
    auto message = DecodeProcessMessage(control["m"]);
    PostUi([browser, message] {
      if (auto client = browser->GetClient()) client->OnProcessMessageReceived(browser, PID_RENDERER, message);
    });
  }
}

void BrowserProcess::OnRendererExit(int waitStatus) {
  const cef_termination_status_t status = TerminationStatus(waitStatus);
  std::vector<CefRefPtr<BrowserImpl>> served;
  for (auto& browser : AllBrowsers()) {
    const std::string session = browser->SessionId();
    if (session.empty()) continue;
    browser->SetSession("");
    browser->SetReady(false);
    served.push_back(browser);
    // The session ends: its pauses, scripts and domains go with it.
    Json::Value params(Json::objectValue);
    params["sessionId"] = session;
    cdp_.Send("Target.detachFromTarget", params);
  }
  PostUi([served, status] {
    for (auto& browser : served) {
      if (browser->Closing()) continue;
      auto client = browser->GetClient();
      if (auto handler = client ? client->GetRequestHandler() : nullptr)
        handler->OnRenderProcessTerminated(browser, status);
    }
  });
}

}  // namespace cefstandin

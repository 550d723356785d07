/*
 * Owns the one process-wide Chromium connection. Initialize publishes a single BrowserProcess and
 * starts it, Current hands out a shared reference, and Shutdown unpublishes and stops it. Start
 * launches Chromium, whose CDP reader callbacks hold only a weak reference. It also sets up target
 * discovery, auto-attach and downloads before the app hears OnContextInitialized. Each incoming
 * message goes to the render process as a response, to the target and download trackers as a
 * browser-level event, or to the page events of the browser owning its session, and for some
 * domains to the render process as well.
 */
#include "Browser/BrowserProcess.hpp"

#include <filesystem>
#include <mutex>

#include "Browser/EvalService.hpp"
#include "Common/Log.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

std::mutex gProcessMutex;
std::shared_ptr<BrowserProcess> gProcess;  // guarded by gProcessMutex

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Session events the render process needs (it enables these domains).
bool ForRenderer(const std::string& method) {
  // Matches on the domain prefix, so every event of these three domains is relayed.
  return StartsWith(method, "Runtime.") || StartsWith(method, "Debugger.") || StartsWith(method, "Page.");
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
    // A second Initialize while one process exists fails without touching it.
    if (gProcess) return false;
    process.reset(new BrowserProcess(config, std::move(app)));
    // Published before Start, so Current() already returns it while Start runs; a failed Start is
    // undone by Shutdown.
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
  // With only weak references, a message arriving after Shutdown is dropped instead of keeping the
  // process alive.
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
  // New targets wait paused for the debugger, so each page can be set up before its script runs.
  // Flatten puts every session on this one connection, marked by sessionId.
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
    // If any of the three setup calls fails or gets no answer within 60 s, Start fails.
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
  // Browsers, render process and Chromium are stopped before the windows are forgotten and the
  // remaining browsers are marked closed.
  browsers_.ShutDown();
  renderer_.Stop();
  cdp_.Close(5000);
  windows_.ForgetAll();
  // Browsers still open: their windows go, and their clients are released on
  // the UI thread as CEF would.
  for (auto& browser : browsers_.All()) {
    if (browser->HasWindow() && browser->GetWindowHandle()) Win32Stub::DestroyWindowEntry(browser->GetWindowHandle());
    browser->MarkClosed();
  }
  // The list is captured by value before browsers_.Clear, so the browsers live until the UI task
  // drops their clients.
  PostUi([browsers = browsers_.All()] {
    for (auto& b : browsers) b->DropClient();
  });
  ui_.Stop();
  browsers_.Clear();
  renderer_.Clear();
  app_ = nullptr;
  std::error_code ignored;
  // Errors removing the directories are ignored. The user data directory is removed only when a
  // temporary one is set.
  if (!config_.tempUserDataDir.empty()) std::filesystem::remove_all(config_.tempUserDataDir, ignored);
  std::filesystem::remove_all(config_.downloadDir, ignored);
  Log("shut down");
}

std::string BrowserProcess::Evaluate(CefRefPtr<BrowserImpl> browser, const std::string& script, int timeoutMs) {
  return EvaluateInMainFrame(cdp_, renderer_, browser, script, timeoutMs);
}

// ---------------------------------------------------------------- Chromium's messages

void BrowserProcess::OnCdpMessage(const Json::Value& message, const std::string& raw) {
  const std::string sessionId = message.get("sessionId", "").asString();
  // Responses are relayed by id before any session check.
  if (message.isMember("id")) {  // a response to the render process's command
    renderer_.RelayResponse(message["id"].asInt64(), raw);
    return;
  }
  const std::string method = message["method"].asString();
  const Json::Value& params = message["params"];
  if (sessionId.empty()) {
    OnBrowserEvent(method, params);
    return;
  }
  auto browser = browsers_.BySession(sessionId);
  // Events for a session that no browser owns are dropped.
  if (!browser) return;
  pageEvents_.OnSessionEvent(browser, method, params);
  if (ForRenderer(method)) renderer_.RelayEvent(raw);
}

void BrowserProcess::OnBrowserEvent(const std::string& method, const Json::Value& params) {
  if (method == "Target.attachedToTarget") {
    targets_.OnAttached(params);
  } else if (method == "Target.detachedFromTarget") {
    targets_.OnTargetGone("", params["sessionId"].asString());
  } else if (method == "Target.targetDestroyed") {
    targets_.OnTargetGone(params["targetId"].asString(), "");
  } else if (method == "Target.targetInfoChanged") {
    targets_.OnTargetInfoChanged(params["targetInfo"]);
  } else if (method == "Browser.downloadWillBegin") {
    downloadEvents_.Begins(params);
  } else if (method == "Browser.downloadProgress") {
    downloadEvents_.Progress(params);
  }
}

void BrowserProcess::OnChromiumClosed() { Log("Chromium ended unexpectedly"); }

}  // namespace cefstandin

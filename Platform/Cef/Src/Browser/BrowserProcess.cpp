#include "Browser/BrowserProcess.hpp"

#include <filesystem>
#include <mutex>

#include "Browser/ChromiumEvents.hpp"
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
      [self](ChromiumMessage& message) {
        if (auto p = self.lock()) p->OnCdpMessage(message);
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
  PostUi([browsers = browsers_.All()] {
    for (auto& b : browsers) b->DropClient();
  });
  ui_.Stop();
  browsers_.Clear();
  renderer_.Clear();
  app_ = nullptr;
  std::error_code ignored;
  if (!config_.tempUserDataDir.empty()) std::filesystem::remove_all(config_.tempUserDataDir, ignored);
  std::filesystem::remove_all(config_.downloadDir, ignored);
  Log("shut down");
}

std::string BrowserProcess::Evaluate(CefRefPtr<BrowserImpl> browser, const std::string& script, int timeoutMs) {
  return EvaluateInMainFrame(cdp_, renderer_, browser, script, timeoutMs);
}

// ---------------------------------------------------------------- Chromium's messages

void BrowserProcess::OnCdpMessage(ChromiumMessage& message) {
  const CdpEnvelope& envelope = message.Envelope();
  if (envelope.id) {  // an answer to a command of the render process
    renderer_.RelayResponse(*envelope.id, message.Raw());
    return;
  }
  const std::string& method = envelope.method;
  const bool read = ChromiumEvents::Reads(method);
  if (read && !Readable(message)) return;
  if (envelope.sessionId.empty()) {
    if (read) OnBrowserEvent(method, message.Params());
    return;
  }
  auto browser = browsers_.BySession(envelope.sessionId);
  if (!browser) return;
  if (read) {
    static const Json::Value kNone;
    pageEvents_.OnSessionEvent(browser, method, ChromiumEvents::NeedsParams(method) ? message.Params() : kNone);
  }
  if (ForRenderer(method)) renderer_.RelayEvent(message.Raw());
}

bool BrowserProcess::Readable(ChromiumMessage& message) {
  const std::string& method = message.Envelope().method;
  if (!ChromiumEvents::NeedsParams(method)) return true;
  const auto problem = ChromiumEvents::ShapeError(method, message.Params());
  if (problem) LogDroppedChromiumMessage(message.Raw(), method + ": " + *problem);
  return !problem;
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

// The public entry points of the browser process.
#include <cstdlib>
#include <filesystem>

#include "Browser/BrowserProcess.hpp"
#include "Common/CommandLineImpl.hpp"
#include "Common/Log.hpp"
#include "Renderer/RenderTasks.hpp"
#include "Win32Stub.hpp"
#include "include/cef_app.h"
#include "include/cef_task.h"

namespace cefstandin {
namespace {

// An empty input and a failed conversion both give an empty string, which the callers treat as not
// set.
std::string NativePath(const CefString& windowsPath) {
  const std::string path = windowsPath.ToString();
  if (path.empty()) return path;
  return Win32Stub::ToNativePath(path).value_or(std::string());
}

// Creation errors are ignored, and an empty name is skipped.
void MakeFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
}

std::vector<std::string> ChromiumArgs(const CefSettings& settings, const std::string& userDataDir,
                                      CommandLineImpl& appended) {
  // --remote-debugging-pipe makes Chromium speak DevTools over pipes. userDataDir is always the
  // last fixed switch.
  std::vector<std::string> args = {
      "--remote-debugging-pipe", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-default-apps", "--no-default-browser-check",
      "--disable-features=Translate,MediaRouter,OptimizationHints,IsolateOrigins,site-per-process",
      "--disable-site-isolation-trials", "--disable-quic", "--metrics-recording-only", "--password-store=basic",
      "--use-mock-keychain", "--user-data-dir=" + userDataDir};
  // Headless unless QUANDREL_CEF_SHOW_WINDOWS is set, to any value.
  if (!std::getenv("QUANDREL_CEF_SHOW_WINDOWS")) args.push_back("--headless");
  if (settings.no_sandbox) args.push_back("--no-sandbox");
  if (settings.remote_debugging_port > 0) {
    args.push_back("--remote-debugging-port=" + std::to_string(settings.remote_debugging_port));
    // The TCP debugging port is added only for a positive port and is bound to loopback.
    args.push_back("--remote-debugging-address=127.0.0.1");
  }
  // Switches the application added in OnBeforeCommandLineProcessing go last.
  for (const auto& s : appended.SwitchArgs()) args.push_back(s);
  return args;
}

}  // namespace
}  // namespace cefstandin

using namespace cefstandin;

bool CefInitialize(const CefMainArgs&, const CefSettings& settings, CefRefPtr<CefApp> application, void*) {
  // Only one browser process may exist, so a second call returns false before touching the log.
  if (BrowserProcess::Current()) return false;
  const std::string logFile = NativePath(CefString(&settings.log_file));
  if (!logFile.empty()) MakeFolder(std::filesystem::path(logFile).parent_path().string());
  OpenLog(logFile, "browser");

  BrowserProcess::Config config;
  const char* chromium = std::getenv("QUANDREL_CHROMIUM");
  // An empty QUANDREL_CHROMIUM counts as unset.
  config.chromiumPath = chromium && *chromium ? chromium : "/usr/bin/chromium";
  std::string userDataDir = NativePath(CefString(&settings.cache_path));
  // With no cache_path, a fresh temporary profile is made and recorded in tempUserDataDir.
  if (userDataDir.empty()) {
    char pattern[] = "/tmp/cef-standin-profile-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    userDataDir = config.tempUserDataDir = pattern;
  }
  MakeFolder(userDataDir);
  char downloads[] = "/tmp/cef-standin-downloads-XXXXXX";
  // A new downloads folder is made on every start. If mkdtemp fails, initialization returns false.
  if (!mkdtemp(downloads)) return false;
  config.downloadDir = downloads;
  config.renderExecutable = NativePath(CefString(&settings.browser_subprocess_path));

  CefRefPtr<CommandLineImpl> commandLine = new CommandLineImpl();
  commandLine->SetProgram(config.chromiumPath);
  // The application may add switches here, before ChromiumArgs copies them.
  if (application) application->OnBeforeCommandLineProcessing(CefString(), commandLine.get());
  config.chromiumArgs = ChromiumArgs(settings, userDataDir, *commandLine);
  Log("starting " + config.chromiumPath + " with profile " + userDataDir);
  return BrowserProcess::Initialize(config, application);
}

void CefShutdown() {
  BrowserProcess::Shutdown();
  CloseLog();
}

// Tasks run on the process's Ui() queue (see CefPostDelayedTask), so these calls have nothing to
// pump.
void CefDoMessageLoopWork() {}
void CefRunMessageLoop() {}
void CefQuitMessageLoop() {}
void CefSetOSModalLoop(bool) {}
void CefEnableHighDPISupport() {}

bool CefCurrentlyOn(CefThreadId threadId) {
  // TID_RENDERER is answered by the renderer helpers. Any other thread id is treated as the UI
  // thread.
  if (threadId == TID_RENDERER) return OnRendererThread();
  auto process = BrowserProcess::Current();
  return process && process->Ui().IsCurrent();
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) { return CefPostDelayedTask(threadId, task, 0); }

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!task) return false;
  // A null task, or no process for a non-renderer thread, gives false. CefPostTask passes 0 as
  // delay_ms.
  if (threadId == TID_RENDERER) return PostRendererTask(task, delay_ms);
  auto process = BrowserProcess::Current();
  return process && process->Ui().Post([task] { task->Execute(); }, std::chrono::milliseconds(delay_ms));
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings&, CefRefPtr<CefRequestContext>) {
  auto process = BrowserProcess::Current();
  return process && process->CreateBrowser(windowInfo, client, url.ToString());
}

CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                        const CefString& url, const CefBrowserSettings&,
                                                        CefRefPtr<CefRequestContext>) {
  auto process = BrowserProcess::Current();
  // Refuses when there is no process or when called on the UI thread. Otherwise it polls every 5
  // ms for up to 30 s and returns nullptr if the browser is still not Created().
  if (!process || process->Ui().IsCurrent()) return nullptr;
  CefRefPtr<BrowserImpl> browser = process->CreateBrowser(windowInfo, client, url.ToString());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (browser && !browser->Created() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return browser && browser->Created() ? browser.get() : nullptr;
}

namespace {
class GlobalRequestContext : public CefRequestContext {
 public:
  bool IsGlobal() override { return true; }

 private:
  IMPLEMENT_REFCOUNTING(GlobalRequestContext);
};
}  // namespace

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  // A function-local static: built once on the first call and shared by every caller afterwards.
  static CefRefPtr<CefRequestContext> global = new GlobalRequestContext();
  return global;
}

/*
 * CEF is started once per program. PrepareDrive makes a temporary directory that Win32Stub uses as
 * the drive root and links the test renderer into c:\Windows\System32, so the Windows path in
 * browser_subprocess_path resolves to it. Start then creates the parent window and calls
 * CefInitialize with ProxyApp, which routes Chromium through the test server. Stop shuts CEF down,
 * removes the root, and frees the server. Eval reaches a browser's page through the stub's window
 * service.
 */
#include "CefEnvironment.hpp"

#include <filesystem>

#include "Win32Stub.hpp"
#include "include/cef_app.h"

#ifndef TEST_RENDERER_PATH
#error TEST_RENDERER_PATH must name the test render executable
#endif

namespace {

// Makes the test server Chromium's proxy, through the switches an
// application appends.
class ProxyApp : public CefApp {
 public:
  explicit ProxyApp(int port) : port_(port) {}
  void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> commandLine) override {
    commandLine->AppendSwitchWithValue("proxy-server", "127.0.0.1:" + std::to_string(port_));
  }

 private:
  const int port_;
  IMPLEMENT_REFCOUNTING(ProxyApp);
};

}  // namespace

CefEnvironment& CefEnvironment::Get() {
  // The environment is never deleted, so it stays valid for main's Stop after all tests have run.
  static CefEnvironment* environment = new CefEnvironment();
  return *environment;
}

std::string PrepareDrive() {
  // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable array.
  char pattern[] = "/tmp/cef-tests-XXXXXX";
  const std::string root = mkdtemp(pattern);
  Win32Stub::SetDriveRoot(root);
  const auto system32 = std::filesystem::path(root) / "c" / "Windows" / "System32";
  std::filesystem::create_directories(system32);
  std::filesystem::create_symlink(TEST_RENDERER_PATH, system32 / "TestRenderer.exe");
  return root;
}

bool CefEnvironment::Start() {
  // Every test's SetUp calls Start, and calls after the first successful one return at once.
  if (started_) return true;
  root_ = PrepareDrive();
  parent_ = Win32Stub::CreateWindowEntry(nullptr, RECT{0, 0, 800, 600}, u"palette", 0);
  CefSettings settings;
  settings.no_sandbox = 1;
  // CEF runs its own UI thread, so a test can block in WaitFor while callbacks arrive.
  settings.multi_threaded_message_loop = 1;
  CefString(&settings.browser_subprocess_path) = "c:\\Windows\\System32\\TestRenderer.exe";
  CefString(&settings.cache_path) = "c:\\temp\\cache";
  CefString(&settings.log_file) = "c:\\temp\\ceflog.txt";
  started_ = CefInitialize(CefMainArgs(nullptr), settings, new ProxyApp(server_->Port()), nullptr);
  return started_;
}

void CefEnvironment::Stop() {
  if (started_) {
    CefShutdown();
    started_ = false;
    // The error_code overload keeps a failed removal from throwing during shutdown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // The server is released even if CEF never started, which joins its thread.
  server_.reset();
}

std::string Eval(CefRefPtr<CefBrowser> browser, const std::string& script, int timeoutMs) {
  return Win32Stub::CallWindowService(browser->GetHost()->GetWindowHandle(), "eval", script, timeoutMs);
}

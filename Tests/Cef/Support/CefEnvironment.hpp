#ifndef CEF_TESTS_CEFENVIRONMENT_HPP
#define CEF_TESTS_CEFENVIRONMENT_HPP

#include <memory>
#include <string>

#include "TestHttpServer.hpp"
#include "include/cef_browser.h"
#include "windows.h"

// One CEF start for the test program: a fresh virtual drive, the test render
// executable where browser_subprocess_path names it, and a loopback server,
// which is also Chromium's proxy for every host that is not loopback (so
// "http://proxied.test/page" is the server's "/page", through the proxy).
class CefEnvironment {
 public:
  static CefEnvironment& Get();
  bool Start();
  void Stop();
  TestHttpServer& Server() { return *server_; }
  const std::string& Root() const { return root_; }
  std::string ProxiedUrl(const std::string& path) const { return "http://proxied.test" + path; }
  // A parent window for browsers (as a palette would be).
  HWND Parent() const { return parent_; }

 private:
  // Made with the environment, gone with Stop (its threads joined before the program ends).
  std::unique_ptr<TestHttpServer> server_ = std::make_unique<TestHttpServer>();
  std::string root_;
  HWND parent_ = nullptr;
  bool started_ = false;
};

// Runs JS in the browser's main frame through its window's "eval" service.
std::string Eval(CefRefPtr<CefBrowser> browser, const std::string& script, int timeoutMs = 15000);

// Creates a fresh temporary drive root with the test render executable installed.
std::string PrepareDrive();

#endif

#ifndef CEF_TESTS_CEFBROWSERTEST_HPP
#define CEF_TESTS_CEFBROWSERTEST_HPP

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CefEnvironment.hpp"
#include "TestClient.hpp"
#include "include/cef_app.h"

// Tests with browsers of one test client against real Chromium: CEF is
// started once for the test program (stopped by its main), every test's
// browsers are closed at its end.
class CefBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CefEnvironment::Get().Start());
    client_ = new TestClient();
  }

  void TearDown() override {
    for (auto& browser : client_->Browsers()) browser->GetHost()->CloseBrowser(true);
    const size_t count = client_->Browsers().size();
    EXPECT_TRUE(client_->WaitFor([&] { return client_->closed_.size() == count; }));
  }

  TestHttpServer& Server() { return CefEnvironment::Get().Server(); }

  // A file at path that the browser downloads under that name.
  void AddDownload(const std::string& path, const std::string& name, const std::string& body) {
    TestHttpServer::Response file;
    file.contentType = "application/octet-stream";
    file.headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""}};
    file.body = body;
    Server().Add(path, file);
  }

  // A browser showing the page at path, once its main frame's context exists.
  CefRefPtr<CefBrowser> Open(const std::string& path, const std::string& html) {
    Server().Add(path, html);
    CefWindowInfo info;
    info.SetAsChild(CefEnvironment::Get().Parent(), RECT{0, 0, 640, 480});
    const size_t before = client_->Browsers().size();
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), Server().Url(path), CefBrowserSettings(), nullptr));
    EXPECT_TRUE(client_->WaitFor([&] { return client_->created_.size() > before; }));
    auto browser = client_->Browsers().back();
    WaitForContext(browser, Server().Url(path));
    return browser;
  }

  // An empty url: any context of the browser.
  void WaitForContext(CefRefPtr<CefBrowser> browser, const std::string& url) {
    EXPECT_TRUE(client_->WaitFor([&] {
      return std::any_of(client_->messages_.begin(), client_->messages_.end(), [&](const TestClient::Message& m) {
        return m.name == "contextCreated" && m.browserId == browser->GetIdentifier() &&
               (url.empty() || m.strings[0] == url);
      });
    })) << "no context for " << url;
  }

  CefRefPtr<TestClient> client_;
};

#endif

// CefFrame::LoadString against real Chromium: a new document at the given
// address with a new context, reported as any load is.
#include <algorithm>

#include "CefBrowserTest.hpp"

namespace {

class LoadStringTest : public CefBrowserTest {
 protected:
  // A browser whose page has loaded (its document set up, its scripts run).
  CefRefPtr<CefBrowser> OpenLoaded(const std::string& path, const std::string& html) {
    auto browser = Open(path, html);
    // Eval is repeated through WaitFor until the document reports "complete".
    EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "document.readyState") == "\"complete\""; }));
    return browser;
  }

  // Matches any recorded load end for this browser's main frame at the address with status 200, so
  // a LoadString page must report 200 even though nothing served it.
  bool LoadEnded(CefRefPtr<CefBrowser> browser, const std::string& url) {
    return client_->WaitFor([&] {
      return std::any_of(client_->loadEnds_.begin(), client_->loadEnds_.end(), [&](const TestClient::LoadEnd& end) {
        return end.browserId == browser->GetIdentifier() && end.url == url && end.mainFrame && end.httpStatusCode == 200;
      });
    });
  }

  // The renderer reports a released context as a "contextReleased" message whose first string is
  // the page address.
  bool ContextReleased(const std::string& url) {
    return client_->WaitFor([&] {
      return std::any_of(client_->messages_.begin(), client_->messages_.end(),
                         [&](auto& m) { return m.name == "contextReleased" && m.strings[0] == url; });
    });
  }

  // Returns the first non-main frame in the order GetFrameIdentifiers gives; the test page has one
  // iframe, so the order does not matter there.
  CefRefPtr<CefFrame> FirstChildFrame(CefRefPtr<CefBrowser> browser) {
    std::vector<int64> ids;
    browser->GetFrameIdentifiers(ids);
    for (int64 id : ids)
      if (auto frame = browser->GetFrame(id); frame && !frame->IsMain()) return frame;
    return nullptr;
  }
};

TEST_F(LoadStringTest, MainFrameGetsANewDocumentAtTheAddressWithANewContext) {
  auto browser = OpenLoaded("/before.html", "<script>window.oldGlobal = 'old';</script><p>before</p>");
  // Never served: the text is the response, nothing goes to the network.
  const std::string url = Server().Url("/never-served.html");
  // The first script records typeof nativeEcho, so "function" below shows the native function was
  // there before any page script ran.
  browser->GetMainFrame()->LoadString("<script>window.firstScriptSaw = typeof nativeEcho;</script><p id='new'>new</p>",
                                      url);
  WaitForContext(browser, url);
  EXPECT_TRUE(ContextReleased(Server().Url("/before.html")));
  EXPECT_TRUE(LoadEnded(browser, url));
  EXPECT_EQ(Eval(browser, "location.href"), "\"" + url + "\"");
  // "undefined" shows the page has a new global object, not the old one.
  EXPECT_EQ(Eval(browser, "typeof window.oldGlobal"), "\"undefined\"");
  EXPECT_EQ(Eval(browser, "window.firstScriptSaw"), "\"function\"");
  EXPECT_EQ(Eval(browser, "document.getElementById('new').textContent"), "\"new\"");
  EXPECT_EQ(Eval(browser, "nativeEcho('after')"), "\"object|after\"");
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), url);
}

TEST_F(LoadStringTest, ChildFrameGetsANewDocumentAndTheParentKeepsItsOwn) {
  Server().Add("/old-child.html", "<script>window.childOld = 1;</script>");
  auto browser = OpenLoaded("/parent-of-string.html", "<script>window.parentMark = 'kept';</script>"
                                                "<iframe src='/old-child.html'></iframe>");
  // Waiting for the child's context first makes sure the child frame exists when it is looked up.
  WaitForContext(browser, Server().Url("/old-child.html"));
  auto child = FirstChildFrame(browser);
  ASSERT_TRUE(child);
  const std::string url = Server().Url("/child-string.html");
  child->LoadString("<p id='c'>child text</p>", url);
  WaitForContext(browser, url);
  EXPECT_TRUE(ContextReleased(Server().Url("/old-child.html")));
  // Polled, because the parent may see the child's new address only some time after the context is
  // created.
  EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "frames[0].location.href") == "\"" + url + "\""; }));
  EXPECT_EQ(Eval(browser, "typeof frames[0].childOld"), "\"undefined\"");
  EXPECT_EQ(Eval(browser, "frames[0].document.getElementById('c').textContent"), "\"child text\"");
  EXPECT_EQ(Eval(browser, "typeof frames[0].nativeEcho"), "\"function\"");
  // The parent's global and path are unchanged, so LoadString replaced only the child's document.
  EXPECT_EQ(Eval(browser, "window.parentMark + location.pathname"), "\"kept/parent-of-string.html\"");
}

// The client's error page, loaded from OnLoadError, stands at the failed address
// as a page of its own: with its context and native functions.
TEST_F(LoadStringTest, ErrorPageFromOnLoadErrorIsANewDocumentWithItsContext) {
  auto browser = OpenLoaded("/fine.html", "<script>window.fineGlobal = 1;</script>");
  // The address is chosen to fail, so the load goes through OnLoadError and the client's error
  // page.
  const std::string refused = TestHttpServer::RefusedUrl("/refused.html");
  browser->GetMainFrame()->LoadURL(refused);
  // Exactly one load error; the error page loaded from OnLoadError must not fail again.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->loadErrors_.size() == 1; }));
  WaitForContext(browser, refused);
  EXPECT_TRUE(LoadEnded(browser, refused));
  EXPECT_EQ(Eval(browser, "location.href"), "\"" + refused + "\"");
  // The text comes from the client's error page, which writes the error code it was given.
  EXPECT_EQ(Eval(browser, "document.getElementById('failed').textContent"), "\"failed -102\"");
  // The failed address is a new document: the earlier page's global is gone and the native
  // function is there again.
  EXPECT_EQ(Eval(browser, "typeof window.fineGlobal + ' ' + typeof nativeEcho"), "\"undefined function\"");
}

}  // namespace

// Process messages and the message router against real Chromium, as CEF has
// them: received messages are read-only, and a query reaches OnQuery with the
// frame that asked.
#include <algorithm>

#include "CefBrowserTest.hpp"

namespace {

// The browser-side half checks messages the render process sent on its own, while the render-side
// half sends a probe and reads back the renderer's findings.
TEST_F(CefBrowserTest, ReceivedProcessMessagesAreReadOnlyInBothProcesses) {
  auto browser = Open("/readonly.html", "<p>read-only</p>");
  // Browser process: the render process's context announcement.
  for (const auto& m : client_->MessagesNamed("contextCreated")) EXPECT_TRUE(m.readOnly) << m.name;
  // Render process: a message from the browser process.
  auto probe = CefProcessMessage::Create("probeReadOnly");
  probe->GetArgumentList()->SetString(0, "original");
  ASSERT_TRUE(browser->SendProcessMessage(PID_RENDERER, probe));
  // WaitFor runs this check under the client's lock, which CountNamed needs because it reads
  // messages_ without locking.
  ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("readOnlyProbe") == 1; }));
  const auto answer = client_->MessagesNamed("readOnlyProbe")[0];
  // OnProcessMessageReceived records each argument as text, so boolean findings arrive as
  // "true"/"false" next to the echoed string.
  EXPECT_EQ(answer.strings, (std::vector<std::string>{"true", "true", "false", "original"}));
  EXPECT_TRUE(answer.readOnly);
  // The sender's message is read-only once sent, its copy is not.
  EXPECT_TRUE(probe->IsReadOnly());
  EXPECT_FALSE(probe->Copy()->IsReadOnly());
  EXPECT_TRUE(probe->Copy()->GetArgumentList()->SetString(1, "more"));
}

TEST_F(CefBrowserTest, QueryFromAFrameReachesOnQueryWithThatFrame) {
  // Each iframe answers a posted string by querying with it and posting "string=result" back to
  // its parent, so the main page learns which query got which answer.
  const std::string answerOnMessage =
      "<script>addEventListener('message', function(e) { cefQuery({request: e.data,"
      " onSuccess: function(r) { parent.postMessage(e.data + '=' + r, '*'); }}); });</script>";
  Server().Add("/q-same.html", answerOnMessage);
  Server().Add("/q-other.html", answerOnMessage);
  // The second frame is loaded from the proxied host, so the two iframes come from different
  // origins.
  const std::string same = Server().Url("/q-same.html"), other = CefEnvironment::Get().ProxiedUrl("/q-other.html");
  auto browser = Open("/q-main.html", "<script>window.got = []; addEventListener('message', function(e) {"
                                      " got.push(e.data); });</script><iframe src='/q-same.html'></iframe>"
                                      "<iframe src='" + other + "'></iframe>");
  WaitForContext(browser, same);
  WaitForContext(browser, other);
  Eval(browser, "frames[0].postMessage('same', '*'); frames[1].postMessage('other', '*'); 1");
  EXPECT_TRUE(client_->WaitFor([&] { return Eval(browser, "got.length") == "2"; }));
  // Sorting makes the order of the answers irrelevant. The request 'same' gets "answer:same" from
  // OnQuery and is posted back as "same=answer:same", and Eval returns the result as a JSON
  // string, hence the quotes.
  EXPECT_EQ(Eval(browser, "got.sort().join()"), "\"other=answer:other,same=answer:same\"");
  EXPECT_EQ(Eval(browser, "new Promise((ok) => cefQuery({request: 'main', onSuccess: ok}))"), "\"answer:main\"");

  // A copy is taken under the lock because OnQuery appends to queryFrames_ on CEF's thread.
  const auto frames = [&] {
    std::lock_guard lock(client_->mutex_);
    return client_->queryFrames_;
  }();
  // There are three queries: one from each iframe and one from the main frame.
  ASSERT_EQ(frames.size(), 3u);
  const int64 mainId = browser->GetMainFrame()->GetIdentifier();
  for (const auto& [request, url] : {std::pair{"same", same}, std::pair{"other", other},
                                     std::pair{"main", Server().Url("/q-main.html")}}) {
    const auto it = std::find_if(frames.begin(), frames.end(), [&](auto& f) { return f.request == request; });
    ASSERT_NE(it, frames.end()) << request;
    EXPECT_TRUE(it->valid) << request;
    EXPECT_EQ(it->url, url) << request;
    // Only the main page's query may come from the main frame.
    EXPECT_EQ(it->mainFrame, std::string(request) == "main") << request;
    EXPECT_EQ(it->identifier == mainId, std::string(request) == "main") << request;
    // The recorded identifier must name a frame the browser still has, showing the same URL.
    auto frame = browser->GetFrame(it->identifier);
    ASSERT_TRUE(frame) << request;
    EXPECT_EQ(frame->GetURL().ToString(), url) << request;
  }
}

}  // namespace

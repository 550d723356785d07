// A render process that sends the browser process a malformed frame is
// treated as one that crashed: OnRenderProcessTerminated, and the browser
// recovers on reload. The host process never goes down.
#include "CefBrowserTest.hpp"

namespace {

class HostileRendererTest : public CefBrowserTest {
 protected:
  // Has the render process put `frame` on its socket (the test renderer does
  // so for the process message "rawFrame").
  static void SendRaw(CefRefPtr<CefBrowser> browser, const std::string& frame) {
    auto message = CefProcessMessage::Create("rawFrame");
    message->GetArgumentList()->SetString(0, frame);
    browser->SendProcessMessage(PID_RENDERER, message);
  }

  size_t Terminations() {
    std::lock_guard lock(client_->mutex_);
    return client_->terminated_.size();
  }
};

TEST_F(HostileRendererTest, MalformedFramesEndTheRenderProcessAndTheBrowserRecoversOnReload) {
  struct Case {
    const char* what;
    std::string frame;
  } cases[] = {
      {"empty frame", ""},
      {"unknown kind", "X{}"},
      {"command not JSON", "Cnot json"},
      {"command with text after it", R"(C{"id":1000009999,"method":"Runtime.evaluate","params":{}} x)"},
      {"command without id", R"(C{"method":"Runtime.evaluate","params":{}})"},
      {"command id not a number", R"(C{"id":"1000009999","method":"Runtime.evaluate"})"},
      {"command id of the browser process", R"(C{"id":5,"method":"Browser.getVersion"})"},
      {"command params not an object", R"(C{"id":1000009999,"method":"Runtime.evaluate","params":[1]})"},
      {"command nested too deep", "C{\"id\":1000009999,\"method\":\"Runtime.evaluate\",\"params\":{\"a\":" +
                                      std::string(100000, '[') + std::string(100000, ']') + "}}"},
      {"control not JSON", "M{"},
      {"control not an object", "M[1,2]"},
      {"control of unknown type", R"(M{"t":"bogus","b":1})"},
      {"control browser not a number", R"(M{"t":"ready","b":"1"})"},
      {"message arguments not a list", R"(M{"t":"pm","b":1,"m":{"n":"x","a":{"k":["i",1]}}})"},
      {"message argument of the wrong type", R"(M{"t":"pm","b":1,"m":{"n":"x","a":[["i","seven"]]}})"},
      {"message argument not a pair", R"(M{"t":"pm","b":1,"m":{"n":"x","a":[5]}})"},
      {"message name not a string", R"(M{"t":"pm","b":1,"m":{"n":5,"a":[]}})"},
  };
  auto browser = Open("/hostile.html", "<p>hostile</p>");
  for (const auto& c : cases) {
    const size_t before = Terminations();
    SendRaw(browser, c.frame);
    ASSERT_TRUE(client_->WaitFor([&] { return client_->terminated_.size() > before; })) << c.what;
    {
      std::lock_guard lock(client_->mutex_);
      EXPECT_EQ(client_->terminated_.back(), TS_PROCESS_WAS_KILLED) << c.what;
    }
    // A new render process serves the page after a reload.
    const int contexts = client_->CountNamed("contextCreated");
    browser->Reload();
    ASSERT_TRUE(client_->WaitFor([&] { return client_->CountNamed("contextCreated") > contexts; })) << c.what;
    EXPECT_EQ(Eval(browser, "nativeEcho('back')"), "\"object|back\"") << c.what;
  }
}

}  // namespace

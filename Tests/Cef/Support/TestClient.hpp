#ifndef CEF_TESTS_TESTCLIENT_HPP
#define CEF_TESTS_TESTCLIENT_HPP

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_client.h"
#include "include/wrapper/cef_message_router.h"

// A browser client that records what CEF tells it. CEF calls it on the UI
// thread; tests read it on their own thread through the lock and wait on
// conditions (with a timeout).
class TestClient : public CefClient,
                   public CefLifeSpanHandler,
                   public CefRequestHandler,
                   public CefDisplayHandler,
                   public CefMessageRouterBrowserSide::Handler {
 public:
  struct Message {
    int browserId;
    std::string name;
    std::vector<std::string> strings;  // every argument as text
    std::vector<int> ints;             // integer arguments, in order
  };

  TestClient();
  ~TestClient() override;

  // Waits until check() holds (under the lock); false on timeout.
  bool WaitFor(const std::function<bool()>& check, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::vector<CefRefPtr<CefBrowser>> Browsers();
  std::vector<Message> Messages();
  std::vector<Message> MessagesNamed(const std::string& name);
  int CountNamed(const std::string& name);

  // What happened, guarded by mutex_.
  std::mutex mutex_;
  std::vector<CefRefPtr<CefBrowser>> created_;
  std::vector<int> closed_;
  std::vector<int> terminated_;
  std::vector<std::string> titles_;
  std::vector<Message> messages_;
  std::vector<std::string> queries_;
  bool allCallbacksOnUiThread_ = true;
  bool doCloseCalled_ = false;

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override;
  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id, const CefString& request,
               bool persistent, CefRefPtr<Callback> callback) override;

 private:
  void Changed();
  void NoteThread();
  std::condition_variable changed_;
  CefRefPtr<CefMessageRouterBrowserSide> router_;  // UI thread
  IMPLEMENT_REFCOUNTING(TestClient);
};

#endif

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
// conditions (with a timeout). A "request" (id, text) is answered at once
// with "reply" (id, "answer:" text).
class TestClient : public CefClient,
                   public CefLifeSpanHandler,
                   public CefRequestHandler,
                   public CefDisplayHandler,
                   public CefLoadHandler,
                   public CefDownloadHandler,
                   public CefFocusHandler,
                   public CefKeyboardHandler,
                   public CefMessageRouterBrowserSide::Handler {
 public:
  struct Message {
    int browserId;
    std::string name;
    std::vector<std::string> strings;  // every argument as text
    std::vector<int> ints;             // integer arguments, in order
  };
  struct LoadError {
    int code;
    std::string text, url;
    bool mainFrame;
  };
  struct DownloadUpdate {
    int browserId;
    bool popup, complete, canceled;
    std::string fullPath;
  };
  // "OnSetFocus B S", "OnGotFocus B", "OnTakeFocus B next|previous" (B browser id, S source).
  using FocusCall = std::string;
  // "pre|key TYPE windows_key_code character modifiers" (TYPE rawkeydown|char|keyup).
  using KeyCall = std::string;
  struct AuthChallenge {
    bool isProxy;
    std::string host;
    int port;
    std::string realm, scheme;
  };

  TestClient();
  ~TestClient() override;

  // Waits until check() holds (under the lock); false on timeout.
  bool WaitFor(const std::function<bool()>& check, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::vector<CefRefPtr<CefBrowser>> Browsers();
  std::vector<Message> Messages();
  std::vector<Message> MessagesNamed(const std::string& name);
  int CountNamed(const std::string& name);
  // Runs change() under the lock (tests setting the client's answers).
  void WithLock(const std::function<void()>& change);

  // What happened, guarded by mutex_.
  std::mutex mutex_;
  std::vector<CefRefPtr<CefBrowser>> created_;
  std::vector<int> closed_;
  std::vector<int> terminated_;
  std::vector<std::string> titles_;
  std::vector<Message> messages_;
  std::vector<std::string> queries_;
  std::vector<LoadError> loadErrors_;
  std::vector<AuthChallenge> challenges_;
  std::vector<std::string> suggestedNames_;
  std::vector<DownloadUpdate> downloadUpdates_;
  // Every download goes to this folder (a Windows path), under its suggested name.
  std::string downloadFolder_ = "c:\\Users\\user\\Documents";
  // The answer to every challenge: credentials, or (empty user) a refusal.
  std::string authUser_, authPassword_;
  std::vector<FocusCall> focusCalls_;
  std::vector<KeyCall> keyCalls_;
  bool refuseFocus_ = false;        // OnSetFocus refuses
  bool focusAgainInGotFocus_ = false;  // OnGotFocus calls SetFocus(true)
  int consumedKeyCode_ = -1;        // OnPreKeyEvent takes events of this windows_key_code (0: every event)
  bool allCallbacksOnUiThread_ = true;
  bool doCloseCalled_ = false;

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  // Shows "<p>failed CODE</p>" in the frame, as a client's error page would.
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefLoadHandler::ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, bool isProxy,
                          const CefString& host, int port, const CefString& realm, const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override;
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item, const CefString& suggestedName,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  // A download in a popup closes the popup.
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;
  void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) override;
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;
  void OnGotFocus(CefRefPtr<CefBrowser> browser) override;
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle osEvent,
                     bool* isKeyboardShortcut) override;
  bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle osEvent) override;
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

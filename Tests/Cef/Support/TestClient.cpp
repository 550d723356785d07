/*
 * Every CEF callback is recorded into vectors under mutex_, and Changed wakes any test blocked in
 * WaitFor. Tests read copies through Browsers and Messages, or read fields directly inside a
 * WaitFor check, which already holds the lock. Some callbacks also answer from fields a test sets
 * through WithLock (credentials, download folder, held downloads, focus and key choices). The
 * browser-side message router gets the first chance at process messages and is told about closes
 * and terminations. NoteThread clears allCallbacksOnUiThread_ if any callback runs off CEF's UI
 * thread.
 */
#include "TestClient.hpp"

#include "include/cef_task.h"

TestClient::TestClient() {
  router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  // Passing false adds this handler after any others the router already has.
  if (router_) router_->AddHandler(this, false);
}

TestClient::~TestClient() {
  if (router_) router_->RemoveHandler(this);
}

// Checks again at every change and at least every 20 ms: some conditions ask
// the page, which tells nobody when it changes.
bool TestClient::WaitFor(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(mutex_);
  // check runs with mutex_ held, so it must not call Browsers, Messages or WithLock, which lock
  // the same non-recursive mutex.
  while (!check()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The wait wakes after at most 20 ms even without a notification, bounding how late a
    // page-side condition is seen.
    changed_.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<CefRefPtr<CefBrowser>> TestClient::Browsers() {
  std::lock_guard lock(mutex_);
  return created_;
}

std::vector<TestClient::Message> TestClient::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<TestClient::Message> TestClient::MessagesNamed(const std::string& name) {
  std::vector<Message> out;
  // Messages copies the list under the lock, so the filtering here runs unlocked and must not be
  // called while holding mutex_.
  for (auto& m : Messages())
    if (m.name == name) out.push_back(m);
  return out;
}

int TestClient::CountNamed(const std::string& name) {
  int n = 0;
  // This reads messages_ without locking, so callers must hold mutex_, as a WaitFor check does.
  for (auto& m : messages_) n += m.name == name;
  return n;
}

void TestClient::WithLock(const std::function<void()>& change) {
  std::lock_guard lock(mutex_);
  change();
}

void TestClient::Changed() { changed_.notify_all(); }

void TestClient::NoteThread() {
  if (!CefCurrentlyOn(TID_UI)) allCallbacksOnUiThread_ = false;
}

void TestClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  std::lock_guard lock(mutex_);
  NoteThread();
  created_.push_back(browser);
  Changed();
}

bool TestClient::DoClose(CefRefPtr<CefBrowser>) {
  std::lock_guard lock(mutex_);
  NoteThread();
  doCloseCalled_ = true;
  // Returning false lets CEF go on closing the browser.
  return false;
}

void TestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  // The router is told before recording, so it can cancel that browser's pending queries.
  if (router_) router_->OnBeforeClose(browser);
  std::lock_guard lock(mutex_);
  NoteThread();
  closed_.push_back(browser->GetIdentifier());
  Changed();
}

void TestClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) {
  if (router_) router_->OnRenderProcessTerminated(browser);
  std::lock_guard lock(mutex_);
  NoteThread();
  terminated_.push_back(status);
  Changed();
}

void TestClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  std::lock_guard lock(mutex_);
  NoteThread();
  titles_.push_back(title);
  Changed();
}

bool TestClient::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                          CefRefPtr<CefProcessMessage> message) {
  // Messages the router handles are consumed here and never appear in messages_.
  if (router_ && router_->OnProcessMessageReceived(browser, source, message)) return true;
  Message m{browser->GetIdentifier(), message->GetName(), {}, {}};
  auto args = message->GetArgumentList();
  // For arguments ("a", true, 5), strings becomes {"a", "true", "5"} and ints becomes {5}; any
  // other type is recorded as "?".
  for (size_t i = 0; i < args->GetSize(); ++i) {
    switch (args->GetType(i)) {
      case VTYPE_STRING: m.strings.push_back(args->GetString(i)); break;
      case VTYPE_BOOL: m.strings.push_back(args->GetBool(i) ? "true" : "false"); break;
      case VTYPE_INT:
        m.ints.push_back(args->GetInt(i));
        m.strings.push_back(std::to_string(args->GetInt(i)));
        break;
      default: m.strings.push_back("?");
    }
  }
  // For a request (3, "hi"), the reply is (3, "answer:hi"), which goes back to the renderer.
  if (m.name == "request") {
    auto reply = CefProcessMessage::Create("reply");
    reply->GetArgumentList()->SetInt(0, args->GetInt(0));
    reply->GetArgumentList()->SetString(1, "answer:" + args->GetString(1).ToString());
    browser->SendProcessMessage(PID_RENDERER, reply);
  }
  // readOnly requires both the message and its list to report read-only, and also requires that
  // appending at index GetSize and Clear both fail. Short-circuiting means a writable list is
  // never modified.
  m.readOnly = message->IsReadOnly() && args->IsReadOnly() && !args->SetString(args->GetSize(), "changed") &&
               !args->Clear();
  std::lock_guard lock(mutex_);
  NoteThread();
  messages_.push_back(m);
  Changed();
  return true;
}

bool TestClient::OnQuery(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int64, const CefString& request, bool,
                         CefRefPtr<Callback> callback) {
  {
    std::lock_guard lock(mutex_);
    NoteThread();
    queries_.push_back(request);
    // A null frame is recorded as invalid, with identifier 0 and an empty URL.
    queryFrames_.push_back({request, frame != nullptr, frame ? frame->GetIdentifier() : 0,
                            frame ? frame->GetURL().ToString() : std::string(), frame && frame->IsMain()});
    Changed();
  }
  const std::string text = request;
  // Returning false leaves the query unhandled by this client.
  if (text == "not mine") return false;
  // The request "fail" is refused with code 42; every other request succeeds with "answer:" plus
  // its text.
  if (text == "fail") callback->Failure(42, "refused");
  else callback->Success("answer:" + text);
  return true;
}

void TestClient::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  std::lock_guard lock(mutex_);
  NoteThread();
  loadEnds_.push_back({browser->GetIdentifier(), frame->GetURL(), frame->IsMain(), httpStatusCode});
  Changed();
}

void TestClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefLoadHandler::ErrorCode errorCode,
                             const CefString& errorText, const CefString& failedUrl) {
  {
    std::lock_guard lock(mutex_);
    NoteThread();
    loadErrors_.push_back({errorCode, errorText, failedUrl, frame->IsMain()});
    Changed();
  }
  // For errors other than ERR_ABORTED, the frame shows a page naming the code, under the URL that
  // failed.
  if (errorCode != ERR_ABORTED) frame->LoadString("<p id='failed'>failed " + std::to_string(errorCode) + "</p>", failedUrl);
}

bool TestClient::GetAuthCredentials(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, bool isProxy, const CefString& host,
                                    int port, const CefString& realm, const CefString& scheme,
                                    CefRefPtr<CefAuthCallback> callback) {
  std::string user, password;
  {
    std::lock_guard lock(mutex_);
    NoteThread();
    challenges_.push_back({isProxy, host, port, realm, scheme});
    // The credentials are copied under the lock so the callback runs after the lock is released.
    user = authUser_;
    password = authPassword_;
    Changed();
  }
  // An empty authUser_ refuses the challenge by returning false.
  if (user.empty()) return false;
  callback->Continue(user, password);
  return true;
}

void TestClient::OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem>, const CefString& suggestedName,
                                  CefRefPtr<CefBeforeDownloadCallback> callback) {
  std::string folder;
  {
    std::lock_guard lock(mutex_);
    NoteThread();
    suggestedNames_.push_back(suggestedName);
    folder = downloadFolder_;
    Changed();
    // While holdDownloads_ is set, the callback is kept and not continued, so the test decides
    // later what happens to the download.
    if (holdDownloads_) {
      heldDownloads_.push_back(callback);
      return;
    }
  }
  // The path is the folder joined with the suggested name by a backslash; true asks CEF to show
  // the save dialog.
  callback->Continue(folder + "\\" + suggestedName.ToString(), true);
}

void TestClient::OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                                   CefRefPtr<CefDownloadItemCallback>) {
  {
    std::lock_guard lock(mutex_);
    NoteThread();
    downloadUpdates_.push_back(
        {browser->GetIdentifier(), browser->IsPopup(), item->IsComplete(), item->IsCanceled(), item->GetFullPath(),
         item->GetPercentComplete()});
    Changed();
  }
  // The popup is closed after the lock is released.
  if (browser->IsPopup()) browser->GetHost()->CloseBrowser(true);
}

void TestClient::OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) {
  std::lock_guard lock(mutex_);
  NoteThread();
  focusCalls_.push_back("OnTakeFocus " + std::to_string(browser->GetIdentifier()) + (next ? " next" : " previous"));
  Changed();
}

bool TestClient::OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) {
  std::lock_guard lock(mutex_);
  NoteThread();
  focusCalls_.push_back("OnSetFocus " + std::to_string(browser->GetIdentifier()) + " " + std::to_string(source));
  Changed();
  // Returning true cancels the focus change.
  return refuseFocus_;
}

void TestClient::OnGotFocus(CefRefPtr<CefBrowser> browser) {
  bool again;
  {
    std::lock_guard lock(mutex_);
    NoteThread();
    focusCalls_.push_back("OnGotFocus " + std::to_string(browser->GetIdentifier()));
    again = focusAgainInGotFocus_;
    Changed();
  }
  // SetFocus is called only after the lock is released.
  if (again) browser->GetHost()->SetFocus(true);
}

namespace {
std::string Describe(const char* call, const CefKeyEvent& event) {
  // Any type other than raw key down, char or key up is described as "keydown".
  const char* type = event.type == KEYEVENT_RAWKEYDOWN ? "rawkeydown" : event.type == KEYEVENT_CHAR ? "char"
                     : event.type == KEYEVENT_KEYUP    ? "keyup" : "keydown";
  // A char event with code 65, character 97 and modifiers 0, seen by OnPreKeyEvent, gives "pre
  // char 65 97 0".
  return std::string(call) + " " + type + " " + std::to_string(event.windows_key_code) + " " +
         std::to_string(event.character) + " " + std::to_string(event.modifiers);
}
}  // namespace

bool TestClient::OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle, bool*) {
  std::lock_guard lock(mutex_);
  NoteThread();
  keyCalls_.push_back(Describe("pre", event));
  Changed();
  // Returning true takes the event: with 0 every event is taken, otherwise only events whose
  // windows_key_code equals consumedKeyCode_.
  return consumedKeyCode_ == 0 || consumedKeyCode_ == event.windows_key_code;
}

bool TestClient::OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle) {
  std::lock_guard lock(mutex_);
  NoteThread();
  keyCalls_.push_back(Describe("key", event));
  Changed();
  // Returning false leaves every key event to default handling.
  return false;
}

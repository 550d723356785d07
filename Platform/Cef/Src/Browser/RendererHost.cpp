/*
 * Keeps one render process running for the browser process and talks to it over a RendererLink.
 * Ensure starts the process when needed. Attach, Detach, process messages and scripts go out as
 * control objects whose "t" is the type and "b" the browser id. Replies come back on the link's
 * reader thread through OnControl, and the process's end through OnExit. mutex_ guards the current
 * link and the retired ones. scriptsMutex_ with scriptAnswered_ pairs each waited-for script
 * number with its answer, so RunScript blocks until OnControl or OnExit fills it in.
 */
#include "Browser/RendererHost.hpp"

#include <signal.h>
#include <sys/wait.h>

#include "Browser/BrowserProcess.hpp"
#include "Common/CommandLineImpl.hpp"
#include "Common/Log.hpp"
#include "Common/ProcessMessageImpl.hpp"

namespace cefstandin {
namespace {

// Maps a waitpid status to CEF's termination kinds. SIGKILL means the process was killed, and any
// other signal is a crash. A normal exit with any code, even 0, counts as abnormal, because
// OnExit, the only caller, runs only for a process that ended without Stop().
cef_termination_status_t TerminationStatus(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return WTERMSIG(waitStatus) == SIGKILL ? TS_PROCESS_WAS_KILLED : TS_PROCESS_CRASHED;
  return TS_ABNORMAL_TERMINATION;
}

}  // namespace

// Holds mutex_ throughout, so two callers cannot start two processes at once. A live link is
// reused. A dead one is not destroyed here, because its destructor would Stop it and join its
// reader thread under the lock; it is kept in deadLinks_ until Stop or Clear.
bool RendererHost::Ensure() {
  std::lock_guard lock(mutex_);
  if (process_.Browsers().ShuttingDown()) return false;
  if (link_ && link_->Alive()) return true;
  if (link_) deadLinks_.push_back(std::move(link_));
  if (executable_.empty()) return false;
  CefRefPtr<CommandLineImpl> commandLine = new CommandLineImpl();
  commandLine->SetProgram(executable_);
  // The client may add switches here. Only the switch arguments are passed on, after the link's
  // own.
  if (auto handler = process_.App() ? process_.App()->GetBrowserProcessHandler() : nullptr)
    handler->OnBeforeChildProcessLaunch(commandLine.get());
  auto link = std::make_unique<RendererLink>();
  // The callbacks run on the link's reader thread and hold only a weak pointer, so they do nothing
  // once the BrowserProcess is gone.
  std::weak_ptr<BrowserProcess> self = process_.weak_from_this();
  const bool started = link->Start(
      executable_, commandLine->SwitchArgs(), &process_.Cdp(),
      [self](const Json::Value& control) {
        if (auto p = self.lock()) p->Renderer().OnControl(control);
      },
      [self](int status) {
        if (auto p = self.lock()) p->Renderer().OnExit(status);
      });
  // On failure link_ stays empty (an old link was already moved aside), so the next call tries
  // again.
  if (!started) return false;
  link_ = std::move(link);
  return true;
}

void RendererHost::Attach(CefRefPtr<BrowserImpl> browser, const std::string& sessionId, bool popup,
                          bool documentReady) {
  // The page waits for the debugger; with no render process to take its session,
  // Runtime.runIfWaitingForDebugger lets it run at once.
  if (!Ensure()) {
    Log("no render process for browser " + std::to_string(browser->GetIdentifier()));
    process_.Cdp().Send("Runtime.runIfWaitingForDebugger", Json::Value(Json::objectValue), sessionId);
    return;
  }
  Json::Value control(Json::objectValue);
  control["t"] = "attach";
  control["b"] = browser->GetIdentifier();
  control["s"] = sessionId;
  control["target"] = browser->TargetId();
  control["popup"] = popup;
  control["documentReady"] = documentReady;
  // Ensure released mutex_, so Clear may have reset the link in between; link_ is checked again
  // under the lock.
  std::lock_guard lock(mutex_);
  if (link_) link_->SendControl(control);
}

void RendererHost::Detach(int browserId) {
  Json::Value control(Json::objectValue);
  control["t"] = "detach";
  control["b"] = browserId;
  std::lock_guard lock(mutex_);
  if (link_) link_->SendControl(control);
}

bool RendererHost::SendProcessMessage(int browserId, const Json::Value& wireMessage) {
  Json::Value control(Json::objectValue);
  control["t"] = "pm";
  control["b"] = browserId;
  control["m"] = wireMessage;
  std::lock_guard lock(mutex_);
  // False when no link exists or its reader has stopped, as well as when the write fails.
  return link_ && link_->Alive() && link_->SendControl(control);
}

bool RendererHost::SendScript(int browserId, const std::string& frameId, const std::string& script) {
  Json::Value control(Json::objectValue);
  control["b"] = browserId;
  control["f"] = frameId;
  control["s"] = script;
  return SendScriptControl(std::move(control));
}

// Registers number n with a null answer before sending, so a result that arrives at once finds its
// entry in OnControl.
std::optional<Json::Value> RendererHost::RunScript(int browserId, const std::string& script,
                                                   const std::string& objectGroup, int timeoutMs) {
  Json::Value control(Json::objectValue);
  control["b"] = browserId;
  control["s"] = script;
  control["u"] = true;
  control["g"] = objectGroup;
  long long n;
  {
    std::lock_guard lock(scriptsMutex_);
    n = nextScript_++;
    scriptAnswers_[n] = Json::Value();
  }
  control["n"] = static_cast<Json::Int64>(n);
  const bool sent = SendScriptControl(std::move(control));
  std::optional<Json::Value> answer;
  std::unique_lock lock(scriptsMutex_);
  // Wakes when the entry is no longer null: OnControl stores the result object there, and OnExit
  // stores an error object. Example: with timeoutMs 500 and no reply, wait_for returns false after
  // 0.5 s and answer stays empty.
  if (sent && scriptAnswered_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !scriptAnswers_[n].isNull(); }))
    answer = scriptAnswers_[n];
  // The entry is erased in every case, so a result that arrives after the timeout finds no entry
  // and is ignored.
  scriptAnswers_.erase(n);
  return answer;
}

bool RendererHost::SendScriptControl(Json::Value control) {
  control["t"] = "script";
  std::lock_guard lock(mutex_);
  return link_ && link_->Alive() && link_->SendControl(control);
}

// Relays only a response whose id this link recorded when it passed the command on. TakeResponse
// removes the id, so a second response with the same id is dropped. Responses to commands of an
// earlier process are dropped too, because a new link starts with no ids.
void RendererHost::RelayResponse(long long id, const std::string& raw) {
  std::lock_guard lock(mutex_);
  if (link_ && link_->TakeResponse(id)) link_->SendCdp(raw);
}

void RendererHost::RelayEvent(const std::string& raw) {
  std::lock_guard lock(mutex_);
  if (link_) link_->SendCdp(raw);
}

void RendererHost::Stop() {
  std::lock_guard lock(mutex_);
  // The current link gets 3000 ms to exit after its socket closes. Retired links have already lost
  // their connection, so they get no grace.
  if (link_) link_->Stop(3000);
  for (auto& dead : deadLinks_) dead->Stop(0);
}

void RendererHost::Clear() {
  std::lock_guard lock(mutex_);
  // The links have already been stopped, so their destructors find the reader joined and return at
  // once.
  link_.reset();
  deadLinks_.clear();
}

// Runs on the link's reader thread. A message for a browser id no longer known is dropped. "ready"
// marks the page ready, applies its viewport and starts a load that was waiting for it. "pm" is
// decoded here but delivered to the client on the UI thread.
void RendererHost::OnControl(const Json::Value& control) {
  const std::string type = control["t"].asString();
  auto browser = process_.Browsers().ById(control["b"].asInt());
  if (!browser) return;
  if (type == "ready") {
    browser->SetReady(true);
    browser->ApplyViewport();
    process_.Targets().StartPendingLoad(browser);
  } else if (type == "scriptResult") {
    std::lock_guard lock(scriptsMutex_);
    // A result for a number that has timed out, or one whose "r" is not an object, is ignored.
    // This way a waiter only ever sees an object.
    if (auto it = scriptAnswers_.find(control["n"].asInt64()); it != scriptAnswers_.end() && control["r"].isObject()) {
      it->second = control["r"];
      scriptAnswered_.notify_all();
    }
  } else if (type == "pm") {
    auto message = DecodeProcessMessage(control["m"]);
    process_.PostUi([browser, message] {
      if (auto client = browser->GetClient()) client->OnProcessMessageReceived(browser, PID_RENDERER, message);
    });
  }
}

void RendererHost::OnExit(int waitStatus) {
  {
    // Fails every script still waiting, so RunScript callers wake now instead of waiting out their
    // timeout. Answers already stored are kept.
    std::lock_guard lock(scriptsMutex_);
    for (auto& [n, answer] : scriptAnswers_)
      if (answer.isNull()) answer["error"]["message"] = "the render process has ended";
    scriptAnswered_.notify_all();
  }
  const cef_termination_status_t status = TerminationStatus(waitStatus);
  std::vector<CefRefPtr<BrowserImpl>> served;
  for (auto& browser : process_.Browsers().All()) {
    const std::string session = browser->SessionId();
    // Only browsers that had a session lose it, get detached in Chromium and are reported to the
    // client.
    if (session.empty()) continue;
    browser->SetSession("");
    browser->SetReady(false);
    served.push_back(browser);
    // The session ends: its pauses, scripts and domains go with it.
    Json::Value params(Json::objectValue);
    params["sessionId"] = session;
    process_.Cdp().Send("Target.detachFromTarget", params);
  }
  // The client's handlers are called on the UI thread. A browser that is closing by then is
  // skipped.
  process_.PostUi([served, status] {
    for (auto& browser : served) {
      if (browser->Closing()) continue;
      auto client = browser->GetClient();
      if (auto handler = client ? client->GetRequestHandler() : nullptr)
        handler->OnRenderProcessTerminated(browser, status);
    }
  });
}

}  // namespace cefstandin

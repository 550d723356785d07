#ifndef CEF_STANDIN_RENDERERHOST_HPP
#define CEF_STANDIN_RENDERERHOST_HPP

#include <json/json.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Browser/BrowserImpl.hpp"
#include "Browser/RendererLink.hpp"

namespace cefstandin {

class BrowserProcess;

// The render process as the browser process sees it: started on demand (again
// after it ended), handed the page sessions it serves, and the way of process
// messages and relayed CDP traffic. When it ends, the browsers it served lose
// their sessions and their clients hear OnRenderProcessTerminated. Any thread;
// the links are guarded by mutex_.
class RendererHost {
 public:
  RendererHost(BrowserProcess& process, std::string executable)
      : process_(process), executable_(std::move(executable)) {}

  // A render process runs (started if needed); false without one.
  bool Ensure();
  // Hands the browser's page session to the render process (starting it if
  // needed); without one, the page is let run. documentReady: the page has a
  // document in a renderer already, so it answers commands while it waits for
  // the debugger.
  void Attach(CefRefPtr<BrowserImpl> browser, const std::string& sessionId, bool popup, bool documentReady);
  void Detach(int browserId);
  bool SendProcessMessage(int browserId, const Json::Value& wireMessage);
  // Runs a script in a frame of the page ("": the main frame) as a task of
  // the render process, after what was sent to that browser before it, as
  // CefFrame::ExecuteJavaScript is in CEF. False: no render process to run it.
  bool SendScript(int browserId, const std::string& frameId, const std::string& script);
  // The same, in the main frame with a user gesture, waited for: an answer
  // shaped as Runtime.evaluate's response (objects in objectGroup), or
  // nothing on timeout or without a render process. Not on the link's thread.
  std::optional<Json::Value> RunScript(int browserId, const std::string& script, const std::string& objectGroup,
                                       int timeoutMs);
  // Chromium's response to a command of the render process (only the process
  // that sent it gets it), and a session event for it.
  void RelayResponse(long long id, const std::string& raw);
  void RelayEvent(const std::string& raw);

  // Shutdown: stops the render processes, then drops them.
  void Stop();
  void Clear();

 private:
  // The link's reader thread.
  void OnControl(const Json::Value& control);
  void OnExit(int waitStatus);
  bool SendScriptControl(Json::Value control);

  BrowserProcess& process_;  // owns this
  const std::string executable_;  // native path; empty: no render process
  std::mutex mutex_;
  std::unique_ptr<RendererLink> link_;                  // guarded by mutex_
  std::vector<std::unique_ptr<RendererLink>> deadLinks_;  // guarded by mutex_
  std::mutex scriptsMutex_;
  std::condition_variable scriptAnswered_;
  long long nextScript_ = 1;                          // guarded by scriptsMutex_
  std::map<long long, Json::Value> scriptAnswers_;  // guarded by scriptsMutex_; null while waited for
};

}  // namespace cefstandin

#endif

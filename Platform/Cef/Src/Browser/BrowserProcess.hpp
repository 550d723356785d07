#ifndef CEF_STANDIN_BROWSERPROCESS_HPP
#define CEF_STANDIN_BROWSERPROCESS_HPP

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Browser/BrowserImpl.hpp"
#include "Browser/CdpClient.hpp"
#include "Browser/Downloads.hpp"
#include "Browser/RendererLink.hpp"
#include "Browser/UiThread.hpp"
#include "include/cef_app.h"

namespace cefstandin {

// The browser process of the stand-in, from CefInitialize to CefShutdown: the
// UI thread, Chromium, the render process and the browsers. Any thread may use
// it through Current(); the browser tables are guarded by mutex_.
class BrowserProcess : public std::enable_shared_from_this<BrowserProcess> {
 public:
  struct Config {
    std::string chromiumPath;
    std::vector<std::string> chromiumArgs;
    std::string renderExecutable;  // native path; empty: no render process
    std::string tempUserDataDir;   // removed at shutdown when set
    std::string downloadDir;       // where Chromium saves downloads first; removed at shutdown
  };

  static std::shared_ptr<BrowserProcess> Current();
  static bool Initialize(const Config& config, CefRefPtr<CefApp> app);
  static void Shutdown();

  UiThread& Ui() { return ui_; }
  CdpClient& Cdp() { return cdp_; }
  Downloads& GetDownloads() { return downloads_; }
  bool PostUi(std::function<void()> task) { return ui_.Post(std::move(task)); }

  // ---- used by the public API and the browser objects ----
  CefRefPtr<BrowserImpl> CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                       const std::string& url);
  void RequestClose(CefRefPtr<BrowserImpl> browser, bool force);
  void Load(CefRefPtr<BrowserImpl> browser, PendingLoad load);
  bool SendProcessMessage(int browserId, const Json::Value& wireMessage);
  // Runs JS in the browser's main frame; the JSON text of the awaited result or {"error": ...}.
  std::string Evaluate(CefRefPtr<BrowserImpl> browser, const std::string& script, int timeoutMs);

 private:
  BrowserProcess(const Config& config, CefRefPtr<CefApp> app)
      : config_(config), app_(std::move(app)), downloads_(config.downloadDir) {}
  bool Start();
  void Stop();

  // Chromium's messages (CDP reader thread).
  void OnCdpMessage(const Json::Value& message, const std::string& raw);
  void OnAttached(const Json::Value& params);
  void OnTargetGone(const std::string& targetId, const std::string& sessionId);
  void TitleChanged(CefRefPtr<BrowserImpl> browser, const std::string& title);
  void OnTargetInfoChanged(const Json::Value& info);
  void OnSessionEvent(CefRefPtr<BrowserImpl> browser, const std::string& method, const Json::Value& params);
  void LoadFailed(CefRefPtr<BrowserImpl> browser, LoadFailure failure);
  void AuthRequired(CefRefPtr<BrowserImpl> browser, const Json::Value& params);
  void DownloadBegins(const Json::Value& params);
  void DownloadProgress(const Json::Value& params);
  CefRefPtr<BrowserImpl> ByFrame(const std::string& frameId);
  void OnChromiumClosed();
  // Render process (its link's reader thread).
  void OnRendererControl(const Json::Value& control);
  void OnRendererExit(int waitStatus);

  bool EnsureRenderer();
  // documentReady: the page has a document in a renderer already, so it answers
  // commands while it waits for the debugger.
  void AttachToRenderer(CefRefPtr<BrowserImpl> browser, const std::string& sessionId, bool popup,
                        bool documentReady);
  void InstallWatcher(const std::string& sessionId, const std::string& binding, const std::string& script);
  void StartPendingLoad(CefRefPtr<BrowserImpl> browser);
  void CreatePopup(CefRefPtr<BrowserImpl> opener, const Json::Value& targetInfo, const std::string& sessionId);
  // UI thread. notify: tell the client (OnBeforeClose).
  void FinishClose(CefRefPtr<BrowserImpl> browser, bool notify = true);
  void ReleaseForeignTarget(const std::string& sessionId);
  CefRefPtr<BrowserImpl> BySession(const std::string& sessionId);
  CefRefPtr<BrowserImpl> ByTarget(const std::string& targetId);
  CefRefPtr<BrowserImpl> ById(int id);
  std::vector<CefRefPtr<BrowserImpl>> AllBrowsers();
  void Unregister(int id);
  HWND CreateWindowFor(const CefWindowInfo& windowInfo, int id);

  const Config config_;
  CefRefPtr<CefApp> app_;  // held until shutdown
  UiThread ui_;
  CdpClient cdp_;
  Downloads downloads_;
  std::mutex mutex_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;  // guarded by mutex_
  std::map<int, int> windowListeners_;              // guarded by mutex_; browser id -> listener id
  int nextBrowserId_ = 1;                           // guarded by mutex_
  std::unique_ptr<RendererLink> renderer_;          // guarded by rendererMutex_
  std::vector<std::unique_ptr<RendererLink>> deadRenderers_;  // guarded by rendererMutex_
  std::mutex rendererMutex_;
  bool shuttingDown_ = false;  // guarded by mutex_
};

}  // namespace cefstandin

#endif

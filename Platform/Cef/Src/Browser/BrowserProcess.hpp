#ifndef CEF_STANDIN_BROWSERPROCESS_HPP
#define CEF_STANDIN_BROWSERPROCESS_HPP

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Browser/BrowserImpl.hpp"
#include "Browser/BrowserTable.hpp"
#include "Browser/BrowserWindows.hpp"
#include "Browser/CdpClient.hpp"
#include "Browser/DownloadEvents.hpp"
#include "Browser/Downloads.hpp"
#include "Browser/PageEvents.hpp"
#include "Browser/PageTargets.hpp"
#include "Browser/RendererHost.hpp"
#include "Browser/RequestInterception.hpp"
#include "Browser/UiThread.hpp"
#include "include/cef_app.h"

namespace cefstandin {

// The browser process of the stand-in, from CefInitialize to CefShutdown: the
// UI thread, Chromium, the render process and the browsers. It owns the pieces
// below and hands Chromium's messages to them. Any thread may use it through
// Current(); every piece guards its own state.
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
  CefRefPtr<CefApp> App() { return app_; }

  BrowserTable& Browsers() { return browsers_; }
  BrowserWindows& Windows() { return windows_; }
  PageTargets& Targets() { return targets_; }
  PageEvents& Events() { return pageEvents_; }
  RequestInterception& Requests() { return requests_; }
  RendererHost& Renderer() { return renderer_; }

  // ---- used by the public API and the browser objects ----
  CefRefPtr<BrowserImpl> CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                       const std::string& url) {
    return targets_.CreateBrowser(windowInfo, client, url);
  }
  void RequestClose(CefRefPtr<BrowserImpl> browser, bool force) { targets_.RequestClose(browser, force); }
  void Load(CefRefPtr<BrowserImpl> browser, PendingLoad load) { targets_.Load(browser, std::move(load)); }
  bool SendProcessMessage(int browserId, const Json::Value& wireMessage) {
    return renderer_.SendProcessMessage(browserId, wireMessage);
  }
  // Runs JS in the browser's main frame; the JSON text of the awaited result or {"error": ...}.
  std::string Evaluate(CefRefPtr<BrowserImpl> browser, const std::string& script, int timeoutMs);

 private:
  BrowserProcess(const Config& config, CefRefPtr<CefApp> app)
      : config_(config),
        app_(std::move(app)),
        downloads_(config.downloadDir),
        windows_(*this),
        targets_(*this),
        pageEvents_(*this),
        requests_(*this),
        downloadEvents_(*this),
        renderer_(*this, config.renderExecutable) {}
  bool Start();
  void Stop();

  // Chromium's messages (CDP reader thread).
  void OnCdpMessage(const Json::Value& message, const std::string& raw);
  void OnBrowserEvent(const std::string& method, const Json::Value& params);
  void OnChromiumClosed();

  const Config config_;
  CefRefPtr<CefApp> app_;  // held until shutdown
  UiThread ui_;
  CdpClient cdp_;
  Downloads downloads_;
  BrowserTable browsers_;
  BrowserWindows windows_;
  PageTargets targets_;
  PageEvents pageEvents_;
  RequestInterception requests_;
  DownloadEvents downloadEvents_;
  RendererHost renderer_;
};

}  // namespace cefstandin

#endif

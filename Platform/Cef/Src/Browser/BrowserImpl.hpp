#ifndef CEF_STANDIN_BROWSERIMPL_HPP
#define CEF_STANDIN_BROWSERIMPL_HPP

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Browser/BrowserFocus.hpp"
#include "Browser/KeyReports.hpp"
#include "Browser/LoadErrorWatch.hpp"
#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace cefstandin {

class BrowserProcess;
class BrowserFrame;

// What to do with the page once its session is set up in the render process.
struct PendingLoad {
  enum Kind { None, Navigate, Reload } kind = None;
  std::string url;
};

// A browser in the browser process: CefBrowser and its CefBrowserHost in one
// object (GetHost returns this). Any thread may call it; its state is guarded
// by mutex_. CEF callbacks on its client run on the UI thread.
class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  BrowserImpl(int id, CefRefPtr<CefClient> client, bool popup, HWND window);

  // ---- state used by BrowserProcess ----
  std::string TargetId();
  std::string SessionId();
  void SetTarget(const std::string& targetId);
  void SetSession(const std::string& sessionId);
  bool Created();          // OnAfterCreated was posted
  void MarkCreated();
  bool Closing();
  bool MarkClosing();      // false if it was already closing
  bool MarkClosed();       // false if it was already closed
  void SetPendingLoad(PendingLoad load);
  PendingLoad TakePendingLoad();
  // True when the title changed.
  bool SetTitle(const std::string& title);
  bool IsReady();
  void SetReady(bool ready);
  // The page's script is stopped in a debugger pause (a new document being set
  // up, a native call being served). Script run from outside must wait for it.
  void SetPaused(bool paused);
  bool WaitUntilRunning(int timeoutMs);
  // The main frame's document (not the blank start-up page) has loaded.
  void SetDocumentLoaded(bool loaded);
  // Counts the documents that were waited for (SetDocumentLoaded(false)).
  int DocumentGeneration();
  bool WaitUntilLoaded(int timeoutMs);
  // True the first time: the page's target is to be closed now.
  bool MarkTargetCloseSent();
  void SetMainUrl(const std::string& url);
  void SetFrameUrl(const std::string& frameId, const std::string& parentId, const std::string& url);
  void RemoveFrame(const std::string& frameId);
  void SetFrameContext(const std::string& frameId, int contextId);
  int FrameContext(const std::string& frameId);
  std::string FrameUrl(const std::string& frameId);
  bool HasFrame(const std::string& frameId);
  std::string FrameParent(const std::string& frameId);
  CefRefPtr<CefFrame> FrameById(const std::string& frameId);
  void DropClient();
  void WindowGone();
  bool HasWindow();
  void ApplyViewport();

  // ---- CefBrowser ----
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override { return false; }
  void GoBack() override;
  bool CanGoForward() override { return false; }
  void GoForward() override;
  bool IsLoading() override { return false; }
  void Reload() override;
  void ReloadIgnoreCache() override { Reload(); }
  void StopLoad() override;
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that && that->GetIdentifier() == id_; }
  bool IsPopup() override { return popup_; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

  // ---- CefBrowserHost ----
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  HWND GetWindowHandle() override { return window_; }
  HWND GetOpenerWindowHandle() override { return nullptr; }
  bool HasView() override { return true; }
  CefRefPtr<CefClient> GetClient() override;
  CefRefPtr<CefRequestContext> GetRequestContext() override { return CefRequestContext::GetGlobalContext(); }
  double GetZoomLevel() override;
  void SetZoomLevel(double zoomLevel) override;
  void WasResized() override { ApplyViewport(); }
  void WasHidden(bool) override {}
  void NotifyMoveOrResizeStarted() override {}
  void StartDownload(const CefString& url) override;
  void SetWindowlessFrameRate(int) override {}
  int GetWindowlessFrameRate() override { return 0; }

  // Navigation requests from frames (any thread).
  void Load(PendingLoad load);

  // Failed loads of the page (CDP reader thread only).
  LoadErrorWatch& LoadErrors() { return loadErrors_; }
  // The client's view of the focus, and what the page did with played keys.
  BrowserFocus& Focus() { return focus_; }
  KeyReports& KeyReportsOf() { return keyReports_; }

 private:
  struct FrameInfo {
    std::string parentId;
    std::string url;
    int contextId = 0;
  };

  const int id_;
  const bool popup_;
  const HWND window_;
  std::mutex mutex_;
  CefRefPtr<CefClient> client_;          // guarded by mutex_; dropped after OnBeforeClose
  std::string targetId_;                 // guarded by mutex_
  std::string sessionId_;                // guarded by mutex_; empty while no render process serves it
  std::map<std::string, FrameInfo> frames_;  // guarded by mutex_; by CDP frame id
  std::string title_;                    // guarded by mutex_
  PendingLoad pendingLoad_;              // guarded by mutex_
  double zoomLevel_ = 0;                 // guarded by mutex_
  bool created_ = false, closing_ = false, closed_ = false, windowGone_ = false;  // guarded by mutex_
  bool ready_ = false, targetCloseSent_ = false;                                  // guarded by mutex_
  bool paused_ = false, documentLoaded_ = false;                                  // guarded by mutex_
  int documentGeneration_ = 0;                                                    // guarded by mutex_
  std::condition_variable runningChanged_;                                        // with mutex_
  LoadErrorWatch loadErrors_;                                                     // CDP reader thread only
  BrowserFocus focus_{*this};                                                     // see BrowserFocus
  KeyReports keyReports_;                                                         // see KeyReports
  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

// CEF's 64-bit frame identifier for a CDP frame id (the same in both processes).
int64 FrameIdentifier(const std::string& cdpFrameId);

}  // namespace cefstandin

#endif

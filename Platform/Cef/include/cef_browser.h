#ifndef CEF_INCLUDE_CEF_BROWSER_H_
#define CEF_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_request_context.h"

class CefBrowserHost;
class CefClient;

// A browser: one page (a CDP page target here) with its frames. Both
// processes have CefBrowser objects for the same browser, with the same
// identifier. Browser process: callable on any thread. Render process: main
// thread only.
class CefBrowser : public virtual CefBaseRefCounted {
 public:
  // Browser process only (null in a render process).
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
  // Sends to the other process (PID_RENDERER from the browser process,
  // PID_BROWSER from a render process). Messages arrive in the order sent.
  virtual bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) = 0;
};

// The browser process's side of a browser: its window and its life.
// Methods may be called on any thread unless noted.
class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  // Asks for a new browser; OnAfterCreated follows later on the UI thread.
  // False when CEF is not initialised or the arguments are unusable (no client,
  // a parent window that does not exist).
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> request_context = nullptr);
  // As CreateBrowser, but waits (not on the UI thread) until the browser exists.
  static CefRefPtr<CefBrowser> CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                 const CefString& url, const CefBrowserSettings& settings,
                                                 CefRefPtr<CefRequestContext> request_context = nullptr);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the client's DoClose; unless it returns true, the page is closed, and
  // OnBeforeClose follows on the UI thread. force_close skips onbeforeunload.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual bool TryCloseBrowser() = 0;
  virtual void SetFocus(bool focus) = 0;
  // The browser's own window in the window registry.
  virtual HWND GetWindowHandle() = 0;
  virtual HWND GetOpenerWindowHandle() = 0;
  virtual bool HasView() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  virtual double GetZoomLevel() = 0;
  // CEF's zoom level: the factor is 1.2 to the power of the level.
  virtual void SetZoomLevel(double zoomLevel) = 0;
  virtual void WasResized() = 0;
  virtual void WasHidden(bool hidden) = 0;
  virtual void NotifyMoveOrResizeStarted() = 0;
  virtual void StartDownload(const CefString& url) = 0;
  virtual void SetWindowlessFrameRate(int frame_rate) = 0;
  virtual int GetWindowlessFrameRate() = 0;
};

// CreateBrowser takes the client by CefRefPtr: its users need it complete.
#include "include/cef_client.h"

#endif

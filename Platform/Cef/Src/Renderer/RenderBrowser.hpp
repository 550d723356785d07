#ifndef CEF_STANDIN_RENDERBROWSER_HPP
#define CEF_STANDIN_RENDERBROWSER_HPP

#include <json/json.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Renderer/MessageQueue.hpp"
#include "include/cef_browser.h"
#include "include/cef_v8.h"

namespace cefstandin {

class V8ContextImpl;

// A browser as the render process sees it: one page session. Main thread only.
class RenderBrowser : public CefBrowser {
 public:
  RenderBrowser(int id, std::string sessionId, std::string targetId, bool popup)
      : id_(id), sessionId_(std::move(sessionId)), targetId_(std::move(targetId)), popup_(popup) {}
  ~RenderBrowser() override;

  const std::string& SessionId() const { return sessionId_; }
  const std::string& TargetId() const { return targetId_; }
  bool SetupDone() const { return setupDone_; }
  void MarkSetupDone() { setupDone_ = true; }

  // Bookkeeping of CDP events, applied when they are read.
  void Bookkeep(const std::string& method, const Json::Value& params);
  CefRefPtr<V8ContextImpl> Context(int contextId);
  // The newest living main-world context of a frame.
  CefRefPtr<V8ContextImpl> FrameContext(const std::string& frameId);
  CefRefPtr<V8ContextImpl> NewDocumentContext(const std::string& scriptId);
  CefRefPtr<V8ContextImpl> BridgeContext(const std::string& scriptId);
  std::vector<CefRefPtr<V8ContextImpl>> Contexts();
  // The context for a task of the page: the frame's (empty: the main frame's),
  // else the main frame's, else any announced one.
  CefRefPtr<V8ContextImpl> TaskContext(const std::string& frameId);
  // The last payload the bridge handed over (see BridgeScripts.hpp), taken once.
  std::string TakePayload() { return std::exchange(payload_, std::string()); }
  void SetPayload(std::string payload) { payload_ = std::move(payload); }
  MessageQueue& Messages() { return messages_; }
  // How often the page has been resumed (Debugger.resumed).
  int Resumes() const { return resumes_; }
  void ForgetContext(int contextId);
  std::string FrameUrl(const std::string& frameId);
  std::string FrameParent(const std::string& frameId);
  std::string FrameName(const std::string& frameId);
  CefRefPtr<CefFrame> Frame(const std::string& frameId);

  // ---- CefBrowser ----
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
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
  CefRefPtr<CefFrame> GetMainFrame() override { return Frame(targetId_); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return frames_.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

 private:
  struct FrameInfo {
    std::string parentId, url, name;
  };
  CefRefPtr<V8ContextImpl> RecordContext(int contextId, const Json::Value& auxData);

  const int id_;
  const std::string sessionId_, targetId_;
  const bool popup_;
  bool setupDone_ = false;
  std::map<std::string, FrameInfo> frames_;
  std::map<int, CefRefPtr<V8ContextImpl>> contexts_;  // main-world contexts by CDP id
  std::map<std::string, int> newDocumentScripts_;     // script id -> context id
  std::map<std::string, int> bridgeScripts_;          // script id -> context id
  std::string payload_;
  int resumes_ = 0;
  MessageQueue messages_;
  IMPLEMENT_REFCOUNTING(RenderBrowser);
};

}  // namespace cefstandin

#endif

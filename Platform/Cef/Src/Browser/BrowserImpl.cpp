/*
 * Holds one browser's state behind a single mutex and serves the CefBrowser and CefBrowserHost
 * calls from it. BrowserProcess feeds it the CDP target, session and frame data through the
 * setters. Frame queries build fresh BrowserFrame objects from the frame map, whose main frame is
 * the entry under the target id. Navigation, closing and process messages go to the current
 * BrowserProcess and are dropped when there is none. The paused and loaded flags share one
 * condition variable, so other threads can wait for the page to run or finish loading.
 */
#include "Browser/BrowserImpl.hpp"

#include <cmath>

#include "Browser/BrowserFrame.hpp"
#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"
#include "Common/ProcessMessageImpl.hpp"

namespace cefstandin {

int64 FrameIdentifier(const std::string& cdpFrameId) {
  uint64 hash = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : cdpFrameId) hash = (hash ^ c) * 1099511628211ULL;
  // The top bit is cleared so the identifier is never negative. Equal CDP ids give equal
  // identifiers, and GetFrame(int64) finds a frame by recomputing this for each entry.
  return static_cast<int64>(hash & 0x7FFFFFFFFFFFFFFFULL);
}

BrowserImpl::BrowserImpl(int id, CefRefPtr<CefClient> client, bool popup, HWND window)
    : id_(id), popup_(popup), window_(window), client_(std::move(client)) {}

std::string BrowserImpl::TargetId() {
  std::lock_guard lock(mutex_);
  return targetId_;
}
std::string BrowserImpl::SessionId() {
  std::lock_guard lock(mutex_);
  return sessionId_;
}
void BrowserImpl::SetTarget(const std::string& targetId) {
  std::lock_guard lock(mutex_);
  targetId_ = targetId;
}
void BrowserImpl::SetSession(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  sessionId_ = sessionId;
}
bool BrowserImpl::Created() {
  std::lock_guard lock(mutex_);
  return created_;
}
void BrowserImpl::MarkCreated() {
  std::lock_guard lock(mutex_);
  created_ = true;
}
bool BrowserImpl::Closing() {
  std::lock_guard lock(mutex_);
  return closing_;
}
bool BrowserImpl::MarkClosing() {
  std::lock_guard lock(mutex_);
  // True only for the first call; later calls leave closing_ set and return false.
  return !std::exchange(closing_, true);
}
bool BrowserImpl::MarkClosed() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  // A closed browser also counts as closing, so callers that check Closing(), such as the focus
  // tasks, stop too.
  return !std::exchange(closed_, true);
}
void BrowserImpl::SetPendingLoad(PendingLoad load) {
  std::lock_guard lock(mutex_);
  pendingLoad_ = std::move(load);
}
PendingLoad BrowserImpl::TakePendingLoad() {
  std::lock_guard lock(mutex_);
  return std::exchange(pendingLoad_, PendingLoad{});
}
bool BrowserImpl::SetTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  // The old title is compared with the new, so repeating a title reports no change.
  return std::exchange(title_, title) != title;
}
bool BrowserImpl::IsReady() {
  std::lock_guard lock(mutex_);
  return ready_;
}
void BrowserImpl::SetReady(bool ready) {
  std::lock_guard lock(mutex_);
  ready_ = ready;
}
bool BrowserImpl::MarkTargetCloseSent() {
  std::lock_guard lock(mutex_);
  return !std::exchange(targetCloseSent_, true);
}
void BrowserImpl::SetMainUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  // The main frame's entry is keyed by the target id, so this writes the entry that FrameById and
  // GetFrame treat as main. With no target yet, the key is empty.
  frames_[targetId_].url = url;
}
void BrowserImpl::SetFrameUrl(const std::string& frameId, const std::string& parentId, const std::string& url) {
  std::lock_guard lock(mutex_);
  auto& f = frames_[frameId];
  f.parentId = parentId;
  f.url = url;
}
void BrowserImpl::RemoveFrame(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  // The main frame's entry is never removed.
  if (frameId != targetId_) frames_.erase(frameId);
}
void BrowserImpl::SetFrameContext(const std::string& frameId, int contextId) {
  std::lock_guard lock(mutex_);
  frames_[frameId].contextId = contextId;
}
int BrowserImpl::FrameContext(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  auto it = frames_.find(frameId);
  return it == frames_.end() ? 0 : it->second.contextId;
}
std::string BrowserImpl::FrameUrl(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  auto it = frames_.find(frameId);
  return it == frames_.end() ? std::string() : it->second.url;
}
std::string BrowserImpl::FrameParent(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  auto it = frames_.find(frameId);
  return it == frames_.end() ? std::string() : it->second.parentId;
}
bool BrowserImpl::HasFrame(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  return frames_.count(frameId) > 0;
}

CefRefPtr<CefFrame> BrowserImpl::FrameById(const std::string& frameId) {
  const std::string main = TargetId();
  // An empty id means the main frame. A new frame object is built on each call, whether or not the
  // id is in frames_.
  return new BrowserFrame(this, frameId.empty() ? main : frameId, frameId.empty() || frameId == main);
}
void BrowserImpl::DropClient() {
  CefRefPtr<CefClient> client;
  // The lock is declared after the local, so it is released first. The client's last reference, if
  // this was it, goes after unlocking.
  std::lock_guard lock(mutex_);
  client.swap(client_);
}
void BrowserImpl::WindowGone() {
  std::lock_guard lock(mutex_);
  windowGone_ = true;
}
bool BrowserImpl::HasWindow() {
  std::lock_guard lock(mutex_);
  return !windowGone_;
}

void BrowserImpl::ApplyViewport() {
  auto process = BrowserProcess::Current();
  const std::string session = SessionId();
  // Nothing is sent without a process, a session or a window, nor, as checked below, for an empty
  // client area.
  if (!process || session.empty() || !window_) return;
  RECT rect{};
  if (!GetClientRect(window_, &rect)) return;
  const long width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  // Zoom scales the CSS viewport down and the pixel ratio up, so the page still fills the window.
  // For example, a 1200x800 client area at zoom level 1 gives factor 1.2, a 1000x667 viewport and
  // deviceScaleFactor 1.2.
  const double factor = std::pow(1.2, GetZoomLevel());
  Json::Value params(Json::objectValue);
  params["width"] = static_cast<int>(std::lround(width / factor));
  params["height"] = static_cast<int>(std::lround(height / factor));
  params["deviceScaleFactor"] = factor;
  params["mobile"] = false;
  process->Cdp().Send("Emulation.setDeviceMetricsOverride", params, session);
}

// Runs as a javascript: URL navigation through Load, taking the same path as LoadURL on the main
// frame.
void BrowserImpl::GoBack() { Load({PendingLoad::Navigate, "javascript:history.back()"}); }
void BrowserImpl::GoForward() { Load({PendingLoad::Navigate, "javascript:history.forward()"}); }
void BrowserImpl::Reload() { Load({PendingLoad::Reload, ""}); }

void BrowserImpl::StopLoad() {
  if (auto process = BrowserProcess::Current()) process->Cdp().Send("Page.stopLoading", Json::Value(), SessionId());
}

void BrowserImpl::Load(PendingLoad load) {
  if (auto process = BrowserProcess::Current()) process->Load(this, std::move(load));
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return FrameById(""); }

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) {
  std::lock_guard lock(mutex_);
  for (const auto& [frameId, info] : frames_) {
    if (FrameIdentifier(frameId) == identifier) {
      const bool main = frameId == targetId_;
      return new BrowserFrame(this, frameId, main);
    }
  }
  return nullptr;
}

CefRefPtr<CefFrame> BrowserImpl::GetFrame(const CefString& name) {
  return name.empty() ? GetMainFrame() : nullptr;
}

size_t BrowserImpl::GetFrameCount() {
  std::lock_guard lock(mutex_);
  // Reports at least one frame, the main frame, even before any frame is recorded.
  return std::max<size_t>(frames_.size(), 1);
}

void BrowserImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  std::lock_guard lock(mutex_);
  identifiers.clear();
  for (const auto& entry : frames_) identifiers.push_back(FrameIdentifier(entry.first));
}

void BrowserImpl::GetFrameNames(std::vector<CefString>& names) {
  std::lock_guard lock(mutex_);
  names.assign(frames_.size(), CefString());
}

bool BrowserImpl::SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) {
  auto process = BrowserProcess::Current();
  // Only the renderer is a valid target; anything else returns false without sending.
  if (!process || !message || target_process != PID_RENDERER) return false;
  // Messages of this library's own type are made read-only before encoding; others are encoded as
  // they are.
  if (auto* impl = dynamic_cast<ProcessMessageImpl*>(message.get())) impl->SetReadOnly();
  return process->SendProcessMessage(id_, EncodeProcessMessage(*message));
}

void BrowserImpl::CloseBrowser(bool force_close) {
  if (auto process = BrowserProcess::Current()) process->RequestClose(this, force_close);
}

bool BrowserImpl::TryCloseBrowser() {
  CloseBrowser(false);
  // The close is only requested, so this always reports that the browser is not closed yet.
  return false;
}

void BrowserImpl::SetFocus(bool focus) { focus_.Set(focus); }

CefRefPtr<CefClient> BrowserImpl::GetClient() {
  std::lock_guard lock(mutex_);
  return client_;
}

double BrowserImpl::GetZoomLevel() {
  std::lock_guard lock(mutex_);
  return zoomLevel_;
}

void BrowserImpl::SetZoomLevel(double zoomLevel) {
  {
    std::lock_guard lock(mutex_);
    zoomLevel_ = zoomLevel;
  }
  ApplyViewport();
}

void BrowserImpl::StartDownload(const CefString& url) {
  Load({PendingLoad::Navigate, url.ToString()});
}

}  // namespace cefstandin

namespace cefstandin {

void BrowserImpl::SetPaused(bool paused) {
  {
    std::lock_guard lock(mutex_);
    paused_ = paused;
  }
  // Notifies after unlocking; waiters recheck their predicate under the lock.
  runningChanged_.notify_all();
}

void BrowserImpl::SetDocumentLoaded(bool loaded) {
  {
    std::lock_guard lock(mutex_);
    documentLoaded_ = loaded;
    // Only a change to not-loaded counts a new document, so comparing generations tells a caller
    // whether a new document began since it last read one.
    if (!loaded) ++documentGeneration_;
  }
  runningChanged_.notify_all();
}

int BrowserImpl::DocumentGeneration() {
  std::lock_guard lock(mutex_);
  return documentGeneration_;
}

bool BrowserImpl::WaitUntilLoaded(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // Returns at once when the document is already loaded. False means the timeout ran out with
  // documentLoaded_ still false.
  return runningChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return documentLoaded_; });
}

bool BrowserImpl::WaitUntilRunning(int timeoutMs) {
  std::unique_lock lock(mutex_);
  return runningChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !paused_; });
}

}  // namespace cefstandin

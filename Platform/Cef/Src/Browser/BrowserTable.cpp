/*
 * Keeps the id-to-browser map behind one mutex. The lookups by session, target and frame scan a
 * snapshot taken by All(), so BrowserImpl's own accessors run with mutex_ released.
 */
#include "Browser/BrowserTable.hpp"

namespace cefstandin {

int BrowserTable::NewId() {
  std::lock_guard lock(mutex_);
  // Ids start at 1, so 0 is never a real browser id and can mark a creation refused after
  // ShutDown.
  return shuttingDown_ ? 0 : nextId_++;
}

void BrowserTable::ShutDown() {
  std::lock_guard lock(mutex_);
  shuttingDown_ = true;
}

bool BrowserTable::ShuttingDown() {
  std::lock_guard lock(mutex_);
  return shuttingDown_;
}

void BrowserTable::Add(CefRefPtr<BrowserImpl> browser) {
  std::lock_guard lock(mutex_);
  // A second Add with the same id replaces the earlier entry.
  browsers_[browser->GetIdentifier()] = browser;
}

void BrowserTable::Remove(int id) {
  std::lock_guard lock(mutex_);
  browsers_.erase(id);
}

void BrowserTable::Clear() {
  // The map is moved out under the lock and destroyed when the function returns, so the browsers
  // are released with mutex_ unlocked.
  std::map<int, CefRefPtr<BrowserImpl>> gone;
  {
    std::lock_guard lock(mutex_);
    gone.swap(browsers_);
  }
}

CefRefPtr<BrowserImpl> BrowserTable::ById(int id) {
  std::lock_guard lock(mutex_);
  auto it = browsers_.find(id);
  return it == browsers_.end() ? nullptr : it->second;
}

CefRefPtr<BrowserImpl> BrowserTable::BySession(const std::string& sessionId) {
  // An empty id would match every browser that has no session yet, so it finds nothing instead.
  if (sessionId.empty()) return nullptr;
  for (auto& b : All())
    if (b->SessionId() == sessionId) return b;
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserTable::ByTarget(const std::string& targetId) {
  if (targetId.empty()) return nullptr;
  for (auto& b : All())
    if (b->TargetId() == targetId) return b;
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserTable::ByFrame(const std::string& frameId) {
  if (frameId.empty()) return nullptr;
  for (auto& b : All())
    if (b->TargetId() == frameId || b->HasFrame(frameId)) return b;
  return nullptr;
}

std::vector<CefRefPtr<BrowserImpl>> BrowserTable::All() {
  std::lock_guard lock(mutex_);
  std::vector<CefRefPtr<BrowserImpl>> all;
  // Entries come out in ascending id order, so the By* lookups return the lowest-id match.
  for (auto& [id, b] : browsers_) all.push_back(b);
  return all;
}

}  // namespace cefstandin

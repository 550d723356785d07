#include "Browser/Downloads.hpp"

#include <ctime>
#include <filesystem>

#include "Browser/BrowserProcess.hpp"
#include "Common/Log.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

CefTime Now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  CefTime time;
  time.year = utc.tm_year + 1900;
  time.month = utc.tm_mon + 1;
  time.day_of_week = utc.tm_wday;
  time.day_of_month = utc.tm_mday;
  time.hour = utc.tm_hour;
  time.minute = utc.tm_min;
  time.second = utc.tm_sec;
  return time;
}

void SendCancel(const std::string& guid) {
  auto process = BrowserProcess::Current();
  if (!process) return;
  Json::Value params(Json::objectValue);
  params["guid"] = guid;
  process->Cdp().Send("Browser.cancelDownload", params);
}

}  // namespace

DownloadState Downloads::Begin(int browserId, const Json::Value& params) {
  std::lock_guard lock(mutex_);
  Entry& entry = entries_[params["guid"].asString()];
  entry.state.id = nextId_++;
  entry.state.browserId = browserId;
  entry.state.guid = params["guid"].asString();
  entry.state.url = params["url"].asString();
  entry.state.suggestedName = params["suggestedFilename"].asString();
  entry.state.startTime = Now();
  return entry.state;
}

std::optional<DownloadState> Downloads::Progress(const Json::Value& params) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(params["guid"].asString());
  if (it == entries_.end()) return std::nullopt;
  Entry& entry = it->second;
  DownloadState& state = entry.state;
  if (state.phase != DownloadState::InProgress) return std::nullopt;  // told already
  state.totalBytes = params["totalBytes"].asInt64();
  state.receivedBytes = params["receivedBytes"].asInt64();
  const std::string phase = params["state"].asString();
  if (phase == "completed") {
    state.phase = DownloadState::Complete;
    state.endTime = Now();
    if (entry.continued) Deliver(entry);
  } else if (phase == "canceled") {
    state.phase = DownloadState::Canceled;
    state.endTime = Now();
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(folder_) / state.guid, ignored);
  }
  return state;
}

void Downloads::Continue(const std::string& guid, const std::string& windowsPath) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(guid);
  if (it == entries_.end() || it->second.continued) return;
  Entry& entry = it->second;
  entry.continued = true;
  entry.state.fullPath = !windowsPath.empty()
                             ? windowsPath
                             : "c:\\Users\\" + Win32Stub::GetUserName() + "\\Downloads\\" + entry.state.suggestedName;
  if (entry.state.phase == DownloadState::Complete) Deliver(entry);
}

void Downloads::Cancel(const std::string& guid) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(guid);
    if (it == entries_.end() || it->second.state.phase != DownloadState::InProgress) return;
  }
  SendCancel(guid);
}

void Downloads::Deliver(Entry& entry) {
  if (entry.fileMoved) return;
  entry.fileMoved = true;
  namespace fs = std::filesystem;
  const fs::path from = fs::path(folder_) / entry.state.guid;
  const auto to = Win32Stub::ToNativePath(entry.state.fullPath);
  std::error_code error;
  if (to) {
    fs::create_directories(fs::path(*to).parent_path(), error);
    fs::rename(from, *to, error);
    if (error) {  // another file system: copy, then remove
      error.clear();
      fs::copy_file(from, *to, fs::copy_options::overwrite_existing, error);
      if (!error) fs::remove(from, error);
    }
  }
  if (!to || error) {
    entry.state.phase = DownloadState::Canceled;
    Log("download " + std::to_string(entry.state.id) + " could not be saved: " + (to ? error.message() : "bad path"));
    fs::remove(from, error);
  }
}

int DownloadItemImpl::GetPercentComplete() {
  if (state_.totalBytes <= 0) return -1;
  return static_cast<int>(state_.receivedBytes * 100 / state_.totalBytes);
}

BeforeDownloadCallbackImpl::~BeforeDownloadCallbackImpl() {
  if (continued_) return;
  if (auto process = BrowserProcess::Current()) process->GetDownloads().Cancel(guid_);
}

void BeforeDownloadCallbackImpl::Continue(const CefString& download_path, bool /*show_dialog*/) {
  if (continued_.exchange(true)) return;
  if (auto process = BrowserProcess::Current()) process->GetDownloads().Continue(guid_, download_path.ToString());
}

void DownloadItemCallbackImpl::Cancel() {
  if (auto process = BrowserProcess::Current()) process->GetDownloads().Cancel(guid_);
}

}  // namespace cefstandin

/*
 * Keeps every download's state in a map by guid and moves finished files out of the download
 * folder. Begin records a new download and Progress follows Chromium's byte counts and phase.
 * Continue stores the client's chosen path. A download becomes Complete only when both halves have
 * arrived: Chromium reported it saved, and the client continued it. Then Finish and Deliver move
 * the file from folder/guid to the chosen path. Cancel deletes a saved file itself, and asks
 * Chromium to cancel any other download. The callback classes route the client's answers back
 * through the process's download events.
 */
#include "Browser/Downloads.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>

#include "Browser/BrowserProcess.hpp"
#include "Browser/ChromiumEvents.hpp"
#include "Common/Log.hpp"
#include "Win32Stub.hpp"

namespace cefstandin {
namespace {

// UTC wall-clock time in CefTime's fields. tm_year counts from 1900 and tm_mon from 0, hence the
// offsets.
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

// Does nothing when there is no current browser process.
void SendCancel(const std::string& guid) {
  auto process = BrowserProcess::Current();
  if (!process) return;
  Json::Value params(Json::objectValue);
  params["guid"] = guid;
  process->Cdp().Send("Browser.cancelDownload", params);
}

// A byte count as Chromium reports it (a JSON number), within int64.
int64 ByteCount(const Json::Value& value) {
  // An integer JSON value is taken as is; any non-number gives 0.
  if (value.isInt64()) return value.asInt64();
  if (!value.isDouble()) return 0;
  const double bytes = value.asDouble();
  // True for negatives and NaN. A negative count becomes -1, the value used for an unknown total,
  // and NaN becomes 0.
  if (!(bytes >= 0)) return bytes < 0 ? -1 : 0;
  // Clamped just below the int64 limit because casting a larger double is undefined. For example,
  // 1.5e3 gives 1500.
  return bytes >= 9.2e18 ? std::numeric_limits<int64>::max() : static_cast<int64>(bytes);
}

}  // namespace

// The guid is checked before the lock is taken. Ids start at 1 and rise by one with each Begin.
// The caller gets a copy of the new state.
std::optional<DownloadState> Downloads::Begin(int browserId, const Json::Value& params) {
  const std::string guid = params["guid"].asString();
  if (!IsDownloadGuid(guid)) return std::nullopt;
  std::lock_guard lock(mutex_);
  Entry& entry = entries_[guid];
  entry.state.id = nextId_++;
  entry.state.browserId = browserId;
  entry.state.guid = guid;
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
  // Once a download is Complete or Canceled, later events report nothing.
  if (state.phase != DownloadState::InProgress) return std::nullopt;  // told already
  state.totalBytes = ByteCount(params["totalBytes"]);
  state.receivedBytes = ByteCount(params["receivedBytes"]);
  const std::string phase = params["state"].asString();
  if (phase == "completed") {
    // Complete once the client has chosen the path, as in CEF.
    entry.saved = true;
    // Chromium finishing first only marks the entry saved. If the client has not continued yet,
    // the returned state stays InProgress and Continue completes it later.
    if (entry.continued) Finish(entry);
  } else if (phase == "canceled") {
    state.phase = DownloadState::Canceled;
    state.endTime = Now();
    std::error_code ignored;
    // The partial file under its guid is removed; a failed removal is ignored.
    std::filesystem::remove(std::filesystem::path(folder_) / state.guid, ignored);
  }
  return state;
}

std::optional<DownloadState> Downloads::Continue(const std::string& guid, const std::string& windowsPath) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(guid);
  // Only the first Continue for a guid counts.
  if (it == entries_.end() || it->second.continued) return std::nullopt;
  Entry& entry = it->second;
  entry.continued = true;
  // An empty path falls back to the user's Downloads folder with the suggested file name.
  entry.state.fullPath = !windowsPath.empty()
                             ? windowsPath
                             : "c:\\Users\\" + Win32Stub::GetUserName() + "\\Downloads\\" + entry.state.suggestedName;
  // A state is returned only when this call completes the download; otherwise Progress finishes it
  // when Chromium reports completed.
  if (!entry.saved || entry.state.phase != DownloadState::InProgress) return std::nullopt;
  Finish(entry);
  return entry.state;
}

std::optional<DownloadState> Downloads::Cancel(const std::string& guid) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(guid);
    if (it == entries_.end() || it->second.state.phase != DownloadState::InProgress) return std::nullopt;
    Entry& entry = it->second;
    if (entry.saved) {  // Chromium is done with it: the file goes here
      entry.state.phase = DownloadState::Canceled;
      entry.state.endTime = Now();
      std::error_code ignored;
      std::filesystem::remove(std::filesystem::path(folder_) / guid, ignored);
      return entry.state;
    }
  }
  // Sent after the lock is released, so the mutex is not held across the send. The Canceled state
  // arrives later through Progress.
  SendCancel(guid);  // Chromium reports the cancellation
  return std::nullopt;
}

void Downloads::Finish(Entry& entry) {
  entry.state.phase = DownloadState::Complete;
  entry.state.endTime = Now();
  Deliver(entry);
}

void Downloads::Deliver(Entry& entry) {
  // fileMoved makes delivery happen at most once per entry.
  if (entry.fileMoved) return;
  entry.fileMoved = true;
  namespace fs = std::filesystem;
  const fs::path from = fs::path(folder_) / entry.state.guid;
  const auto to = Win32Stub::ToNativePath(entry.state.fullPath);
  std::error_code error;
  if (to) {
    fs::create_directories(fs::path(*to).parent_path(), error);
    // rename fails across file systems, which is why copy and remove follow.
    fs::rename(from, *to, error);
    if (error) {  // another file system: copy, then remove
      error.clear();
      fs::copy_file(from, *to, fs::copy_options::overwrite_existing, error);
      if (!error) fs::remove(from, error);
    }
  }
  // A path that does not convert, or a failed move, turns the Complete download into Canceled, and
  // the temporary file is removed.
  if (!to || error) {
    entry.state.phase = DownloadState::Canceled;
    Log("download " + std::to_string(entry.state.id) + " could not be saved: " + (to ? error.message() : "bad path"));
    fs::remove(from, error);
  }
}

int DownloadItemImpl::GetPercentComplete() {
  // -1 means unknown: the total is unknown (-1) or zero. For example, 512 of 2048 bytes gives 25,
  // and the clamp keeps more received than total at 100.
  if (state_.totalBytes <= 0) return -1;
  return static_cast<int>(std::clamp(100.0 * static_cast<double>(state_.receivedBytes) /
                                         static_cast<double>(state_.totalBytes), 0.0, 100.0));
}

BeforeDownloadCallbackImpl::~BeforeDownloadCallbackImpl() {
  // Released without Continue, the callback cancels the download.
  if (continued_) return;
  if (auto process = BrowserProcess::Current()) process->DownloadsEvents().Canceled(guid_);
}

void BeforeDownloadCallbackImpl::Continue(const CefString& download_path, bool /*show_dialog*/) {
  // The atomic exchange lets only the first Continue through, even when calls come from several
  // threads.
  if (continued_.exchange(true)) return;
  if (auto process = BrowserProcess::Current()) process->DownloadsEvents().Continued(guid_, download_path.ToString());
}

// Only Cancel does anything; Pause and Resume are empty.
void DownloadItemCallbackImpl::Cancel() {
  if (auto process = BrowserProcess::Current()) process->DownloadsEvents().Canceled(guid_);
}

}  // namespace cefstandin

#ifndef CEF_STANDIN_DOWNLOADS_HPP
#define CEF_STANDIN_DOWNLOADS_HPP

#include <json/json.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "include/cef_client.h"

namespace cefstandin {

// What is known of one download at one moment.
struct DownloadState {
  uint32 id = 0;
  int browserId = 0;
  std::string guid, url, suggestedName, mimeType;
  std::string fullPath;  // the Windows path chosen by the client; empty until then
  int64 totalBytes = -1, receivedBytes = 0;
  enum Phase { InProgress, Complete, Canceled } phase = InProgress;
  CefTime startTime, endTime;
};

// The downloads of all browsers. Chromium saves each under its guid in the
// stand-in's download folder (Browser.setDownloadBehavior "allowAndName");
// once it is complete and the client has chosen a path (the save dialog
// counts as answered with the path it was pre-set to), the file moves there.
// A download the client does not continue is cancelled. Any thread; guarded
// by mutex_.
class Downloads {
 public:
  explicit Downloads(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  // Browser.downloadWillBegin / Browser.downloadProgress: the new state to
  // report. A guid not of Chromium's shape begins nothing. A download that
  // Chromium has saved stays in progress until the client has chosen its path.
  std::optional<DownloadState> Begin(int browserId, const Json::Value& params);
  std::optional<DownloadState> Progress(const Json::Value& params);
  // The client's answers (any thread): the state to report when the download
  // is complete or cancelled now.
  std::optional<DownloadState> Continue(const std::string& guid, const std::string& windowsPath);
  std::optional<DownloadState> Cancel(const std::string& guid);

 private:
  struct Entry {
    DownloadState state;
    bool continued = false, saved = false, fileMoved = false;  // saved: Chromium has it all
  };
  // Saved and continued: complete, and its file moves to its path; mutex_ held.
  void Finish(Entry& entry);
  void Deliver(Entry& entry);

  const std::string folder_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // guarded by mutex_; by guid
  uint32 nextId_ = 1;                     // guarded by mutex_
};

// CEF's view of a download state.
class DownloadItemImpl : public CefDownloadItem {
 public:
  explicit DownloadItemImpl(DownloadState state) : state_(std::move(state)) {}
  bool IsValid() override { return true; }
  bool IsInProgress() override { return state_.phase == DownloadState::InProgress; }
  bool IsComplete() override { return state_.phase == DownloadState::Complete; }
  bool IsCanceled() override { return state_.phase == DownloadState::Canceled; }
  int64 GetCurrentSpeed() override { return 0; }
  int GetPercentComplete() override;
  int64 GetTotalBytes() override { return state_.totalBytes; }
  int64 GetReceivedBytes() override { return state_.receivedBytes; }
  CefTime GetStartTime() override { return state_.startTime; }
  CefTime GetEndTime() override { return state_.endTime; }
  CefString GetFullPath() override { return state_.fullPath; }
  uint32 GetId() override { return state_.id; }
  CefString GetURL() override { return state_.url; }
  CefString GetOriginalUrl() override { return state_.url; }
  CefString GetSuggestedFileName() override { return state_.suggestedName; }
  CefString GetContentDisposition() override { return CefString(); }
  CefString GetMimeType() override { return state_.mimeType; }

 private:
  const DownloadState state_;
  IMPLEMENT_REFCOUNTING(DownloadItemImpl);
};

// Continue chooses the path; dropped without Continue, the download is cancelled.
class BeforeDownloadCallbackImpl : public CefBeforeDownloadCallback {
 public:
  explicit BeforeDownloadCallbackImpl(std::string guid) : guid_(std::move(guid)) {}
  ~BeforeDownloadCallbackImpl() override;
  void Continue(const CefString& download_path, bool show_dialog) override;

 private:
  const std::string guid_;
  std::atomic<bool> continued_{false};
  IMPLEMENT_REFCOUNTING(BeforeDownloadCallbackImpl);
};

// Cancel works; Chromium offers no pausing through its protocol.
class DownloadItemCallbackImpl : public CefDownloadItemCallback {
 public:
  explicit DownloadItemCallbackImpl(std::string guid) : guid_(std::move(guid)) {}
  void Cancel() override;
  void Pause() override {}
  void Resume() override {}

 private:
  const std::string guid_;
  IMPLEMENT_REFCOUNTING(DownloadItemCallbackImpl);
};

}  // namespace cefstandin

#endif

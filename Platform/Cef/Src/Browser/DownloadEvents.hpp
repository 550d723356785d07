#ifndef CEF_STANDIN_DOWNLOADEVENTS_HPP
#define CEF_STANDIN_DOWNLOADEVENTS_HPP

#include <json/json.h>

#include <string>

#include "Browser/Downloads.hpp"

namespace cefstandin {

class BrowserProcess;

// Chromium's download events (Browser.downloadWillBegin / downloadProgress)
// to the client's download handler, on the UI thread. The client chooses the
// path; without a handler (or without an answer) the download is cancelled.
// Chromium's events come on the CDP reader thread.
class DownloadEvents {
 public:
  explicit DownloadEvents(BrowserProcess& process) : process_(process) {}

  void Begins(const Json::Value& params);
  void Progress(const Json::Value& params);
  // The client's answers (any thread).
  void Continued(const std::string& guid, const std::string& windowsPath);
  void Canceled(const std::string& guid);

 private:
  // OnDownloadUpdated on the UI thread, while the download's browser is open.
  void Report(const DownloadState& state);

  BrowserProcess& process_;  // owns this
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_DOWNLOADEVENTS_HPP
#define CEF_STANDIN_DOWNLOADEVENTS_HPP

#include <json/json.h>

namespace cefstandin {

class BrowserProcess;

// Chromium's download events (Browser.downloadWillBegin / downloadProgress)
// to the client's download handler, on the UI thread. The client chooses the
// path; without a handler (or without an answer) the download is cancelled.
// Called on the CDP reader thread.
class DownloadEvents {
 public:
  explicit DownloadEvents(BrowserProcess& process) : process_(process) {}

  void Begins(const Json::Value& params);
  void Progress(const Json::Value& params);

 private:
  BrowserProcess& process_;  // owns this
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_LOADERRORWATCH_HPP
#define CEF_STANDIN_LOADERRORWATCH_HPP

#include <json/json.h>

#include <map>
#include <optional>
#include <string>

#include "include/internal/cef_types.h"

namespace cefstandin {

// A document load of one frame that failed.
struct LoadFailure {
  std::string frameId;
  std::string url;
  std::string errorName;  // "ERR_CONNECTION_REFUSED"
  cef_errorcode_t code = ERR_FAILED;
};

// Finds failed document loads in one page session's Network and Page events.
// A failure is told once Chromium's error page in the frame has loaded, so that
// what the client then loads into the frame neither is replaced by it nor
// replaces it while its document is being set up; a cancelled load
// (ERR_ABORTED) commits nothing and is told at once. HTTP error
// statuses are loads that succeeded. Used by one thread (the CDP reader).
class LoadErrorWatch {
 public:
  // The failure to report now, if this event completes one.
  std::optional<LoadFailure> OnEvent(const std::string& method, const Json::Value& params);
  // Chromium's error page shows in that frame, its failure not told yet.
  bool ErrorPageLoading(const std::string& frameId) const;

 private:
  static constexpr size_t kMaxDocuments = 256;  // document requests in flight
  struct Request {
    std::string frameId, url;
  };
  // A frame's failed loads: one waiting for its error page, one whose error
  // page is loading (Chromium may retry while it does).
  struct FrameFailures {
    std::optional<LoadFailure> pending, shown;
  };
  std::map<std::string, Request> documents_;          // request id -> document request in flight
  std::map<std::string, FrameFailures> failures_;     // by frame id
};

}  // namespace cefstandin

#endif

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
// A failure is told once Chromium has committed its error page in the frame,
// so that what the client then loads into the frame is not replaced by it; a
// cancelled load (ERR_ABORTED) commits nothing and is told at once. HTTP error
// statuses are loads that succeeded. Used by one thread (the CDP reader).
class LoadErrorWatch {
 public:
  // The failure to report now, if this event completes one.
  std::optional<LoadFailure> OnEvent(const std::string& method, const Json::Value& params);

 private:
  struct Request {
    std::string frameId, url;
  };
  std::map<std::string, Request> documents_;   // request id -> document request in flight
  std::map<std::string, LoadFailure> failed_;  // frame id -> failure waiting for its error page
};

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_CHROMIUMEVENTS_HPP
#define CEF_STANDIN_CHROMIUMEVENTS_HPP

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

#include "Common/JsonScan.hpp"

namespace cefstandin {

// One frame from Chromium's pipe as the browser process sees it before
// reading it further: an answer to its own command, an answer to a command of
// the render process (passed on unread), an event, or malformed.
struct ChromiumFrame {
  enum Kind { Malformed, OwnResponse, RendererResponse, Event } kind = Malformed;
  CdpEnvelope envelope;
  std::string problem;  // why it is malformed
};
ChromiumFrame ClassifyChromiumFrame(std::string_view text);

// The events that the browser process reads (the others it only passes on to
// the render process, or drops), and the shape their params must have for it.
class ChromiumEvents {
 public:
  static bool Reads(const std::string& method);
  // Read without their params (which can be large: Debugger.paused).
  static bool NeedsParams(const std::string& method);
  // What is wrong with an event's params; nothing when it has the shape read.
  static std::optional<std::string> ShapeError(const std::string& method, const Json::Value& params);
};

// Tells the log of a message from Chromium that is dropped, and why (never its content).
void LogDroppedChromiumMessage(std::string_view frame, const std::string& why);

// A download's guid as Chromium makes them ("0b6f...-...-...-...-..."): it
// names the download's file in the download folder, so nothing else will do.
bool IsDownloadGuid(std::string_view guid);

}  // namespace cefstandin

#endif

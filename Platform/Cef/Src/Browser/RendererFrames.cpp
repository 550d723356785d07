/*
 * Reads one frame sent by the render process, whose first byte tells its kind: a CDP command
 * passed on to Chromium, or a control message for one browser (ready, a process message or a
 * script result). Each rejection returns a RendererFrame that carries only a problem text, so
 * callers check that before its kind and fields.
 */
#include "Browser/RendererFrames.hpp"

#include "Common/JsonRead.hpp"
#include "Common/JsonScan.hpp"
#include "Common/ProcessMessageImpl.hpp"
#include "Common/Wire.hpp"

namespace cefstandin {
namespace {

// Only problem is set; kind and the other fields keep their defaults.
RendererFrame Malformed(std::string problem) {
  RendererFrame frame;
  frame.problem = std::move(problem);
  return frame;
}

// A command goes to Chromium as it is: it must be a JSON object Chromium
// reads, with an id of the render process's range (its answer comes back to
// the render process only, never to a command of the browser process).
RendererFrame ReadCommand(std::string_view text) {
  const auto envelope = ScanCdpMessage(text);
  if (!envelope) return Malformed("a command that is not a CDP message");
  // Ids below kRendererIdBase belong to the browser process, so such a command and one without an
  // id are both refused.
  if (!envelope->id || *envelope->id < kRendererIdBase) return Malformed("a command without an id of its own");
  if (envelope->method.empty()) return Malformed("a command without a method");
  RendererFrame frame;
  frame.kind = RendererFrame::Command;
  frame.commandId = *envelope->id;
  return frame;
}

RendererFrame ReadControl(std::string_view text, JsonReader& json) {
  // The text is checked with IsJsonText before it is parsed.
  if (!IsJsonText(text)) return Malformed("a control message that is not JSON");
  const auto control = json.Parse(text);
  if (!control || !control->isObject()) return Malformed("a control message that is not a JSON object");
  const auto browserId = Integer(Member(*control, "b"));
  // The browser id must fit an int, from 0 to 2147483647.
  if (!browserId || *browserId < 0 || *browserId > 0x7FFFFFFF) return Malformed("a control message without a browser");
  RendererFrame frame;
  frame.browserId = static_cast<int>(*browserId);
  const std::string type = Text(Member(*control, "t"));
  if (type == "ready") {
    frame.kind = RendererFrame::Ready;
  } else if (type == "pm") {
    frame.message = DecodeProcessMessage(Member(*control, "m"));
    if (!frame.message) return Malformed("a malformed process message");
    frame.kind = RendererFrame::ProcessMessage;
  } else if (type == "scriptResult") {
    // A script result needs an integer n and an object r; anything else is malformed.
    const auto number = Integer(Member(*control, "n"));
    const Json::Value& result = Member(*control, "r");
    if (!number || !result.isObject()) return Malformed("a malformed script result");
    frame.kind = RendererFrame::ScriptResult;
    frame.scriptNumber = *number;
    frame.scriptResult = result;
  } else {
    return Malformed("an unknown control message");
  }
  return frame;
}

}  // namespace

RendererFrame ReadRendererFrame(std::string_view frame, JsonReader& json) {
  if (frame.empty()) return Malformed("an empty frame");
  // The payload is everything after the one-byte kind.
  const std::string_view payload = frame.substr(1);
  if (frame[0] == kCdpFrame) return ReadCommand(payload);
  if (frame[0] == kControlFrame) return ReadControl(payload, json);
  return Malformed("a frame of unknown kind");
}

}  // namespace cefstandin

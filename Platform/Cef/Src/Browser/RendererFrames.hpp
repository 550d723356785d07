#ifndef CEF_STANDIN_RENDERERFRAMES_HPP
#define CEF_STANDIN_RENDERERFRAMES_HPP

#include <string>
#include <string_view>

#include "Common/Json.hpp"
#include "include/cef_process_message.h"

namespace cefstandin {

// One frame from the render process (see Wire.hpp), read as far as the browser
// process needs: a CDP command to pass on unchanged (its id only), or a control
// message. Anything else is malformed: a render process that sends it is
// treated as one that crashed.
struct RendererFrame {
  enum Kind { Malformed, Command, Ready, ProcessMessage, ScriptResult } kind = Malformed;
  long long commandId = 0;                   // Command: at least kRendererIdBase
  int browserId = 0;                         // the control messages'
  CefRefPtr<CefProcessMessage> message;      // ProcessMessage: read-only
  long long scriptNumber = 0;                // ScriptResult: the script's number
  Json::Value scriptResult;                  // ScriptResult: an object, as Runtime.evaluate's response
  std::string problem;                       // Malformed: why
};
RendererFrame ReadRendererFrame(std::string_view frame, JsonReader& json);

}  // namespace cefstandin

#endif

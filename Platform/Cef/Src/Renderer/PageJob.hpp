#ifndef CEF_STANDIN_PAGEJOB_HPP
#define CEF_STANDIN_PAGEJOB_HPP

#include <json/json.h>

#include <optional>
#include <string>

#include "include/cef_base.h"

namespace cefstandin {

class V8ContextImpl;

// Page script that native code runs: a function call (ExecuteFunction) or
// code (Eval). When a native call or task of the same context stops for the
// renderer, the job runs there, outside the pause, so that the script may
// call native functions itself; otherwise through the context's bridge.
class PageJob {
 public:
  // `function`: the function's descriptor (see BridgeScripts.cpp). A settler
  // (a Promise's resolve or reject) runs no page script at once and returns
  // undefined: during a pause of its context it is called as that pause ends
  // (or before its next job), else through the bridge.
  static PageJob Call(const Json::Value& function, bool settler = false);
  static PageJob Code(const std::string& code);
  // Without a receiver the global object is `this`.
  void SetReceiver(const Json::Value& receiver) { receiver_ = receiver; }
  void AddArgument(const Json::Value& argument) { arguments_.append(argument); }

  // The result's descriptor, or nothing (errorText: what the script threw, or
  // empty when it could not run).
  std::optional<Json::Value> Run(CefRefPtr<V8ContextImpl> context, std::string* errorText) const;
  // The job as written into the bridge's slot, freeing `frees` first.
  Json::Value AsPauseWrite(const Json::Value& frees) const;

 private:
  PageJob();
  Json::Value function_, receiver_, arguments_{Json::arrayValue};
  std::optional<std::string> code_;
  bool settler_ = false;
};

// What the renderer writes into the bridge's slot (every member present, see BridgeScripts.cpp).
Json::Value PauseWrite(const char* kind, const Json::Value& value, const Json::Value& frees);

}  // namespace cefstandin

#endif

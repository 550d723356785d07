#ifndef CEF_STANDIN_PROCESSMESSAGEIMPL_HPP
#define CEF_STANDIN_PROCESSMESSAGEIMPL_HPP

#include <string>

#include "ListValueImpl.hpp"
#include "include/cef_process_message.h"
#include <json/json.h>

namespace cefstandin {

class ProcessMessageImpl : public CefProcessMessage {
 public:
  ProcessMessageImpl(const CefString& name, CefRefPtr<ListValueImpl> arguments)
      : name_(name), arguments_(std::move(arguments)) {}

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return arguments_->IsReadOnly(); }
  CefRefPtr<CefProcessMessage> Copy() override;
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_.get(); }

  void SetReadOnly() { arguments_->SetReadOnly(); }

 private:
  const CefString name_;
  CefRefPtr<ListValueImpl> arguments_;
  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

// Wire form between the processes: {"n": name, "a": [[tag, value], ...]} with
// tags "n" null, "b" bool, "i" int, "d" double (NaN and infinities as the
// strings "NaN", "Infinity", "-Infinity"), "s" string (UTF-8).
Json::Value EncodeProcessMessage(CefProcessMessage& message);
// A received message: read-only, as in CEF; null when the wire form is malformed.
CefRefPtr<CefProcessMessage> DecodeProcessMessage(const Json::Value& wire);

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_V8VALUEIMPL_HPP
#define CEF_STANDIN_V8VALUEIMPL_HPP

#include <json/json.h>

#include <optional>
#include <string>

#include "Renderer/V8ContextImpl.hpp"
#include "include/cef_v8.h"

namespace cefstandin {

// A JavaScript value in the render process. Primitives are held here; objects
// (arrays, functions, dates) are handles in their context's bridge table,
// owned by this value and freed when it goes. Main thread only.
class V8ValueImpl : public CefV8Value {
 public:
  enum class Kind { Undefined, Null, Bool, Number, String, Object };

  static CefRefPtr<V8ValueImpl> Primitive(Kind kind);
  static CefRefPtr<V8ValueImpl> FromBool(bool b);
  static CefRefPtr<V8ValueImpl> FromNumber(double d, std::string unserializable = "");
  static CefRefPtr<V8ValueImpl> FromString(const CefString& s);
  // A value as the bridge describes it (see BridgeScripts.cpp); an object's
  // handle becomes this value's own.
  static CefRefPtr<V8ValueImpl> FromDescriptor(CefRefPtr<V8ContextImpl> context, const Json::Value& descriptor);
  // The global object of a context (its permanent handle).
  static CefRefPtr<V8ValueImpl> Global(CefRefPtr<V8ContextImpl> context);
  // An object of a context that has gone: nothing can be done with it.
  static CefRefPtr<V8ValueImpl> Inert(CefRefPtr<V8ContextImpl> context, const std::string& objectKind);
  ~V8ValueImpl() override;

  // The descriptor that hands this value to `context`'s bridge; nothing for an
  // object of another context (its handle means nothing there).
  std::optional<Json::Value> Descriptor(const V8ContextImpl* context) const;
  V8ContextImpl* Context() const { return context_.get(); }
  void MakeUserFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

  bool IsValid() override { return kind_ != Kind::Object || (handle_ != 0 && context_ && context_->Alive()); }
  bool IsUndefined() override { return kind_ == Kind::Undefined; }
  bool IsNull() override { return kind_ == Kind::Null; }
  bool IsBool() override { return kind_ == Kind::Bool; }
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override { return kind_ == Kind::Number; }
  bool IsDate() override { return kind_ == Kind::Object && objectKind_ == "date"; }
  bool IsString() override { return kind_ == Kind::String; }
  // As in CEF, a date is not an object (arrays and functions are).
  bool IsObject() override {
    return kind_ == Kind::Object && objectKind_ != "date" && objectKind_ != "symbol";
  }
  bool IsArray() override { return kind_ == Kind::Object && objectKind_ == "array"; }
  bool IsFunction() override { return kind_ == Kind::Object && objectKind_ == "function"; }
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override { return kind_ == Kind::Bool ? bool_ : false; }
  int32 GetIntValue() override;
  uint32 GetUIntValue() override;
  double GetDoubleValue() override { return kind_ == Kind::Number ? number_ : 0; }
  CefString GetStringValue() override { return kind_ == Kind::String ? string_ : CefString(); }
  bool IsUserCreated() override { return userCreated_; }
  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }
  bool ClearException() override;
  bool WillRethrowExceptions() override { return false; }
  bool SetRethrowExceptions(bool) override { return false; }
  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool GetKeys(std::vector<CefString>& keys) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override { return handler_; }
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments) override;

 private:
  V8ValueImpl() = default;
  // A bridge operation on this object: its result, nothing on failure.
  std::optional<Json::Value> Op(const char* op, Json::Value a = Json::Value(), Json::Value b = Json::Value(),
                                Json::Value c = Json::Value());
  std::optional<Json::Value> ValueDescriptor(const CefRefPtr<CefV8Value>& value) const;

  Kind kind_ = Kind::Undefined;
  bool bool_ = false;
  double number_ = 0;
  std::string unserializable_;  // NaN, Infinity, -Infinity, -0
  CefString string_;
  CefRefPtr<V8ContextImpl> context_;
  int handle_ = 0;          // 0: none (an inert object)
  bool ownsHandle_ = false;
  std::string objectKind_;  // object, function, array, date, symbol
  bool userCreated_ = false;
  CefString functionName_;
  CefRefPtr<CefV8Handler> handler_;
  CefRefPtr<CefV8Exception> exception_;
  IMPLEMENT_REFCOUNTING(V8ValueImpl);
};

// An exception with the text the page's script threw.
CefRefPtr<CefV8Exception> MakeV8Exception(const std::string& message);

}  // namespace cefstandin

#endif

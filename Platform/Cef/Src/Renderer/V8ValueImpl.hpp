#ifndef CEF_STANDIN_V8VALUEIMPL_HPP
#define CEF_STANDIN_V8VALUEIMPL_HPP

#include <json/json.h>

#include <optional>
#include <string>

#include "Renderer/V8ContextImpl.hpp"
#include "include/cef_v8.h"

namespace cefstandin {

// A JavaScript value in the render process. Primitives are held here; objects
// (arrays, functions) are CDP remote object ids of their context, owned by
// this value and released when it goes. Main thread only.
class V8ValueImpl : public CefV8Value {
 public:
  enum class Kind { Undefined, Null, Bool, Number, String, Object };

  static CefRefPtr<V8ValueImpl> Primitive(Kind kind);
  static CefRefPtr<V8ValueImpl> FromBool(bool b);
  static CefRefPtr<V8ValueImpl> FromNumber(double d, std::string unserializable = "");
  static CefRefPtr<V8ValueImpl> FromString(const CefString& s);
  // A CDP RemoteObject of the context (the value takes over its object id).
  static CefRefPtr<CefV8Value> FromRemote(CefRefPtr<V8ContextImpl> context, const Json::Value& remote);
  static CefRefPtr<V8ValueImpl> FromObject(CefRefPtr<V8ContextImpl> context, const std::string& objectId,
                                           const std::string& type, const std::string& subtype);
  ~V8ValueImpl() override;

  // The CDP CallArgument that passes this value.
  Json::Value AsCallArgument() const;
  void MakeUserFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

  bool IsValid() override { return kind_ != Kind::Object || (!objectId_.empty() && context_ && context_->Alive()); }
  bool IsUndefined() override { return kind_ == Kind::Undefined; }
  bool IsNull() override { return kind_ == Kind::Null; }
  bool IsBool() override { return kind_ == Kind::Bool; }
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override { return kind_ == Kind::Number; }
  bool IsDate() override { return kind_ == Kind::Object && subtype_ == "date"; }
  bool IsString() override { return kind_ == Kind::String; }
  bool IsObject() override { return kind_ == Kind::Object; }
  bool IsArray() override { return kind_ == Kind::Object && subtype_ == "array"; }
  bool IsFunction() override { return kind_ == Kind::Object && type_ == "function"; }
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
  // Runs functionDeclaration with this object as `this`: the result's
  // RemoteObject (or value with byValue), nothing on failure or exception.
  std::optional<Json::Value> CallOn(const std::string& functionDeclaration, const Json::Value& arguments,
                                    bool byValue, Json::Value* exceptionDetails = nullptr);

  Kind kind_ = Kind::Undefined;
  bool bool_ = false;
  double number_ = 0;
  std::string unserializable_;  // NaN, Infinity, -Infinity, -0
  CefString string_;
  CefRefPtr<V8ContextImpl> context_;
  std::string objectId_, type_, subtype_;
  bool userCreated_ = false;
  CefString functionName_;
  CefRefPtr<CefV8Handler> handler_;
  CefRefPtr<CefV8Exception> exception_;
  IMPLEMENT_REFCOUNTING(V8ValueImpl);
};

// An exception as CDP's exceptionDetails describe it.
CefRefPtr<CefV8Exception> MakeV8Exception(const Json::Value& exceptionDetails);

}  // namespace cefstandin

#endif

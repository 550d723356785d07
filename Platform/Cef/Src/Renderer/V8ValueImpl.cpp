#include "Renderer/V8ValueImpl.hpp"

#include <cmath>
#include <limits>

#include "Renderer/RenderProcess.hpp"

namespace cefstandin {
namespace {

class V8ExceptionImpl : public CefV8Exception {
 public:
  explicit V8ExceptionImpl(const Json::Value& details) {
    const std::string description = details["exception"]["description"].asString();
    message_ = description.empty() ? details["text"].asString() : description.substr(0, description.find('\n'));
    resource_ = details["url"].asString();
    line_ = details["lineNumber"].asInt() + 1;
    column_ = details["columnNumber"].asInt();
  }
  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return CefString(); }
  CefString GetScriptResourceName() override { return resource_; }
  int GetLineNumber() override { return line_; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return column_; }
  int GetEndColumn() override { return column_; }

 private:
  std::string message_, resource_;
  int line_ = 0, column_ = 0;
  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

double ParseUnserializable(const std::string& text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  if (text == "-0") return -0.0;
  return std::strtod(text.c_str(), nullptr);  // bigint ("123n")
}

Json::Value StringArgument(const std::string& s) {
  Json::Value a(Json::objectValue);
  a["value"] = s;
  return a;
}

Json::Value IntArgument(int i) {
  Json::Value a(Json::objectValue);
  a["value"] = i;
  return a;
}

Json::Value ValueArgument(const CefRefPtr<CefV8Value>& value) {
  auto* impl = dynamic_cast<V8ValueImpl*>(value.get());
  return impl ? impl->AsCallArgument() : Json::Value(Json::objectValue);
}

}  // namespace

CefRefPtr<CefV8Exception> MakeV8Exception(const Json::Value& exceptionDetails) {
  return new V8ExceptionImpl(exceptionDetails);
}

CefRefPtr<V8ValueImpl> V8ValueImpl::Primitive(Kind kind) {
  CefRefPtr<V8ValueImpl> v = new V8ValueImpl();
  v->kind_ = kind;
  return v;
}

CefRefPtr<V8ValueImpl> V8ValueImpl::FromBool(bool b) {
  auto v = Primitive(Kind::Bool);
  v->bool_ = b;
  return v;
}

CefRefPtr<V8ValueImpl> V8ValueImpl::FromNumber(double d, std::string unserializable) {
  auto v = Primitive(Kind::Number);
  v->number_ = d;
  v->unserializable_ = std::move(unserializable);
  return v;
}

CefRefPtr<V8ValueImpl> V8ValueImpl::FromString(const CefString& s) {
  auto v = Primitive(Kind::String);
  v->string_ = s;
  return v;
}

CefRefPtr<V8ValueImpl> V8ValueImpl::FromObject(CefRefPtr<V8ContextImpl> context, const std::string& objectId,
                                               const std::string& type, const std::string& subtype) {
  auto v = Primitive(Kind::Object);
  v->context_ = std::move(context);
  v->objectId_ = objectId;
  v->type_ = type;
  v->subtype_ = subtype;
  return v;
}

CefRefPtr<CefV8Value> V8ValueImpl::FromRemote(CefRefPtr<V8ContextImpl> context, const Json::Value& remote) {
  const std::string type = remote["type"].asString();
  if (type == "undefined" || remote.isNull()) return Primitive(Kind::Undefined).get();
  if (type == "boolean") return FromBool(remote["value"].asBool()).get();
  if (type == "string") return FromString(remote["value"].asString()).get();
  if (type == "number" || type == "bigint") {
    if (remote.isMember("unserializableValue")) {
      const std::string text = remote["unserializableValue"].asString();
      return FromNumber(ParseUnserializable(text), type == "number" ? text : "").get();
    }
    return FromNumber(remote["value"].asDouble()).get();
  }
  if (type == "object" && remote.get("subtype", "").asString() == "null") return Primitive(Kind::Null).get();
  if (!remote.isMember("objectId")) return Primitive(Kind::Undefined).get();
  return FromObject(std::move(context), remote["objectId"].asString(), type, remote.get("subtype", "").asString()).get();
}

V8ValueImpl::~V8ValueImpl() {
  auto* process = RenderProcess::Current();
  if (process && !objectId_.empty() && context_ && context_->Alive()) {
    Json::Value params(Json::objectValue);
    params["objectId"] = objectId_;
    process->SendAndForget(context_->SessionId(), "Runtime.releaseObject", params);
  }
}

Json::Value V8ValueImpl::AsCallArgument() const {
  Json::Value a(Json::objectValue);
  switch (kind_) {
    case Kind::Undefined: break;
    case Kind::Null: a["value"] = Json::Value(Json::nullValue); break;
    case Kind::Bool: a["value"] = bool_; break;
    case Kind::Number:
      if (!unserializable_.empty()) a["unserializableValue"] = unserializable_;
      else a["value"] = number_;
      break;
    case Kind::String: a["value"] = string_.ToString(); break;
    case Kind::Object: a["objectId"] = objectId_; break;
  }
  return a;
}

void V8ValueImpl::MakeUserFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  userCreated_ = true;
  functionName_ = name;
  handler_ = std::move(handler);
}

bool V8ValueImpl::IsInt() {
  return kind_ == Kind::Number && unserializable_.empty() && std::trunc(number_) == number_ &&
         number_ >= std::numeric_limits<int32>::min() && number_ <= std::numeric_limits<int32>::max();
}

bool V8ValueImpl::IsUInt() {
  return kind_ == Kind::Number && unserializable_.empty() && std::trunc(number_) == number_ && number_ >= 0 &&
         number_ <= std::numeric_limits<uint32>::max();
}

int32 V8ValueImpl::GetIntValue() {
  if (kind_ != Kind::Number || !std::isfinite(number_)) return 0;
  return static_cast<int32>(static_cast<int64>(number_));
}

uint32 V8ValueImpl::GetUIntValue() {
  if (kind_ != Kind::Number || !std::isfinite(number_)) return 0;
  return static_cast<uint32>(static_cast<int64>(number_));
}

bool V8ValueImpl::ClearException() {
  exception_ = nullptr;
  return true;
}

std::optional<Json::Value> V8ValueImpl::CallOn(const std::string& functionDeclaration, const Json::Value& arguments,
                                               bool byValue, Json::Value* exceptionDetails) {
  auto* process = RenderProcess::Current();
  if (!process || kind_ != Kind::Object || objectId_.empty() || !context_ || !context_->Alive()) return std::nullopt;
  Json::Value params(Json::objectValue);
  params["objectId"] = objectId_;
  params["functionDeclaration"] = functionDeclaration;
  params["arguments"] = arguments;
  params["returnByValue"] = byValue;
  auto result = process->Call(context_->SessionId(), "Runtime.callFunctionOn", params);
  if (!result) return std::nullopt;
  if (result->isMember("exceptionDetails")) {
    if (exceptionDetails) *exceptionDetails = (*result)["exceptionDetails"];
    return std::nullopt;
  }
  return byValue ? (*result)["result"]["value"] : (*result)["result"];
}

bool V8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  auto* other = dynamic_cast<V8ValueImpl*>(that.get());
  if (!other || other->kind_ != kind_) return false;
  switch (kind_) {
    case Kind::Undefined:
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == other->bool_;
    case Kind::Number: return number_ == other->number_;
    case Kind::String: return string_ == other->string_;
    case Kind::Object: {
      if (objectId_ == other->objectId_) return true;
      Json::Value args(Json::arrayValue);
      args.append(other->AsCallArgument());
      auto same = CallOn("function(o) { return this === o; }", args, true);
      return same && same->asBool();
    }
  }
  return false;
}

bool V8ValueImpl::HasValue(const CefString& key) {
  Json::Value args(Json::arrayValue);
  args.append(StringArgument(key.ToString()));
  auto has = CallOn("function(k) { return k in this; }", args, true);
  return has && has->asBool();
}

bool V8ValueImpl::HasValue(int index) {
  Json::Value args(Json::arrayValue);
  args.append(IntArgument(index));
  auto has = CallOn("function(k) { return k in this; }", args, true);
  return has && has->asBool();
}

bool V8ValueImpl::DeleteValue(const CefString& key) {
  Json::Value args(Json::arrayValue);
  args.append(StringArgument(key.ToString()));
  auto done = CallOn("function(k) { return delete this[k]; }", args, true);
  return done && done->asBool();
}

bool V8ValueImpl::DeleteValue(int index) {
  Json::Value args(Json::arrayValue);
  args.append(IntArgument(index));
  auto done = CallOn("function(k) { return delete this[k]; }", args, true);
  return done && done->asBool();
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
  Json::Value args(Json::arrayValue);
  args.append(StringArgument(key.ToString()));
  auto remote = CallOn("function(k) { return this[k]; }", args, false);
  return remote ? FromRemote(context_, *remote) : nullptr;
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(int index) {
  Json::Value args(Json::arrayValue);
  args.append(IntArgument(index));
  auto remote = CallOn("function(k) { return this[k]; }", args, false);
  return remote ? FromRemote(context_, *remote) : nullptr;
}

bool V8ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) {
  if (!value) return false;
  Json::Value args(Json::arrayValue);
  args.append(StringArgument(key.ToString()));
  args.append(ValueArgument(value));
  std::optional<Json::Value> done;
  if (attribute == V8_PROPERTY_ATTRIBUTE_NONE) {
    done = CallOn("function(k, v) { this[k] = v; return true; }", args, true);
  } else {
    args.append(IntArgument(attribute));
    done = CallOn(
        "function(k, v, a) { Object.defineProperty(this, k, {value: v, writable: !(a & 1), enumerable: !(a & 2),"
        " configurable: !(a & 4)}); return true; }",
        args, true);
  }
  return done && done->asBool();
}

bool V8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (!value) return false;
  Json::Value args(Json::arrayValue);
  args.append(IntArgument(index));
  args.append(ValueArgument(value));
  auto done = CallOn("function(k, v) { this[k] = v; return true; }", args, true);
  return done && done->asBool();
}

bool V8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  auto names = CallOn("function() { return Object.keys(this); }", Json::Value(Json::arrayValue), true);
  if (!names) return false;
  keys.clear();
  for (const auto& name : *names) keys.emplace_back(name.asString());
  return true;
}

int V8ValueImpl::GetArrayLength() {
  if (!IsArray()) return 0;
  auto length = CallOn("function() { return this.length; }", Json::Value(Json::arrayValue), true);
  return length ? length->asInt() : 0;
}

CefString V8ValueImpl::GetFunctionName() {
  if (userCreated_) return functionName_;
  if (!IsFunction()) return CefString();
  auto name = CallOn("function() { return this.name; }", Json::Value(Json::arrayValue), true);
  return name ? CefString(name->asString()) : CefString();
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) {
  if (!IsFunction()) return nullptr;
  Json::Value args(Json::arrayValue);
  args.append(object ? ValueArgument(object) : Json::Value(Json::objectValue));
  for (const auto& a : arguments) args.append(ValueArgument(a));
  Json::Value details;
  exception_ = nullptr;
  auto remote = CallOn("function(t) { return this.apply(t, Array.prototype.slice.call(arguments, 1)); }", args,
                       false, &details);
  if (!remote) {
    if (!details.isNull()) exception_ = MakeV8Exception(details);
    return nullptr;
  }
  return FromRemote(context_, *remote);
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunctionWithContext(CefRefPtr<CefV8Context>, CefRefPtr<CefV8Value> object,
                                                              const CefV8ValueList& arguments) {
  return ExecuteFunction(object, arguments);
}

}  // namespace cefstandin

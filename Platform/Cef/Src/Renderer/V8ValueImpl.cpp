/*
 * Implements a CEF V8 value for the render process: primitives are held in the object itself,
 * while objects are integer handles into their context's bridge table, reached only through Op,
 * which forwards a one-letter operation and JSON arguments to V8ContextImpl::Op. Values move to
 * and from the bridge as JSON descriptors. Plain JSON null, bool, string and number stand for
 * themselves. Tagged arrays carry undefined (["u"]), special numbers (["n", text]), bigints (["b",
 * digits]) and objects (["o", handle, kind]). FromDescriptor reads these and Descriptor writes
 * them. ExecuteFunction builds a PageJob from the function's, receiver's and arguments'
 * descriptors, runs it, and turns the result or error text into a value or a stored exception.
 */
#include "Renderer/V8ValueImpl.hpp"

#include <cmath>
#include <limits>

#include "Renderer/BridgeScripts.hpp"
#include "Renderer/PageJob.hpp"

namespace cefstandin {
namespace {

// Carries only the thrown text; every position and source getter answers 0 or an empty string.
class V8ExceptionImpl : public CefV8Exception {
 public:
  explicit V8ExceptionImpl(std::string message) : message_(std::move(message)) {}
  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return CefString(); }
  CefString GetScriptResourceName() override { return CefString(); }
  int GetLineNumber() override { return 0; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return 0; }
  int GetEndColumn() override { return 0; }

 private:
  std::string message_;
  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

// The four special spellings map to their doubles; anything else goes through strtod, so "123"
// gives 123.0 and text strtod cannot read gives 0.
double ParseUnserializable(const std::string& text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  if (text == "-0") return -0.0;
  return std::strtod(text.c_str(), nullptr);  // a bigint's digits
}

// A two-element tagged descriptor, e.g. Tagged("n", "NaN") gives ["n","NaN"].
Json::Value Tagged(const char* tag, const std::string& text) {
  Json::Value d(Json::arrayValue);
  d.append(tag);
  d.append(text);
  return d;
}

}  // namespace

CefRefPtr<CefV8Exception> MakeV8Exception(const std::string& message) { return new V8ExceptionImpl(message); }

// Every other field keeps its default, so the other factories start from this and set only what
// their kind needs.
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

// A non-empty unserializable text is sent back unchanged by Descriptor, so a value read as
// ["n","-0"] round-trips as that text.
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

CefRefPtr<V8ValueImpl> V8ValueImpl::FromDescriptor(CefRefPtr<V8ContextImpl> context, const Json::Value& d) {
  if (d.isNull()) return Primitive(Kind::Null);
  if (d.isBool()) return FromBool(d.asBool());
  if (d.isString()) return FromString(d.asString());
  if (d.isNumeric()) return FromNumber(d.asDouble());
  // The tag is empty for anything that is not an array starting with a string, so a JSON object or
  // an unknown tag falls through to undefined, as does ["u"].
  const std::string tag = d.isArray() && d.size() >= 1 && d[0].isString() ? d[0].asString() : "";
  // "n" keeps its text but "b" drops it, so ["b","10"] becomes the double 10, and Descriptor later
  // sends it as the plain int 10.
  if (tag == "n" && d.size() == 2 && d[1].isString()) return FromNumber(ParseUnserializable(d[1].asString()), d[1].asString());
  if (tag == "b" && d.size() == 2 && d[1].isString()) return FromNumber(ParseUnserializable(d[1].asString()));
  // The handle becomes owned unless it is the global one, which the destructor must never release.
  if (tag == "o" && d.size() == 3 && d[1].isInt() && d[2].isString()) {
    auto v = Inert(std::move(context), d[2].asString());
    v->handle_ = d[1].asInt();
    v->ownsHandle_ = v->handle_ != kGlobalHandle;
    return v;
  }
  return Primitive(Kind::Undefined);
}

// ownsHandle_ stays false, so dropping this value leaves the context's permanent handle in place.
CefRefPtr<V8ValueImpl> V8ValueImpl::Global(CefRefPtr<V8ContextImpl> context) {
  auto v = Inert(std::move(context), "object");
  v->handle_ = kGlobalHandle;
  return v;
}

// handle_ stays 0 here, so IsValid is false and every Op returns nothing until a caller sets a
// handle, as FromDescriptor and Global do.
CefRefPtr<V8ValueImpl> V8ValueImpl::Inert(CefRefPtr<V8ContextImpl> context, const std::string& objectKind) {
  auto v = Primitive(Kind::Object);
  v->context_ = std::move(context);
  v->objectKind_ = objectKind;
  return v;
}

// Only owned handles are released; the held context reference keeps context_ usable at this point.
V8ValueImpl::~V8ValueImpl() {
  if (ownsHandle_ && context_) context_->Release(handle_);
}

std::optional<Json::Value> V8ValueImpl::Descriptor(const V8ContextImpl* context) const {
  switch (kind_) {
    // JSON has no undefined and null is already taken, so undefined travels as the one-element
    // array ["u"].
    case Kind::Undefined: {
      Json::Value d(Json::arrayValue);
      d.append("u");
      return d;
    }
    case Kind::Null: return Json::Value(Json::nullValue);
    case Kind::Bool: return Json::Value(bool_);
    case Kind::Number:
      // Stored text wins over the computed checks, so a value keeps the spelling it arrived with.
      if (!unserializable_.empty()) return Tagged("n", unserializable_);
      if (std::isnan(number_)) return Tagged("n", "NaN");
      if (std::isinf(number_)) return Tagged("n", number_ > 0 ? "Infinity" : "-Infinity");
      if (number_ == 0 && std::signbit(number_)) return Tagged("n", "-0");
      // Integral values inside the int range go out as JSON ints: 3.0 gives 3, while 2147483648.0
      // and -2147483648.0 stay doubles because the bound is strict.
      if (std::trunc(number_) == number_ && std::abs(number_) < 2147483648.0) return Json::Value(static_cast<int>(number_));
      return Json::Value(number_);
    case Kind::String: return Json::Value(string_.ToString());
    case Kind::Object:
      // A handle only has meaning in its own context, so an object of another context, or an inert
      // one, has no descriptor; callers treat that as failure.
      if (context_.get() != context || handle_ == 0) return std::nullopt;
      {
        Json::Value d(Json::arrayValue);
        d.append("o");
        d.append(handle_);
        d.append(objectKind_);
        return d;
      }
  }
  return std::nullopt;
}

// Sets only the name, the handler and the user-created flag; kind_ is unchanged, and
// GetFunctionName answers from functionName_ without the bridge.
void V8ValueImpl::MakeUserFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  userCreated_ = true;
  functionName_ = name;
  handler_ = std::move(handler);
}

// A number that came with unserializable text is never an int, even ["n","-0"], though
// FromNumber(-0.0) without text is.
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

// Goes through int64, so -1.0 becomes 4294967295 rather than 0.
uint32 V8ValueImpl::GetUIntValue() {
  if (kind_ != Kind::Number || !std::isfinite(number_)) return 0;
  return static_cast<uint32>(static_cast<int64>(number_));
}

// Only drops the stored exception, and reports true whether or not one was held.
bool V8ValueImpl::ClearException() {
  exception_ = nullptr;
  return true;
}

// Fails without calling the bridge for primitives, inert objects, or a context that is missing or
// no longer Alive. The handle is always the first bridge argument, and unused arguments stay JSON
// null.
std::optional<Json::Value> V8ValueImpl::Op(const char* op, Json::Value a, Json::Value b, Json::Value c) {
  if (kind_ != Kind::Object || handle_ == 0 || !context_ || !context_->Alive()) return std::nullopt;
  return context_->Op(op, Json::Value(handle_), std::move(a), std::move(b), std::move(c));
}

// Describes the value relative to this value's context, so an object of another context, or a
// CefV8Value of another implementation, yields nothing.
std::optional<Json::Value> V8ValueImpl::ValueDescriptor(const CefRefPtr<CefV8Value>& value) const {
  auto* impl = dynamic_cast<V8ValueImpl*>(value.get());
  return impl ? impl->Descriptor(context_.get()) : std::nullopt;
}

// Numbers compare with ==, so NaN is never the same as NaN and 0 matches -0.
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
      if (context_ != other->context_) return false;
      // Equal handles mean the same object, except when both are 0 (inert).
      if (handle_ == other->handle_) return handle_ != 0;
      // Different handles may still name one object, so the bridge is asked with "q".
      auto d = other->Descriptor(context_.get());
      auto same = d ? Op("q", *d) : std::nullopt;
      return same && same->asBool();
    }
  }
  return false;
}

// Each property call maps to one bridge op ("h", "d", "g", "s") with a string key or an index, and
// reports false or null when Op fails.
bool V8ValueImpl::HasValue(const CefString& key) {
  auto has = Op("h", key.ToString());
  return has && has->asBool();
}

bool V8ValueImpl::HasValue(int index) {
  auto has = Op("h", index);
  return has && has->asBool();
}

bool V8ValueImpl::DeleteValue(const CefString& key) {
  auto done = Op("d", key.ToString());
  return done && done->asBool();
}

bool V8ValueImpl::DeleteValue(int index) {
  auto done = Op("d", index);
  return done && done->asBool();
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
  auto d = Op("g", key.ToString());
  // Any object in the result gets its own handle, owned and later released by the new value.
  return d ? FromDescriptor(context_, *d).get() : nullptr;
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(int index) {
  auto d = Op("g", index);
  return d ? FromDescriptor(context_, *d).get() : nullptr;
}

bool V8ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) {
  auto d = ValueDescriptor(value);
  // The attribute goes to the bridge as its integer value; a value that cannot be described here
  // makes this false without a bridge call.
  auto done = d ? Op("s", key.ToString(), *d, static_cast<int>(attribute)) : std::nullopt;
  return done && done->asBool();
}

bool V8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  auto d = ValueDescriptor(value);
  // Index sets always pass attribute 0.
  auto done = d ? Op("s", index, *d, 0) : std::nullopt;
  return done && done->asBool();
}

bool V8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  auto names = Op("k");
  // keys is left untouched on failure and cleared only once a list arrives.
  if (!names || !names->isArray()) return false;
  keys.clear();
  // Non-string entries in the bridge's list are skipped.
  for (const auto& name : *names)
    if (name.isString()) keys.emplace_back(name.asString());
  return true;
}

int V8ValueImpl::GetArrayLength() {
  if (!IsArray()) return 0;
  auto length = Op("l");
  // 0 for non-arrays, failed calls or a non-numeric reply.
  return length && length->isNumeric() ? length->asInt() : 0;
}

CefString V8ValueImpl::GetFunctionName() {
  if (userCreated_) return functionName_;
  if (!IsFunction()) return CefString();
  auto name = Op("n");
  return name && name->isString() ? CefString(name->asString()) : CefString();
}

// Without a receiver the function runs with the global object as `this`, as in CEF.
CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) {
  // Cleared first, so any exception held afterwards comes from this call alone.
  exception_ = nullptr;
  auto self = Descriptor(context_.get());
  if (!IsFunction() || !IsValid() || !self) return nullptr;
  // The second argument is true only for functions whose objectKind_ is "settler".
  PageJob job = PageJob::Call(*self, objectKind_ == "settler");
  if (object) {
    auto receiver = ValueDescriptor(object);
    // A receiver or argument from another context aborts the call before anything runs, and no
    // exception is recorded.
    if (!receiver) return nullptr;
    job.SetReceiver(*receiver);
  }
  for (const auto& argument : arguments) {
    auto d = ValueDescriptor(argument);
    if (!d) return nullptr;
    job.AddArgument(*d);
  }
  std::string error;
  auto result = job.Run(context_, &error);
  if (!result) {
    // A failure with empty error text returns null without setting an exception.
    if (!error.empty()) exception_ = MakeV8Exception(error);
    return nullptr;
  }
  return FromDescriptor(context_, *result).get();
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunctionWithContext(CefRefPtr<CefV8Context>, CefRefPtr<CefV8Value> object,
                                                              const CefV8ValueList& arguments) {
  // The context argument is ignored; the call always runs in this value's own context.
  return ExecuteFunction(object, arguments);
}

}  // namespace cefstandin

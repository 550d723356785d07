/*
 * Turns CEF process messages into JSON and back for sending between processes. A message becomes
 * {"n": name, "a": [pairs]}, and each argument is a [tag, value] pair. Decoding checks every pair
 * and rejects the whole message if any pair cannot be read. The list it builds is then sealed
 * read-only.
 */
#include "ProcessMessageImpl.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace cefstandin {
namespace {

// Each item becomes a tag plus its value: true gives ["b",true], 7 gives ["i",7] and null gives
// just ["n"].
Json::Value EncodeItem(const ListValueImpl::Item& item) {
  Json::Value pair(Json::arrayValue);
  struct Visitor {
    Json::Value& pair;
    void operator()(std::monostate) const { pair.append("n"); }
    void operator()(bool b) const { pair.append("b"); pair.append(b); }
    void operator()(int i) const { pair.append("i"); pair.append(i); }
    void operator()(double d) const {
      pair.append("d");
      // Non-finite doubles go as text: NaN becomes ["d","NaN"] and negative infinity
      // ["d","-Infinity"], while 2.5 stays ["d",2.5].
      pair.append(std::isfinite(d) ? Json::Value(d) : Json::Value(std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity"));
    }
    void operator()(const CefString& s) const { pair.append("s"); pair.append(s.ToString()); }
  };
  std::visit(Visitor{pair}, item);
  return pair;
}

// JSON has no NaN or infinities: they travel as text.
std::optional<ListValueImpl::Item> NonFinite(const std::string& text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

// One [tag, value] pair of the wire form; nothing for a pair of another shape.
std::optional<ListValueImpl::Item> DecodeItem(const Json::Value& pair) {
  if (!pair.isArray() || pair.empty() || pair.size() > 2 || !pair[0].isString()) return std::nullopt;
  const std::string tag = pair[0].asString();
  // A one-element pair is valid only as null, so ["b"] or ["x"] give nothing.
  if (pair.size() == 1) return tag == "n" ? std::optional<ListValueImpl::Item>(std::monostate{}) : std::nullopt;
  const Json::Value& value = pair[1];
  if (tag == "b" && value.isBool()) return value.asBool();
  // Only values JsonCpp reports as fitting an int are accepted, so an integer beyond 32 bits
  // rejects the message.
  if (tag == "i" && value.isInt()) return value.asInt();
  // Any JSON number is read as a double, including one written without a fraction.
  if (tag == "d" && value.isNumeric()) return value.asDouble();
  // Text other than the three non-finite names gives nothing.
  if (tag == "d" && value.isString()) return NonFinite(value.asString());
  if (tag == "s" && value.isString()) return CefString(value.asString());
  return std::nullopt;
}

}  // namespace

// The copy gets a new writable list with the same items, even when this message's list is
// read-only.
CefRefPtr<CefProcessMessage> ProcessMessageImpl::Copy() {
  return new ProcessMessageImpl(name_, new ListValueImpl(arguments_->Items()));
}

Json::Value EncodeProcessMessage(CefProcessMessage& message) {
  Json::Value wire(Json::objectValue);
  wire["n"] = message.GetName().ToString();
  Json::Value& args = wire["a"] = Json::Value(Json::arrayValue);
  auto list = message.GetArgumentList();
  // Only lists of this class are encoded; any other list implementation leaves "a" empty.
  if (auto* impl = dynamic_cast<ListValueImpl*>(list.get())) {
    for (const auto& item : impl->Items()) args.append(EncodeItem(item));
  }
  return wire;
}

CefRefPtr<CefProcessMessage> DecodeProcessMessage(const Json::Value& wire) {
  if (!wire.isObject() || !wire["n"].isString() || !wire["a"].isArray()) return nullptr;
  std::vector<ListValueImpl::Item> items;
  items.reserve(wire["a"].size());
  for (const auto& pair : wire["a"]) {
    auto item = DecodeItem(pair);
    // One unreadable pair makes the whole message decode to null.
    if (!item) return nullptr;
    items.push_back(std::move(*item));
  }
  CefRefPtr<ListValueImpl> list = new ListValueImpl(std::move(items));
  list->SetReadOnly();  // a received message is read-only, as in CEF
  return new ProcessMessageImpl(CefString(wire["n"].asString()), list);
}

}  // namespace cefstandin

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new cefstandin::ProcessMessageImpl(name, new cefstandin::ListValueImpl());
}

#include "ProcessMessageImpl.hpp"

namespace cefstandin {
namespace {

Json::Value EncodeItem(const ListValueImpl::Item& item) {
  Json::Value pair(Json::arrayValue);
  struct Visitor {
    Json::Value& pair;
    void operator()(std::monostate) const { pair.append("n"); }
    void operator()(bool b) const { pair.append("b"); pair.append(b); }
    void operator()(int i) const { pair.append("i"); pair.append(i); }
    void operator()(double d) const { pair.append("d"); pair.append(d); }
    void operator()(const CefString& s) const { pair.append("s"); pair.append(s.ToString()); }
  };
  std::visit(Visitor{pair}, item);
  return pair;
}

ListValueImpl::Item DecodeItem(const Json::Value& pair) {
  const std::string tag = pair[0].asString();
  if (tag == "b") return pair[1].asBool();
  if (tag == "i") return pair[1].asInt();
  if (tag == "d") return pair[1].asDouble();
  if (tag == "s") return CefString(pair[1].asString());
  return std::monostate{};
}

}  // namespace

CefRefPtr<CefProcessMessage> ProcessMessageImpl::Copy() {
  return new ProcessMessageImpl(name_, new ListValueImpl(arguments_->Items()));
}

Json::Value EncodeProcessMessage(CefProcessMessage& message) {
  Json::Value wire(Json::objectValue);
  wire["n"] = message.GetName().ToString();
  Json::Value& args = wire["a"] = Json::Value(Json::arrayValue);
  auto list = message.GetArgumentList();
  if (auto* impl = dynamic_cast<ListValueImpl*>(list.get())) {
    for (const auto& item : impl->Items()) args.append(EncodeItem(item));
  }
  return wire;
}

CefRefPtr<CefProcessMessage> DecodeProcessMessage(const Json::Value& wire) {
  std::vector<ListValueImpl::Item> items;
  for (const auto& pair : wire["a"]) items.push_back(DecodeItem(pair));
  CefRefPtr<ListValueImpl> list = new ListValueImpl(std::move(items));
  return new ProcessMessageImpl(CefString(wire["n"].asString()), list);
}

}  // namespace cefstandin

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new cefstandin::ProcessMessageImpl(name, new cefstandin::ListValueImpl());
}

/*
 * JsonCpp accessors that never throw: each checks the value's kind first, and a missing value or
 * one of another kind yields the shared static null, empty text, no integer or false.
 */
#include "JsonRead.hpp"

namespace cefstandin {

const Json::Value& Member(const Json::Value& object, const char* key) {
  static const Json::Value kNull;
  if (!object.isObject()) return kNull;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  return member ? *member : kNull;
}

std::string Text(const Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

std::optional<long long> Integer(const Json::Value& value) {
  if (!value.isInt64()) return std::nullopt;
  return value.asInt64();
}

bool IsTrue(const Json::Value& value) { return value.isBool() && value.asBool(); }

}  // namespace cefstandin

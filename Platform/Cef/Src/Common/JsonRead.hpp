// Reading JSON of a shape nobody vouches for (messages from other processes)
// without JsonCpp's throwing accessors: what is missing, or of another kind,
// reads as null, empty text or nothing.
#ifndef CEF_STANDIN_JSONREAD_HPP
#define CEF_STANDIN_JSONREAD_HPP

#include <json/json.h>

#include <optional>
#include <string>

namespace cefstandin {

// The member `key` of an object; null for anything else.
const Json::Value& Member(const Json::Value& object, const char* key);
template <class... Keys>
const Json::Value& Member(const Json::Value& object, const char* key, Keys... more) {
  return Member(Member(object, key), more...);
}
// The text of a string; empty for anything else.
std::string Text(const Json::Value& value);
// An integer (also a whole number written with a fraction) that fits 64 bits.
std::optional<long long> Integer(const Json::Value& value);
// true only for the JSON value true.
bool IsTrue(const Json::Value& value);

}  // namespace cefstandin

#endif

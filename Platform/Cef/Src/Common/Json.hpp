#ifndef CEF_STANDIN_JSON_HPP
#define CEF_STANDIN_JSON_HPP

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace cefstandin {

std::optional<Json::Value> ParseJson(std::string_view text);
// Compact, one line.
std::string WriteJson(const Json::Value& value);

}  // namespace cefstandin

#endif

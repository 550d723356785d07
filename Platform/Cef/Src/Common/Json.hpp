#ifndef CEF_STANDIN_JSON_HPP
#define CEF_STANDIN_JSON_HPP

#include <json/json.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace cefstandin {

// Any thread; each call builds its reader or writer. Threads that read or
// write many messages keep a JsonReader / JsonWriter of their own instead.
std::optional<Json::Value> ParseJson(std::string_view text);
// Compact, one line.
std::string WriteJson(const Json::Value& value);

// Appends text as a JSON string (quoted, escaped; UTF-8 passes as it is).
void AppendJsonString(std::string& out, std::string_view text);

// A JSON reader built once. One thread at a time. Never throws: text it cannot
// read (also text nested too deep for it) gives nothing.
class JsonReader {
 public:
  JsonReader();
  std::optional<Json::Value> Parse(std::string_view text);

 private:
  std::unique_ptr<Json::CharReader> reader_;
};

// A compact JSON writer built once. One thread at a time.
class JsonWriter {
 public:
  JsonWriter();
  std::string Write(const Json::Value& value);

 private:
  std::unique_ptr<Json::StreamWriter> writer_;
  std::ostringstream out_;
};

}  // namespace cefstandin

#endif

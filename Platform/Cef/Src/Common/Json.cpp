#include "Json.hpp"

namespace cefstandin {

// No thread_local objects here: a thread-local destructor registered by the
// main thread would keep the module that holds this library (the add-on)
// from ever being unloaded.

JsonReader::JsonReader() {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  reader_.reset(builder.newCharReader());
}

std::optional<Json::Value> JsonReader::Parse(std::string_view text) {
  Json::Value value;
  std::string errors;
  try {
    if (!reader_->parse(text.data(), text.data() + text.size(), &value, &errors)) return std::nullopt;
  } catch (const std::exception&) {  // JsonCpp throws on nesting beyond its stack limit
    return std::nullopt;
  }
  return value;
}

JsonWriter::JsonWriter() {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  writer_.reset(builder.newStreamWriter());
}

std::string JsonWriter::Write(const Json::Value& value) {
  out_.str(std::string());
  out_.clear();
  writer_->write(value, &out_);
  return out_.str();
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x20) {
      out += "\\u00";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

std::optional<Json::Value> ParseJson(std::string_view text) { return JsonReader().Parse(text); }

std::string WriteJson(const Json::Value& value) { return JsonWriter().Write(value); }

}  // namespace cefstandin

#include "JsonScan.hpp"

#include <charconv>

#include "Utf.hpp"

namespace cefstandin {
namespace {

// A cursor over JSON text. Every Read* consumes one syntactic element or
// fails; it never reads past the end.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipSpace();
    return pos_ == text_.size();
  }
  // The next non-space character is c; consumed.
  bool Take(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char Peek() {
    SkipSpace();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  bool ReadValue(int depth) {
    switch (Peek()) {
      case '{': return ReadObject(depth + 1);
      case '[': return ReadArray(depth + 1);
      case '"': return ReadString(nullptr);
      case 't': return ReadWord("true");
      case 'f': return ReadWord("false");
      case 'n': return ReadWord("null");
      default: return ReadNumber(nullptr);
    }
  }

  // A string; its text (UTF-8) into out when out is not null.
  bool ReadString(std::string* out) {
    if (!Take('"')) return false;
    while (pos_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        if (out) out->push_back(static_cast<char>(c));
        continue;
      }
      if (!ReadEscape(out)) return false;
    }
    return false;
  }

  // A number. With integer: it must be an integer that fits, and its value goes there.
  bool ReadNumber(long long* integer) {
    SkipSpace();
    const size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return false;
    if (text_[pos_] == '0') ++pos_;
    else SkipDigits();
    bool integral = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      integral = false;
      ++pos_;
      if (!SkipDigits()) return false;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!SkipDigits()) return false;
    }
    if (!integer) return true;
    if (!integral) return false;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, *integer);
    return error == std::errc() && end == text_.data() + pos_;
  }

  bool ReadObject(int depth) {
    if (depth > kMaxJsonDepth || !Take('{')) return false;
    if (Take('}')) return true;
    do {
      if (!ReadString(nullptr) || !Take(':') || !ReadValue(depth)) return false;
    } while (Take(','));
    return Take('}');
  }

  bool ReadArray(int depth) {
    if (depth > kMaxJsonDepth || !Take('[')) return false;
    if (Take(']')) return true;
    do {
      if (!ReadValue(depth)) return false;
    } while (Take(','));
    return Take(']');
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void SkipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }
  bool SkipDigits() {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    return pos_ > start;
  }
  bool ReadWord(std::string_view word) {
    SkipSpace();
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool ReadHex4(unsigned* value) {
    if (text_.size() - pos_ < 4) return false;
    *value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(text_[pos_++]);
      if (digit < 0) return false;
      *value = *value << 4 | static_cast<unsigned>(digit);
    }
    return true;
  }

  // After a backslash. A high surrogate must be followed by a second \u
  // escape (as JsonCpp's reader has it); a lone low surrogate passes.
  bool ReadEscape(std::string* out) {
    if (pos_ >= text_.size()) return false;
    const char e = text_[pos_++];
    static constexpr std::string_view kSimple = "\"\\/bfnrt", kMeaning = "\"\\/\b\f\n\r\t";
    if (const size_t k = kSimple.find(e); k != std::string_view::npos) {
      if (out) out->push_back(kMeaning[k]);
      return true;
    }
    unsigned cp;
    if (e != 'u' || !ReadHex4(&cp)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      unsigned low;
      if (text_.substr(pos_, 2) != "\\u") return false;
      pos_ += 2;
      if (!ReadHex4(&low)) return false;
      cp = 0x10000 + ((cp & 0x3FF) << 10) + (low & 0x3FF);
    }
    if (out) AppendUtf8(*out, cp);  // a lone low surrogate as its three bytes, as JsonCpp has it
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// One top-level member of a message into the envelope (a later one of the
// same name wins, as in JsonCpp's document).
bool ReadMember(JsonCursor& cursor, const std::string& key, CdpEnvelope& envelope) {
  if (key == "id") {
    long long id;
    if (!cursor.ReadNumber(&id)) return false;
    envelope.id = id;
    return true;
  }
  if (key == "method" || key == "sessionId") {
    std::string& out = key == "method" ? envelope.method : envelope.sessionId;
    out.clear();
    return cursor.ReadString(&out);
  }
  if (key == "params" || key == "result" || key == "error") return cursor.Peek() == '{' && cursor.ReadValue(1);
  return cursor.ReadValue(1);
}

}  // namespace

std::optional<CdpEnvelope> ScanCdpMessage(std::string_view text) {
  JsonCursor cursor(text);
  CdpEnvelope envelope;
  if (!cursor.Take('{')) return std::nullopt;
  if (!cursor.Take('}')) {
    std::string key;
    do {
      key.clear();
      if (!cursor.ReadString(&key) || !cursor.Take(':') || !ReadMember(cursor, key, envelope)) return std::nullopt;
    } while (cursor.Take(','));
    if (!cursor.Take('}')) return std::nullopt;
  }
  if (!cursor.AtEnd()) return std::nullopt;
  return envelope;
}

bool IsJsonText(std::string_view text) {
  JsonCursor cursor(text);
  return cursor.ReadValue(0) && cursor.AtEnd();
}

}  // namespace cefstandin

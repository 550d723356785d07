/*
 * Converts between UTF-8 and UTF-16 held in char16_t or wchar_t strings, one code point at a time:
 * a decoder reads a code point and advances an index, and an encoder appends its units or bytes.
 * Every malformed sequence, unpaired surrogate or value beyond U+10FFFF that is decoded becomes
 * U+FFFD, so the converters here hand the encoders only values up to U+10FFFF.
 */
#include "Utf.hpp"

namespace cefstandin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

template <class Unit>
void AppendUtf16(std::basic_string<Unit>& out, char32_t cp) {
  // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D, and its low ten
  // bits 0x200 give 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<Unit>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<Unit>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<Unit>(cp));
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  // The length follows the code point's range: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000,
  // else 4. The lead byte's high bits tell the length.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// Decodes one code point at utf8[i], advancing i; invalid sequences give U+FFFD.
char32_t DecodeUtf8(std::string_view utf8, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(utf8[i++]);
  if (lead < 0x80) return lead;
  // Lead bytes 0x80-0xBF are continuation bytes, and 0xF5 or higher could only start values above
  // U+10FFFF; both give U+FFFD after consuming one byte.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return kReplacement;
  // Example: C3 A9 has lead 0xC3 and one extra byte, so cp starts as 0x03, then (0x03 << 6) | 0x29
  // = 0xE9.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A bad continuation byte is left unread, so the next call starts over at it.
    if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, such as C0 80 for U+0000, and encoded surrogates.
  if (cp < kMin[extra] || cp > 0x10FFFF || IsSurrogate(cp)) return kReplacement;
  return cp;
}

// Decodes one code point at units[i], advancing i: a surrogate pair, a single
// unit, or a unit above U+FFFF taken as a code point; unpaired surrogates and
// values beyond Unicode give U+FFFD.
template <class Unit>
char32_t DecodeUtf16(std::basic_string_view<Unit> units, size_t& i) {
  const char32_t cp = static_cast<char32_t>(units[i++]);
  if (cp >= 0xD800 && cp <= 0xDBFF && i < units.size()) {
    const char32_t low = static_cast<char32_t>(units[i]);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++i;
      return 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  // A high surrogate at the end, or before a unit that is not a low surrogate, leaves that unit
  // for the next call.
  return IsSurrogate(cp) || cp > 0x10FFFF ? kReplacement : cp;
}

template <class Unit>
std::basic_string<Unit> FromUtf8(std::string_view utf8) {
  std::basic_string<Unit> out;
  // No code point needs more UTF-16 units than UTF-8 bytes, so this reserve covers the whole
  // output.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

template <class Unit>
std::string ToUtf8(std::basic_string_view<Unit> units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size();) AppendUtf8(out, DecodeUtf16(units, i));
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) { return FromUtf8<char16_t>(utf8); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return ToUtf8(utf16); }
std::wstring Utf8ToString16(std::string_view utf8) { return FromUtf8<wchar_t>(utf8); }
std::string String16ToUtf8(std::wstring_view utf16) { return ToUtf8(utf16); }

// With a 16-bit wchar_t every unit is copied unchanged; with 32 bits, surrogate values pass
// through as single units.
std::wstring WideToString16(std::wstring_view wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (wchar_t unit : wide) {
    const char32_t cp = static_cast<char32_t>(unit);
    AppendUtf16(out, cp > 0x10FFFF ? kReplacement : cp);
  }
  return out;
}

}  // namespace cefstandin

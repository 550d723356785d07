// UTF-8 / UTF-16 conversions used at the CEF string boundary. UTF-16 text is
// held in std::u16string, or as CEF's base::string16 in std::wstring (one code
// unit per wchar_t, as on Windows).
#ifndef CEF_STANDIN_UTF_HPP
#define CEF_STANDIN_UTF_HPP

#include <string>
#include <string_view>

namespace cefstandin {

// Invalid input becomes U+FFFD. A wide unit above U+FFFF (a code point in a
// 32-bit wchar_t, as L"..." literals hold them here) is taken as that code point.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::wstring Utf8ToString16(std::string_view utf8);
std::string String16ToUtf8(std::wstring_view utf16);
// Appends one code point's UTF-8 bytes (also a lone surrogate's, as CESU-style three bytes).
void AppendUtf8(std::string& out, char32_t cp);
// Wide text as UTF-16 code units: units up to U+FFFF as they are, code points
// above it as surrogate pairs.
std::wstring WideToString16(std::wstring_view wide);

}  // namespace cefstandin

#endif

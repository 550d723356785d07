// UTF-8 / UTF-16 conversions used at the CEF string boundary.
#ifndef CEF_STANDIN_UTF_HPP
#define CEF_STANDIN_UTF_HPP

#include <string>
#include <string_view>

namespace cefstandin {

// Invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);

}  // namespace cefstandin

#endif

// cef_string_t functions and CefString.
#include <cstring>
#include <string_view>

#include "Utf.hpp"
#include "include/internal/cef_string.h"

namespace {
// The release used for copied buffers, which come from new[] in cef_string_utf16_set.
void FreeOwnedBuffer(char16* buffer) { delete[] buffer; }

// A null string and null data both read as empty, so a comparison treats them like "".
std::wstring_view View(const cef_string_utf16_t* s) {
  return s && s->str ? std::wstring_view(s->str, s->length) : std::wstring_view();
}
}  // namespace

// The new value is built before output is cleared, so when copying, src may point into output's
// own buffer. Copying a null or zero-length src gives an empty string. Without copy, the caller's
// buffer is referenced with no dtor, so it must outlive the string. Returns 0 only for a null
// output.
extern "C" int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_utf16_t* output, int copy) {
  if (!output) return 0;
  cef_string_utf16_t fresh{nullptr, 0, nullptr};
  if (copy && src && src_len > 0) {
    fresh.str = new char16[src_len + 1];
    std::memcpy(fresh.str, src, src_len * sizeof(char16));
    fresh.str[src_len] = 0;
    fresh.length = src_len;
    fresh.dtor = FreeOwnedBuffer;
  } else if (!copy) {
    fresh.str = const_cast<char16*>(src);
    fresh.length = src ? src_len : 0;
  }
  cef_string_utf16_clear(output);
  *output = fresh;
  return 1;
}

extern "C" void cef_string_utf16_clear(cef_string_utf16_t* str) {
  if (!str) return;
  if (str->dtor && str->str) str->dtor(str->str);
  *str = cef_string_utf16_t{nullptr, 0, nullptr};
}

extern "C" int cef_string_utf16_cmp(const cef_string_utf16_t* a, const cef_string_utf16_t* b) {
  return View(a).compare(View(b));
}

// In every constructor str_ points at own_, so the destructor's clear of own_ releases whatever
// the string holds.
CefString::CefString(const CefString& other) : str_(&own_) { FromString(other.c_str(), other.length(), true); }
CefString::CefString(CefString&& other) noexcept : str_(&own_) {
  // An owning source hands over its buffer and is left empty. Otherwise the data is copied.
  if (other.IsOwner()) {
    own_ = other.own_;
    other.own_ = cef_string_t{nullptr, 0, nullptr};
  } else {
    cef_string_set(other.c_str(), other.length(), &own_, 1);
  }
}
CefString::CefString(const std::string& utf8) : str_(&own_) { FromString(utf8); }
CefString::CefString(const char* utf8) : str_(&own_) { FromString(std::string(utf8 ? utf8 : "")); }
CefString::CefString(const std::wstring& wide) : str_(&own_) { FromWString(wide); }
CefString::CefString(const wchar_t* wide) : str_(&own_) { FromWString(std::wstring(wide ? wide : L"")); }
CefString::CefString(const char_type* utf16, size_t length, bool copy) : str_(&own_) { FromString(utf16, length, copy); }
CefString::~CefString() { cef_string_clear(&own_); }

CefString& CefString::operator=(const CefString& other) {
  if (this != &other) FromString(other.c_str(), other.length(), true);
  return *this;
}

CefString& CefString::operator=(CefString&& other) noexcept {
  // Move assignment also copies, so the source keeps its value.
  if (this != &other) FromString(other.c_str(), other.length(), true);
  return *this;
}

int CefString::compare(const CefString& other) const { return cef_string_cmp(str_, other.str_); }
void CefString::clear() { cef_string_clear(str_); }
void CefString::swap(CefString& other) {
  // Swaps through a temporary copy, which takes three copies of the data.
  CefString tmp(*this);
  *this = other;
  other = tmp;
}

bool CefString::FromString(const char_type* utf16, size_t length, bool copy) {
  return cef_string_set(utf16, length, str_, copy ? 1 : 0) != 0;
}
bool CefString::FromASCII(const char* ascii) { return FromString(std::string(ascii ? ascii : "")); }
// Converts through UTF-16 with the Utf helpers in both directions.
std::string CefString::ToString() const { return cefstandin::String16ToUtf8(View(str_)); }
bool CefString::FromString(const std::string& utf8) { return FromString16(cefstandin::Utf8ToString16(utf8)); }
// Wide strings are UTF-16, as on Windows.
std::wstring CefString::ToWString() const { return ToString16(); }
bool CefString::FromWString(const std::wstring& wide) { return FromString16(cefstandin::WideToString16(wide)); }
base::string16 CefString::ToString16() const { return base::string16(View(str_)); }
bool CefString::FromString16(const base::string16& utf16) { return FromString(utf16.data(), utf16.size(), true); }

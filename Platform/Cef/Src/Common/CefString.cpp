// cef_string_t functions and CefString.
#include <cstring>

#include "Utf.hpp"
#include "include/internal/cef_string.h"

namespace {
void FreeOwnedBuffer(char16* buffer) { delete[] buffer; }
}  // namespace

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
  const std::u16string_view va(a && a->str ? a->str : u"", a && a->str ? a->length : 0);
  const std::u16string_view vb(b && b->str ? b->str : u"", b && b->str ? b->length : 0);
  return va.compare(vb);
}

CefString::CefString(const CefString& other) : str_(&own_) { FromString(other.c_str(), other.length(), true); }
CefString::CefString(CefString&& other) noexcept : str_(&own_) {
  if (other.IsOwner()) {
    own_ = other.own_;
    other.own_ = cef_string_t{nullptr, 0, nullptr};
  } else {
    cef_string_set(other.c_str(), other.length(), &own_, 1);
  }
}
CefString::CefString(const cef_string_t* src) : str_(&own_) {
  if (src) FromString(src->str, src->length, true);
}
CefString::CefString(const char* utf8) : str_(&own_) { FromString(std::string(utf8 ? utf8 : "")); }
CefString::CefString(const std::string& utf8) : str_(&own_) { FromString(utf8); }
CefString::CefString(const char16* utf16) : str_(&own_) { FromString16(std::u16string(utf16 ? utf16 : u"")); }
CefString::CefString(const std::u16string& utf16) : str_(&own_) { FromString16(utf16); }
CefString::CefString(const wchar_t* wide) : str_(&own_) { FromWString(std::wstring(wide ? wide : L"")); }
CefString::CefString(const std::wstring& wide) : str_(&own_) { FromWString(wide); }
CefString::CefString(const char16* utf16, size_t length, bool copy) : str_(&own_) { FromString(utf16, length, copy); }
CefString::~CefString() { cef_string_clear(&own_); }

CefString& CefString::operator=(const CefString& other) {
  if (this != &other) FromString(other.c_str(), other.length(), true);
  return *this;
}

CefString& CefString::operator=(CefString&& other) noexcept {
  if (this != &other) FromString(other.c_str(), other.length(), true);
  return *this;
}

int CefString::compare(const CefString& other) const { return cef_string_cmp(str_, other.str_); }
void CefString::clear() { cef_string_clear(str_); }
void CefString::swap(CefString& other) {
  CefString tmp(*this);
  *this = other;
  other = tmp;
}

std::string CefString::ToString() const { return cefstandin::Utf16ToUtf8(ToString16()); }
std::wstring CefString::ToWString() const { return cefstandin::Utf16ToWide(ToString16()); }
std::u16string CefString::ToString16() const {
  return str_->str ? std::u16string(str_->str, str_->length) : std::u16string();
}

bool CefString::FromASCII(const char* ascii) { return FromString(std::string(ascii ? ascii : "")); }
bool CefString::FromString(const std::string& utf8) { return FromString16(cefstandin::Utf8ToUtf16(utf8)); }
bool CefString::FromWString(const std::wstring& wide) { return FromString16(cefstandin::WideToUtf16(wide)); }
bool CefString::FromString16(const std::u16string& utf16) { return FromString(utf16.data(), utf16.size(), true); }
bool CefString::FromString(const char16* utf16, size_t length, bool copy) {
  return cef_string_set(utf16, length, str_, copy ? 1 : 0) != 0;
}

// CEF strings: UTF-16, as CEF builds them on Windows (char16 and base::string16
// are wchar_t and std::wstring there; here too, each wchar_t holding one UTF-16
// code unit). What CEF 3.3578 does not declare for Windows (conversions from and
// to std::u16string or char16_t) is not declared here either.
//
// cef_string_t is the C structure that settings records embed; CefString either
// owns its own structure or writes through to one it was attached to, which is
// what makes `CefString(&settings.cache_path) = "c:\\temp\\cache";` work.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <string>

#include "include/base/cef_basictypes.h"
#include "include/base/cef_string16.h"

extern "C" {
typedef struct _cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
} cef_string_utf16_t;

typedef cef_string_utf16_t cef_string_t;
typedef cef_string_utf16_t* cef_string_userfree_t;

// Sets *output to a copy of src (copy != 0) or to src itself without ownership.
int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_utf16_t* output, int copy);
// Frees what *str owns and leaves it empty.
void cef_string_utf16_clear(cef_string_utf16_t* str);
int cef_string_utf16_cmp(const cef_string_utf16_t* a, const cef_string_utf16_t* b);
}

#define cef_string_set cef_string_utf16_set
#define cef_string_clear cef_string_utf16_clear
#define cef_string_cmp cef_string_utf16_cmp

class CefString {
 public:
  typedef char16 char_type;
  typedef cef_string_t struct_type;

  CefString() noexcept : str_(&own_) {}
  CefString(const CefString& other);
  CefString(CefString&& other) noexcept;
  CefString(const std::string& utf8);
  CefString(const char* utf8);
  // Wide text is UTF-16 (a unit above U+FFFF, as a 32-bit wchar_t literal may
  // hold, is taken as that code point).
  CefString(const std::wstring& wide);
  CefString(const wchar_t* wide);
  CefString(const char_type* utf16, size_t length, bool copy);
  // Attaches to an existing structure without taking ownership; reads and
  // writes go to it. The structure must outlive this object.
  CefString(const cef_string_t* attached) noexcept
      : str_(attached ? const_cast<cef_string_t*>(attached) : &own_) {}
  ~CefString();

  CefString& operator=(const CefString& other);
  CefString& operator=(CefString&& other) noexcept;
  CefString& operator=(const std::string& utf8) { FromString(utf8); return *this; }
  CefString& operator=(const char* utf8) { FromString(std::string(utf8 ? utf8 : "")); return *this; }
  CefString& operator=(const std::wstring& wide) { FromWString(wide); return *this; }
  CefString& operator=(const wchar_t* wide) { FromWString(std::wstring(wide ? wide : L"")); return *this; }

  const char_type* c_str() const { return str_->str; }
  size_t length() const { return str_->length; }
  size_t size() const { return str_->length; }
  bool empty() const { return str_->length == 0; }
  int compare(const CefString& other) const;
  void clear();
  void swap(CefString& other);

  bool IsOwner() const { return str_ == &own_; }
  const cef_string_t* GetStruct() const { return str_; }
  cef_string_t* GetWritableStruct() { return str_; }

  bool FromString(const char_type* utf16, size_t length, bool copy);
  bool FromASCII(const char* ascii);
  std::string ToString() const;
  bool FromString(const std::string& utf8);
  std::wstring ToWString() const;
  bool FromWString(const std::wstring& wide);
  base::string16 ToString16() const;
  bool FromString16(const base::string16& utf16);

  bool operator<(const CefString& other) const { return compare(other) < 0; }
  bool operator<=(const CefString& other) const { return compare(other) <= 0; }
  bool operator>(const CefString& other) const { return compare(other) > 0; }
  bool operator>=(const CefString& other) const { return compare(other) >= 0; }
  bool operator==(const CefString& other) const { return compare(other) == 0; }
  bool operator!=(const CefString& other) const { return compare(other) != 0; }

  operator std::string() const { return ToString(); }
  operator std::wstring() const { return ToWString(); }

 private:
  cef_string_t own_ = {nullptr, 0, nullptr};
  cef_string_t* str_;  // &own_, or an attached structure
};

typedef CefString CefStringUTF16;

#endif

// CEF strings: UTF-16 (char16_t), as CEF builds them on Windows.
//
// cef_string_t is the C structure that settings records embed; CefString either
// owns its own structure or writes through to one it was attached to, which is
// what makes `CefString(&settings.cache_path) = "c:\\temp\\cache";` work.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <ostream>
#include <string>

#include "include/base/cef_basictypes.h"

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
  // Attaches to an existing structure without taking ownership; reads and
  // writes go to it. The structure must outlive this object.
  CefString(cef_string_t* attached) noexcept : str_(attached ? attached : &own_) {}
  // Copies the structure's text.
  CefString(const cef_string_t* src);
  CefString(const char* utf8);
  CefString(const std::string& utf8);
  CefString(const char16* utf16);
  CefString(const std::u16string& utf16);
  CefString(const wchar_t* wide);
  CefString(const std::wstring& wide);
  CefString(const char16* utf16, size_t length, bool copy);
  ~CefString();

  CefString& operator=(const CefString& other);
  CefString& operator=(CefString&& other) noexcept;
  CefString& operator=(const char* utf8) { FromString(std::string(utf8 ? utf8 : "")); return *this; }
  CefString& operator=(const std::string& utf8) { FromString(utf8); return *this; }
  CefString& operator=(const char16* utf16) { FromString16(std::u16string(utf16 ? utf16 : u"")); return *this; }
  CefString& operator=(const std::u16string& utf16) { FromString16(utf16); return *this; }
  CefString& operator=(const wchar_t* wide) { FromWString(std::wstring(wide ? wide : L"")); return *this; }
  CefString& operator=(const std::wstring& wide) { FromWString(wide); return *this; }

  const char16* c_str() const { return str_->str; }
  size_t length() const { return str_->length; }
  size_t size() const { return str_->length; }
  bool empty() const { return str_->length == 0; }
  int compare(const CefString& other) const;
  void clear();
  void swap(CefString& other);

  bool IsOwner() const { return str_ == &own_; }
  const cef_string_t* GetStruct() const { return str_; }
  cef_string_t* GetWritableStruct() { return str_; }

  std::string ToString() const;
  std::wstring ToWString() const;
  std::u16string ToString16() const;
  bool FromASCII(const char* ascii);
  bool FromString(const std::string& utf8);
  bool FromWString(const std::wstring& wide);
  bool FromString16(const std::u16string& utf16);
  bool FromString(const char16* utf16, size_t length, bool copy);

  operator std::string() const { return ToString(); }
  operator std::u16string() const { return ToString16(); }

 private:
  cef_string_t own_ = {nullptr, 0, nullptr};
  cef_string_t* str_;  // &own_, or an attached structure
};

inline bool operator<(const CefString& a, const CefString& b) { return a.compare(b) < 0; }
inline bool operator==(const CefString& a, const CefString& b) { return a.compare(b) == 0; }
inline bool operator!=(const CefString& a, const CefString& b) { return a.compare(b) != 0; }
inline std::ostream& operator<<(std::ostream& out, const CefString& s) { return out << s.ToString(); }

typedef CefString CefStringUTF16;

#endif

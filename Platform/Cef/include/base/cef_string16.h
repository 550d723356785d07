// base::string16 as CEF declares it for Windows, where wchar_t is a UTF-16
// code unit: the stand-in's wide strings hold UTF-16 code units too (one per
// wchar_t), so text measures and converts as it would on Windows.
#ifndef CEF_INCLUDE_BASE_CEF_STRING16_H_
#define CEF_INCLUDE_BASE_CEF_STRING16_H_

#include <string>

namespace base {

typedef wchar_t char16;
typedef std::wstring string16;

}  // namespace base

#endif

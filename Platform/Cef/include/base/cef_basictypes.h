// Fixed-width integer names that CEF's API uses.
#ifndef CEF_INCLUDE_BASE_CEF_BASICTYPES_H_
#define CEF_INCLUDE_BASE_CEF_BASICTYPES_H_

#include <cstddef>
#include <cstdint>

typedef std::int32_t int32;
typedef std::uint32_t uint32;
typedef std::int64_t int64;
typedef std::uint64_t uint64;
// CEF's UTF-16 code unit: wchar_t, as CEF builds it on Windows.
typedef wchar_t char16;

#endif

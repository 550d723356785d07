#ifndef CEF_STANDIN_NETERROR_HPP
#define CEF_STANDIN_NETERROR_HPP

#include <string>
#include <string_view>

#include "include/internal/cef_types.h"

namespace cefstandin {

// Chromium's error name without its "net::" prefix: "ERR_NAME_NOT_RESOLVED".
std::string NetErrorName(std::string_view errorText);
// CEF's code for a Chromium error name (with or without the prefix);
// ERR_FAILED for a name that CEF's list does not hold.
cef_errorcode_t NetErrorCode(std::string_view errorText);

}  // namespace cefstandin

#endif

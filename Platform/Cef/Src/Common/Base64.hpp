#ifndef CEF_STANDIN_BASE64_HPP
#define CEF_STANDIN_BASE64_HPP

#include <string>
#include <string_view>

namespace cefstandin {

// Standard base64 with padding (CDP's form for binary data).
std::string Base64Encode(std::string_view data);

}  // namespace cefstandin

#endif

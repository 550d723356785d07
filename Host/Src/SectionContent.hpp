// Texts and byte contents in project files. Texts are UTF-8; byte contents are
// plain text, or "base64:" and the bytes in base64.
#ifndef HOSTSIM_SECTIONCONTENT_HPP
#define HOSTSIM_SECTIONCONTENT_HPP

#include <optional>
#include <string>

namespace HostSim {

// The length of the UTF-8 sequence at `position` (1 to 4), 0 when the bytes there
// are none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t position);
bool IsUtf8Text(const std::string& text);

std::optional<std::string> DecodeContent(const std::string& text);   // nullopt: bad base64
std::string EncodeContent(const std::string& bytes);

}

#endif

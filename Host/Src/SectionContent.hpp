// Byte contents in project files: plain text, or "base64:" and the bytes in base64.
#ifndef HOSTSIM_SECTIONCONTENT_HPP
#define HOSTSIM_SECTIONCONTENT_HPP

#include <optional>
#include <string>

namespace HostSim {

std::optional<std::string> DecodeContent(const std::string& text);   // nullopt: bad base64
std::string EncodeContent(const std::string& bytes);

}

#endif

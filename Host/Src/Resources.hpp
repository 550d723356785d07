// An add-on's compiled resources ("QRSC" blob): string lists, alerts, icons and
// the registration resource, read once when the add-on is attached.
#ifndef HOSTSIM_RESOURCES_HPP
#define HOSTSIM_RESOURCES_HPP

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GSRoot.hpp"

namespace HostSim {

struct AlertResource {
    Int16 code = 0;
    std::string title;
    std::string message;
    std::string secondText;
    std::string buttons[3];
};

class Resources {
public:
    // Parses a blob; false (and no resources) when it is malformed: the reason in `error`.
    bool Parse(const std::vector<unsigned char>& blob, std::string* error);
    bool IsEmpty() const { return strings.empty() && alerts.empty() && icons.empty(); }

    // Item numbers count from 1.
    std::optional<std::string> GetString(Int32 listId, Int32 item) const;
    bool HasStringList(Int32 listId) const { return strings.count(listId) != 0; }
    std::optional<AlertResource> GetAlert(Int32 alertId) const;
    bool HasIcon(Int32 iconId) const { return icons.count(iconId) != 0; }

private:
    std::map<Int32, std::vector<std::string>> strings;
    std::map<Int32, AlertResource> alerts;
    std::map<Int32, std::vector<unsigned char>> icons;
    std::map<Int32, std::pair<UInt32, UInt32>> registrations;
};

// The bytes of the ELF section `sectionName` of a file, or of a file's bytes;
// nullopt when the file is no ELF file or has no such section.
std::optional<std::vector<unsigned char>> ReadElfSection(const std::string& path, const std::string& sectionName);
std::optional<std::vector<unsigned char>> FindElfSection(const std::vector<unsigned char>& file, const std::string& sectionName);
std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path);

}

#endif

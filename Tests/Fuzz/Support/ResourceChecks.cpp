/*
 * Checks a compiled resource blob. It parses the blob with the host simulator's reader, then
 * compares each string list and alert the blob's table lists with what the add-on reads through a
 * host holding the same bytes. A refused blob must leave the resources empty and give a one-line
 * reason.
 */
#include "ResourceChecks.hpp"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "AddOnHost.hpp"
#include "DG.h"
#include "FuzzCheck.hpp"
#include "HostOperations.hpp"
#include "ResourceText.hpp"
#include "Resources.hpp"

namespace Fuzz {

namespace {

std::uint32_t U32At(const std::vector<unsigned char>& blob, std::size_t at)
{
    // Reads four bytes as a little-endian 32-bit value.
    return blob[at] | (blob[at + 1] << 8) | (blob[at + 2] << 16) | (static_cast<std::uint32_t>(blob[at + 3]) << 24);
}

// (type, id) of every entry the blob's table lists, as far as the blob holds them.
std::vector<std::pair<std::string, std::int32_t>> ListedEntries(const std::vector<unsigned char>& blob)
{
    std::vector<std::pair<std::string, std::int32_t>> entries;
    if (blob.size() < 8)
        return entries;
    // The entry count sits at offset 4, and 16-byte entries follow from offset 8, each a
    // 4-character type and then an id. Entries past the blob's end are skipped, so a 40-byte blob
    // yields two entries whatever its count says.
    const std::uint32_t count = U32At(blob, 4);
    for (std::uint32_t i = 0; i < count && 8 + 16 * std::size_t(i) + 16 <= blob.size(); ++i) {
        const std::size_t at = 8 + 16 * std::size_t(i);
        entries.emplace_back(std::string(reinterpret_cast<const char*>(&blob[at]), 4), static_cast<std::int32_t>(U32At(blob, at + 4)));
    }
    return entries;
}

bool IsShortId(std::int32_t id)
{
    // Ids outside the short range are skipped, since the reading calls take short ids.
    return id >= std::numeric_limits<short>::min() && id <= std::numeric_limits<short>::max();
}

void CheckStringList(const HostSim::Resources& resources, short listId)
{
    // Items 1 to 1000 are checked; the first missing item ends the list.
    for (Int32 item = 1; item <= 1000; ++item) {
        const auto text = resources.GetString(listId, item);
        const std::string read = ModelBridge::ReadResourceText(listId, static_cast<short>(item));
        if (!text) {
            FUZZ_CHECK(read.empty(), "an item that is missing was read as " + read);
            return;
        }
        const std::string where = "list " + std::to_string(listId) + " item " + std::to_string(item);
        // The add-on's text must be a prefix of the resource text and at most 255 bytes long.
        FUZZ_CHECK(text->compare(0, read.size(), read) == 0 && read.size() <= 255, where + ": read " + read);
        if (text->size() <= 255)
            FUZZ_CHECK(read == *text, where + ": cut although it fits");
        else
            FUZZ_CHECK(read.size() >= 252 && (static_cast<unsigned char>((*text)[read.size()]) & 0xC0) != 0x80,
                       where + ": cut at " + std::to_string(read.size()));
        GS::UniString unicode;
        FUZZ_CHECK(HostGetResourceString(&unicode, listId, static_cast<short>(item), HostResourceModule())
                       && unicode == GS::UniString::FromUtf8(*text),
                   where + ": the host text differs");
    }
}

}

void CheckCompiledResources(const std::vector<unsigned char>& blob)
{
    HostSim::Resources resources;
    std::string error;
    const bool parsed = resources.Parse(blob, &error);
    FUZZ_CHECK(parsed || (resources.IsEmpty() && !error.empty() && error.find('\n') == std::string::npos),
               "a refused blob left resources or gave no one-line reason: " + error);

    const std::string bytes(blob.begin(), blob.end());
    // The add-on is attached with this same blob as its resources.
    AddOnHost addOn(&bytes);
    for (const auto& [type, id] : ListedEntries(blob)) {
        if (!IsShortId(id))
            continue;
        if (type == "STRS") {
            CheckStringList(resources, static_cast<short>(id));
        } else if (type == "GALR") {
            const std::size_t shown = addOn.GetHost().GetAlerts().size();
            const short answer = DGResAlertParam(HostResourceModule(), static_cast<short>(id), GS::UniString("1"),
                                                 GS::UniString("2"), GS::UniString("3"), GS::UniString("4"));
            const bool held = resources.GetAlert(id).has_value();
            // The alert must be shown and answered 1 exactly when the parsed resources hold it.
            FUZZ_CHECK(addOn.GetHost().GetAlerts().size() == shown + (held ? 1 : 0) && (answer == 1) == held,
                       "alert " + std::to_string(id) + " shown without its resource, or not shown");
        }
    }
}

}

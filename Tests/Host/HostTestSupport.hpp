// Helpers of the host simulator's tests: a compiled resource blob written by
// the test, and a host with the sample project and an in-process add-on.
#ifndef HOSTSIM_TESTS_HOSTTESTSUPPORT_HPP
#define HOSTSIM_TESTS_HOSTTESTSUPPORT_HPP

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostSim/Host.hpp"

namespace HostSimTest {

// GUIDs of elements in the sample project. The tests rely on lockedColumnGuid not being editable
// and on the wall, door and slab being selectable.
constexpr const char* wallGuid = "{0A7C3D10-1B2C-4D3E-8F40-000000000001}";
constexpr const char* wall2Guid = "{0A7C3D10-1B2C-4D3E-8F40-000000000002}";
constexpr const char* doorGuid = "{0A7C3D10-1B2C-4D3E-8F40-000000000003}";
constexpr const char* windowGuid = "{0A7C3D10-1B2C-4D3E-8F40-000000000004}";
constexpr const char* objectGuid = "{0A7C3D10-1B2C-4D3E-8F40-000000000005}";
constexpr const char* slabGuid = "{0A7C3D10-1B2C-4D3E-8F40-000000000006}";
constexpr const char* lockedColumnGuid = "{0A7C3D10-1B2C-4D3E-8F40-000000000007}";

// Builds a "QRSC" blob entry by entry.
class ResourceBlob {
public:
    // Items are each NUL-terminated and joined, then prefixed with their byte count as a 4-byte
    // little-endian number. For example, {"a","bc"} gives data "a\0bc\0" with count 5.
    ResourceBlob& Strings(std::int32_t id, const std::vector<std::string>& items)
    {
        std::string data;
        for (const std::string& item : items)
            data += item + '\0';
        return Add("STRS", id, Counted(data));
    }
    // The code goes first as two little-endian bytes (-2 gives 0xFE 0xFF), then every text
    // NUL-terminated. The whole data is counted like a string list.
    ResourceBlob& Alert(std::int32_t id, std::int16_t code, const std::vector<std::string>& sixTexts)
    {
        std::string data;
        data += static_cast<char>(code & 0xFF);
        data += static_cast<char>((code >> 8) & 0xFF);
        for (const std::string& text : sixTexts)
            data += text + '\0';
        return Add("GALR", id, Counted(data));
    }
    // Stores data exactly as given, with no count prefix.
    ResourceBlob& Raw(const std::string& type, std::int32_t id, const std::string& data) { return Add(type, id, data); }

    // Layout: "QRSC", the entry count, then 16 bytes per entry (type, id, absolute data offset,
    // data size), then all data in entry order. The first data starts at 8+16n. With two entries,
    // where the first holds 9 bytes, the offsets are 40 and 49. Each type must be exactly 4 bytes,
    // or the table no longer matches the offsets.
    std::string Bytes() const
    {
        std::string blob = "QRSC" + U32(static_cast<std::uint32_t>(entries.size()));
        std::uint32_t offset = static_cast<std::uint32_t>(8 + 16 * entries.size());
        std::string data;
        for (const Entry& entry : entries) {
            blob += entry.type + U32(static_cast<std::uint32_t>(entry.id)) + U32(offset + static_cast<std::uint32_t>(data.size()))
                  + U32(static_cast<std::uint32_t>(entry.data.size()));
            data += entry.data;
        }
        return blob + data;
    }
    void WriteTo(const std::string& path) const { std::ofstream(path, std::ios::binary) << Bytes(); }

private:
    struct Entry {
        std::string type;
        std::int32_t id;
        std::string data;
    };
    // Four bytes, least significant first.
    static std::string U32(std::uint32_t v)
    {
        return std::string { static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                             static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF) };
    }
    static std::string Counted(const std::string& data) { return U32(static_cast<std::uint32_t>(data.size())) + data; }
    // Entries keep insertion order, which is the order of the table and of the data.
    ResourceBlob& Add(const std::string& type, std::int32_t id, const std::string& data)
    {
        entries.push_back(Entry { type, id, data });
        return *this;
    }
    std::vector<Entry> entries;
};

// The resources of a small add-on: name strings, an error list, one alert.
inline ResourceBlob StandardResources()
{
    ResourceBlob blob;
    blob.Strings(32000, { "Quandrel", "Quandrel Add-on GER" })
        .Strings(32100, { "Quandrel Add-On", "de-DE", "Elementparametern sind erfolgreich geändert." })
        .Strings(32500, { "Quandrel", "Quandrel^32600" })
        .Alert(32401, -2, { "Abfrage auf Modifizierung", "Parameter von %s ausgewählten %s Elemente werden modifiziert sein.",
                            "", "OK", "Abbrechen", "" });
    return blob;
}

// A host on a fresh drive with the sample project and one in-process add-on.
class HostFixture : public ::testing::Test {
protected:
    // Each test gets a new host with the sample project and writes the standard resources into the
    // host's root. It then attaches the in-process add-on and takes its table and context. A
    // failed ASSERT ends SetUp, so no test body runs with a null table.
    void SetUp() override
    {
        host = std::make_unique<HostSim::Host>();
        std::string error;
        ASSERT_TRUE(host->LoadProjectFile(HOSTSIM_SAMPLE_PROJECT, &error)) << error;
        const std::string resources = host->GetRoot() + "/test.qrsrc";
        StandardResources().WriteTo(resources);
        table = host->AttachInProcessAddOn(resources);
        ASSERT_NE(table, nullptr);
        ctx = table->context;
    }

    static API_Guid Guid(const char* text) { return APIGuidFromString(text); }

    // Runs `body` as one undoable step named "Quandrel".
    template <class Body>
    GSErrCode Step(Body body)
    {
        // The body is wrapped in a std::function so any callable fits. The step's result is that
        // of CallUndoableCommand.
        return table->CallUndoableCommand(ctx, GS::UniString("Quandrel"), std::function<GSErrCode()>(body));
    }

    // Owned by the fixture. table and ctx are taken from it in SetUp.
    std::unique_ptr<HostSim::Host> host;
    const API_HostFunctionTable* table = nullptr;
    API_HostContext* ctx = nullptr;
};

}

#endif

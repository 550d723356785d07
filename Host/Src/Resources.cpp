/*
 * Reads a compiled resource blob made of an 8-byte header ("QRSC" and a little-endian entry count)
 * and a table of 16-byte entries, each giving a four-character type, an id, an offset and a
 * length. Resources::Parse walks that table and hands each entry's bytes to a parser chosen by its
 * type. String lists and alerts begin with their own byte count, which CountedPayload checks.
 * Every read goes through ByteReader, and the getters then look ids up in the filled maps.
 */
#include "Resources.hpp"

#include <cstring>

#include "SectionContent.hpp"

namespace HostSim {

namespace {

// Reads little-endian values and texts from one byte range and never lets pos pass size, so the
// size - pos checks cannot wrap.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data(data), size(size) {}

    bool U32(UInt32* value)
    {
        // Bytes 01 02 00 00 read as 0x0201, which is 513. When fewer than 4 bytes remain, both
        // value and pos are left unchanged.
        if (size - pos < 4)
            return false;
        *value = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16) | (static_cast<UInt32>(data[pos + 3]) << 24);
        pos += 4;
        return true;
    }
    bool I16(Int16* value)
    {
        if (size - pos < 2)
            return false;
        *value = static_cast<Int16>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return true;
    }
    // A NUL-terminated UTF-8 text (the resource compiler writes nothing else).
    bool Text(std::string* text)
    {
        // At the end of the range (pos == size) memchr searches nothing and the read fails. pos
        // moves past the NUL even when the UTF-8 check then fails.
        const void* end = std::memchr(data + pos, 0, size - pos);
        if (end == nullptr)
            return false;
        const std::size_t length = static_cast<const unsigned char*>(end) - (data + pos);
        text->assign(reinterpret_cast<const char*>(data + pos), length);
        pos += length + 1;
        return IsUtf8Text(*text);
    }
    bool AtEnd() const { return pos == size; }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

// The payload after a resource's own byte count; false when the count overruns.
bool CountedPayload(const unsigned char* data, std::size_t length, const unsigned char** payload, std::size_t* payloadLength)
{
    ByteReader reader(data, length);
    UInt32 count = 0;
    // U32 fails first when length is under 4, so length - 4 cannot wrap. With length 10, a count
    // of 6 is accepted and 7 is refused; bytes after the counted payload are ignored.
    if (!reader.U32(&count) || count > length - 4)
        return false;
    *payload = data + 4;
    *payloadLength = count;
    return true;
}

bool ParseStrings(const unsigned char* data, std::size_t length, std::vector<std::string>* items)
{
    const unsigned char* payload = nullptr;
    std::size_t payloadLength = 0;
    if (!CountedPayload(data, length, &payload, &payloadLength))
        return false;
    ByteReader reader(payload, payloadLength);
    // The texts must fill the payload exactly. An empty payload gives a list that is present but
    // has no items.
    while (!reader.AtEnd()) {
        std::string item;
        if (!reader.Text(&item))
            return false;
        items->push_back(item);
    }
    return true;
}

bool ParseAlert(const unsigned char* data, std::size_t length, AlertResource* alert)
{
    const unsigned char* payload = nullptr;
    std::size_t payloadLength = 0;
    if (!CountedPayload(data, length, &payload, &payloadLength))
        return false;
    ByteReader reader(payload, payloadLength);
    // Fields are read in order and reading stops at the first failure; bytes left after the third
    // button are not checked.
    return reader.I16(&alert->code) && reader.Text(&alert->title) && reader.Text(&alert->message)
        && reader.Text(&alert->secondText) && reader.Text(&alert->buttons[0]) && reader.Text(&alert->buttons[1])
        && reader.Text(&alert->buttons[2]);
}

}

bool Resources::Parse(const std::vector<unsigned char>& blob, std::string* error)
{
    // Any failure clears all four maps, so entries parsed before the bad one do not remain.
    auto fail = [&](const std::string& why) {
        strings.clear();
        alerts.clear();
        icons.clear();
        registrations.clear();
        if (error != nullptr)
            *error = "compiled resources: " + why;
        return false;
    };
    UInt32 entryCount = 0;
    if (blob.size() < 8 || std::memcmp(blob.data(), "QRSC", 4) != 0)
        return fail("no \"QRSC\" signature");
    ByteReader counts(blob.data() + 4, blob.size() - 4);
    // The count may not exceed the number of 16-byte entries the rest of the blob can hold, so
    // every entry read below stays inside the blob. The three field reads then need no checks,
    // since exactly 12 bytes are given.
    if (!counts.U32(&entryCount) || entryCount > (blob.size() - 8) / 16)
        return fail("bad entry count");
    for (UInt32 i = 0; i < entryCount; ++i) {
        const unsigned char* entry = blob.data() + 8 + 16 * i;
        const std::string type(reinterpret_cast<const char*>(entry), 4);
        ByteReader fields(entry + 4, 12);
        UInt32 id = 0, offset = 0, length = 0;
        fields.U32(&id);
        fields.U32(&offset);
        fields.U32(&length);
        // offset is checked first so that blob.size() - offset cannot wrap; an offset equal to the
        // size with length 0 passes.
        if (offset > blob.size() || length > blob.size() - offset)
            return fail("entry " + std::to_string(i) + " lies outside the blob");
        const unsigned char* data = blob.data() + offset;
        const Int32 resId = static_cast<Int32>(id);
        bool ok = true;
        // Types other than these four are skipped. A repeated STRS id appends to the same list,
        // while a repeated id of any other type replaces what was there.
        if (type == "STRS")
            ok = ParseStrings(data, length, &strings[resId]);
        else if (type == "GALR")
            ok = ParseAlert(data, length, &alerts[resId]);
        else if (type == "GICN")
            icons[resId].assign(data, data + length);
        else if (type == "MDID") {
            ByteReader reader(data, length);
            ok = reader.U32(&registrations[resId].first) && reader.U32(&registrations[resId].second);
        }
        if (!ok)
            return fail(type + " " + std::to_string(resId) + " is malformed");
    }
    return true;
}

std::optional<std::string> Resources::GetString(Int32 listId, Int32 item) const
{
    const auto it = strings.find(listId);
    // Item 2 of a three-text list reads index 1; item 0, negative items and items past the size
    // give nullopt.
    if (it == strings.end() || item < 1 || static_cast<std::size_t>(item) > it->second.size())
        return std::nullopt;
    return it->second[static_cast<std::size_t>(item) - 1];
}

std::optional<AlertResource> Resources::GetAlert(Int32 alertId) const
{
    const auto it = alerts.find(alertId);
    if (it == alerts.end())
        return std::nullopt;
    return it->second;
}

}

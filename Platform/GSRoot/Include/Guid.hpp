// GS::Guid: a 128-bit identifier. Its 16-byte form is Windows' GUID layout:
// first group a little-endian 32-bit number, second and third little-endian
// 16-bit numbers, then the last eight bytes in text order.
#ifndef GS_GUID_HPP
#define GS_GUID_HPP

#include <array>

#include "GSTypes.hpp"
#include "UniString.hpp"

namespace GS {

class GS_EXPORT Guid {
public:
    Guid() { bytes.fill(0); }
    // Accepts "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with or without braces;
    // anything else gives the null GUID (see IsNull).
    explicit Guid(const char* text);
    static Guid FromBytes(const UInt8 (&raw)[16]);

    bool  IsNull() const;
    void  Generate();
    // Writes the upper-case text without braces ("8-4-4-4-12", 36 characters and a NUL)
    // into a buffer of at least 37 bytes (the host's callers pass 64).
    void  ConvertToString(char* buffer) const;
    UniString ToUniString() const;

    const std::array<UInt8, 16>& GetBytes() const { return bytes; }
    bool operator==(const Guid& other) const { return bytes == other.bytes; }
    bool operator!=(const Guid& other) const { return bytes != other.bytes; }
    bool operator<(const Guid& other) const { return bytes < other.bytes; }

private:
    std::array<UInt8, 16> bytes;
};

}

#endif

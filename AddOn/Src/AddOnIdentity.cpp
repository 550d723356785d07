/*
 * Derives the palette's reference number from its GUID's 16 bytes. The GUID and the number are
 * constants, initialized in declaration order within this unit.
 */
#include "AddOnIdentity.hpp"

Int32 PaletteReferenceNumber(const GS::Guid& guid)
{
    const std::array<UInt8, 16>& bytes = guid.GetBytes();
    UInt32 sum = 0;
    for (std::size_t word = 0; word < 4; ++word) {
        const std::size_t at = word * 4;
        // Bytes 01 02 00 00 give the word 0x0201. UInt32 addition wraps modulo 2^32.
        sum += static_cast<UInt32>(bytes[at]) | (static_cast<UInt32>(bytes[at + 1]) << 8)
             | (static_cast<UInt32>(bytes[at + 2]) << 16) | (static_cast<UInt32>(bytes[at + 3]) << 24);
    }
    return static_cast<Int32>(sum);
}

// Defined in this order in one unit: paletteRefId is computed from paletteGuid.
const GS::Guid paletteGuid("{16e7eb0d-4f27-487f-8ff5-6b87ee14f624}");
const Int32 paletteRefId = PaletteReferenceNumber(paletteGuid);

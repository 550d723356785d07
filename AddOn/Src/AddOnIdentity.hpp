// What the add-on shows of itself to the host: the palette's identity and the
// add-on's version text.
#ifndef QUANDREL_ADDONIDENTITY_HPP
#define QUANDREL_ADDONIDENTITY_HPP

#include "GSRoot.hpp"

// The palette window's GUID, {16e7eb0d-4f27-487f-8ff5-6b87ee14f624}. Set when the
// module is loaded, before any entry point runs; constant afterwards.
extern const GS::Guid paletteGuid;

// The palette's reference number: the wrap-around sum of the four little-endian
// 32-bit words of paletteGuid's 16-byte form. Set right after paletteGuid.
extern const Int32 paletteRefId;

// The add-on's version text, in the environment check's description and the plugin info.
constexpr const char* AddOnVersion = "1.6";

// The reference number of any GUID, computed as for paletteGuid.
Int32 PaletteReferenceNumber(const GS::Guid& guid);

#endif

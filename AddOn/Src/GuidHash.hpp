// Hash of an element GUID, for hash tables keyed by element.
#ifndef QUANDREL_GUIDHASH_HPP
#define QUANDREL_GUIDHASH_HPP

#include <cstddef>
#include <cstring>
#include <functional>

#include "APIdefs.h"

struct GuidHash {
    std::size_t operator()(const API_Guid& guid) const
    {
        UInt64 halves[2];
        std::memcpy(halves, &guid, sizeof(halves));
        return std::hash<UInt64>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
    }
};

#endif

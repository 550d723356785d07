// Lookups by key into the model's lists (elements by GUID, an element's IFC
// properties by set and name), as a real host finds them: hashed, not scanned.
//
// The lists stay plain public vectors that the project reader and the table
// calls append to and assign whole; a PositionIndex follows them lazily. It
// indexes what was appended since its last use, checks every hit against the
// list and starts over when the list shrank or a hit is stale. What it relies
// on: an item's key does not change while the item stays at its place.
// Guarded by the model lock, like the lists it follows.
#ifndef HOSTSIM_MODELINDEX_HPP
#define HOSTSIM_MODELINDEX_HPP

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "APIdefs.h"

namespace HostSim {

struct GuidHash {
    std::size_t operator()(const API_Guid& guid) const
    {
        UInt64 halves[2];
        std::memcpy(halves, &guid, sizeof(halves));
        return std::hash<UInt64>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
    }
};

// An IFC property's key: property set name and property name.
using IfcPropertyKey = std::pair<std::u16string, std::u16string>;

struct IfcPropertyKeyHash {
    std::size_t operator()(const IfcPropertyKey& key) const
    {
        const std::hash<std::u16string> hash;
        return hash(key.first) ^ (hash(key.second) * 0x9E3779B97F4A7C15ull);
    }
};

template <class Key, class Hash>
class PositionIndex {
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // Position of the first item whose key (keyOf(item)) equals `key`; None when there is none.
    template <class Item, class KeyOf>
    std::size_t Find(const std::vector<Item>& items, const Key& key, KeyOf keyOf)
    {
        if (indexed > items.size())
            Clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (; indexed < items.size(); ++indexed)
                positions.emplace(keyOf(items[indexed]), indexed);   // the first of equal keys stays
            const auto found = positions.find(key);
            if (found == positions.end())
                return None;
            if (keyOf(items[found->second]) == key)
                return found->second;
            Clear();   // the list was replaced under the index
        }
        return None;
    }

private:
    void Clear()
    {
        positions.clear();
        indexed = 0;
    }

    std::unordered_map<Key, std::size_t, Hash> positions;
    std::size_t indexed = 0;   // items[0, indexed) are in positions
};

}

#endif

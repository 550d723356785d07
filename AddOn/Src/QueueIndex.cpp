#include "QueueIndex.hpp"

std::size_t QueueIndex::GuidHash::operator()(const API_Guid& guid) const
{
    UInt64 halves[2];
    std::memcpy(halves, &guid, sizeof(halves));
    return std::hash<UInt64>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}

void QueueIndex::Appended(const API_Guid& elemGuid)
{
    positions.emplace(elemGuid, static_cast<UIndex>(guids.size()));
    guids.push_back(elemGuid);
}

void QueueIndex::DropLast()
{
    const auto found = positions.find(guids.back());
    if (found != positions.end() && found->second == guids.size() - 1)
        positions.erase(found);
    guids.pop_back();
}

void QueueIndex::Clear()
{
    positions.clear();
    guids.clear();
}

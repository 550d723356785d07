/*
 * Updates a QueueIndex's GUID list and position table together. positions keeps the first entry of
 * each GUID, since emplace leaves an existing key unchanged. DropLast erases a position only when
 * it points at the dropped last slot.
 */
#include "QueueIndex.hpp"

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

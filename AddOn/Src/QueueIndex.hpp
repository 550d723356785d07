// Where an element's entry stands in a pending-change queue: found by GUID in a
// hash table instead of a scan from the first entry, so queueing stays linear in
// the number of elements.
//
// Ownership and threads: one index per queue, a process-wide object beside it,
// guarded by queueBusy together with its queue. It follows the queue lazily:
// entries appended by FindOrAppendEntry are indexed at once, entries removed
// from the end (the idle slot takes the last one) are dropped at the next
// lookup, and when the last entry or a found entry holds another GUID than the
// index says, the index is built anew. What it relies on: an entry's GUID does
// not change in place (no code of the add-on does that).
#ifndef QUANDREL_QUEUEINDEX_HPP
#define QUANDREL_QUEUEINDEX_HPP

#include <cstring>
#include <unordered_map>
#include <vector>

#include "APIdefs.h"
#include "GuidHash.hpp"

class QueueIndex {
public:
    static constexpr UIndex None = MaxUIndex;

    // Brings the index in line with the queue's GUIDs, in queue order (`guidAt(i)`
    // gives entry i's), then gives the position of elemGuid's entry, or None.
    template <class GuidAt>
    UIndex Find(USize queueSize, GuidAt guidAt, const API_Guid& elemGuid)
    {
        Follow(queueSize, guidAt);
        auto found = positions.find(elemGuid);
        if (found != positions.end() && !(guidAt(found->second) == elemGuid)) {
            Clear();   // an entry was replaced under the index
            Follow(queueSize, guidAt);
            found = positions.find(elemGuid);
        }
        return found == positions.end() ? None : found->second;
    }

    // The entry appended at the end of the queue for elemGuid.
    void Appended(const API_Guid& elemGuid);

private:
    template <class GuidAt>
    void Follow(USize queueSize, GuidAt guidAt)
    {
        while (guids.size() > queueSize)
            DropLast();
        if (!guids.empty() && !(guidAt(static_cast<UIndex>(guids.size() - 1)) == guids.back()))
            Clear();   // the queue changed under the index
        while (guids.size() < queueSize)
            Appended(guidAt(static_cast<UIndex>(guids.size())));
    }

    void DropLast();
    void Clear();

    std::unordered_map<API_Guid, UIndex, GuidHash> positions;   // the first entry of each GUID
    std::vector<API_Guid> guids;                                // the GUID of every indexed entry, in queue order
};

#endif

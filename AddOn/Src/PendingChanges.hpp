// The pending-change queues: model changes recorded by the import on CEF's UI
// thread and applied one entry at a time by the palette's idle slot on the
// host's main thread.
//
// Ownership and threads: the three queues are process-wide objects of this
// module; each entry is owned by its queue. Writers run on CEF's UI thread, the
// reader (ApplyNextQueuedChange) on the host's main thread. Nothing reads or
// changes a queue, or one of its entries, without holding queueBusy.
#ifndef QUANDREL_PENDINGCHANGES_HPP
#define QUANDREL_PENDINGCHANGES_HPP

#include <atomic>
#include <string>

#include "ACAPinc.h"
#include "QueueIndex.hpp"

struct ElementIFCProperties {
    API_Guid                   elemGuid {};
    GS::Array<API_IFCProperty> ifcProperties;   // in the order queued
};

struct ElementACProperties {
    API_Guid elemGuid {};
    GS::Array<GS::Pair<GS::UniString, GS::UniString>> propertyValues;   // (property name, value text), in the order queued
};

struct ElementLibPartDuplicate {
    API_Guid      elemGuid {};
    GS::UniString supplierName;   // names the supplier's library folder
    GS::UniString productName;    // name of the library part the element is to use
};

// Guarded by queueBusy. At most one entry per element GUID; writers append at
// the end, the reader takes the last entry.
extern GS::Array<ElementIFCProperties>    pendingIfcProperties;
extern GS::Array<ElementACProperties>     pendingACProperties;
extern GS::Array<ElementLibPartDuplicate> pendingLibPartDuplicates;

// The add-on's only lock: taken by test-and-set (acquire), released by clear (release).
// Not re-entrant. Initialize() sets it free.
extern std::atomic_flag queueBusy;

// Wait protocol of the writers: takes the flag, pausing between tries, without limit.
void TakeQueueBusy();
// One try, for the idle slot; true when the flag was free and is now held.
bool TryTakeQueueBusy();
void ReleaseQueueBusy();

// Held by an import from before its first queue operation until after its last
// (CEF UI thread). Idle events may apply its entries in between; while an import
// is queueing, the idle slot tells no outcome, so that the user hears of one
// import's changes once, when all of them are known. Taking and giving it up
// waits for queueBusy.
class ImportQueueing {
public:
    ImportQueueing();
    ~ImportQueueing();
    ImportQueueing(const ImportQueueing&) = delete;
    ImportQueueing& operator=(const ImportQueueing&) = delete;
};

// The caller holds queueBusy. True while an ImportQueueing is held.
bool ImportIsQueueing();

// Where each element's entry stands in its queue; guarded by queueBusy with the queue.
extern QueueIndex pendingIfcIndex;
extern QueueIndex pendingACIndex;
extern QueueIndex pendingLibPartIndex;

// The caller holds queueBusy. Index of the element's entry in `queue` (found
// through its index, not by a scan); a new entry for the GUID is appended at the
// end when there is none.
template <class Entry>
UIndex FindOrAppendEntry(GS::Array<Entry>& queue, QueueIndex& index, const API_Guid& elemGuid)
{
    const UIndex found = index.Find(queue.GetSize(), [&queue](UIndex i) { return queue[i].elemGuid; }, elemGuid);
    if (found != QueueIndex::None)
        return found;
    Entry entry;
    entry.elemGuid = elemGuid;
    queue.Push(std::move(entry));
    index.Appended(elemGuid);
    return queue.GetSize() - 1;
}

// For every selected element: the property values "Model" := product name and
// "Manufacturer" := supplier name (both UTF-8) are appended to its entry. Always 1.
Int32 QueueModelAndManufacturer(const GS::Array<API_Guid>& selection, std::string productName,
                                std::string supplierName);

// For every selected element: its entry's supplier and product names (UTF-8) are
// replaced by these; the last import wins. Always 1.
Int32 QueueLibPartDuplicates(const GS::Array<API_Guid>& selection, std::string productName, std::string supplierName);

#endif

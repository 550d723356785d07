/*
 * Holds the three pending-change queues, their indexes, and the flag that guards them. Records two
 * kinds of change for a selection: Model and Manufacturer property values, and library-part names
 * to duplicate. Writers take queueBusy once per element, so the idle reader on the main thread can
 * get its turn between elements. ImportQueueing counts running imports under the same flag.
 */
#include "PendingChanges.hpp"

// Static objects of the module: empty at load, destroyed (with every entry still
// pending) at unload. Entries pending then are never applied.
GS::Array<ElementIFCProperties>    pendingIfcProperties;
GS::Array<ElementACProperties>     pendingACProperties;
GS::Array<ElementLibPartDuplicate> pendingLibPartDuplicates;

QueueIndex pendingIfcIndex;
QueueIndex pendingACIndex;
QueueIndex pendingLibPartIndex;

std::atomic_flag queueBusy;

namespace {

// A count rather than a flag, so every ImportQueueing alive adds one and the count drops to 0 only
// when the last of them is gone.
int importsQueueing = 0;   // guarded by queueBusy

constexpr double QueueBusyPause = 0.01;   // host clock manager units (seconds here)

// Each name is built once, on first use, and then shared by every queued pair.
const GS::UniString& ModelPropertyName()
{
    static const GS::UniString name("Model", CC_UTF8);
    return name;
}

const GS::UniString& ManufacturerPropertyName()
{
    static const GS::UniString name("Manufacturer", CC_UTF8);
    return name;
}

}

void TakeQueueBusy()
{
    // test_and_set returns the previous state; while that is true another holder has the flag, so
    // the writer sleeps and tries again with no limit.
    while (queueBusy.test_and_set(std::memory_order_acquire))
        GS::clockManager.Sleep(QueueBusyPause);
}

bool TryTakeQueueBusy()
{
    // A false previous state means the flag was free and is now held by the caller.
    return !queueBusy.test_and_set(std::memory_order_acquire);
}

void ReleaseQueueBusy()
{
    queueBusy.clear(std::memory_order_release);
}

ImportQueueing::ImportQueueing()
{
    TakeQueueBusy();
    // The count changes only under the flag, which the caller of ImportIsQueueing also holds.
    ++importsQueueing;
    ReleaseQueueBusy();
}

ImportQueueing::~ImportQueueing()
{
    TakeQueueBusy();
    --importsQueueing;
    ReleaseQueueBusy();
}

bool ImportIsQueueing()
{
    return importsQueueing != 0;
}

Int32 QueueModelAndManufacturer(const GS::Array<API_Guid>& selection, std::string productName,
                                std::string supplierName)
{
    if (selection.IsEmpty())
        return 1;
    const GS::UniString product = GS::UniString::FromUtf8(productName);
    const GS::UniString supplier = GS::UniString::FromUtf8(supplierName);
    for (const API_Guid& elemGuid : selection) {
        // The flag is held per element: with three selected elements it is taken and released
        // three times. Both pushes for one element fall inside the same hold.
        TakeQueueBusy();
        ElementACProperties& entry = pendingACProperties[FindOrAppendEntry(pendingACProperties, pendingACIndex, elemGuid)];
        // Values are appended, so queueing the same element twice keeps both pairs, in queue
        // order.
        entry.propertyValues.Push(GS::Pair<GS::UniString, GS::UniString>(ModelPropertyName(), product));
        entry.propertyValues.Push(GS::Pair<GS::UniString, GS::UniString>(ManufacturerPropertyName(), supplier));
        ReleaseQueueBusy();
    }
    return 1;
}

Int32 QueueLibPartDuplicates(const GS::Array<API_Guid>& selection, std::string productName, std::string supplierName)
{
    if (selection.IsEmpty())
        return 1;
    const GS::UniString product = GS::UniString::FromUtf8(productName);
    const GS::UniString supplier = GS::UniString::FromUtf8(supplierName);
    for (const API_Guid& elemGuid : selection) {
        TakeQueueBusy();
        ElementLibPartDuplicate& entry = pendingLibPartDuplicates[FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, elemGuid)];
        // The names are assigned, not appended, so a later import for the same element replaces
        // the earlier names.
        entry.supplierName = supplier;
        entry.productName = product;
        ReleaseQueueBusy();
    }
    return 1;
}

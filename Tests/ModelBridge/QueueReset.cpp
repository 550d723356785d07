#include "QueueReset.hpp"

#include "PendingChanges.hpp"

namespace ModelBridgeTest {

void ClearQueues()
{
    TakeQueueBusy();
    pendingIfcProperties.Clear();
    pendingACProperties.Clear();
    pendingLibPartDuplicates.Clear();
    ReleaseQueueBusy();
}

}

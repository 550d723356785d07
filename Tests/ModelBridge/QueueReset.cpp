/*
 * Empties all three pending-change queues while holding queueBusy, then forgets the outcome not
 * yet told, so each test starts with nothing pending.
 */
#include "QueueReset.hpp"

#include "ChangeOutcome.hpp"
#include "PendingChanges.hpp"

namespace ModelBridgeTest {

void ClearQueues()
{
    TakeQueueBusy();
    pendingIfcProperties.Clear();
    pendingACProperties.Clear();
    pendingLibPartDuplicates.Clear();
    ReleaseQueueBusy();
    ModelBridge::ForgetChangeOutcome();
}

}

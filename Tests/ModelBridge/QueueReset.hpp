// Empties the three pending-change queues (holding queueBusy) and forgets the
// outcome not yet told, so that a test or
// benchmark starts from none. Shared by the model-bridge tests and benchmarks.
#ifndef MODELBRIDGE_QUEUERESET_HPP
#define MODELBRIDGE_QUEUERESET_HPP

namespace ModelBridgeTest {

void ClearQueues();

}

#endif

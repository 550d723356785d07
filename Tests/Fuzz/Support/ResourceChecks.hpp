// Compiled resources ("QRSC" blobs) from outside: the host's reading of them and
// the add-on's reading through the host.
#ifndef QUANDREL_FUZZ_RESOURCECHECKS_HPP
#define QUANDREL_FUZZ_RESOURCECHECKS_HPP

#include <vector>

namespace Fuzz {

// Invariants:
// - a blob that is refused leaves no resources and says why;
// - every string item the add-on reads is the host's item, cut only when it is
//   longer than 255 bytes and then never inside a UTF-8 sequence;
// - an alert is shown (recorded) exactly when the blob holds it.
void CheckCompiledResources(const std::vector<unsigned char>& blob);

}

#endif

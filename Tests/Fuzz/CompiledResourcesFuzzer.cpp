// The add-on's compiled resources (a "QRSC" blob), as the host reads them from
// the add-on and the add-on reads its texts and alerts through the host.
#include <cstddef>
#include <cstdint>

#include "ResourceChecks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CheckCompiledResources(std::vector<unsigned char>(data, data + size));
    return 0;
}

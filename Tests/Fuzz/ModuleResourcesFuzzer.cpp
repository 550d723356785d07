// The add-on module's file: the host finds its resource section ".qrsrc" (ELF,
// 64- or 32-bit) and reads the resources in it. Invariants: a section found is
// bytes of the file; then those of the compiled resources.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.hpp"
#include "ResourceChecks.hpp"
#include "Resources.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> file(data, data + size);
    const auto section = HostSim::FindElfSection(file, ".qrsrc");
    if (!section)
        return 0;
    FUZZ_CHECK(std::search(file.begin(), file.end(), section->begin(), section->end()) != file.end(),
               "the section holds bytes that are not in the file");
    Fuzz::CheckCompiledResources(*section);
    return 0;
}

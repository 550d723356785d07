// The host's memory manager. Add-ons route their operator new/delete here.
// It counts the blocks it has handed out and not yet taken back, so tests can
// see leaks. Blocks are ordinary ::operator new blocks, so a block allocated on
// one side of the host/add-on boundary may be freed on the other.
#ifndef GS_MEMORYMANAGER_HPP
#define GS_MEMORYMANAGER_HPP

#include "GSTypes.hpp"

namespace GS {

class GS_EXPORT MemoryManager {
public:
    static void* Allocate(std::size_t size);   // never returns nullptr; throws std::bad_alloc
    static void* AllocateNoThrow(std::size_t size) noexcept;
    static void  Free(void* block) noexcept;
    // Allocations minus frees that went through this manager.
    static Int64 GetLiveBlockCount() noexcept;
};

}

#endif

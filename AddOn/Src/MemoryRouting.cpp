// The add-on's operator new and delete: every block of the add-on's own objects
// comes from the host's memory manager. Linked into the module only, and local
// to it (the module's version script exports nothing but the two API entry
// functions), so the host process keeps its own allocator.
#include <new>

#include "MemoryManager.hpp"

#pragma GCC visibility push(hidden)

void* operator new(std::size_t size)
{
    return GS::MemoryManager::Allocate(size);
}

void* operator new[](std::size_t size)
{
    return GS::MemoryManager::Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return GS::MemoryManager::AllocateNoThrow(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return GS::MemoryManager::AllocateNoThrow(size);
}

void operator delete(void* block) noexcept
{
    GS::MemoryManager::Free(block);
}

void operator delete[](void* block) noexcept
{
    GS::MemoryManager::Free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    GS::MemoryManager::Free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    GS::MemoryManager::Free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    GS::MemoryManager::Free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    GS::MemoryManager::Free(block);
}

#pragma GCC visibility pop

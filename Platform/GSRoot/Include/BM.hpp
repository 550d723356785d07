// Memory handles of the host's block manager: a handle points at a pointer to a block.
#ifndef GS_BM_HPP
#define GS_BM_HPP

#include "GSTypes.hpp"

using GSPtr = char*;
using GSHandle = char**;

GS_EXPORT GSHandle BMAllocateHandle(Int32 size, Int32 initFlag, Int32 reserved);   // initFlag 1: zero-filled
GS_EXPORT GSHandle BMHandleFromData(const void* data, Int32 size);
GS_EXPORT Int32    BMGetHandleSize(GSHandle handle);
GS_EXPORT void     BMKillHandle(GSHandle* handle);                                   // sets *handle to nullptr
GS_EXPORT Int64    BMGetLiveHandleCount();

#endif

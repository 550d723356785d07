#ifndef GSROOT_HPP
#define GSROOT_HPP
#include "GSTypes.hpp"
#include "MemoryManager.hpp"
#include "UniString.hpp"
#include "Array.hpp"
#include "Guid.hpp"
#include "GSTime.hpp"
#include "BM.hpp"
#include "CH.hpp"
#include "EventObserver.hpp"
#endif

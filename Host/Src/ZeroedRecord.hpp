// Plain records of the host interface, every byte zero. `Record {}` zeroes a
// union's first member only, and no padding: the rest would be whatever the
// memory held, and the add-on reads records byte by byte (change masks).
#ifndef HOSTSIM_ZEROEDRECORD_HPP
#define HOSTSIM_ZEROEDRECORD_HPP

#include <cstring>
#include <type_traits>

namespace HostSim {

template <class Record>
void ZeroRecord(Record* record)
{
    static_assert(std::is_trivially_copyable_v<Record>, "only plain records are zeroed byte by byte");
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
}

template <class Record>
Record ZeroedRecord()
{
    Record record;
    ZeroRecord(&record);
    return record;
}

}

#endif

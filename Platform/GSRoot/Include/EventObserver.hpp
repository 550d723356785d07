// Base classes of the host's observer pattern.
#ifndef GS_EVENTOBSERVER_HPP
#define GS_EVENTOBSERVER_HPP

#include "GSTypes.hpp"

namespace GS {

class EventSource;

class GS_EXPORT EventObserver {
public:
    virtual ~EventObserver();
    virtual void SourceDestroyed(EventSource* source);
};

class GS_EXPORT EventSource {
public:
    virtual ~EventSource();
};

}

#endif

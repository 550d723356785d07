// The host's clock manager: short pauses of the calling thread.
#ifndef GS_TIME_HPP
#define GS_TIME_HPP

#include "GSTypes.hpp"

namespace GS {

class GS_EXPORT ClockManager {
public:
    // Pauses the calling thread for about `seconds` seconds.
    void Sleep(double seconds) const;
};

GS_EXPORT extern const ClockManager clockManager;

}

#endif

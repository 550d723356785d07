// Invariants of the fuzz targets: a broken one prints what broke and aborts, which
// libFuzzer reports as a finding and keeps the input.
#ifndef QUANDREL_FUZZ_FUZZCHECK_HPP
#define QUANDREL_FUZZ_FUZZCHECK_HPP

#include <string>

namespace Fuzz {

[[noreturn]] void Broken(const char* file, int line, const char* condition, const std::string& detail);

}

#define FUZZ_CHECK(condition, detail)                                         \
    do {                                                                      \
        if (!(condition))                                                     \
            ::Fuzz::Broken(__FILE__, __LINE__, #condition, (detail));         \
    } while (false)

#endif

/*
 * Prints the broken invariant, flushes stderr so the text survives, then aborts.
 */
#include "FuzzCheck.hpp"

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

void Broken(const char* file, int line, const char* condition, const std::string& detail)
{
    std::fprintf(stderr, "\n==== invariant broken at %s:%d: %s\n==== %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}

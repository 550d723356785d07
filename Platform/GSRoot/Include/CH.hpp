// 8-bit character helpers of the host library.
#ifndef GS_CH_HPP
#define GS_CH_HPP

#include "GSTypes.hpp"

// Case modes of CHSearchSubstring.
constexpr Int32 CS_CaseSensitive = 1;
constexpr Int32 CS_CaseInsensitive = 0;

// Finds `toFind` in `text`; returns a pointer to its first occurrence in `text`,
// or nullptr. Case mode 1 compares bytes exactly; 0 ignores ASCII letter case.
GS_EXPORT const char* CHSearchSubstring(const char* toFind, const char* text, Int32 caseMode = CS_CaseSensitive);

#endif

// IO::Name: one name of a path (a file or folder name).
#ifndef IO_NAME_HPP
#define IO_NAME_HPP

#include "UniString.hpp"

namespace IO {

class GS_EXPORT Name {
public:
    Name() = default;
    Name(const char* text, GSCharCode charCode = CC_Default);   // 8-bit text, converted
    Name(const GS::UniString& text);

    // A valid name is what the Windows file system accepts as one path component:
    // not empty, not "." or "..", no separator or drive (\ / :), none of < > " | ? *,
    // no control character, not ending in a blank or a dot.
    bool IsValid() const;
    const GS::UniString& ToString() const { return text; }

private:
    GS::UniString text;
};

}

#endif

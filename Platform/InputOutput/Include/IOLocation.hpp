// IO::Location: a place in the file system. Paths are Windows paths on the
// host's virtual drive ("c:\..." lives under the drive's root folder); a
// location also keeps the native path it maps to.
#ifndef IO_LOCATION_HPP
#define IO_LOCATION_HPP

#include <string>

#include "IOName.hpp"

namespace IO {

class GS_EXPORT Location {
public:
    Location() = default;
    // A Windows path ("c:\temp\x") or, for places outside the virtual drive, a native absolute path.
    explicit Location(const char* path);
    explicit Location(const GS::UniString& path);

    // Appends one name. An invalid name (see Name::IsValid) appends nothing and
    // makes the location unusable: GetStatus() then reports an error.
    GSErrCode AppendToLocal(const Name& name);
    GSErrCode DeleteLastLocalName();
    GSErrCode GetLastLocalName(Name* name) const;

    GSErrCode GetStatus() const { return status; }
    bool IsEmpty() const { return native.empty(); }

    // Windows form when the location is on the virtual drive, else the native path.
    GS::UniString ToDisplayText() const;
    GSErrCode ToPath(GS::UniString* path) const;
    const std::string& ToNativePath() const { return native; }   // UTF-8 POSIX path
    static Location FromNativePath(const std::string& nativePath);

    bool operator==(const Location& other) const;
    bool operator!=(const Location& other) const { return !(*this == other); }

private:
    std::string native;
    GSErrCode status = NoError;
};

}

#endif

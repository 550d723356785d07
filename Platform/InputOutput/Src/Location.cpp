/*
 * Stores a location as its native POSIX path, mapped from a Windows path through the virtual
 * drive, with trailing slashes removed except for a lone "/". A failed mapping, or appending an
 * invalid name, sets status to Error. After that, every edit returns the error, and equality
 * treats the location as unequal to everything, itself included. Names are added and removed at
 * '/' separators, and the display form maps back to a Windows path.
 */
#include "IOLocation.hpp"

#include "Win32Stub.hpp"

namespace IO {

namespace {

std::string MapPath(const std::string& path, GSErrCode* status)
{
    const auto native = Win32Stub::ToNativePath(path);
    if (!native) {
        *status = Error;
        return std::string();
    }
    std::string result = *native;
    // Native paths pass through unnormalised, so "/tmp/" and "/tmp" end up as the same text. The
    // size check keeps "/" itself.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

}

Location::Location(const char* path) : native(MapPath(path != nullptr ? path : "", &status)) {}

Location::Location(const GS::UniString& path) : native(MapPath(path.ToUtf8(), &status)) {}

GSErrCode Location::AppendToLocal(const Name& name)
{
    if (status != NoError)
        return status;
    if (!name.IsValid()) {
        status = Error;
        return status;
    }
    // A separator is added only when one is missing, so appending "x" to "/" gives "/x", not
    // "//x".
    if (native.empty() || native.back() != '/')
        native += '/';
    native += name.ToString().ToUtf8();
    return NoError;
}

GSErrCode Location::DeleteLastLocalName()
{
    if (status != NoError)
        return status;
    const auto slash = native.find_last_of('/');
    // A slash at index 0 means only one name remains under "/". For "/a" this refuses rather than
    // leaving an empty path.
    if (slash == std::string::npos || slash == 0)
        return Error;
    native.erase(slash);
    return NoError;
}

GSErrCode Location::GetLastLocalName(Name* name) const
{
    // If the path is "/", substr after the slash gives an empty name.
    const auto slash = native.find_last_of('/');
    if (status != NoError || slash == std::string::npos || name == nullptr)
        return Error;
    *name = Name(GS::UniString::FromUtf8(native.substr(slash + 1)));
    return NoError;
}

GS::UniString Location::ToDisplayText() const
{
    return GS::UniString::FromUtf8(Win32Stub::ToWindowsPath(native));
}

GSErrCode Location::ToPath(GS::UniString* path) const
{
    if (path == nullptr || status != NoError)
        return Error;
    *path = ToDisplayText();
    return NoError;
}

Location Location::FromNativePath(const std::string& nativePath)
{
    Location location;
    location.native = nativePath;
    // Skips MapPath, so no ".." check is made and status stays NoError.
    while (location.native.size() > 1 && location.native.back() == '/')
        location.native.pop_back();
    return location;
}

bool Location::operator==(const Location& other) const
{
    return status == NoError && other.status == NoError && native == other.native;
}

}

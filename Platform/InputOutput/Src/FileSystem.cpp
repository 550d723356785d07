/*
 * Maps each special folder id to a fixed Windows path on the virtual drive and returns it as a
 * Location. It fails while the drive root is unset.
 */
#include "IOFileSystem.hpp"

#include "Win32Stub.hpp"

namespace IO {

FileSystem fileSystem;

GSErrCode FileSystem::GetSpecialLocation(Int32 folderId, Location* result) const
{
    if (result == nullptr || Win32Stub::GetDriveRoot().empty())
        return Error;
    const std::string user = "c:\\Users\\" + Win32Stub::GetUserName();
    std::string path;
    switch (folderId) {
    case ApplicationFolder: path = "c:\\Program Files\\GRAPHISOFT\\ARCHICAD 21"; break;
    case SystemFolder: path = "c:\\Windows\\System32"; break;
    case TemporaryFolder: path = "c:\\temp"; break;
    case UserDocuments: path = user + "\\Documents"; break;
    case UserApplicationData: path = user + "\\AppData\\Roaming"; break;
    // Ids 3 and 4, and any other unlisted number, return Error and leave *result as it was.
    default: return Error;
    }
    *result = Location(path.c_str());
    return result->GetStatus();
}

}

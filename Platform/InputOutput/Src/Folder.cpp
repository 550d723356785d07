/*
 * Checks whether a location names an existing directory, and when asked creates it and every
 * missing parent with mkdir. The result becomes the folder's status. IsWriteable adds a
 * write-permission test with access, and only when the status is NoError.
 */
#include "IOFolder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace IO {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(const std::string& path)
{
    // Starting at 1 skips the leading '/' of an absolute path. For "/a/b", mkdir runs on "/a" and
    // then on "/a/b".
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string partial = path.substr(0, i);
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    // EEXIST is also reported when a plain file is in the way, so the final check confirms a
    // directory.
    return IsFolder(path);
}

}

Folder::Folder(const Location& location, OnNotFound onNotFound) : location(location)
{
    const std::string& path = location.ToNativePath();
    if (location.GetStatus() != NoError || path.empty())
        return;
    if (IsFolder(path) || (onNotFound == Create && CreateFolders(path)))
        status = NoError;
}

bool Folder::IsWriteable() const
{
    return status == NoError && access(location.ToNativePath().c_str(), W_OK) == 0;
}

}

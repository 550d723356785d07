/*
 * Creates the INI-named libraries folder in the user's application data and adds it to the
 * project's library list unless it is listed already.
 */
#include "LibraryFolder.hpp"

#include "HostOperations.hpp"

namespace {

void AddToLibraryList(const IO::Location& folder)
{
    GS::Array<API_LibraryInfo> libraries;
    if (HostEnvironmentQuery(APIEnv_GetLibrariesID, &libraries, nullptr, nullptr) != NoError)
        return;
    for (UIndex i = 0; i < libraries.GetSize(); ++i) {
        // Compared by location; a folder already listed leaves the list unwritten.
        if (libraries[i].location == folder)
            return;
    }
    API_LibraryInfo library;
    library.location = folder;
    libraries.Push(library);
    HostEnvironmentQuery(APIEnv_SetLibrariesID, &libraries, nullptr, nullptr);
}

}

IO::Location LibrariesFolderLocation(const IniSettings& settings)
{
    IO::Location location;
    IO::fileSystem.GetSpecialLocation(IO::FileSystem::UserApplicationData, &location);
    // The folder name comes verbatim from the INI setting.
    location.AppendToLocal(IO::Name(settings.GetLibrariesFolder().c_str()));
    return location;
}

bool PrepareLibraryFolder(const IniSettings& settings)
{
    const IO::Location location = LibrariesFolderLocation(settings);
    const IO::Folder folder(location, IO::Folder::Create);
    // A folder that is unusable is never added to the list.
    if (folder.GetStatus() != NoError || !folder.IsWriteable())
        return false;
    AddToLibraryList(location);
    return true;
}

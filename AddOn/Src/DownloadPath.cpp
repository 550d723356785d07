#include "DownloadPath.hpp"

#include "GSRoot.hpp"
#include "shlobj.h"

std::string BuildDownloadPath(const std::string& suggestedName)
{
    WCHAR folder[MAX_PATH] = {};
    // On failure the empty path is returned. The suggested name is appended as given, with no
    // check of its characters.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::string();
    return GS::Utf16ToUtf8(folder) + "\\" + suggestedName;
}

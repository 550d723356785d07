/*
 * Writes a saved library part as a JSON .gsm file into its folder, after checking that the folder
 * maps below the drive root, exists and gives a valid file name with the part's name.
 */
#include "LibPartFile.hpp"

#include <filesystem>
#include <fstream>

#include <json/json.h>

#include "ProjectFile.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

GSErrCode WriteLibPartFile(const LibPart& part, const std::string& root)
{
    const auto folder = Win32Stub::ToNativePath(part.folder);
    // Comparing with the root plus "/" keeps a sibling folder out: root "/tmp/a" does not accept
    // "/tmp/ab/x".
    if (part.folder.empty() || !folder || folder->compare(0, root.size() + 1, root + "/") != 0)
        return APIERR_BADPARS;
    std::error_code error;
    if (!std::filesystem::is_directory(*folder, error))
        return APIERR_BADPARS;
    const IO::Name fileName(GS::UniString::FromUtf8(part.name + ".gsm"));
    if (!fileName.IsValid())
        return APIERR_BADNAME;
    std::ofstream out(*folder + "/" + part.name + ".gsm", std::ios::binary | std::ios::trunc);
    out << ProjectFileText(WriteLibPart(part));
    out.close();
    return out ? NoError : APIERR_GENERAL;
}

}

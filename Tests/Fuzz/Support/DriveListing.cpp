/*
 * Walks the host drive into a map from root-relative path to size and compares two such maps.
 * DrivePath and IsInFolder bring native paths into that same form.
 */
#include "DriveListing.hpp"

#include <filesystem>

namespace Fuzz {

namespace fs = std::filesystem;

DriveListing ListDrive(const std::string& root)
{
    DriveListing listing;
    std::error_code error;
    // An error ends the walk quietly, keeping whatever was listed so far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        const std::string path = it->path().lexically_relative(root).generic_string();
        listing[path] = fs::is_symlink(status) ? -2 : fs::is_regular_file(status) ? static_cast<std::intmax_t>(it->file_size(error)) : -1;
    }
    return listing;
}

std::vector<std::string> ChangedEntries(const DriveListing& before, const DriveListing& after)
{
    std::vector<std::string> changed;
    // Only entries in `after` are visited, so deleted entries are never reported.
    for (const auto& [path, size] : after) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != size)
            changed.push_back(path);
    }
    return changed;
}

std::string DrivePath(const std::string& nativePath, const std::string& root)
{
    // Normalising first makes "c/./Users" name the same entry as "c/Users".
    return fs::path(nativePath).lexically_normal().lexically_relative(root).generic_string();
}

bool IsInFolder(const std::string& path, const std::string& folder)
{
    // The '/' check keeps "c/Usersx" from counting as inside "c/Users".
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
                              && path[folder.size()] == '/');
}

}

// What lies on the host's virtual drive: every folder and file below its root,
// with the size of each file, to see what a run created or changed.
#ifndef QUANDREL_FUZZ_DRIVELISTING_HPP
#define QUANDREL_FUZZ_DRIVELISTING_HPP

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Fuzz {

// Paths relative to the root, "/"-separated ("c/Users/user"); folders have size -1,
// links -2 (they are listed, not followed).
using DriveListing = std::map<std::string, std::intmax_t>;

DriveListing ListDrive(const std::string& root);

// The entries of `after` that are new or of another size than in `before`.
std::vector<std::string> ChangedEntries(const DriveListing& before, const DriveListing& after);

// A native path below the root as the listing names it.
std::string DrivePath(const std::string& nativePath, const std::string& root);

// True when `path` is `folder` itself or lies below it.
bool IsInFolder(const std::string& path, const std::string& folder);

}

#endif

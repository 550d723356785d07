// The virtual Windows drive: "c:\..." paths live under one root folder.
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "Win32Stub.hpp"

namespace {

std::mutex rootMutex;
std::string driveRoot;   // guarded by rootMutex; set once at start-up

bool IsWindowsPath(const std::string& path)
{
    // Only the "X:" prefix is tested. "c:" alone and "c:rel" also count as Windows paths, and both
    // are resolved from the drive's top, so "c:rel" gives ROOT/c/rel.
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Splits on both separators and resolves "." and ".."; false when ".." would leave the top.
bool NormalizeComponents(const std::string& path, std::vector<std::string>* components)
{
    std::string current;
    auto flush = [&]() -> bool {
        if (current.empty() || current == ".") {
        } else if (current == "..") {
            // \a\..\b gives b, while \a\..\..\b fails at the second "..".
            if (components->empty())
                return false;
            components->pop_back();
        } else {
            components->push_back(current);
        }
        current.clear();
        return true;
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return false;
        } else {
            current.push_back(c);
        }
    }
    return flush();
}

}

namespace Win32Stub {

void SetDriveRoot(const std::string& nativeRootFolder)
{
    std::lock_guard<std::mutex> lock(rootMutex);
    driveRoot = nativeRootFolder;
    // Trailing slashes are dropped, so "/srv/drive/" becomes "/srv/drive". A lone "/" stays.
    while (driveRoot.size() > 1 && driveRoot.back() == '/')
        driveRoot.pop_back();
}

const std::string& GetDriveRoot()
{
    std::lock_guard<std::mutex> lock(rootMutex);
    return driveRoot;
}

std::optional<std::string> ToNativePath(const std::string& path)
{
    if (!IsWindowsPath(path)) {
        // Native absolute paths pass through unchanged, ".." included. Relative paths and the
        // empty string give nullopt.
        if (!path.empty() && path[0] == '/')
            return path;
        return std::nullopt;
    }
    std::vector<std::string> components;
    if (!NormalizeComponents(path.substr(2), &components))
        return std::nullopt;
    std::string result = GetDriveRoot();
    result += '/';
    // The drive letter is lowercased, so C:\x and c:\x both map to ROOT/c/x.
    result += static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    for (const std::string& c : components) {
        result += '/';
        result += c;
    }
    return result;
}

std::string ToWindowsPath(const std::string& nativePath)
{
    const std::string root = GetDriveRoot();
    // Comparing with root + "/" keeps a sibling such as "/srv/drive2" from counting as under
    // "/srv/drive". It also returns the root itself unchanged.
    if (root.empty() || nativePath.compare(0, root.size() + 1, root + "/") != 0)
        return nativePath;
    const std::string rest = nativePath.substr(root.size() + 1);   // "c/..." or "c"
    if (rest.empty())
        return nativePath;
    std::string result;
    result += rest[0];
    result += ":";
    // ROOT/c alone becomes c:\. The letter is copied as stored, which is lowercase for paths made
    // by ToNativePath.
    if (rest.size() == 1)
        return result + "\\";
    // A name longer than one letter directly under the root, such as ROOT/cd, is not a drive
    // folder and is returned unchanged.
    if (rest[1] != '/')
        return nativePath;
    for (std::size_t i = 1; i < rest.size(); ++i)
        result += rest[i] == '/' ? '\\' : rest[i];
    return result;
}

std::string GetUserName()
{
    return "user";
}

}

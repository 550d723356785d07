/*
 * Sets up the virtual drive: it picks or creates the root folder and registers it with the Win32
 * stub. Only then are the installed Windows folders created below it through path mapping, and the
 * render executable is placed in System32.
 */
#include "Installation.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Win32Stub.hpp"

#ifndef QUANDREL_RENDERER_DEFAULT
// Empty by default, so without the environment variable no renderer is installed.
#define QUANDREL_RENDERER_DEFAULT ""
#endif

namespace HostSim {

namespace fs = std::filesystem;

namespace {

// Windows paths created below the drive root, each together with its parent folders.
constexpr const char* installedFolders[] = {
    "c:\\temp",
    "c:\\Windows\\System32",
    "c:\\Users\\user\\Documents",
    "c:\\Users\\user\\AppData\\Roaming",
    "c:\\Program Files\\GRAPHISOFT\\ARCHICAD 21",
};

std::string MakeTemporaryRoot()
{
    const fs::path base = fs::temp_directory_path();
    std::string pattern = (base / "hostsim-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX with a unique name and creates the folder, so `pattern`
    // then holds its path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder under " + base.string());
    return pattern;
}

void InstallRenderer()
{
    const std::string source = RendererExecutable();
    std::error_code error;
    // Nothing happens without a source file, or when the target already exists, even as a dangling
    // link.
    if (source.empty() || !fs::exists(source, error))
        return;
    const auto target = Win32Stub::ToNativePath("c:\\Windows\\System32\\CEF_Renderer_Quandrel.exe");
    if (!target || fs::exists(fs::symlink_status(*target, error)))
        return;
    // A link to the absolute source is tried first and a copy only when linking fails; errors of
    // the copy are ignored.
    fs::create_symlink(fs::absolute(source), *target, error);
    if (error)
        fs::copy_file(source, *target, error);
}

}

std::string RendererExecutable()
{
    const char* fromEnvironment = std::getenv("QUANDREL_RENDERER_EXE");
    // An empty variable counts as unset.
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : QUANDREL_RENDERER_DEFAULT;
}

std::string InstallVirtualDrive(const std::string& requestedRoot, bool* created)
{
    *created = requestedRoot.empty();
    // weakly_canonical resolves the part of the path that exists, so the root comes back in one
    // absolute form.
    const std::string root = fs::weakly_canonical(fs::absolute(*created ? MakeTemporaryRoot() : requestedRoot)).string();
    std::error_code error;
    fs::create_directories(root, error);
    if (error)
        throw std::runtime_error("cannot create the drive root " + root + ": " + error.message());
    Win32Stub::SetDriveRoot(root);
    for (const char* folder : installedFolders) {
        fs::create_directories(*Win32Stub::ToNativePath(folder), error);
        if (error)
            throw std::runtime_error(std::string("cannot create ") + folder + ": " + error.message());
    }
    InstallRenderer();
    return root;
}

}

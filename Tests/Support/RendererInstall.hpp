// The installer's step for the render executable: puts it on a virtual Windows
// drive where the add-on's CEF settings look for it,
// c:\Windows\System32\CEF_Renderer_Quandrel.exe, i.e. ROOT/c/Windows/System32/.
// Shared by the host simulator and the tests; header only, no dependencies.
#ifndef QUANDREL_RENDERERINSTALL_HPP
#define QUANDREL_RENDERERINSTALL_HPP

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace RendererInstall {

inline constexpr char InstalledRelativePath[] = "c/Windows/System32/CEF_Renderer_Quandrel.exe";

// The built executable: the environment variable QUANDREL_RENDERER_EXE when
// set, else `builtExecutable` (as a rule <build>/bin/CEF_Renderer_Quandrel).
inline std::string RendererSource(const std::string& builtExecutable)
{
    const char* fromEnvironment = std::getenv("QUANDREL_RENDERER_EXE");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? std::string(fromEnvironment) : builtExecutable;
}

// Links (or, where links fail, copies) the executable to its installed place
// under `driveRoot`, replacing what was there. False with `error` filled when
// the source is missing or the place cannot be written.
inline bool InstallRenderer(const std::string& driveRoot, const std::string& builtExecutable, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::path source = fs::absolute(RendererSource(builtExecutable), code);
    if (code || !fs::is_regular_file(source, code)) {
        if (error != nullptr)
            *error = "render executable not found: " + source.string();
        return false;
    }
    const fs::path target = fs::path(driveRoot) / InstalledRelativePath;
    fs::create_directories(target.parent_path(), code);
    fs::remove(target, code);
    fs::create_symlink(source, target, code);
    if (code)
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, code);
    if (code) {
        if (error != nullptr)
            *error = "cannot install the render executable at " + target.string() + ": " + code.message();
        return false;
    }
    return true;
}

}

#endif

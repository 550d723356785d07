// Module handles and the process command line.
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GSRoot.hpp"
#include "Win32Stub.hpp"

namespace {

std::mutex modulesMutex;
std::map<HMODULE, std::string> modules;   // guarded by modulesMutex
// Handles are plain numbers stepping by 0x1000, so no registered module gets nullptr, which stands
// for the executable.
std::intptr_t nextModule = 0x1000;        // guarded by modulesMutex
std::vector<std::string> commandLineArgs; // written once before threads start
// Both joined forms are rebuilt by SetCommandLine. GetCommandLineW and GetCommandLineA return
// pointers into them, which a later SetCommandLine call can invalidate.
std::u16string commandLineWide;
std::string commandLineNarrow;

std::string QuoteArgument(const std::string& arg)
{
    // Plain arguments pass unchanged. An empty argument is quoted so it stays visible as "".
    // Blanks, tabs or quotes also trigger quoting, with each inner quote escaped, so say "hi"
    // becomes "say \"hi\"".
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ExecutablePath()
{
    char buffer[4096];
    // readlink does not terminate the buffer, so the returned length n builds the string. On
    // failure the path is empty.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}

namespace Win32Stub {

HMODULE RegisterModule(const std::string& nativePath)
{
    std::lock_guard<std::mutex> lock(modulesMutex);
    const HMODULE handle = reinterpret_cast<HMODULE>(nextModule);
    nextModule += 0x1000;
    modules[handle] = nativePath;
    return handle;
}

void UnregisterModule(HMODULE module)
{
    std::lock_guard<std::mutex> lock(modulesMutex);
    modules.erase(module);
}

std::string GetModulePath(HMODULE module)
{
    // The executable is answered from /proc/self/exe rather than from the map.
    if (module == nullptr)
        return ExecutablePath();
    std::lock_guard<std::mutex> lock(modulesMutex);
    const auto it = modules.find(module);
    // An unknown or unregistered handle gives an empty path. The GetModuleFileName functions turn
    // that into 0.
    return it == modules.end() ? std::string() : it->second;
}

void SetCommandLine(int argc, char** argv)
{
    commandLineArgs.assign(argv, argv + argc);
    commandLineNarrow.clear();
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            commandLineNarrow += ' ';
        commandLineNarrow += QuoteArgument(argv[i]);
    }
    commandLineWide = GS::Utf8ToUtf16(commandLineNarrow);
}

const std::vector<std::string>& GetCommandLineArgs()
{
    return commandLineArgs;
}

}

extern "C" {

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // A null name returns nullptr, which is the executable's handle here.
    if (moduleName == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(modulesMutex);
    for (const auto& [handle, path] : modules)
        if (path == moduleName || path.substr(path.find_last_of('/') + 1) == moduleName)
            return handle;
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    const std::string path = Win32Stub::ToWindowsPath(Win32Stub::GetModulePath(module));
    if (size == 0 || path.empty())
        return 0;
    // The copy is cut to size - 1 characters and always terminated. With size 5 and c:\app.exe, it
    // copies c:\a and returns 4.
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    path.copy(fileName, n);
    fileName[n] = '\0';
    return static_cast<DWORD>(n);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    const std::u16string path = GS::Utf8ToUtf16(Win32Stub::ToWindowsPath(Win32Stub::GetModulePath(module)));
    if (size == 0 || path.empty())
        return 0;
    // Sizes and the returned count are in UTF-16 units, not bytes.
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    path.copy(fileName, n);
    fileName[n] = u'\0';
    return static_cast<DWORD>(n);
}

LPCWSTR GetCommandLineW()
{
    return commandLineWide.c_str();
}

LPCSTR GetCommandLineA()
{
    return commandLineNarrow.c_str();
}

}

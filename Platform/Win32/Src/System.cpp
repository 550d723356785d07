// Sleep, code-page conversions and the shell's folder query.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "GSRoot.hpp"
#include "Win32Stub.hpp"
#include "shlobj.h"

namespace {

bool MakeFolders(const std::string& path)
{
    std::string partial;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // Index 0 is skipped so a leading '/' is not tried as an empty prefix. Each prefix before
        // a '/', then the whole path, gets mkdir, and existing parts pass through EEXIST.
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            partial = path.substr(0, i);
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st {};
    // EEXIST also covers a plain file in the way, hence the final directory check.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// CSIDL_PERSONAL: the user's Documents folder on the virtual drive.
HRESULT DocumentsFolder(int csidl, std::string* windowsPath)
{
    // Only the low byte chooses the folder, so CSIDL_PERSONAL | CSIDL_FLAG_CREATE (0x8005) still
    // means Documents. Any other folder, or an unset drive root, fails.
    if ((csidl & 0xFF) != CSIDL_PERSONAL || Win32Stub::GetDriveRoot().empty())
        return E_FAIL;
    *windowsPath = "c:\\Users\\" + Win32Stub::GetUserName() + "\\Documents";
    const auto native = Win32Stub::ToNativePath(*windowsPath);
    if (!native)
        return E_FAIL;
    if (FolderExists(*native))
        return S_OK;
    if ((csidl & CSIDL_FLAG_CREATE) == 0 || !MakeFolders(*native))
        return E_FAIL;
    return S_OK;
}

}

extern "C" {

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int outSize)
{
    if (text == nullptr || (codePage != CP_UTF8 && codePage != CP_ACP))
        return 0;
    // A negative length takes the text up to and including its terminating zero, so the zero is
    // among the bytes converted.
    const std::size_t n = length < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
    const std::u16string wide = GS::Utf8ToUtf16(std::string_view(text, n));
    // outSize 0 is a size query. It returns the count needed in UTF-16 units and writes nothing.
    if (outSize == 0)
        return static_cast<int>(wide.size());
    // A buffer that is too small gets nothing written, not a partial copy, and 0 is returned. No
    // terminator is added beyond what was converted.
    if (out == nullptr || static_cast<std::size_t>(outSize) < wide.size())
        return 0;
    wide.copy(out, wide.size());
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int outSize, LPCSTR, BOOL* usedDefault)
{
    if (usedDefault != nullptr)
        *usedDefault = FALSE;
    if (text == nullptr || (codePage != CP_UTF8 && codePage != CP_ACP))
        return 0;
    std::size_t n = 0;
    if (length < 0) {
        while (text[n] != 0)
            ++n;
        // Includes the terminating zero, matching MultiByteToWideChar's handling of a negative
        // length.
        ++n;
    } else {
        n = static_cast<std::size_t>(length);
    }
    const std::string narrow = GS::Utf16ToUtf8(std::u16string_view(text, n));
    if (outSize == 0)
        return static_cast<int>(narrow.size());
    // Here outSize and the result count UTF-8 bytes. Too small a buffer gets nothing written and 0
    // is returned.
    if (out == nullptr || static_cast<std::size_t>(outSize) < narrow.size())
        return 0;
    narrow.copy(out, narrow.size());
    return static_cast<int>(narrow.size());
}

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path)
{
    std::string windowsPath;
    const HRESULT result = DocumentsFolder(csidl, &windowsPath);
    // hwnd, token and flags are ignored. A null buffer gives E_FAIL even after the folder was
    // found, or created.
    if (FAILED(result) || path == nullptr)
        return FAILED(result) ? result : E_FAIL;
    const std::u16string wide = GS::Utf8ToUtf16(windowsPath);
    // MAX_PATH includes the terminator, so at most 259 UTF-16 units of path fit.
    if (wide.size() >= MAX_PATH)
        return E_FAIL;
    wide.copy(path, wide.size());
    path[wide.size()] = u'\0';
    return S_OK;
}

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR path)
{
    std::string windowsPath;
    const HRESULT result = DocumentsFolder(csidl, &windowsPath);
    if (FAILED(result) || path == nullptr)
        return FAILED(result) ? result : E_FAIL;
    // The same limit applies in UTF-8 bytes, so a name with multi-byte characters can reach it
    // with fewer characters.
    if (windowsPath.size() >= MAX_PATH)
        return E_FAIL;
    // Copying size + 1 bytes brings the terminator along from c_str.
    std::memcpy(path, windowsPath.c_str(), windowsPath.size() + 1);
    return S_OK;
}

}

// Shell folder query of the Win32 subset.
#ifndef QUANDREL_SHLOBJ_H
#define QUANDREL_SHLOBJ_H

#include "windows.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

extern "C" {
// Fills pszPath (MAX_PATH characters) with the folder's Windows path on the virtual
// drive. CSIDL_PERSONAL is the user's Documents folder; with CSIDL_FLAG_CREATE a
// missing folder is created. Returns S_OK, or E_FAIL when the folder is unknown,
// missing (without the create flag) or cannot be created.
WIN32_EXPORT HRESULT SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
WIN32_EXPORT HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
}

#endif

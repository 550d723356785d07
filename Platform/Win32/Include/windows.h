// The subset of the Win32 API that this project uses, on Linux.
// Wide strings are UTF-16 (WCHAR is char16_t here, as on Windows it is 16 bits).
#ifndef QUANDREL_WINDOWS_H
#define QUANDREL_WINDOWS_H

#include <cstdint>

#define WINAPI
#define WIN32_EXPORT __attribute__((visibility("default")))

typedef int BOOL;
typedef unsigned int UINT;
typedef std::uint32_t DWORD;
typedef long LONG;
typedef std::int32_t HRESULT;
typedef char16_t WCHAR;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPWSTR;
typedef std::intptr_t LPARAM;
typedef std::uintptr_t WPARAM;

struct HWND__;
struct HINSTANCE__;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void* HANDLE;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define CP_ACP 0
#define CP_UTF8 65001

#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_TABSTOP 0x00010000L

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010

#define SW_SHOWNORMAL 1

extern "C" {
WIN32_EXPORT BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
WIN32_EXPORT BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
WIN32_EXPORT BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
WIN32_EXPORT int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
WIN32_EXPORT BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
WIN32_EXPORT BOOL GetClientRect(HWND hWnd, RECT* lpRect);
WIN32_EXPORT HWND GetParent(HWND hWnd);
WIN32_EXPORT BOOL IsWindow(HWND hWnd);
// The keyboard focus: one window or none. SetFocus returns the window that had it
// (nullptr for a window that does not exist, which changes nothing); the window
// losing it gets WindowEvent::FocusLost, then the new one FocusGained.
WIN32_EXPORT HWND SetFocus(HWND hWnd);
WIN32_EXPORT HWND GetFocus();
WIN32_EXPORT void Sleep(DWORD dwMilliseconds);
WIN32_EXPORT HMODULE GetModuleHandleA(LPCSTR lpModuleName);
WIN32_EXPORT DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
WIN32_EXPORT DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
WIN32_EXPORT LPCWSTR GetCommandLineW();
WIN32_EXPORT LPCSTR GetCommandLineA();
// Code pages: CP_UTF8, and CP_ACP, the ANSI code page, which is UTF-8 on this platform.
WIN32_EXPORT int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                     LPWSTR lpWideCharStr, int cchWideChar);
WIN32_EXPORT int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                     LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);
}

// The program entry of a Windows GUI executable. The Win32 stand-in's start-up
// library (target Win32Main) provides main(), keeps the command line and calls it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

#endif

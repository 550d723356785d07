// What the Win32 stand-in offers beyond the Win32 subset: the "operating system"
// side that the host simulator and the CEF stand-in drive. The system's own code
// (AddOn/, CEF_Renderer_Quandrel/) never includes this header.
#ifndef QUANDREL_WIN32STUB_HPP
#define QUANDREL_WIN32STUB_HPP

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "windows.h"

namespace Win32Stub {

// ---- Virtual drive -------------------------------------------------------
// Windows paths "c:\a\b" (any drive letter, either slash, any letter case of
// the drive) map to ROOT/c/a/b. The root is set once by the host at start-up.
WIN32_EXPORT void SetDriveRoot(const std::string& nativeRootFolder);
WIN32_EXPORT const std::string& GetDriveRoot();
// A Windows path gives its native path; a native absolute path is returned
// unchanged; ".." components that would leave the drive give std::nullopt.
WIN32_EXPORT std::optional<std::string> ToNativePath(const std::string& windowsOrNativePath);
// A native path under the root gives "c:\..."; any other path is returned unchanged.
WIN32_EXPORT std::string ToWindowsPath(const std::string& nativePath);
// The user whose profile lives at c:\Users\<name>.
WIN32_EXPORT std::string GetUserName();

// ---- Modules -------------------------------------------------------------
// The host registers every module it loads; the executable itself is module nullptr
// for GetModuleHandleA(nullptr) and is registered by Win32Main.
WIN32_EXPORT HMODULE RegisterModule(const std::string& nativePath);
WIN32_EXPORT void UnregisterModule(HMODULE module);
WIN32_EXPORT std::string GetModulePath(HMODULE module);
WIN32_EXPORT void SetCommandLine(int argc, char** argv);
WIN32_EXPORT const std::vector<std::string>& GetCommandLineArgs();

// ---- Window registry -----------------------------------------------------
// FocusGained / FocusLost follow SetFocus (and the destruction of the focus window).
enum class WindowEvent { Created, Moved, Resized, TextChanged, Destroyed, FocusGained, FocusLost };
using WindowListener = std::function<void(HWND window, WindowEvent event)>;

WIN32_EXPORT HWND CreateWindowEntry(HWND parent, const RECT& rect, const std::u16string& text, long style);
// Destroys the window and its children (children first), telling listeners.
WIN32_EXPORT void DestroyWindowEntry(HWND window);
WIN32_EXPORT std::vector<HWND> GetChildWindows(HWND window);
WIN32_EXPORT std::u16string GetWindowText(HWND window);
// Listeners are called on the thread that changed the window, after the registry
// lock was released. Returns an id for RemoveWindowListener.
WIN32_EXPORT int AddWindowListener(HWND window, WindowListener listener);
WIN32_EXPORT void RemoveWindowListener(int listenerId);

// A window may offer named services to the host (the CEF stand-in offers
// "eval" on a browser window: run script in the page, give back JSON text).
using WindowService = std::function<std::string(const std::string& argument, int timeoutMs)>;
WIN32_EXPORT void SetWindowService(HWND window, const std::string& name, WindowService service);
WIN32_EXPORT bool HasWindowService(HWND window, const std::string& name);
// Throws std::runtime_error when the window has no such service.
WIN32_EXPORT std::string CallWindowService(HWND window, const std::string& name, const std::string& argument, int timeoutMs);

}

#endif

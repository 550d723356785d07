// The window registry that stands in for Win32 windows.
#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "GSRoot.hpp"
#include "Win32Stub.hpp"

namespace {

struct WindowEntry {
    HWND parent = nullptr;
    RECT rect {};
    std::u16string text;
    long style = 0;
    std::map<std::string, Win32Stub::WindowService> services;
};

struct Listener {
    HWND window;
    Win32Stub::WindowListener callback;
};

// Everything below is guarded by registryMutex; listeners run after it is released.
std::mutex registryMutex;
std::map<HWND, WindowEntry> windows;
std::map<int, Listener> listeners;
HWND focusWindow = nullptr;
std::intptr_t nextWindow = 0x10000;
int nextListener = 1;

std::vector<Win32Stub::WindowListener> ListenersOf(HWND window)
{
    std::vector<Win32Stub::WindowListener> result;
    for (const auto& [id, listener] : listeners)
        if (listener.window == window)
            result.push_back(listener.callback);
    return result;
}

void Notify(HWND window, Win32Stub::WindowEvent event, const std::vector<Win32Stub::WindowListener>& targets)
{
    for (const auto& callback : targets)
        callback(window, event);
}

void CollectSubtree(HWND window, std::vector<HWND>* order)
{
    for (const auto& [handle, entry] : windows)
        if (entry.parent == window)
            CollectSubtree(handle, order);
    order->push_back(window);
}

}

namespace Win32Stub {

HWND CreateWindowEntry(HWND parent, const RECT& rect, const std::u16string& text, long style)
{
    HWND handle;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        handle = reinterpret_cast<HWND>(nextWindow);
        nextWindow += 0x10;
        windows[handle] = WindowEntry { parent, rect, text, style, {} };
    }
    return handle;
}

void DestroyWindowEntry(HWND window)
{
    std::vector<HWND> order;
    std::vector<std::pair<HWND, std::vector<WindowListener>>> notifications;
    HWND lostFocus = nullptr;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        if (windows.count(window) == 0)
            return;
        CollectSubtree(window, &order);
        for (HWND handle : order) {
            notifications.emplace_back(handle, ListenersOf(handle));
            windows.erase(handle);
            if (handle == focusWindow)
                lostFocus = std::exchange(focusWindow, nullptr);
        }
    }
    for (const auto& [handle, targets] : notifications) {
        if (handle == lostFocus)
            Notify(handle, WindowEvent::FocusLost, targets);
        Notify(handle, WindowEvent::Destroyed, targets);
    }
}

std::vector<HWND> GetChildWindows(HWND window)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    std::vector<HWND> children;
    for (const auto& [handle, entry] : windows)
        if (entry.parent == window)
            children.push_back(handle);
    return children;
}

std::u16string GetWindowText(HWND window)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = windows.find(window);
    return it == windows.end() ? std::u16string() : it->second.text;
}

int AddWindowListener(HWND window, WindowListener listener)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const int id = nextListener++;
    listeners[id] = Listener { window, std::move(listener) };
    return id;
}

void RemoveWindowListener(int listenerId)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    listeners.erase(listenerId);
}

void SetWindowService(HWND window, const std::string& name, WindowService service)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = windows.find(window);
    if (it == windows.end())
        return;
    if (service)
        it->second.services[name] = std::move(service);
    else
        it->second.services.erase(name);
}

bool HasWindowService(HWND window, const std::string& name)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = windows.find(window);
    return it != windows.end() && it->second.services.count(name) != 0;
}

std::string CallWindowService(HWND window, const std::string& name, const std::string& argument, int timeoutMs)
{
    WindowService service;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const auto it = windows.find(window);
        if (it == windows.end() || it->second.services.count(name) == 0)
            throw std::runtime_error("window offers no service " + name);
        service = it->second.services[name];
    }
    return service(argument, timeoutMs);
}

}

extern "C" {

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags)
{
    bool moved = false;
    bool resized = false;
    std::vector<Win32Stub::WindowListener> targets;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const auto it = windows.find(window);
        if (it == windows.end())
            return FALSE;
        RECT& r = it->second.rect;
        const LONG width = r.right - r.left;
        const LONG height = r.bottom - r.top;
        if ((flags & SWP_NOMOVE) == 0 && (r.left != x || r.top != y)) {
            r.left = x;
            r.top = y;
            r.right = x + width;
            r.bottom = y + height;
            moved = true;
        }
        if ((flags & SWP_NOSIZE) == 0 && (width != cx || height != cy)) {
            r.right = r.left + std::max(0, cx);
            r.bottom = r.top + std::max(0, cy);
            resized = true;
        }
        targets = ListenersOf(window);
    }
    if (moved)
        Notify(window, Win32Stub::WindowEvent::Moved, targets);
    if (resized)
        Notify(window, Win32Stub::WindowEvent::Resized, targets);
    return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    std::vector<Win32Stub::WindowListener> targets;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const auto it = windows.find(window);
        if (it == windows.end())
            return FALSE;
        it->second.text = text != nullptr ? std::u16string(text) : std::u16string();
        targets = ListenersOf(window);
    }
    Notify(window, Win32Stub::WindowEvent::TextChanged, targets);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    const std::u16string wide = GS::Utf8ToUtf16(text != nullptr ? text : "");
    return SetWindowTextW(window, wide.c_str());
}

int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    const std::u16string text = Win32Stub::GetWindowText(window);
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1));
    text.copy(buffer, n);
    buffer[n] = u'\0';
    return static_cast<int>(n);
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = windows.find(window);
    if (it == windows.end() || rect == nullptr)
        return FALSE;
    *rect = it->second.rect;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = windows.find(window);
    if (it == windows.end() || rect == nullptr)
        return FALSE;
    *rect = RECT { 0, 0, it->second.rect.right - it->second.rect.left, it->second.rect.bottom - it->second.rect.top };
    return TRUE;
}

HWND GetParent(HWND window)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second.parent;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return windows.count(window) != 0 ? TRUE : FALSE;
}

HWND SetFocus(HWND window)
{
    HWND previous;
    std::vector<Win32Stub::WindowListener> losing, gaining;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        if (window != nullptr && windows.count(window) == 0)
            return nullptr;
        previous = focusWindow;
        if (previous == window)
            return previous;
        focusWindow = window;
        if (previous != nullptr)
            losing = ListenersOf(previous);
        if (window != nullptr)
            gaining = ListenersOf(window);
    }
    if (previous != nullptr)
        Notify(previous, Win32Stub::WindowEvent::FocusLost, losing);
    if (window != nullptr)
        Notify(window, Win32Stub::WindowEvent::FocusGained, gaining);
    return previous;
}

HWND GetFocus()
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return focusWindow;
}

}

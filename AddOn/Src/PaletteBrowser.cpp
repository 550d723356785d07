/*
 * Embeds a CEF browser as a child window that fills the palette's client area, loads the given
 * address into it, and uses a new CEF_MyHandler as its client.
 */
#include "PaletteBrowser.hpp"

#include "CEF_MyHandler.hpp"
#include "include/cef_browser.h"

namespace {

constexpr DWORD ChildWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;   // 0x56010000

}

bool CreatePaletteBrowser(PaletteDialog& palette, const std::string& address)
{
    const DG::Rect clientRect = palette.GetClientRect();
    CefWindowInfo windowInfo;
    windowInfo.style = ChildWindowStyle;
    windowInfo.parent_window = palette.GetWindow();
    // Placed at the client area's origin, relative to the parent palette window.
    windowInfo.x = 0;
    windowInfo.y = 0;
    windowInfo.width = clientRect.GetWidth();
    windowInfo.height = clientRect.GetHeight();

    // The command's own reference: when CEF refuses, it is the last one.
    CefRefPtr<CefClient> client(new CEF_MyHandler());
    const CefBrowserSettings browserSettings;
    // The result only says whether CEF accepted the request; the browser is created asynchronously
    // afterwards.
    return CefBrowserHost::CreateBrowser(windowInfo, client, CefString(address), browserSettings, nullptr);
}

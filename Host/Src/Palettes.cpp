/*
 * Keeps DG palette records in host.palettes by id, each with a registry window, and turns user
 * actions into panel events for the add-on's sink. Each function reads or changes records under
 * the model lock and copies out the window handle and prepared PanelCall values. Only after the
 * lock is released does it change the window or deliver events. Because a handler may destroy
 * palettes, code that goes on after a delivery looks the palette up again by id.
 */
#include "Palettes.hpp"

#include <algorithm>

#include "AddOnRecord.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

namespace {

PanelCall CallFor(const PaletteRecord& palette, Int32 event, Int32 arg1 = 0, Int32 arg2 = 0)
{
    return PanelCall { palette.sink, palette.panel, event, arg1, arg2 };
}

}

Int32 CreatePalette(HostState& host, API_HostContext* owner, API_DGPanelEventSink* sink, void* panel, const RECT& rect)
{
    // The window is made before the lock is taken, since window changes may reach listeners that
    // block.
    const HWND window = Win32Stub::CreateWindowEntry(nullptr, rect, std::u16string(), 0);
    ModelLock lock = host.Lock();
    PaletteRecord palette;
    // Ids come from a counter that only grows, so the id of a destroyed palette is not handed out
    // again.
    palette.id = host.nextPaletteId++;
    palette.owner = owner;
    palette.sink = sink;
    palette.panel = panel;
    palette.window = window;
    // A rect whose right edge lies left of its left edge gives width 0 rather than a negative
    // size.
    palette.width = static_cast<short>(std::max<LONG>(0, rect.right - rect.left));
    palette.height = static_cast<short>(std::max<LONG>(0, rect.bottom - rect.top));
    host.palettes[palette.id] = palette;
    return palette.id;
}

void DestroyPalette(HostState& host, Int32 id)
{
    HWND window = nullptr;
    {
        ModelLock lock = host.Lock();
        const auto it = host.palettes.find(id);
        if (it == host.palettes.end())
            return;
        window = it->second.window;
        host.palettes.erase(it);
    }
    // The record is gone before the window is destroyed, and an unknown id touches no window.
    Win32Stub::DestroyWindowEntry(window);
}

void DestroyPalettesOf(HostState& host, API_HostContext* owner)
{
    // Ids are gathered first because DestroyPalette takes the lock itself and erases from the map
    // being walked.
    std::vector<Int32> ids;
    {
        ModelLock lock = host.Lock();
        for (const auto& [id, palette] : host.palettes)
            if (palette.owner == owner)
                ids.push_back(id);
    }
    for (Int32 id : ids)
        DestroyPalette(host, id);
}

void ShowPalette(HostState& host, Int32 id)
{
    PanelCall opened;
    {
        ModelLock lock = host.Lock();
        PaletteRecord* palette = host.FindPalette(id);
        if (palette == nullptr)
            return;
        palette->visible = true;
        // PanelOpened goes out only on the first show, and again on the first show after an
        // accepted close, which resets opened.
        if (!palette->opened) {
            palette->opened = true;
            opened = CallFor(*palette, API_DGPanelOpened);
        }
    }
    opened.Deliver();
}

void HidePalette(HostState& host, Int32 id)
{
    ModelLock lock = host.Lock();
    if (PaletteRecord* palette = host.FindPalette(id))
        palette->visible = false;
}

void SetPaletteTitle(HostState& host, Int32 id, const std::string& title)
{
    HWND window = nullptr;
    {
        ModelLock lock = host.Lock();
        PaletteRecord* palette = host.FindPalette(id);
        if (palette == nullptr)
            return;
        palette->title = title;
        window = palette->window;
    }
    const std::u16string text = GS::Utf8ToUtf16(title);
    SetWindowTextW(window, text.c_str());
}

bool RequestClosePalette(HostState& host, Int32 id)
{
    PanelCall request;
    {
        ModelLock lock = host.Lock();
        PaletteRecord* palette = host.FindPalette(id);
        if (palette == nullptr)
            return false;
        request = CallFor(*palette, API_DGPanelCloseRequested);
    }
    // Only a result of 1 from the close request counts as accepted; anything else leaves the
    // palette as it was.
    if (request.Deliver() != 1)
        return false;
    PanelCall closed;
    {
        ModelLock lock = host.Lock();
        PaletteRecord* palette = host.FindPalette(id);
        // The request handler may have destroyed the palette; the close still counts as done.
        if (palette == nullptr)
            return true;
        palette->visible = false;
        palette->opened = false;
        closed = CallFor(*palette, API_DGPanelClosed);
    }
    closed.Deliver();
    return true;
}

bool ResizePaletteTo(HostState& host, Int32 id, int width, int height, std::string* error)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        if (error != nullptr)
            *error = "palette size must be 1 to 32767 pixels each way";
        return false;
    }
    HWND window = nullptr;
    std::vector<PanelCall> calls;
    short newWidth = 0, newHeight = 0;
    {
        ModelLock lock = host.Lock();
        PaletteRecord* palette = host.FindPalette(id);
        if (palette == nullptr) {
            if (error != nullptr)
                *error = "no palette is open";
            return false;
        }
        // Sizes below the palette minimum are raised to it, and the deltas are taken against the
        // old size: old 300 x 200, minimum width 250 and a request of 200 x 400 give 250 x 400
        // with dx -50 and dy 200.
        newWidth = static_cast<short>(std::max<int>(width, palette->minWidth));
        newHeight = static_cast<short>(std::max<int>(height, palette->minHeight));
        const Int32 dx = newWidth - palette->width;
        const Int32 dy = newHeight - palette->height;
        palette->width = newWidth;
        palette->height = newHeight;
        window = palette->window;
        calls = { CallFor(*palette, API_DGPanelResizeEntered, dx, dy), CallFor(*palette, API_DGPanelResized, dx, dy),
                  CallFor(*palette, API_DGPanelResizeExited, dx, dy) };
    }
    // The window is resized first, then the three resize events go out in order, all with the same
    // deltas.
    SetWindowPos(window, nullptr, 0, 0, newWidth, newHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const PanelCall& call : calls)
        call.Deliver();
    return true;
}

void DeliverIdleEvents(HostState& host)
{
    std::vector<Int32> ids;
    {
        ModelLock lock = host.Lock();
        for (const auto& [id, palette] : host.palettes)
            ids.push_back(id);
    }
    // Each palette is looked up again: an earlier idle handler may have destroyed it.
    for (Int32 id : ids) {
        PanelCall idle;
        {
            ModelLock lock = host.Lock();
            const PaletteRecord* palette = host.FindPalette(id);
            // Palettes whose owner is no longer live get no idle event.
            if (palette == nullptr || !palette->idleEnabled || !palette->eventProcessing || !palette->owner->live)
                continue;
            idle = CallFor(*palette, API_DGPanelIdle);
        }
        idle.Deliver();
    }
}

}

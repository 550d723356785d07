// Table calls of the dialog library's palettes. A palette id answers only to
// the add-on that made it.
#include "Palettes.hpp"
#include "TableCall.hpp"

namespace HostSim {

namespace {

// The host when the palette belongs to `context`, for the calls that send panel
// events or change windows: those take the lock themselves, and release it.
HostState* OwnerHost(API_HostContext* context, Int32 paletteId)
{
    // The TableCall ends when this returns, so the destroy, show, hide, close and title calls run
    // without it and take the lock themselves.
    TableCall call(context);
    return call.FindOwnPalette(paletteId) != nullptr ? &call.Host() : nullptr;
}

Int32 DGPaletteCreate(API_HostContext* context, API_DGPanelEventSink* sink, void* panel, short left, short top, short right,
                      short bottom, const GS::Guid&, Int32, Int32, Int32, Int32)
{
    HostState* host = StateOf(context);
    // A zero-width or zero-height rectangle is accepted; an inverted one gives 0, which is the
    // failure result. The guid and trailing integers are ignored.
    if (host == nullptr || sink == nullptr || right < left || bottom < top)
        return 0;
    return CreatePalette(*host, context, sink, panel, RECT { left, top, right, bottom });
}

void DGPaletteDestroy(API_HostContext* context, Int32 paletteId)
{
    // Does nothing when the palette is unknown or belongs to another add-on, and the same holds
    // for the other owner-checked calls.
    if (HostState* host = OwnerHost(context, paletteId))
        DestroyPalette(*host, paletteId);
}

void DGPaletteShow(API_HostContext* context, Int32 paletteId, short)
{
    if (HostState* host = OwnerHost(context, paletteId))
        ShowPalette(*host, paletteId);
}

void DGPaletteHide(API_HostContext* context, Int32 paletteId)
{
    if (HostState* host = OwnerHost(context, paletteId))
        HidePalette(*host, paletteId);
}

// Returns false for a palette that is unknown or belongs to another add-on.
bool DGPaletteIsVisible(API_HostContext* context, Int32 paletteId)
{
    TableCall call(context);
    const PaletteRecord* palette = call.FindOwnPalette(paletteId);
    return palette != nullptr && palette->visible;
}

void DGPaletteEnableItems(API_HostContext* context, Int32 paletteId, bool enable)
{
    TableCall call(context);
    // Only the flag is recorded on the palette record.
    if (PaletteRecord* palette = call.FindOwnPalette(paletteId))
        palette->itemsEnabled = enable;
}

void DGPaletteSendCloseRequest(API_HostContext* context, Int32 paletteId)
{
    if (HostState* host = OwnerHost(context, paletteId))
        RequestClosePalette(*host, paletteId);
}

void DGPaletteSetEventProcessing(API_HostContext* context, Int32 paletteId, bool on)
{
    TableCall call(context);
    if (PaletteRecord* palette = call.FindOwnPalette(paletteId))
        palette->eventProcessing = on;
}

void DGPaletteEnableIdleEvent(API_HostContext* context, Int32 paletteId, bool)
{
    TableCall call(context);
    if (PaletteRecord* palette = call.FindOwnPalette(paletteId))
        palette->idleEnabled = true;
}

void DGPaletteGetClientRect(API_HostContext* context, Int32 paletteId, short* left, short* top, short* right, short* bottom)
{
    // Left and top are always 0, while right and bottom are the palette's width and height. A 200
    // by 100 palette gives 0, 0, 200, 100, and an unknown palette gives all zeros. The inner block
    // ends the call before the out-pointers are written, and null out-pointers are skipped.
    short l = 0, t = 0, r = 0, b = 0;
    {
        TableCall call(context);
        if (const PaletteRecord* palette = call.FindOwnPalette(paletteId)) {
            r = palette->width;
            b = palette->height;
        }
    }
    if (left != nullptr) *left = l;
    if (top != nullptr) *top = t;
    if (right != nullptr) *right = r;
    if (bottom != nullptr) *bottom = b;
}

HWND DGPaletteGetWindow(API_HostContext* context, Int32 paletteId)
{
    TableCall call(context);
    const PaletteRecord* palette = call.FindOwnPalette(paletteId);
    // Returns nullptr for a palette the caller does not own.
    return palette != nullptr ? palette->window : nullptr;
}

void DGPaletteSetMinClientSize(API_HostContext* context, Int32 paletteId, short width, short height)
{
    TableCall call(context);
    if (PaletteRecord* palette = call.FindOwnPalette(paletteId)) {
        // Negative sizes are clamped to 0, so -5 is stored as 0.
        palette->minWidth = std::max<short>(0, width);
        palette->minHeight = std::max<short>(0, height);
    }
}

void DGPaletteSetTitle(API_HostContext* context, Int32 paletteId, const GS::UniString& title)
{
    if (HostState* host = OwnerHost(context, paletteId))
        SetPaletteTitle(*host, paletteId, title.ToUtf8());
}

void DGResetDialogRectangles(API_HostContext* context)
{
    // Only counts the requests, and only when the call is valid.
    TableCall call(context);
    if (call)
        ++call.Host().resetDialogRectangles;
}

}

void FillPaletteFunctions(API_HostFunctionTable* table)
{
    table->DGPaletteCreate = &DGPaletteCreate;
    table->DGPaletteDestroy = &DGPaletteDestroy;
    table->DGPaletteShow = &DGPaletteShow;
    table->DGPaletteHide = &DGPaletteHide;
    table->DGPaletteIsVisible = &DGPaletteIsVisible;
    table->DGPaletteEnableItems = &DGPaletteEnableItems;
    table->DGPaletteSendCloseRequest = &DGPaletteSendCloseRequest;
    table->DGPaletteSetEventProcessing = &DGPaletteSetEventProcessing;
    table->DGPaletteEnableIdleEvent = &DGPaletteEnableIdleEvent;
    table->DGPaletteGetClientRect = &DGPaletteGetClientRect;
    table->DGPaletteGetWindow = &DGPaletteGetWindow;
    table->DGPaletteSetMinClientSize = &DGPaletteSetMinClientSize;
    table->DGPaletteSetTitle = &DGPaletteSetTitle;
    table->DGResetDialogRectangles = &DGResetDialogRectangles;
}

}

// Table calls of the dialog library's palettes. A palette id answers only to
// the add-on that made it.
#include "AddOnRecord.hpp"
#include "Palettes.hpp"

namespace HostSim {

namespace {

// The palette when it exists and belongs to `context`; the model lock must be held.
PaletteRecord* OwnPalette(HostState* host, API_HostContext* context, Int32 paletteId)
{
    PaletteRecord* palette = host->FindPalette(paletteId);
    return palette != nullptr && palette->owner == context ? palette : nullptr;
}

bool Owns(HostState* host, API_HostContext* context, Int32 paletteId)
{
    ModelLock lock = host->Lock();
    return OwnPalette(host, context, paletteId) != nullptr;
}

Int32 DGPaletteCreate(API_HostContext* context, API_DGPanelEventSink* sink, void* panel, short left, short top, short right,
                      short bottom, const GS::Guid&, Int32, Int32, Int32, Int32)
{
    HostState* host = StateOf(context);
    if (host == nullptr || sink == nullptr || right < left || bottom < top)
        return 0;
    return CreatePalette(*host, context, sink, panel, RECT { left, top, right, bottom });
}

void DGPaletteDestroy(API_HostContext* context, Int32 paletteId)
{
    HostState* host = StateOf(context);
    if (host != nullptr && Owns(host, context, paletteId))
        DestroyPalette(*host, paletteId);
}

void DGPaletteShow(API_HostContext* context, Int32 paletteId, short)
{
    HostState* host = StateOf(context);
    if (host != nullptr && Owns(host, context, paletteId))
        ShowPalette(*host, paletteId);
}

void DGPaletteHide(API_HostContext* context, Int32 paletteId)
{
    HostState* host = StateOf(context);
    if (host != nullptr && Owns(host, context, paletteId))
        HidePalette(*host, paletteId);
}

bool DGPaletteIsVisible(API_HostContext* context, Int32 paletteId)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return false;
    ModelLock lock = host->Lock();
    const PaletteRecord* palette = OwnPalette(host, context, paletteId);
    return palette != nullptr && palette->visible;
}

void DGPaletteEnableItems(API_HostContext* context, Int32 paletteId, bool enable)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return;
    ModelLock lock = host->Lock();
    if (PaletteRecord* palette = OwnPalette(host, context, paletteId))
        palette->itemsEnabled = enable;
}

void DGPaletteSendCloseRequest(API_HostContext* context, Int32 paletteId)
{
    HostState* host = StateOf(context);
    if (host != nullptr && Owns(host, context, paletteId))
        RequestClosePalette(*host, paletteId);
}

void DGPaletteSetEventProcessing(API_HostContext* context, Int32 paletteId, bool on)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return;
    ModelLock lock = host->Lock();
    if (PaletteRecord* palette = OwnPalette(host, context, paletteId))
        palette->eventProcessing = on;
}

void DGPaletteEnableIdleEvent(API_HostContext* context, Int32 paletteId, bool)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return;
    ModelLock lock = host->Lock();
    if (PaletteRecord* palette = OwnPalette(host, context, paletteId))
        palette->idleEnabled = true;
}

void DGPaletteGetClientRect(API_HostContext* context, Int32 paletteId, short* left, short* top, short* right, short* bottom)
{
    HostState* host = StateOf(context);
    short l = 0, t = 0, r = 0, b = 0;
    if (host != nullptr) {
        ModelLock lock = host->Lock();
        if (const PaletteRecord* palette = OwnPalette(host, context, paletteId)) {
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
    HostState* host = StateOf(context);
    if (host == nullptr)
        return nullptr;
    ModelLock lock = host->Lock();
    const PaletteRecord* palette = OwnPalette(host, context, paletteId);
    return palette != nullptr ? palette->window : nullptr;
}

void DGPaletteSetMinClientSize(API_HostContext* context, Int32 paletteId, short width, short height)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return;
    ModelLock lock = host->Lock();
    if (PaletteRecord* palette = OwnPalette(host, context, paletteId)) {
        palette->minWidth = std::max<short>(0, width);
        palette->minHeight = std::max<short>(0, height);
    }
}

void DGPaletteSetTitle(API_HostContext* context, Int32 paletteId, const GS::UniString& title)
{
    HostState* host = StateOf(context);
    if (host != nullptr && Owns(host, context, paletteId))
        SetPaletteTitle(*host, paletteId, title.ToUtf8());
}

void DGResetDialogRectangles(API_HostContext* context)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return;
    ModelLock lock = host->Lock();
    ++host->resetDialogRectangles;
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

/*
 * Keeps the add-on's single palette in paletteInstance and reacts to the palette's own panel
 * events. The palette hides instead of closing when the user closes it. On each resize it sizes
 * the browser's child window to its client area, and each idle event applies the next queued model
 * change. CreatePalette sets paletteInstance and DestroyPalette clears it; a palette that gets no
 * id from the host is deleted at once.
 */
#include "PaletteDialog.hpp"

#include <new>

#include "AddOnIdentity.hpp"
#include "ApplyQueuedChanges.hpp"
#include "CEF_MyHandler.hpp"
#include "windows.h"

PaletteDialog* paletteInstance = nullptr;

namespace {

constexpr short MinClientWidth = 300;
constexpr short MinClientHeight = 200;
constexpr UINT ResizeOnlyFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;   // 0x16

}

PaletteDialog::PaletteDialog() :
    DG::Palette(DG::Rect(40, 40, 700, 500), paletteGuid, DG::Dialog::HVGrow, DG::Dialog::CloseWithMinimize,
                DG::Dialog::TopCaption, DG::Dialog::NormalFrame),
    DG::PanelObserver()
{
    SetTitle("Quandrel");
    // The palette observes itself, so the Panel* overrides below receive its own events; the
    // destructor detaches the same observer.
    Attach(*this);
    BeginEventProcessing();
    EnableIdleEvent(false);
}

PaletteDialog::~PaletteDialog()
{
    Detach(*this);
}

void PaletteDialog::HideWhenVisible()
{
    if (IsVisible())
        Hide();
}

void PaletteDialog::PanelClosed(const DG::PanelCloseEvent& /*ev*/)
{
    // A close only hides the palette, so it and its browser are kept for the next menu command;
    // PanelCloseRequested leaves accepted untouched.
    HideWhenVisible();
}

void PaletteDialog::PanelCloseRequested(const DG::PanelCloseRequestEvent& /*ev*/, bool* /*accepted*/)
{
    HideWhenVisible();
}

void PaletteDialog::PanelIdle(const DG::PanelIdleEvent& /*ev*/)
{
    ApplyNextQueuedChange();
}

void PaletteDialog::PanelOpened(const DG::PanelOpenEvent& /*ev*/)
{
    // The 300 by 200 client minimum is set each time the palette opens.
    SetMinClientSize(MinClientWidth, MinClientHeight);
}

void PaletteDialog::PanelResized(const DG::PanelResizeEvent& /*ev*/)
{
    const DG::Rect clientRect = GetClientRect();
    CefRefPtr<CEF_MyHandler> handler = CEF_MyHandler::AcquireInstance();
    // Until CEF has made the browser on its UI thread there is no window to size, so a resize
    // before then does nothing.
    if (handler == nullptr)
        return;
    CefRefPtr<CefBrowser> browser = handler->GetFirstBrowser();
    if (browser == nullptr)
        return;
    // ResizeOnlyFlags includes SWP_NOMOVE, so the left and top passed here are ignored and only
    // the width and height take effect.
    SetWindowPos(browser->GetHost()->GetWindowHandle(), nullptr, clientRect.GetLeft(), clientRect.GetTop(),
                 clientRect.GetWidth(), clientRect.GetHeight(), ResizeOnlyFlags);
}

void CreatePalette()
{
    if (paletteInstance != nullptr)
        return;
    // With nothrow new a failed allocation leaves paletteInstance null instead of throwing;
    // OpenNewPalette then reports the failure.
    paletteInstance = new (std::nothrow) PaletteDialog();
    // A palette the host did not make (no palette id) counts as not made.
    if (paletteInstance != nullptr && paletteInstance->GetId() == 0)
        DestroyPalette();
}

void DestroyPalette()
{
    if (paletteInstance != nullptr) {
        delete paletteInstance;
        paletteInstance = nullptr;
    }
}

PaletteDialog* GetPalette()
{
    return paletteInstance;
}

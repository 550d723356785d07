// The add-on's palette: a modeless host palette whose client area holds the
// browser's child window. A single instance, made by the menu command and
// destroyed by project event 32 (or at once when its browser cannot be made).
//
// Ownership: paletteInstance owns the palette (plain pointer, memory from the
// host's memory manager). Threads: host's main thread only.
#ifndef QUANDREL_PALETTEDIALOG_HPP
#define QUANDREL_PALETTEDIALOG_HPP

#include "DG.h"

class PaletteDialog : public DG::Palette, public DG::PanelObserver {
public:
    PaletteDialog();
    ~PaletteDialog() override;

    void PanelClosed(const DG::PanelCloseEvent& ev) override;
    void PanelCloseRequested(const DG::PanelCloseRequestEvent& ev, bool* accepted) override;
    void PanelIdle(const DG::PanelIdleEvent& ev) override;
    void PanelOpened(const DG::PanelOpenEvent& ev) override;
    void PanelResized(const DG::PanelResizeEvent& ev) override;

private:
    void HideWhenVisible();
};

// The single palette, none when there is none. Host's main thread only.
extern PaletteDialog* paletteInstance;

// Makes the palette when there is none; paletteInstance stays none when that fails.
void CreatePalette();
// Deletes the palette, when there is one, and clears paletteInstance.
void DestroyPalette();
PaletteDialog* GetPalette();

// The host's messages about the registered palette. Always 0.
GSErrCode PaletteControlCallback(Int32 referenceID, API_PaletteMessageID messageID, GS::IntPtr param);

#endif

// The add-on's host callbacks for menus and project events (Quandrel.cpp).
// Host's main thread; each returns 0.
#ifndef QUANDREL_QUANDREL_HPP
#define QUANDREL_QUANDREL_HPP

#include "ACAPinc.h"

constexpr Int32 PaletteControlFlags = 151;   // 0x97
constexpr GSFlags ClosingProjectEvent = APINotify_Close;   // 32
constexpr DWORD BrowserCloseGraceMs = 300;

// Both menus: prepares the library folder, then shows the palette or makes it
// together with its browser.
GSErrCode MenuCommandHandler(const API_MenuParams* menuParams);

// Event 32: closes the palette and its browser, then destroys the palette.
GSErrCode ProjectEventHandler(API_NotifyEventID notifID, Int32 param);

#endif

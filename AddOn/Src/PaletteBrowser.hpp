// The browser in the palette: a CEF child window filling the palette's client
// area, with a new CEF_MyHandler as client. Host's main thread.
#ifndef QUANDREL_PALETTEBROWSER_HPP
#define QUANDREL_PALETTEBROWSER_HPP

#include <string>

#include "PaletteDialog.hpp"

// Asks CEF for the browser at `address` (UTF-8); false when CEF refuses. The
// browser itself appears later, on CEF's UI thread.
bool CreatePaletteBrowser(PaletteDialog& palette, const std::string& address);

#endif

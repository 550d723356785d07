// DG palettes of the simulated host. Each palette has a window in the Win32
// window registry; its panel events go to the add-on's sink. These functions
// take the model lock themselves and release it before calling the sink or
// changing a window (window listeners, like the CEF stand-in's, may block).
#ifndef HOSTSIM_PALETTES_HPP
#define HOSTSIM_PALETTES_HPP

#include <string>

#include "HostState.hpp"

namespace HostSim {

Int32 CreatePalette(HostState& host, API_HostContext* owner, API_DGPanelEventSink* sink, void* panel, const RECT& rect);
void DestroyPalette(HostState& host, Int32 id);
void DestroyPalettesOf(HostState& host, API_HostContext* owner);   // without events: the add-on is gone
void ShowPalette(HostState& host, Int32 id);
void HidePalette(HostState& host, Int32 id);
void SetPaletteTitle(HostState& host, Int32 id, const std::string& title);
// Asks the panel; when its observers accept, the palette closes: hidden, then PanelClosed.
bool RequestClosePalette(HostState& host, Int32 id);
// The user drags the palette to a client size of width x height (at least the minimum size).
bool ResizePaletteTo(HostState& host, Int32 id, int width, int height, std::string* error);
// One idle event to every palette with idle events enabled that processes events.
void DeliverIdleEvents(HostState& host);

}

#endif

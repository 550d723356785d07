#ifndef CEF_STANDIN_KEYPLAYER_HPP
#define CEF_STANDIN_KEYPLAYER_HPP

#include <string>

#include "Browser/BrowserImpl.hpp"

namespace cefstandin {

class BrowserProcess;

// The window service "key": plays one keystroke (see ParseKeyDescription) as
// the user typing into the browser. Every event goes first to the client's
// OnPreKeyEvent (UI thread): true takes it, and after a taken RAWKEYDOWN the
// rest of the stroke is dropped. Otherwise the page gets it
// (Input.dispatchKeyEvent), and OnKeyEvent (UI thread) follows unless a page
// listener called preventDefault (a CHAR after a prevented keydown is dropped
// by the page, so it counts as handled). Default actions other than Tab's focus
// navigation do not count (text typed into a field still reaches OnKeyEvent).
// A Tab / Shift+Tab that takes the focus out of the page gives OnTakeFocus(next)
// (posted before the KEYUP is played).
//
// Result: {"events": [{"type": "rawkeydown"|"char"|"keyup", "to": WHO}, ...],
// "takeFocus": bool}, WHO one of "OnPreKeyEvent", "page", "OnKeyEvent"
// (returned true), "nobody", "dropped"; or {"error": "..."}. Called on any
// thread but the UI thread, which it waits for.
std::string PlayKey(BrowserProcess& process, CefRefPtr<BrowserImpl> browser, const std::string& description,
                    int timeoutMs);

}  // namespace cefstandin

#endif

// The render process's scripts in the page: the new-document hold and the
// per-context bridge (native functions, value handles, tasks).
#ifndef CEF_STANDIN_BRIDGESCRIPTS_HPP
#define CEF_STANDIN_BRIDGESCRIPTS_HPP

namespace cefstandin {

// Runs first in every new document: stops in `debugger;` until the renderer
// has written `held` (and announced the context). A document that starts
// inside another pause (where V8 does not pause) is held instead at the first
// change of its DOM, which comes before its first script.
extern const char* const kNewDocumentSource;

// Evaluated once per context before the page's scripts: an object (null
// prototype) with o(request) for value operations and t() to schedule a task.
// It captures every built-in it uses, so the page may replace them.
extern const char* const kBridgeSource;

// Script addresses that tell the stand-in's own scripts apart from the page's.
constexpr const char* kNewDocumentUrl = "cef-standin://new-document";
constexpr const char* kBridgeUrl = "cef-standin://bridge";
// The bridge's function that stops for the renderer (native calls, tasks, jobs).
constexpr const char* kPauseFunction = "__cefPause";
// The binding through which the bridge hands its payload over before it stops.
constexpr const char* kNativeBinding = "__cefStandinNative";
// The handle of a context's global object in its bridge (never released).
constexpr int kGlobalHandle = 1;

}  // namespace cefstandin

#endif

#ifndef CEF_STANDIN_EVALSERVICE_HPP
#define CEF_STANDIN_EVALSERVICE_HPP

#include <string>

#include "Browser/BrowserImpl.hpp"

namespace cefstandin {

class CdpClient;
class RendererHost;

// The window service "eval": runs `script` in the browser's main frame once
// its document has loaded and its script runs, and gives the JSON text of the
// value (awaited when it is a Promise; "null" for undefined), or
// {"error": "..."} on exception, timeout or no render process. Any thread but
// the CDP reader's.
std::string EvaluateInMainFrame(CdpClient& cdp, RendererHost& renderer, CefRefPtr<BrowserImpl> browser,
                                const std::string& script, int timeoutMs);

}  // namespace cefstandin

#endif

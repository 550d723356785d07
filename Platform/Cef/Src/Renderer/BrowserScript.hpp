#ifndef CEF_STANDIN_BROWSERSCRIPT_HPP
#define CEF_STANDIN_BROWSERSCRIPT_HPP

#include <json/json.h>

namespace cefstandin {

class RenderBrowser;
class RenderProcess;

// Runs a script of the browser process (a "script" control, see Wire.hpp) in
// its frame's context as page script, which may call native functions. Runs
// in a task of the page (see MessageQueue). The answer ("scriptResult"), when
// the browser process waits for one, or null; it goes once the task has ended.
Json::Value RunBrowserScript(RenderProcess& process, RenderBrowser& browser, const Json::Value& script);

}  // namespace cefstandin

#endif

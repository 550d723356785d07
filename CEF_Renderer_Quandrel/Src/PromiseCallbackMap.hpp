// The render process's table of bimPlugin calls that wait for their reply.
// Every request name and browser has its own line of calls, in the order they
// were made. The add-on answers a browser's requests one by one in the order it
// receives them, so a reply belongs to the first call in its line. A browser's
// lines last as long as the render process has a browser object of its id.
// Owned by value by CEF_QuandrelRenderer; used only on the render process's
// main thread, without a lock.
#ifndef QUANDREL_PROMISECALLBACKMAP_HPP
#define QUANDREL_PROMISECALLBACKMAP_HPP

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_v8.h"

struct PromiseCallbackKey {
    std::string requestName;   // UTF-8: "getPluginData", "callSearch" or "callImportProperties"
    int         browserId = 0;
};

bool operator<(const PromiseCallbackKey& left, const PromiseCallbackKey& right);

// One call's Promise functions. All three are null once the call's context has
// been released: the call still waits for its reply, which then settles nothing.
struct PromiseCallback {
    CefRefPtr<CefV8Context> v8Context;   // the context that was current when the executor ran
    CefRefPtr<CefV8Value>   resolve;
    CefRefPtr<CefV8Value>   reject;
};

class PromiseCallbackMap {
public:
    bool IsEmpty() const { return lines.empty(); }
    // Calls that wait, those of released contexts included.
    std::size_t GetSize() const;

    // Puts the call at the end of its line.
    void Store(const PromiseCallbackKey& key, const PromiseCallback& call);

    // Takes the first call of the line out of the table, or gives nothing when
    // the line is empty. The caller owns the call from then on: page script that
    // runs with it may add to the table.
    std::optional<PromiseCallback> TakeFirst(const PromiseCallbackKey& key);

    // Every call made in a context that IsSame as the given one, of any line,
    // lets its context and functions go but keeps its place in its line.
    void EraseContext(CefRefPtr<CefV8Context> context);

    // A browser object of this id now lives in the render process. CEF may
    // create a browser's next object (cross-origin navigation) before it
    // destroys the last one, so objects are counted, not just ids.
    void AddBrowser(int browserId);

    // A browser object of this id is gone. With the last one (or one never
    // added) every line of the id goes, calls of released contexts included:
    // CEF sends a reply to the browser's current render process, and this one
    // no longer serves the browser, so nothing would ever take them.
    void RemoveBrowser(int browserId);

private:
    std::map<PromiseCallbackKey, std::vector<PromiseCallback>> lines;   // no empty line is kept
    std::map<int, int> browserObjects;   // browser id -> its browser objects alive in the process (> 0)
};

#endif

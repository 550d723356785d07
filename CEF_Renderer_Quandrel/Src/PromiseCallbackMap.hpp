// The render process's table of waiting Promise functions: one entry per reply
// name and browser. Owned by value by CEF_QuandrelRenderer; used only on the
// render process's main thread, without a lock.
#ifndef QUANDREL_PROMISECALLBACKMAP_HPP
#define QUANDREL_PROMISECALLBACKMAP_HPP

#include <map>
#include <string>

#include "include/cef_v8.h"

struct PromiseCallbackKey {
    std::string replyName;   // UTF-8: request name + "Success" or "Failure"
    int         browserId = 0;
};

// replyName byte by byte as unsigned values (a prefix sorts first), then browserId ascending.
bool operator<(const PromiseCallbackKey& left, const PromiseCallbackKey& right);

struct PromiseCallback {
    CefRefPtr<CefV8Context> v8Context;   // the context that was current when the executor ran
    CefRefPtr<CefV8Value>   callback;    // resolve under a "Success" key, reject under "Failure"
};

class PromiseCallbackMap {
public:
    bool IsEmpty() const { return entries.empty(); }
    std::size_t GetSize() const { return entries.size(); }

    // Replaces: an earlier entry of the key is removed (its references released) first.
    void Store(const PromiseCallbackKey& key, const PromiseCallback& value);

    // The entry of exactly that key, or nullptr. Never removes anything. The
    // pointer is valid until the table changes.
    const PromiseCallback* Find(const PromiseCallbackKey& key) const;

    // Removes every entry, of any browser, whose context IsSame as the given one.
    void EraseContext(CefRefPtr<CefV8Context> context);

private:
    std::map<PromiseCallbackKey, PromiseCallback> entries;
};

#endif

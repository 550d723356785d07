#include "TestPages.hpp"

namespace {

// First script of every page and frame.
//   atStart:  bimPlugin as the page found it (keys, types of the six members,
//             whether a frame's object is its own and not its parent's).
//   track(label, promise): outcomes[label] follows the promise's state.
//   wrapExecutor(name, tag): replaces an executor by one that hands the native
//             executor functions recording every call in top.deliveries.
const char probeScript[] = R"JS(<script>
window.atStart = (function () {
  var plugin = window.bimPlugin;
  var members = ['getPluginDataPromiseHandler', 'callSearchPromiseHandler', 'callImportPromiseHandler',
                 'getPluginData', 'callSearch', 'callImportProperties'];
  var isObject = typeof plugin === 'object' && plugin !== null;
  return {
    isObject: isObject,
    keys: isObject ? Object.keys(plugin).sort() : [],
    types: isObject ? members.map(function (m) { return typeof plugin[m]; }) : [],
    ownObject: window.parent === window || plugin !== window.parent.bimPlugin
  };
})();
window.outcomes = {};
window.track = function (label, promise) {
  outcomes[label] = { state: 'pending' };
  promise.then(function (v) { outcomes[label] = { state: 'fulfilled', value: v, type: typeof v }; },
               function (e) { outcomes[label] = { state: 'rejected', value: e, type: typeof e }; });
  return label;
};
window.deliveries = [];
window.wrapExecutor = function (name, tag) {
  var original = bimPlugin[name];
  bimPlugin[name] = function (resolve, reject) {
    return original(function (v) { top.deliveries.push(tag + ':' + v); resolve(v); },
                    function (e) { top.deliveries.push(tag + '!' + e); reject(e); });
  };
};
</script>)JS";

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + std::string(probeScript) + "<title>" + title +
           "</title></head><body>" + body + "</body></html>";
}

}

std::map<std::string, std::string> MakeTestPages()
{
    return {
        { "/page", Page("page", "<p>plain page</p>") },
        { "/other", Page("other", "<p>another page</p>") },
        // Both frames load side by side.
        { "/frames", Page("frames", "<iframe id=\"first\" src=\"/child\"></iframe>"
                                    "<iframe id=\"second\" src=\"/child\"></iframe>") },
        { "/child", Page("child", "<p>child frame</p>") },
    };
}

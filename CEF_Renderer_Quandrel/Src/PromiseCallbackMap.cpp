/*
 * Each line is a vector inside an ordered map. Store appends to a line and TakeFirst removes its
 * front, while per-id counts of browser objects decide when RemoveBrowser drops a browser's lines.
 */
#include "PromiseCallbackMap.hpp"

#include <tuple>

bool operator<(const PromiseCallbackKey& left, const PromiseCallbackKey& right)
{
    return std::tie(left.requestName, left.browserId) < std::tie(right.requestName, right.browserId);
}

std::size_t PromiseCallbackMap::GetSize() const
{
    std::size_t size = 0;
    for (const auto& [key, line] : lines)
        size += line.size();
    return size;
}

void PromiseCallbackMap::Store(const PromiseCallbackKey& key, const PromiseCallback& call)
{
    lines[key].push_back(call);
}

std::optional<PromiseCallback> PromiseCallbackMap::TakeFirst(const PromiseCallbackKey& key)
{
    const auto line = lines.find(key);
    if (line == lines.end())
        return std::nullopt;
    // front() always exists here, because a line that becomes empty is erased just below.
    PromiseCallback first = std::move(line->second.front());
    line->second.erase(line->second.begin());
    if (line->second.empty())
        lines.erase(line);
    return first;
}

void PromiseCallbackMap::EraseContext(CefRefPtr<CefV8Context> context)
{
    for (auto& [key, line] : lines) {
        for (PromiseCallback& call : line) {
            if (call.v8Context && call.v8Context->IsSame(context))
                call = PromiseCallback();
        }
    }
}

void PromiseCallbackMap::AddBrowser(int browserId)
{
    ++browserObjects[browserId];
}

void PromiseCallbackMap::RemoveBrowser(int browserId)
{
    const auto objects = browserObjects.find(browserId);
    if (objects != browserObjects.end()) {
        // Example with two objects of id 3: the first removal leaves a count of 1 and returns; the
        // second reaches 0 and drops every line of id 3.
        if (--objects->second > 0)
            return;   // another object of the browser still lives here: its replies still come
        browserObjects.erase(objects);
    }
    std::erase_if(lines, [browserId](const auto& line) { return line.first.browserId == browserId; });
}

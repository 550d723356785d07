#include "PromiseCallbackMap.hpp"

#include <algorithm>

bool operator<(const PromiseCallbackKey& left, const PromiseCallbackKey& right)
{
    const auto asUnsigned = [](char c) { return static_cast<unsigned char>(c); };
    const bool nameLess = std::lexicographical_compare(
        left.replyName.begin(), left.replyName.end(), right.replyName.begin(), right.replyName.end(),
        [&](char a, char b) { return asUnsigned(a) < asUnsigned(b); });
    if (nameLess)
        return true;
    if (left.replyName != right.replyName)
        return false;
    return left.browserId < right.browserId;
}

void PromiseCallbackMap::Store(const PromiseCallbackKey& key, const PromiseCallback& value)
{
    if (!entries.empty())
        entries.erase(key);
    entries.emplace(key, value);
}

const PromiseCallback* PromiseCallbackMap::Find(const PromiseCallbackKey& key) const
{
    const auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

void PromiseCallbackMap::EraseContext(CefRefPtr<CefV8Context> context)
{
    if (entries.empty())
        return;
    for (auto entry = entries.begin(); entry != entries.end();) {
        if (entry->second.v8Context && entry->second.v8Context->IsSame(context))
            entry = entries.erase(entry);
        else
            ++entry;
    }
}

// The add-on's code attached to a fresh in-process host simulator (its own
// virtual drive), with the page's requests going through the add-on's request
// dispatch, as CEF's UI thread would deliver them. One per fuzz input; the
// process-wide queues and the host table are the add-on's, so one at a time.
#ifndef QUANDREL_FUZZ_ADDONHOST_HPP
#define QUANDREL_FUZZ_ADDONHOST_HPP

#include <memory>
#include <optional>
#include <string>

#include <json/json.h>

#include "CEF_MyHandler.hpp"
#include "CefFakes.hpp"
#include "HostSim/Host.hpp"

namespace Fuzz {

class AddOnHost {
public:
    // With the add-on's own compiled resources, or with `resources` as its compiled resources.
    explicit AddOnHost(const std::string* resources = nullptr);
    ~AddOnHost();
    AddOnHost(const AddOnHost&) = delete;
    AddOnHost& operator=(const AddOnHost&) = delete;

    HostSim::Host& GetHost() { return *host; }
    // Project text that must load (the targets' own fixtures).
    void LoadProject(const std::string& jsonText);

    // Sends the request with `argument` (none: no argument) through the dispatch;
    // it must answer with exactly one "<name>Success" message holding one string.
    std::string Request(const std::string& name, const std::optional<std::string>& argument = std::nullopt);

    // Entries in the three pending-change queues.
    static std::size_t QueuedEntries();
    // The palette's idle slot until the queues are empty; each call applies one
    // entry, so the queues must drain within their count of calls.
    void ApplyEverythingQueued();
    // Undoes every step; the undo stack must empty.
    void UndoEverything();

private:
    std::unique_ptr<HostSim::Host> host;
    CefRefPtr<CEF_MyHandler> handler;
    CefRefPtr<FakeBrowser> browser;
};

// The outside form of a JSON value, to compare models.
std::string JsonText(const Json::Value& value);
// Strict JSON (no comments, no special floats): the whole text one value, nothing after it.
bool IsStrictJson(const std::string& text);

}

#endif

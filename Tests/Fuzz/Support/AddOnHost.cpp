/*
 * Attaches the add-on to a fresh host simulator and passes page requests through CEF_MyHandler to
 * a FakeBrowser that records the replies. It then drives the pending-change queues and the undo
 * stack to their ends. The constructor connects the add-on's imported function table and announces
 * the browser; the destructor closes the browser and detaches the table. JsonText and IsStrictJson
 * give compact text and strict parsing for comparing models and replies.
 */
#include "AddOnHost.hpp"

#include <fstream>
#include <sstream>

#include "ACAPinc.h"
#include "ApplyQueuedChanges.hpp"
#include "FuzzCheck.hpp"
#include "PendingChanges.hpp"

namespace Fuzz {

AddOnHost::AddOnHost(const std::string* resources) : host(std::make_unique<HostSim::Host>())
{
    std::string resourceFile = QUANDREL_COMPILED_RESOURCES;
    if (resources != nullptr) {
        // Given resources are written under the host root and attached in place of the built ones.
        resourceFile = host->GetRoot() + "/addon.qrsrc";
        std::ofstream(resourceFile, std::ios::binary) << *resources;
    }
    // The table must be accepted before any add-on call is made.
    FUZZ_CHECK(SetImportedFuncAddrs(API_InterfaceFormat, host->AttachInProcessAddOn(resourceFile)) == NoError,
               "the add-on refused the host's table");
    // Each input starts with the busy flag cleared, before QueuedEntries takes it.
    queueBusy.clear(std::memory_order_release);
    FUZZ_CHECK(QueuedEntries() == 0, "queues left over from an earlier input");
    handler = new CEF_MyHandler();
    browser = new FakeBrowser(1);
    // The browser is announced before any request goes through the handler.
    handler->OnAfterCreated(browser.get());
}

AddOnHost::~AddOnHost()
{
    handler->OnBeforeClose(browser.get());
    handler = nullptr;
    browser = nullptr;
    // The table is detached last, after the handler has closed the browser.
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
}

void AddOnHost::LoadProject(const std::string& jsonText)
{
    std::string error;
    FUZZ_CHECK(host->LoadProjectText(jsonText, &error), "the fixture project does not load: " + error);
}

std::string AddOnHost::Request(const std::string& name, const std::optional<std::string>& argument)
{
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    if (argument) {
        message->GetArgumentList()->SetSize(1);
        message->GetArgumentList()->SetString(0, *argument);
    }
    // Cleared first, so `sent` holds only this request's replies.
    browser->sent.clear();
    FUZZ_CHECK(handler->OnProcessMessageReceived(browser.get(), PID_RENDERER, message), name + " was not handled");
    FUZZ_CHECK(browser->sent.size() == 1, name + ": " + std::to_string(browser->sent.size()) + " replies");
    const FakeBrowser::SentMessage& reply = browser->sent.front();
    // For "callSearch" the only acceptable reply is "callSearchSuccess" with one string argument.
    FUZZ_CHECK(reply.name == name + "Success" && reply.types.size() == 1 && reply.types[0] == VTYPE_STRING,
               name + ": the reply is " + reply.name);
    return reply.stringArguments[0];
}

std::size_t AddOnHost::QueuedEntries()
{
    // The three queue sizes are read while holding the busy flag.
    TakeQueueBusy();
    const std::size_t count = pendingIfcProperties.GetSize() + pendingACProperties.GetSize() + pendingLibPartDuplicates.GetSize();
    ReleaseQueueBusy();
    return count;
}

void AddOnHost::ApplyEverythingQueued()
{
    // The count is taken once, and each call applies one entry: three entries get three calls, and
    // anything left fails the check.
    for (std::size_t calls = QueuedEntries(); calls > 0; --calls)
        ApplyNextQueuedChange();
    FUZZ_CHECK(QueuedEntries() == 0, std::to_string(QueuedEntries()) + " entries left after one idle call each");
}

void AddOnHost::UndoEverything()
{
    // Steps are counted once. Each undo must succeed, and the stack must end empty.
    const std::size_t steps = host->GetUndoSteps().size();
    for (std::size_t i = 0; i < steps; ++i)
        FUZZ_CHECK(host->Undo(), "undo refused step " + std::to_string(i));
    FUZZ_CHECK(host->GetUndoSteps().empty(), "undo steps left");
}

std::string JsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    // Empty indentation gives single-line text, so equal values give equal strings.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

bool IsStrictJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["strictRoot"] = false;   // a bare string is JSON too
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    try {
        // A parse that fails or throws both count as not strict JSON.
        return reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    } catch (const Json::Exception&) {
        return false;
    }
}

}

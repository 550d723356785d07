// The Host facade: what the command line and in-process tests drive.
#include "HostSim/Host.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "AddOnLoader.hpp"
#include "AddOnRecord.hpp"
#include "Installation.hpp"
#include "Palettes.hpp"
#include "ProjectFile.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

// The facade's only state; each Host method works on it, taking its model lock where model data is
// read or changed.
struct Host::Impl {
    HostState state;
};

namespace {

// A path given to the host: Windows paths go through the virtual drive.
std::string NativePathOf(const std::string& path)
{
    // A second character of ':' marks a Windows path, which is mapped below the virtual drive
    // root; a path that cannot be mapped becomes an empty string.
    if (path.size() >= 2 && path[1] == ':')
        return Win32Stub::ToNativePath(path).value_or(std::string());
    return path;
}

// Creates each library folder and each library part's non-empty folder before the new model is
// installed, so that saving a part later finds its folder; runs without the lock.
void CreateProjectFolders(const Model& model)
{
    std::vector<std::string> folders = model.libraries;
    for (const auto& [index, part] : model.libparts)
        if (!part.folder.empty())
            folders.push_back(part.folder);
    for (const std::string& folder : folders)
        IO::Folder(IO::Location(folder.c_str()), IO::Folder::Create);
}

// The reader's messages as one line: "* Line 1, Column 2\n  Syntax error..." and more.
std::string OneLine(const std::string& text)
{
    std::string line;
    std::istringstream lines(text);
    std::string part;
    while (std::getline(lines, part)) {
        const auto first = part.find_first_not_of(" *");
        if (first == std::string::npos)
            continue;
        line += (line.empty() ? "" : "; ") + part.substr(first);
    }
    return line;
}

bool ParseJson(const std::string& text, Json::Value* root, std::string* error)
{
    // Given to the reader as stackLimit, so input nested deeper than this ends in the catch below.
    constexpr int nestingLimit = 1000;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = nestingLimit;
    std::string parseErrors;
    std::istringstream in(text);
    try {
        if (Json::parseFromStream(builder, in, root, &parseErrors))
            return true;
        *error = "the project file is no valid JSON: " + OneLine(parseErrors);
    } catch (const Json::RuntimeError&) {   // the reader's only exception: nesting beyond the limit
        *error = "the project file is no valid JSON: nested deeper than " + std::to_string(nestingLimit) + " levels";
    }
    return false;
}

// The first palette, the one the user sees; 0 when there is none. Caller holds the lock.
Int32 OpenPaletteId(const HostState& state)
{
    // The palettes map is ordered by id, so this is the palette with the lowest id.
    return state.palettes.empty() ? 0 : state.palettes.begin()->first;
}

std::vector<API_HostContext*> LiveAddOns(HostState& state)
{
    // A snapshot taken under the lock; callers walk it without the lock so add-on callbacks run
    // unlocked. The pointers stay valid because records are kept until the host ends.
    ModelLock lock = state.Lock();
    std::vector<API_HostContext*> result;
    for (const auto& addOn : state.addOns)
        if (addOn->live)
            result.push_back(addOn.get());
    return result;
}

// The whole queue is swapped out under taskMutex and run after it is released, so a task can post
// further tasks without blocking; those run on the next call.
void RunPostedTasks(HostState& state)
{
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(state.taskMutex);
        tasks.swap(state.tasks);
    }
    for (auto& task : tasks)
        task();
}

}

Host::Host(const std::string& rootFolder) : impl(std::make_unique<Impl>())
{
    // The constructing thread counts as the main thread. InstallVirtualDrive throws on failure, so
    // then no Host is made.
    impl->state.mainThread = std::this_thread::get_id();
    impl->state.root = InstallVirtualDrive(rootFolder, &impl->state.ownsRoot);
}

Host::~Host()
{
    // Add-ons loaded from files are unloaded first; the live ones left after that have no library
    // handle and are retired instead.
    UnloadAddOns();
    for (API_HostContext* addOn : LiveAddOns(impl->state))
        RetireAddOn(impl->state, addOn);   // in-process add-ons
    // The root is removed only when it was created as a temporary folder and HOSTSIM_KEEP_ROOT is
    // unset; removal errors are ignored.
    if (impl->state.ownsRoot && std::getenv("HOSTSIM_KEEP_ROOT") == nullptr) {
        std::error_code error;
        std::filesystem::remove_all(impl->state.root, error);
    }
}

const std::string& Host::GetRoot() const
{
    return impl->state.root;
}

bool Host::LoadProjectFile(const std::string& path, std::string* error)
{
    // The file is read whole in binary; problems from LoadProjectText are prefixed with the path
    // as given, not the native one.
    std::ifstream in(NativePathOf(path), std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = "cannot read the project file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    if (LoadProjectText(text.str(), &problem))
        return true;
    if (error != nullptr)
        *error = path + ": " + problem;
    return false;
}

bool Host::LoadProjectText(const std::string& jsonText, std::string* error)
{
    std::string problem;
    Json::Value root;
    Model model;
    // Parsing and reading fill a local model, so a failure leaves the current project, selection
    // and undo steps unchanged.
    if (!ParseJson(jsonText, &root, &problem) || !ReadProject(root, &model, &problem)) {
        if (error != nullptr)
            *error = problem;
        return false;
    }
    CreateProjectFolders(model);
    ModelLock lock = impl->state.Lock();
    // On success the new model is moved in under the lock and the undo stack is replaced by an
    // empty one.
    impl->state.model = std::move(model);
    impl->state.undo = UndoStack();
    return true;
}

bool Host::SaveProjectFile(const std::string& path, std::string* error) const
{
    // The JSON is built under the lock and written without it; a failed open or write leaves the
    // stream failed after close, so one check covers both.
    const std::string text = ProjectFileText(ProjectAsJson());
    std::ofstream out(NativePathOf(path), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out && error != nullptr)
        *error = "cannot write " + path;
    return static_cast<bool>(out);
}

Json::Value Host::ProjectAsJson() const
{
    ModelLock lock = impl->state.Lock();
    return WriteProject(impl->state.model);
}

bool Host::LoadAddOn(const std::string& path, std::string* name, std::string* description, std::string* error)
{
    return LoadAddOnFile(impl->state, path, name, description, error);
}

void Host::UnloadAddOns()
{
    std::vector<API_HostContext*> addOns = LiveAddOns(impl->state);
    // Walks the snapshot in reverse, so add-ons unload last-loaded first; those without a library
    // handle are skipped.
    for (auto it = addOns.rbegin(); it != addOns.rend(); ++it)
        if ((*it)->library != nullptr)
            UnloadAddOn(impl->state, *it);
}

const API_HostFunctionTable* Host::AttachInProcessAddOn(const std::string& compiledResourceFile)
{
    std::string error;
    API_HostContext* addOn = AttachAddOn(impl->state, compiledResourceFile, &error);
    // An error from AttachAddOn is only printed to standard error; the caller gets the record's
    // function table.
    if (!error.empty())
        std::cerr << "hostsim: " << error << std::endl;
    return &addOn->table;
}

bool Host::Select(const std::vector<std::string>& guids, std::string* error)
{
    std::vector<API_Guid> selection;
    ModelLock lock = impl->state.Lock();
    // Every GUID must parse and name an element; the first one that does not fails the call and
    // leaves the selection as it was. Duplicates and order are kept as given.
    for (const std::string& text : guids) {
        const auto guid = ParseGuid(text);
        if (!guid || impl->state.model.FindElement(*guid) == nullptr) {
            if (error != nullptr)
                *error = "no element with the GUID " + text;
            return false;
        }
        selection.push_back(*guid);
    }
    impl->state.model.selection = selection;
    return true;
}

Json::Value Host::DumpElements() const
{
    ModelLock lock = impl->state.Lock();
    Json::Value list(Json::arrayValue);
    // One entry per element in model order, each in the project file's element form.
    for (const Element& element : impl->state.model.elements)
        list.append(WriteElement(impl->state.model, element));
    return list;
}

Json::Value Host::DumpElement(const std::string& guid) const
{
    const auto parsed = ParseGuid(guid);
    ModelLock lock = impl->state.Lock();
    const Element* element = parsed ? impl->state.model.FindElement(*parsed) : nullptr;
    // A GUID that does not parse or names no element gives JSON null.
    return element != nullptr ? WriteElement(impl->state.model, *element) : Json::Value(Json::nullValue);
}

Json::Value Host::DumpLibParts() const
{
    // These three take the full project JSON and pick one member, so they show what a save would
    // write.
    return ProjectAsJson()["libparts"];
}

Json::Value Host::DumpLibraries() const
{
    return ProjectAsJson()["libraries"];
}

Json::Value Host::DumpSelection() const
{
    return ProjectAsJson()["selection"];
}

Json::Value Host::DumpPalettes() const
{
    ModelLock lock = impl->state.Lock();
    Json::Value list(Json::arrayValue);
    // One object per palette, in id order.
    for (const auto& [id, palette] : impl->state.palettes) {
        Json::Value item(Json::objectValue);
        item["id"] = id;
        item["title"] = palette.title;
        item["visible"] = palette.visible;
        item["width"] = palette.width;
        item["height"] = palette.height;
        item["minWidth"] = palette.minWidth;
        item["minHeight"] = palette.minHeight;
        item["idleEvents"] = palette.idleEnabled;
        item["eventProcessing"] = palette.eventProcessing;
        item["itemsEnabled"] = palette.itemsEnabled;
        list.append(item);
    }
    return list;
}

std::vector<ReportLine> Host::GetReport() const
{
    ModelLock lock = impl->state.Lock();
    return impl->state.report;
}

bool Host::ReportContains(const std::string& text) const
{
    ModelLock lock = impl->state.Lock();
    // A substring match on each report line's text; true at the first hit.
    for (const ReportLine& line : impl->state.report)
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

void Host::QueueAlertAnswer(int button)
{
    ModelLock lock = impl->state.Lock();
    // Appended at the back, so answers line up in the order they are queued.
    impl->state.alertAnswers.push_back(button);
}

std::vector<AlertRecord> Host::GetAlerts() const
{
    ModelLock lock = impl->state.Lock();
    return impl->state.alerts;
}

std::vector<std::string> Host::GetUndoSteps() const
{
    ModelLock lock = impl->state.Lock();
    return impl->state.undo.GetNames();
}

bool Host::Undo()
{
    ModelLock lock = impl->state.Lock();
    // The undo runs under the lock, on the current model.
    return impl->state.undo.UndoLast(&impl->state.model);
}

bool Host::RunMenu(short menuResId, short itemIndex, std::string* error)
{
    APIMenuCommandProc* handler = nullptr;
    // The lock is held per add-on only while its menus are read; the handler is called with no
    // lock held. When several live add-ons handle menuResId, the last one in load order wins.
    for (API_HostContext* addOn : LiveAddOns(impl->state)) {
        ModelLock lock = impl->state.Lock();
        const auto it = addOn->menus.find(menuResId);
        if (it != addOn->menus.end() && it->second.handler != nullptr)
            handler = it->second.handler;
    }
    if (handler == nullptr) {
        if (error != nullptr)
            *error = "no add-on handles menu " + std::to_string(menuResId);
        return false;
    }
    // The parameter block starts zeroed; only the item reference is set, from the menu resource id
    // and item index as given.
    API_MenuParams params = ZeroedRecord<API_MenuParams>();
    params.menuItemRef = API_MenuItemRef { menuResId, itemIndex };
    const GSErrCode result = handler(&params);
    if (result != NoError && error != nullptr)
        *error = "the menu handler returned error " + std::to_string(result);
    // Any result other than NoError fails the call, with its code put into `error`.
    return result == NoError;
}

void Host::SendProjectEvent(int eventCode)
{
    for (API_HostContext* addOn : LiveAddOns(impl->state)) {
        APIProjectEventHandlerProc* handler = nullptr;
        {
            ModelLock lock = impl->state.Lock();
            // eventCode serves both as the bits tested against each add-on's eventMask and as the
            // event id passed on: a mask holding bit 4 matches eventCode 4. Handlers are called
            // after the lock is released, with a second argument of 0.
            if ((addOn->eventMask & static_cast<GSFlags>(eventCode)) != 0)
                handler = addOn->eventHandler;
        }
        if (handler != nullptr)
            handler(static_cast<API_NotifyEventID>(eventCode), 0);
    }
}

namespace {

// Copies the palette registrations of each live add-on, in add-on order and then by reference id,
// so the callbacks can run without the lock.
std::vector<PaletteRegistration> Registrations(HostState& state)
{
    std::vector<PaletteRegistration> result;
    for (API_HostContext* addOn : LiveAddOns(state)) {
        ModelLock lock = state.Lock();
        for (const auto& [id, registration] : addOn->paletteRegistrations)
            result.push_back(registration);
    }
    return result;
}

}

void Host::SendPaletteMessage(int messageCode, GS::IntPtr param)
{
    // Each registration receives the same message and param; nothing the callbacks return is kept.
    for (const PaletteRegistration& registration : Registrations(impl->state))
        registration.callback(registration.referenceId, static_cast<API_PaletteMessageID>(messageCode), param);
}

std::vector<bool> Host::QueryPaletteVisibility()
{
    std::vector<bool> answers;
    for (const PaletteRegistration& registration : Registrations(impl->state)) {
        bool visible = false;
        // A callback answers by writing through the pointer passed as param; one that writes
        // nothing leaves false.
        registration.callback(registration.referenceId, APIPalMsg_IsPaletteVisible, reinterpret_cast<GS::IntPtr>(&visible));
        answers.push_back(visible);
    }
    return answers;
}

bool Host::ResizePalette(int width, int height, std::string* error)
{
    Int32 id = 0;
    {
        ModelLock lock = impl->state.Lock();
        // With no palette open the id stays 0, which is passed on to ResizePaletteTo as is.
        id = OpenPaletteId(impl->state);
    }
    return ResizePaletteTo(impl->state, id, width, height, error);
}

bool Host::ClosePalette(std::string* error)
{
    Int32 id = 0;
    {
        ModelLock lock = impl->state.Lock();
        id = OpenPaletteId(impl->state);
    }
    if (id == 0) {
        if (error != nullptr)
            *error = "no palette is open";
        return false;
    }
    RequestClosePalette(impl->state, id);   // the panel may refuse: the palette then stays open
    return true;
}

int Host::CountPalettes() const
{
    ModelLock lock = impl->state.Lock();
    return static_cast<int>(impl->state.palettes.size());
}

bool Host::IsPaletteVisible() const
{
    ModelLock lock = impl->state.Lock();
    const Int32 id = OpenPaletteId(impl->state);
    // at() finds the id because it was just taken from the map under the same lock.
    return id != 0 && impl->state.palettes.at(id).visible;
}

HWND Host::GetPaletteWindow() const
{
    ModelLock lock = impl->state.Lock();
    const Int32 id = OpenPaletteId(impl->state);
    return id != 0 ? impl->state.palettes.at(id).window : nullptr;
}

int Host::GetResetDialogRectanglesCount() const
{
    ModelLock lock = impl->state.Lock();
    return impl->state.resetDialogRectangles;
}

void Host::PostTask(std::function<void()> task)
{
    {
        // Only taskMutex is taken here, never the model lock.
        std::lock_guard<std::mutex> lock(impl->state.taskMutex);
        impl->state.tasks.push_back(std::move(task));
    }
    // Notified after the mutex is released; this wakes a RunMainLoop that is waiting for tasks.
    impl->state.taskPosted.notify_one();
}

void Host::DeliverIdle(int count)
{
    // Each of `count` rounds delivers idle events and then runs posted tasks; a count of 0 or less
    // does nothing.
    for (int i = 0; i < count; ++i) {
        DeliverIdleEvents(impl->state);
        RunPostedTasks(impl->state);
    }
}

void Host::RunMainLoop(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    // Negative durations count as 0, which still gives one pass: idle events and posted tasks run
    // once before the deadline check breaks.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    const auto tick = std::chrono::milliseconds(10);
    auto nextIdle = Clock::now();
    while (true) {
        const auto now = Clock::now();
        // Idle events go out at most once per 10 ms tick, however often tasks wake the loop.
        if (now >= nextIdle) {
            DeliverIdleEvents(impl->state);
            nextIdle = now + tick;
        }
        RunPostedTasks(impl->state);
        // Checked after the tasks, so each pass, the last one too, runs what was posted before it.
        if (Clock::now() >= deadline)
            break;
        std::unique_lock<std::mutex> lock(impl->state.taskMutex);
        // Sleeps until a task is posted, the next idle tick or the deadline. The predicate is
        // checked under taskMutex before waiting, so a task posted since RunPostedTasks is not
        // missed, and spurious wakeups go back to sleep.
        impl->state.taskPosted.wait_until(lock, std::min(deadline, nextIdle), [&] { return !impl->state.tasks.empty(); });
    }
}

namespace {

HWND FindServiceWindow(HWND parent, int depth)
{
    // Depth-first search for the first descendant offering the "eval" service; at depth 0 only the
    // direct children are checked, so depth 3 searches four levels.
    for (HWND child : Win32Stub::GetChildWindows(parent)) {
        if (Win32Stub::HasWindowService(child, "eval"))
            return child;
        if (depth > 0)
            if (HWND found = FindServiceWindow(child, depth - 1))
                return found;
    }
    return nullptr;
}

}

HWND Host::FindBrowserWindow() const
{
    const HWND palette = GetPaletteWindow();
    // nullptr when no palette is open or no window below it offers "eval".
    return palette != nullptr ? FindServiceWindow(palette, 3) : nullptr;
}

}

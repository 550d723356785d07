/*
 * Loads add-on libraries into the host simulator, or attaches an add-on linked into the program,
 * and retires them. Each add-on gets a heap record holding its function table, library and module
 * handles and resources, appended to host.addOns under the model lock; retiring a record does not
 * remove it. Loading runs dlopen, the symbol lookup, the record, the resources, the table exchange
 * and then the entry points. Any failure after the record exists retires it.
 */
#include "AddOnLoader.hpp"

#include <dlfcn.h>

#include <filesystem>

#include "AddOnRecord.hpp"
#include "Palettes.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

namespace {

using GetExportedFuncAddrsProc = GSErrCode (*)(Int32, API_AddOnEntryPoints*);
using SetImportedFuncAddrsProc = GSErrCode (*)(Int32, const API_HostFunctionTable*);

constexpr const char* resourceSection = ".qrsrc";

// The record is heap-allocated because its table is filled with the record's own address as
// context, which must stay valid while host.addOns grows. Only the push is done under the lock.
API_HostContext* NewRecord(HostState& host, const std::string& path)
{
    auto record = std::make_unique<API_HostContext>();
    record->host = &host;
    record->path = path;
    FillFunctionTable(&record->table, record.get());
    ModelLock lock = host.Lock();
    host.addOns.push_back(std::move(record));
    return host.addOns.back().get();
}

}

// This clears live first, then destroys the add-on's palettes before taking the lock, then drops
// its menus, event handler and registrations under the lock. The library itself stays loaded.
void RetireAddOn(HostState& host, API_HostContext* addOn)
{
    addOn->live = false;
    DestroyPalettesOf(host, addOn);
    ModelLock lock = host.Lock();
    addOn->menus.clear();
    addOn->eventHandler = nullptr;
    addOn->eventMask = 0;
    addOn->paletteRegistrations.clear();
    addOn->libPartInProgress.reset();
    if (addOn->module != nullptr)
        Win32Stub::UnregisterModule(addOn->module);
}

namespace {

// Used for failures up to RegisterInterface, where FreeData is not called; a failed Initialize
// goes through UnloadAddOn instead.
void CloseLibrary(HostState& host, API_HostContext* addOn)
{
    RetireAddOn(host, addOn);
    if (addOn->library != nullptr)
        dlclose(addOn->library);
    addOn->library = nullptr;
}

bool ReadResources(API_HostContext* addOn, const std::string& path, std::string* error)
{
    const auto blob = ReadElfSection(path, resourceSection);
    if (!blob)
        return true;   // an add-on without resources
    return addOn->resources.Parse(*blob, error);
}

bool Fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// Ten characters plus the terminator fit the buffer; for example, code 5 prints as 0x00000005.
std::string ErrorCodeText(GSErrCode code)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08X", static_cast<unsigned int>(code));
    return buffer;
}

// Entry points in order; the add-on's code runs without the model lock.
bool RunStartUp(HostState& host, API_HostContext* addOn, std::string* name, std::string* description, std::string* error)
{
    API_EnvirParams envir {};
    envir.serverInfo = API_ServerInfo { APIAppl_ArchiCADID, 21, 0 };
    if (addOn->entryPoints.checkEnvironment(&envir) != APIAddon_Normal) {
        CloseLibrary(host, addOn);
        return Fail(error, "the add-on declined to run in this host (CheckEnvironment)");
    }
    // These are filled as soon as CheckEnvironment accepts, so they stay set even when a later
    // entry point fails.
    if (name != nullptr)
        *name = envir.addOnInfo.name.ToUtf8();
    if (description != nullptr)
        *description = envir.addOnInfo.description.ToUtf8();
    if (const GSErrCode code = addOn->entryPoints.registerInterface(); code != NoError) {
        CloseLibrary(host, addOn);
        return Fail(error, "RegisterInterface failed with " + ErrorCodeText(code));
    }
    if (const GSErrCode code = addOn->entryPoints.initialize(); code != NoError) {
        // Initialize has already run, so FreeData is called before the library closes.
        UnloadAddOn(host, addOn);
        return Fail(error, "Initialize failed with " + ErrorCodeText(code));
    }
    return true;
}

}

bool LoadAddOnFile(HostState& host, const std::string& path, std::string* name, std::string* description, std::string* error)
{
    std::error_code fsError;
    const std::string absolute = std::filesystem::absolute(path, fsError).string();
    // RTLD_NOW makes unresolved symbols fail here rather than on first call. RTLD_LOCAL keeps the
    // add-on's symbols from resolving libraries loaded later.
    void* library = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return Fail(error, std::string("cannot load ") + path + ": " + dlerror());
    auto getExported = reinterpret_cast<GetExportedFuncAddrsProc>(dlsym(library, "GetExportedFuncAddrs"));
    auto setImported = reinterpret_cast<SetImportedFuncAddrsProc>(dlsym(library, "SetImportedFuncAddrs"));
    if (getExported == nullptr || setImported == nullptr) {
        dlclose(library);
        return Fail(error, path + " is no add-on: GetExportedFuncAddrs or SetImportedFuncAddrs is missing");
    }
    API_HostContext* addOn = NewRecord(host, absolute);
    addOn->library = library;
    addOn->module = Win32Stub::RegisterModule(absolute);
    std::string resourceError;
    if (!ReadResources(addOn, absolute, &resourceError)) {
        CloseLibrary(host, addOn);
        return Fail(error, path + ": " + resourceError);
    }
    // The host's table is handed over before the entry points are read. All four entry points must
    // be present, because the start-up and unload code calls them.
    if (setImported(API_InterfaceFormat, &addOn->table) != NoError
        || getExported(API_InterfaceFormat, &addOn->entryPoints) != NoError || addOn->entryPoints.checkEnvironment == nullptr
        || addOn->entryPoints.registerInterface == nullptr || addOn->entryPoints.initialize == nullptr
        || addOn->entryPoints.freeData == nullptr) {
        CloseLibrary(host, addOn);
        return Fail(error, path + ": the add-on refused the host's interface format");
    }
    return RunStartUp(host, addOn, name, description, error);
}

void UnloadAddOn(HostState& host, API_HostContext* addOn)
{
    // A null or already retired add-on is skipped, so a second unload does not run FreeData again.
    if (addOn == nullptr || !addOn->live)
        return;
    if (addOn->entryPoints.freeData != nullptr)
        addOn->entryPoints.freeData();
    CloseLibrary(host, addOn);
}

// Always returns the record. An empty file name gives it no resources, and a read or parse failure
// shows only through error.
API_HostContext* AttachAddOn(HostState& host, const std::string& resourceFile, std::string* error)
{
    API_HostContext* addOn = NewRecord(host, resourceFile);
    addOn->module = Win32Stub::RegisterModule(resourceFile);
    if (resourceFile.empty())
        return addOn;
    const auto blob = ReadWholeFile(resourceFile);
    if (!blob) {
        if (error != nullptr)
            *error = "cannot read " + resourceFile;
        return addOn;
    }
    addOn->resources.Parse(*blob, error);
    return addOn;
}

}

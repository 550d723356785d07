// One add-on as the host knows it; its address is the `context` of its function table.
#ifndef HOSTSIM_ADDONRECORD_HPP
#define HOSTSIM_ADDONRECORD_HPP

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "ACAPinc.h"
#include "HostState.hpp"
#include "Resources.hpp"

namespace HostSim {

struct MenuRecord {
    short menuResId = 0;
    short promptResId = 0;
    Int32 positionCode = 0;
    GSFlags flags = 0;
    APIMenuCommandProc* handler = nullptr;
};

struct PaletteRegistration {
    Int32 referenceId = 0;
    APIPaletteControlCallBackProc* callback = nullptr;
    GSFlags controlFlags = 0;
    API_Guid guid {};
};

}

// Members other than `live` are guarded by the model lock; `resources`, `path`,
// `module` and `host` are set before the table is handed over and not changed after.
struct API_HostContext {
    HostSim::HostState* host = nullptr;
    API_HostFunctionTable table {};
    HostSim::Resources resources;
    std::string path;                  // the add-on's file (native path)
    HMODULE module = nullptr;
    void* library = nullptr;           // dlopen handle; nullptr for an in-process add-on
    API_AddOnEntryPoints entryPoints {};
    std::atomic<bool> live { true };   // false once unloaded: every call then fails
    std::map<short, HostSim::MenuRecord> menus;
    GSFlags eventMask = 0;
    APIProjectEventHandlerProc* eventHandler = nullptr;
    std::map<Int32, HostSim::PaletteRegistration> paletteRegistrations;
    std::optional<HostSim::LibPart> libPartInProgress;   // between LibPartCreate and LibPartSave
};

namespace HostSim {

// The state behind a context, or nullptr when the context is unknown or unloaded.
inline HostState* StateOf(API_HostContext* context)
{
    return context != nullptr && context->live.load() ? context->host : nullptr;
}

// Fills every slot of `table`; each Fill... lives with the calls it installs.
void FillFunctionTable(API_HostFunctionTable* table, API_HostContext* context);
void FillModuleFunctions(API_HostFunctionTable* table);
void FillEnvironmentFunctions(API_HostFunctionTable* table);
void FillElementFunctions(API_HostFunctionTable* table);
void FillPropertyFunctions(API_HostFunctionTable* table);
void FillLibPartFunctions(API_HostFunctionTable* table);
void FillUndoFunctions(API_HostFunctionTable* table);
void FillPaletteFunctions(API_HostFunctionTable* table);
void FillAlertFunctions(API_HostFunctionTable* table);

}

#endif

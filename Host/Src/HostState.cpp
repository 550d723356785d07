/*
 * Looks up palettes and add-on contexts in the host state and builds an add-on's function table
 * before it is handed over.
 */
#include "HostState.hpp"

#include "AddOnRecord.hpp"

namespace HostSim {

PaletteRecord* HostState::FindPalette(Int32 id)
{
    const auto it = palettes.find(id);
    return it == palettes.end() ? nullptr : &it->second;
}

bool HostState::IsLiveContext(const void* context) const
{
    // Only a pointer to one of the host's records can be live; an unknown pointer gives false.
    for (const auto& addOn : addOns)
        if (addOn.get() == context)
            return addOn->live.load();
    return false;
}

void FillFunctionTable(API_HostFunctionTable* table, API_HostContext* context)
{
    *table = API_HostFunctionTable {};
    // The table was reset above, so any slot that no Fill... call sets stays empty.
    table->size = sizeof(API_HostFunctionTable);
    table->context = context;
    FillModuleFunctions(table);
    FillEnvironmentFunctions(table);
    FillElementFunctions(table);
    FillPropertyFunctions(table);
    FillLibPartFunctions(table);
    FillUndoFunctions(table);
    FillPaletteFunctions(table);
    FillAlertFunctions(table);
}

}

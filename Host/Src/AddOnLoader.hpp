// Loading add-ons from their files (dlopen) and attaching in-process add-ons.
#ifndef HOSTSIM_ADDONLOADER_HPP
#define HOSTSIM_ADDONLOADER_HPP

#include <string>

#include "HostState.hpp"

namespace HostSim {

// Opens the file, hands over its table and runs CheckEnvironment, RegisterInterface
// and Initialize in order. On failure the add-on is unloaded again and `error` says why.
bool LoadAddOnFile(HostState& host, const std::string& path, std::string* name, std::string* description,
                   std::string* error);
// FreeData, then dlclose; the add-on's palettes, menus and registrations go with it.
void UnloadAddOn(HostState& host, API_HostContext* addOn);
// Forgets everything the add-on registered (palettes, menus, its module); its record
// stays, marked dead, so that stray calls with its context fail.
void RetireAddOn(HostState& host, API_HostContext* addOn);
// A table for an add-on linked into this program, with resources from a compiled resource file.
API_HostContext* AttachAddOn(HostState& host, const std::string& resourceFile, std::string* error);

}

#endif

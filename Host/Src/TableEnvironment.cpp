// Table calls for the environment: library list, working units, place, autotexts.
#include "AddOnRecord.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

namespace {

// Clears the caller's list first, then adds one entry per stored library path in model order. The
// name is set only when the last local name can be read, so an entry may have an empty name.
GSErrCode GetLibraries(HostState* host, GS::Array<API_LibraryInfo>* list)
{
    list->Clear();
    for (const std::string& path : host->model.libraries) {
        API_LibraryInfo info;
        info.location = IO::Location(path.c_str());
        IO::Name name;
        if (info.location.GetLastLocalName(&name) == NoError)
            info.name = name.ToString();
        list->Push(info);
    }
    return NoError;
}

// Every location must lie on the virtual drive; otherwise nothing changes.
GSErrCode SetLibraries(HostState* host, const GS::Array<API_LibraryInfo>& list)
{
    // Paths are gathered into a local vector before anything is assigned. A refused entry
    // therefore returns before the model or the undo step is touched, which keeps the call all or
    // nothing.
    std::vector<std::string> paths;
    for (const API_LibraryInfo& info : list) {
        const std::string& native = info.location.ToNativePath();
        const std::string windows = Win32Stub::ToWindowsPath(native);
        // A location counts as off the virtual drive when translating it leaves the path
        // unchanged. A location with a bad status or an empty native path is refused as well.
        if (info.location.GetStatus() != NoError || native.empty() || windows == native)
            return APIERR_BADPARS;
        paths.push_back(windows);
    }
    // The old list is snapshotted before it is replaced, so an open undo step that is abandoned or
    // undone can restore it. WillChangeLibraries keeps only the first snapshot of a step.
    host->undo.WillChangeLibraries(host->model);
    host->model.libraries = paths;
    return NoError;
}

// The context is checked before par1, and one lock covers whichever selector runs. An unknown
// selector gives APIERR_BADID, but only after par1 has passed its null check.
GSErrCode Environment(API_HostContext* context, Int32 selector, void* par1, void* par2, void*)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (par1 == nullptr)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    switch (selector) {
    case APIEnv_GetLibrariesID:
        return GetLibraries(host, static_cast<GS::Array<API_LibraryInfo>*>(par1));
    case APIEnv_SetLibrariesID:
        return SetLibraries(host, *static_cast<const GS::Array<API_LibraryInfo>*>(par1));
    case APIEnv_GetPreferencesID:
        // par2 carries the preference kind as an integer inside a pointer. Working units is the
        // only kind answered; any other kind gives APIERR_BADPARS.
        if (reinterpret_cast<GS::IntPtr>(par2) != APIPrefs_WorkingUnitsID)
            return APIERR_BADPARS;
        *static_cast<API_WorkingUnitPrefs*>(par1) = host->model.units;
        return NoError;
    case APIEnv_GetPlaceSetsID:
        *static_cast<API_PlaceInfo*>(par1) = host->model.place;
        return NoError;
    default:
        return APIERR_BADID;
    }
}

// Each stored triple becomes one entry of up to three UniStrings, converted from UTF-8 in order.
GSErrCode AutoText(API_HostContext* context, Int32 selector, void* par1, void*, void*)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    // The selector is checked before par1, so a wrong selector with a null par1 reports
    // APIERR_BADID.
    if (selector != APIAny_GetAutoTextsID)
        return APIERR_BADID;
    if (par1 == nullptr)
        return APIERR_BADPARS;
    auto* list = static_cast<GS::Array<GS::ArrayFB<GS::UniString, 3>>*>(par1);
    ModelLock lock = host->Lock();
    list->Clear();
    for (const auto& triple : host->model.autotexts) {
        GS::ArrayFB<GS::UniString, 3> entry;
        for (const std::string& text : triple)
            entry.Push(GS::UniString::FromUtf8(text));
        list->Push(entry);
    }
    return NoError;
}

}

void FillEnvironmentFunctions(API_HostFunctionTable* table)
{
    table->Environment = &Environment;
    table->AutoText = &AutoText;
}

}

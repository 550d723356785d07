// Forwarding of every ACAPI_ call through the table that the host handed over.
#include "ACAPinc.h"

namespace {
// Null until SetImportedFuncAddrs stores the host's table. Every wrapper checks it first, so calls
// made before then, or after the host passes nullptr, return APIERR_GENERAL, nullptr or false
// instead of dereferencing null.
const API_HostFunctionTable* hostTable = nullptr;
}

// Gives other add-on code the raw table, or nullptr before the host has supplied one.
const API_HostFunctionTable* ACAPI_GetHostTable()
{
    return hostTable;
}

// The host asks for the add-on's four entry points here. A wrong interface format or a null
// out-record is refused with APIERR_BADPARS, and nothing is written.
GSErrCode GetExportedFuncAddrs(Int32 format, API_AddOnEntryPoints* entryPoints)
{
    if (format != API_InterfaceFormat || entryPoints == nullptr)
        return APIERR_BADPARS;
    // These are the add-on's own CheckEnvironment, RegisterInterface, Initialize and FreeData,
    // handed over by address so the host can call them.
    entryPoints->checkEnvironment = &CheckEnvironment;
    entryPoints->registerInterface = &RegisterInterface;
    entryPoints->initialize = &Initialize;
    entryPoints->freeData = &FreeData;
    return NoError;
}

// A null table is accepted and clears the stored pointer. A non-null table must report a size of
// at least this build's sizeof(API_HostFunctionTable), so every member read below exists. A larger
// table is still accepted.
GSErrCode SetImportedFuncAddrs(Int32 format, const API_HostFunctionTable* table)
{
    if (format != API_InterfaceFormat || (table != nullptr && table->size < sizeof(API_HostFunctionTable)))
        return APIERR_BADPARS;
    // Only the pointer is kept, so the table must outlive every ACAPI_ call that may run.
    hostTable = table;
    return NoError;
}

// Every wrapper follows one pattern: check the table and the one entry it needs, then forward the
// arguments unchanged with hostTable->context first. If a host leaves a single entry null, only
// that call fails.
GSErrCode ACAPI_Register_Menu(short menuStrResID, short promptStrResID, Int32 menuPosCode, GSFlags menuFlags)
{
    if (hostTable == nullptr || hostTable->RegisterMenu == nullptr)
        return APIERR_GENERAL;
    return hostTable->RegisterMenu(hostTable->context, menuStrResID, promptStrResID, menuPosCode, menuFlags);
}

GSErrCode ACAPI_Install_MenuHandler(short menuStrResID, APIMenuCommandProc* handler)
{
    if (hostTable == nullptr || hostTable->InstallMenuHandler == nullptr)
        return APIERR_GENERAL;
    return hostTable->InstallMenuHandler(hostTable->context, menuStrResID, handler);
}

GSErrCode ACAPI_Notify_CatchProjectEvent(GSFlags eventMask, APIProjectEventHandlerProc* handler)
{
    if (hostTable == nullptr || hostTable->CatchProjectEvent == nullptr)
        return APIERR_GENERAL;
    return hostTable->CatchProjectEvent(hostTable->context, eventMask, handler);
}

GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID, APIPaletteControlCallBackProc* callBack, GSFlags controlFlags, const API_Guid& paletteGuid)
{
    if (hostTable == nullptr || hostTable->RegisterModelessWindow == nullptr)
        return APIERR_GENERAL;
    return hostTable->RegisterModelessWindow(hostTable->context, referenceID, callBack, controlFlags, paletteGuid);
}

GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID)
{
    if (hostTable == nullptr || hostTable->UnregisterModelessWindow == nullptr)
        return APIERR_GENERAL;
    return hostTable->UnregisterModelessWindow(hostTable->context, referenceID);
}

// Returns nullptr instead of an error code when the table or entry is missing, because the result
// is a handle.
HINSTANCE ACAPI_GetOwnInstance()
{
    if (hostTable == nullptr || hostTable->GetOwnInstance == nullptr)
        return nullptr;
    return hostTable->GetOwnInstance(hostTable->context);
}

GSErrCode ACAPI_GetOwnLocation(IO::Location* location)
{
    if (hostTable == nullptr || hostTable->GetOwnLocation == nullptr)
        return APIERR_GENERAL;
    return hostTable->GetOwnLocation(hostTable->context, location);
}

GSResModule ACAPI_GetOwnResModule()
{
    if (hostTable == nullptr || hostTable->GetOwnResModule == nullptr)
        return nullptr;
    return hostTable->GetOwnResModule(hostTable->context);
}

// A missing table or entry gives false without touching buffer256. Otherwise the host's result is
// returned as is.
bool ACAPI_Resource_GetLocStr(char* buffer256, short resID, short index, GSResModule resModule)
{
    if (hostTable == nullptr || hostTable->GetLocStr == nullptr)
        return false;
    return hostTable->GetLocStr(hostTable->context, buffer256, resID, index, resModule);
}

bool ACAPI_Resource_GetLocUStr(GS::UniString* text, short resID, short index, GSResModule resModule)
{
    if (hostTable == nullptr || hostTable->GetLocUStr == nullptr)
        return false;
    return hostTable->GetLocUStr(hostTable->context, text, resID, index, resModule);
}

GSErrCode ACAPI_WriteReport(const GS::UniString& text, bool withAlert)
{
    if (hostTable == nullptr || hostTable->WriteReport == nullptr)
        return APIERR_GENERAL;
    return hostTable->WriteReport(hostTable->context, text, withAlert);
}

// selector picks the query (the APIEnv_ four-character codes), and par1 to par3 pass through
// untouched. Their types must match what that selector expects.
GSErrCode ACAPI_Environment(Int32 selector, void* par1, void* par2, void* par3)
{
    if (hostTable == nullptr || hostTable->Environment == nullptr)
        return APIERR_GENERAL;
    return hostTable->Environment(hostTable->context, selector, par1, par2, par3);
}

// ACAPI_Goodies is routed to the host's AutoText entry, so it serves only the selectors that entry
// handles, such as APIAny_GetAutoTextsID.
GSErrCode ACAPI_Goodies(Int32 selector, void* par1, void* par2, void* par3)
{
    if (hostTable == nullptr || hostTable->AutoText == nullptr)
        return APIERR_GENERAL;
    return hostTable->AutoText(hostTable->context, selector, par1, par2, par3);
}

GSErrCode ACAPI_Selection_Get(API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs, bool onlyEditable, bool ignorePartialSelection, Int32 relativePosToMarquee)
{
    if (hostTable == nullptr || hostTable->SelectionGet == nullptr)
        return APIERR_GENERAL;
    return hostTable->SelectionGet(hostTable->context, selectionInfo, selNeigs, onlyEditable, ignorePartialSelection, relativePosToMarquee);
}

GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask)
{
    if (hostTable == nullptr || hostTable->ElementGet == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementGet(hostTable->context, element, mask);
}

GSErrCode ACAPI_Element_GetMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 mask)
{
    if (hostTable == nullptr || hostTable->ElementGetMemo == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementGetMemo(hostTable->context, guid, memo, mask);
}

// Frees the handles that ACAPI_Element_GetMemo put into memo, through the host's own entry.
GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo)
{
    if (hostTable == nullptr || hostTable->DisposeElemMemoHdls == nullptr)
        return APIERR_GENERAL;
    return hostTable->DisposeElemMemoHdls(hostTable->context, memo);
}

// mask has the API_Element layout and is filled with ACAPI_ELEMENT_MASK_SET. memoMask chooses
// which memo handles are written, for example APIMemoMask_AddPars for params.
GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask, const API_ElementMemo* memo, UInt64 memoMask, bool withDel)
{
    if (hostTable == nullptr || hostTable->ElementChange == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementChange(hostTable->context, element, mask, memo, memoMask, withDel);
}

GSErrCode ACAPI_Element_GetIFCProperties(const API_Guid& guid, bool storedOnly, GS::Array<API_IFCProperty>* properties)
{
    if (hostTable == nullptr || hostTable->ElementGetIFCProperties == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementGetIFCProperties(hostTable->context, guid, storedOnly, properties);
}

GSErrCode ACAPI_Element_SetIFCProperty(const API_Guid& guid, const API_IFCProperty& property)
{
    if (hostTable == nullptr || hostTable->ElementSetIFCProperty == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementSetIFCProperty(hostTable->context, guid, property);
}

GSErrCode ACAPI_Element_GetTypeTexts(const API_Guid& guid, GS::UniString* typeName, GS::UniString* ifcType)
{
    if (hostTable == nullptr || hostTable->ElementGetTypeTexts == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementGetTypeTexts(hostTable->context, guid, typeName, ifcType);
}

GSErrCode ACAPI_Element_GetPropertyDefinitions(const API_Guid& guid, GS::Array<API_PropertyDefinition>* definitions)
{
    if (hostTable == nullptr || hostTable->ElementGetPropertyDefinitions == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementGetPropertyDefinitions(hostTable->context, guid, definitions);
}

GSErrCode ACAPI_Element_GetPropertyValues(const API_Guid& guid, GS::Array<API_Property>* properties)
{
    if (hostTable == nullptr || hostTable->ElementGetPropertyValues == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementGetPropertyValues(hostTable->context, guid, properties);
}

GSErrCode ACAPI_Element_SetProperties(const API_Guid& guid, const GS::Array<API_Property>& properties)
{
    if (hostTable == nullptr || hostTable->ElementSetProperties == nullptr)
        return APIERR_GENERAL;
    return hostTable->ElementSetProperties(hostTable->context, guid, properties);
}

GSErrCode ACAPI_LibPart_Search(API_LibPart* libPart, bool warnIfNotFound, bool onlyPlaceable)
{
    if (hostTable == nullptr || hostTable->LibPartSearch == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartSearch(hostTable->context, libPart, warnIfNotFound, onlyPlaceable);
}

GSErrCode ACAPI_LibPart_Get(API_LibPart* libPart)
{
    if (hostTable == nullptr || hostTable->LibPartGet == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartGet(hostTable->context, libPart);
}

// sections receives a host-made handle holding nSection section records.
GSErrCode ACAPI_LibPart_GetSectionList(Int32 libInd, Int32* nSection, API_LibPartSection*** sections)
{
    if (hostTable == nullptr || hostTable->LibPartGetSectionList == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartGetSectionList(hostTable->context, libInd, nSection, sections);
}

GSErrCode ACAPI_LibPart_GetSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl, GS::UniString* sectionStr, GS::UniString* password)
{
    if (hostTable == nullptr || hostTable->LibPartGetSection == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartGetSection(hostTable->context, libInd, section, sectionHdl, sectionStr, password);
}

GSErrCode ACAPI_LibPart_Create(const API_LibPart* libPart)
{
    if (hostTable == nullptr || hostTable->LibPartCreate == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartCreate(hostTable->context, libPart);
}

GSErrCode ACAPI_LibPart_AddSection(const API_LibPartSection* section, GSHandle sectionHdl, const GS::UniString* sectionStr)
{
    if (hostTable == nullptr || hostTable->LibPartAddSection == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartAddSection(hostTable->context, section, sectionHdl, sectionStr);
}

GSErrCode ACAPI_LibPart_Save(API_LibPart* libPart)
{
    if (hostTable == nullptr || hostTable->LibPartSave == nullptr)
        return APIERR_GENERAL;
    return hostTable->LibPartSave(hostTable->context, libPart);
}

// Only a reference to command is handed over, so the std::function must stay valid until the
// host's entry returns.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& name, const std::function<GSErrCode()>& command)
{
    if (hostTable == nullptr || hostTable->CallUndoableCommand == nullptr)
        return APIERR_GENERAL;
    return hostTable->CallUndoableCommand(hostTable->context, name, command);
}

/*
 * Forwards each operation unchanged to the one host API function that implements it, passing every
 * argument through and returning that function's result. Keeping all host calls behind these
 * functions gives the rest of the add-on a single place where it touches the host.
 */
#include "HostOperations.hpp"


GSErrCode HostRegisterMenu(short menuStrResID, short promptStrResID, Int32 menuPosCode, GSFlags menuFlags)
{
    return ACAPI_Register_Menu(menuStrResID, promptStrResID, menuPosCode, menuFlags);
}

GSErrCode HostInstallMenuHandler(short menuStrResID, APIMenuCommandProc* handler)
{
    return ACAPI_Install_MenuHandler(menuStrResID, handler);
}

GSErrCode HostCatchProjectEvent(GSFlags eventMask, APIProjectEventHandlerProc* handler)
{
    return ACAPI_Notify_CatchProjectEvent(eventMask, handler);
}

GSErrCode HostRegisterPalette(Int32 referenceID, APIPaletteControlCallBackProc* callBack, GSFlags controlFlags,
                              const API_Guid& paletteGuid)
{
    return ACAPI_RegisterModelessWindow(referenceID, callBack, controlFlags, paletteGuid);
}

GSErrCode HostUnregisterPalette(Int32 referenceID)
{
    return ACAPI_UnregisterModelessWindow(referenceID);
}

// The module handle returned here is what StartCef builds CEF's main arguments from.
HINSTANCE HostModuleInstance()
{
    return ACAPI_GetOwnInstance();
}

GSErrCode HostAddOnLocation(IO::Location* location)
{
    return ACAPI_GetOwnLocation(location);
}

GSResModule HostResourceModule()
{
    return ACAPI_GetOwnResModule();
}

bool HostGetResourceString(char* buffer256, short listId, short item, GSResModule resModule)
{
    // The buffer is emptied before the lookup, so the caller sees an empty text even when the host
    // writes nothing into it.
    buffer256[0] = '\0';
    return ACAPI_Resource_GetLocStr(buffer256, listId, item, resModule);
}

bool HostGetResourceString(GS::UniString* text, short listId, short item, GSResModule resModule)
{
    return ACAPI_Resource_GetLocUStr(text, listId, item, resModule);
}

// ReportChangeOutcome writes its failure lines with withAlert false.
GSErrCode HostWriteReport(const GS::UniString& text, bool withAlert)
{
    return ACAPI_WriteReport(text, withAlert);
}

// The meaning of the three pointers depends on the selector. ReadWorkingUnits passes the record to
// fill first and the preference selector's number, cast to a pointer, second.
GSErrCode HostEnvironmentQuery(Int32 selector, void* par1, void* par2, void* par3)
{
    return ACAPI_Environment(selector, par1, par2, par3);
}

GSErrCode HostAutoTextQuery(Int32 selector, void* par1, void* par2, void* par3)
{
    return ACAPI_Goodies(selector, par1, par2, par3);
}

// GetSelectedElements asks for editable elements only, ignores partial selection and passes 0 for
// the marquee position. It frees the marquee coordinate handle after the call.
GSErrCode HostGetSelection(API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs, bool onlyEditable,
                           bool ignorePartialSelection, Int32 relativePosToMarquee)
{
    return ACAPI_Selection_Get(selectionInfo, selNeigs, onlyEditable, ignorePartialSelection, relativePosToMarquee);
}

GSErrCode HostGetElement(API_Element* element, UInt32 mask)
{
    return ACAPI_Element_Get(element, mask);
}

GSErrCode HostGetElementMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 memoMask)
{
    return ACAPI_Element_GetMemo(guid, memo, memoMask);
}

// Frees the handles that a memo received from HostGetElementMemo.
GSErrCode HostDisposeMemo(API_ElementMemo* memo)
{
    return ACAPI_DisposeElemMemoHdls(memo);
}

GSErrCode HostChangeElement(API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                            UInt64 memoMask, bool withDel)
{
    return ACAPI_Element_Change(element, mask, memo, memoMask, withDel);
}

// BuildPropertyFilters passes false for storedOnly and clears the array before each call, so every
// element's list starts empty.
GSErrCode HostGetIfcProperties(const API_Guid& guid, bool storedOnly, GS::Array<API_IFCProperty>* properties)
{
    return ACAPI_Element_GetIFCProperties(guid, storedOnly, properties);
}

GSErrCode HostSetIfcProperty(const API_Guid& guid, const API_IFCProperty& property)
{
    return ACAPI_Element_SetIFCProperty(guid, property);
}

// GetSelectedElementsOfType compares the second text with the requested IFC entity;
// BuildBasicFilters uses only the type name and skips elements whose call fails.
GSErrCode HostGetElementTypeTexts(const API_Guid& guid, GS::UniString* typeName, GS::UniString* secondText)
{
    return ACAPI_Element_GetTypeTexts(guid, typeName, secondText);
}

GSErrCode HostGetPropertyDefinitions(const API_Guid& guid, GS::Array<API_PropertyDefinition>* definitions)
{
    return ACAPI_Element_GetPropertyDefinitions(guid, definitions);
}

GSErrCode HostGetPropertyValues(const API_Guid& guid, GS::Array<API_Property>* properties)
{
    return ACAPI_Element_GetPropertyValues(guid, properties);
}

GSErrCode HostSetPropertyValues(const API_Guid& guid, const GS::Array<API_Property>& properties)
{
    return ACAPI_Element_SetProperties(guid, properties);
}

GSErrCode HostSearchLibPart(API_LibPart* libPart, bool warnIfNotFound, bool onlyPlaceable)
{
    return ACAPI_LibPart_Search(libPart, warnIfNotFound, onlyPlaceable);
}

GSErrCode HostGetLibPart(API_LibPart* libPart)
{
    return ACAPI_LibPart_Get(libPart);
}

GSErrCode HostGetLibPartSectionList(Int32 libInd, Int32* nSection, API_LibPartSection*** sections)
{
    return ACAPI_LibPart_GetSectionList(libInd, nSection, sections);
}

GSErrCode HostGetLibPartSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                                GS::UniString* sectionStr, GS::UniString* password)
{
    return ACAPI_LibPart_GetSection(libInd, section, sectionHdl, sectionStr, password);
}

GSErrCode HostCreateLibPart(const API_LibPart* libPart)
{
    return ACAPI_LibPart_Create(libPart);
}

GSErrCode HostAddLibPartSection(const API_LibPartSection* section, GSHandle sectionHdl, const GS::UniString* sectionStr)
{
    return ACAPI_LibPart_AddSection(section, sectionHdl, sectionStr);
}

GSErrCode HostSaveLibPart(API_LibPart* libPart)
{
    return ACAPI_LibPart_Save(libPart);
}

// The command runs inside the host's undoable command under the given name.
GSErrCode HostRunUndoableCommand(const GS::UniString& name, const std::function<GSErrCode()>& command)
{
    return ACAPI_CallUndoableCommand(name, command);
}

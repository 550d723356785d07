// Every call the add-on makes into the host, one function per operation.
// Each returns the host's error code (0 for success) unless noted.
#ifndef QUANDREL_HOSTOPERATIONS_HPP
#define QUANDREL_HOSTOPERATIONS_HPP

#include "ACAPinc.h"

// Menu registration and handler installation both key on the menu string resource id.
GSErrCode HostRegisterMenu(short menuStrResID, short promptStrResID, Int32 menuPosCode, GSFlags menuFlags);
GSErrCode HostInstallMenuHandler(short menuStrResID, APIMenuCommandProc* handler);
GSErrCode HostCatchProjectEvent(GSFlags eventMask, APIProjectEventHandlerProc* handler);   // nullptr removes it
// The palette is registered under referenceID and paletteGuid; HostUnregisterPalette takes the
// same referenceID.
GSErrCode HostRegisterPalette(Int32 referenceID, APIPaletteControlCallBackProc* callBack, GSFlags controlFlags,
                              const API_Guid& paletteGuid);
GSErrCode HostUnregisterPalette(Int32 referenceID);

HINSTANCE   HostModuleInstance();
GSErrCode   HostAddOnLocation(IO::Location* location);
// The resource module returned here is what both HostGetResourceString overloads take.
GSResModule HostResourceModule();
// false when the item is missing; the 256-byte buffer then holds an empty text.
bool        HostGetResourceString(char* buffer256, short listId, short item, GSResModule resModule);
// Unlike the char overload, this one does not empty the text before the lookup.
bool        HostGetResourceString(GS::UniString* text, short listId, short item, GSResModule resModule);
GSErrCode   HostWriteReport(const GS::UniString& text, bool withAlert);

// Both pass untyped pointers whose meaning depends on the selector.
GSErrCode HostEnvironmentQuery(Int32 selector, void* par1, void* par2, void* par3);
GSErrCode HostAutoTextQuery(Int32 selector, void* par1, void* par2, void* par3);

// GetSelectedElements passes true, true and 0, and frees the marquee coordinate handle after the
// call.
GSErrCode HostGetSelection(API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs, bool onlyEditable,
                           bool ignorePartialSelection, Int32 relativePosToMarquee);
GSErrCode HostGetElement(API_Element* element, UInt32 mask);
// A memo filled here holds handles that HostDisposeMemo must free.
GSErrCode HostGetElementMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 memoMask);
GSErrCode HostDisposeMemo(API_ElementMemo* memo);
GSErrCode HostChangeElement(API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                            UInt64 memoMask, bool withDel);

// Callers clear the array themselves before each call.
GSErrCode HostGetIfcProperties(const API_Guid& guid, bool storedOnly, GS::Array<API_IFCProperty>* properties);
GSErrCode HostSetIfcProperty(const API_Guid& guid, const API_IFCProperty& property);
// The callers shown use the texts only when the call returns NoError.
GSErrCode HostGetElementTypeTexts(const API_Guid& guid, GS::UniString* typeName, GS::UniString* secondText);

GSErrCode HostGetPropertyDefinitions(const API_Guid& guid, GS::Array<API_PropertyDefinition>* definitions);
GSErrCode HostGetPropertyValues(const API_Guid& guid, GS::Array<API_Property>* properties);
GSErrCode HostSetPropertyValues(const API_Guid& guid, const GS::Array<API_Property>& properties);

GSErrCode HostSearchLibPart(API_LibPart* libPart, bool warnIfNotFound, bool onlyPlaceable);
GSErrCode HostGetLibPart(API_LibPart* libPart);
GSErrCode HostGetLibPartSectionList(Int32 libInd, Int32* nSection, API_LibPartSection*** sections);
GSErrCode HostGetLibPartSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                                GS::UniString* sectionStr, GS::UniString* password);
GSErrCode HostCreateLibPart(const API_LibPart* libPart);
GSErrCode HostAddLibPartSection(const API_LibPartSection* section, GSHandle sectionHdl, const GS::UniString* sectionStr);
GSErrCode HostSaveLibPart(API_LibPart* libPart);

// The command is run as one undoable step, labelled with the given name.
GSErrCode HostRunUndoableCommand(const GS::UniString& name, const std::function<GSErrCode()>& command);

#endif

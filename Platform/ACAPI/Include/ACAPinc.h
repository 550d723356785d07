// The host's add-on interface: the function table that the host fills, the two
// exports of the API static library, and the ACAPI_ calls that forward through it.
#ifndef QUANDREL_ACAPINC_H
#define QUANDREL_ACAPINC_H

#include "APIdefs.h"

// Filled by the host, one table per loaded add-on; `context` names the add-on and
// is passed back as the first argument of every call.
struct API_HostContext;

// One function pointer per host service, each taking the add-on's context first. The ACAPI_ calls
// below forward through the table received by SetImportedFuncAddrs.
struct API_HostFunctionTable {
    UInt32           size;   // sizeof(API_HostFunctionTable) of the host
    API_HostContext* context;

    // Menus, events, palettes
    GSErrCode (*RegisterMenu)(API_HostContext*, short menuStrResID, short promptStrResID, Int32 menuPosCode, GSFlags menuFlags);
    // The handler is keyed by menuStrResID, the same resource id that RegisterMenu takes.
    GSErrCode (*InstallMenuHandler)(API_HostContext*, short menuStrResID, APIMenuCommandProc* handler);
    // eventMask is a GSFlags set that chooses which project events reach the handler.
    GSErrCode (*CatchProjectEvent)(API_HostContext*, GSFlags eventMask, APIProjectEventHandlerProc* handler);
    // referenceID names the registration, and UnregisterModelessWindow takes the same id; callBack
    // is the target of the palette control messages.
    GSErrCode (*RegisterModelessWindow)(API_HostContext*, Int32 referenceID, APIPaletteControlCallBackProc* callBack,
                                        GSFlags controlFlags, const API_Guid& paletteGuid);
    GSErrCode (*UnregisterModelessWindow)(API_HostContext*, Int32 referenceID);

    // Module, resources, report window
    HINSTANCE   (*GetOwnInstance)(API_HostContext*);
    GSErrCode   (*GetOwnLocation)(API_HostContext*, IO::Location* location);
    GSResModule (*GetOwnResModule)(API_HostContext*);
    // Unlike most entries, both string lookups report success as a bool rather than an error code:
    // one writes into a char buffer, the other into a UniString.
    bool        (*GetLocStr)(API_HostContext*, char* buffer256, short resID, short index, GSResModule resModule);
    bool        (*GetLocUStr)(API_HostContext*, GS::UniString* text, short resID, short index, GSResModule resModule);
    GSErrCode   (*WriteReport)(API_HostContext*, const GS::UniString& text, bool withAlert);

    // Environment and autotexts
    GSErrCode (*Environment)(API_HostContext*, Int32 selector, void* par1, void* par2, void* par3);
    GSErrCode (*AutoText)(API_HostContext*, Int32 selector, void* par1, void* par2, void* par3);

    // Selection and elements
    GSErrCode (*SelectionGet)(API_HostContext*, API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs,
                              bool onlyEditable, bool ignorePartialSelection, Int32 relativePosToMarquee);
    // The element record is passed by pointer and filled in. Its mask is 32-bit, unlike the 64-bit
    // memo masks.
    GSErrCode (*ElementGet)(API_HostContext*, API_Element* element, UInt32 mask);
    GSErrCode (*ElementGetMemo)(API_HostContext*, const API_Guid& guid, API_ElementMemo* memo, UInt64 mask);
    // Releases the handles held by a memo, such as one filled by ElementGetMemo.
    GSErrCode (*DisposeElemMemoHdls)(API_HostContext*, API_ElementMemo* memo);
    // mask is a whole API_Element record read byte by byte as a change mask. This is why the
    // zeroing helpers clear every byte of a record, padding included.
    GSErrCode (*ElementChange)(API_HostContext*, API_Element* element, const API_Element* mask,
                               const API_ElementMemo* memo, UInt64 memoMask, bool withDel);
    GSErrCode (*ElementGetIFCProperties)(API_HostContext*, const API_Guid& guid, bool storedOnly,
                                         GS::Array<API_IFCProperty>* properties);
    GSErrCode (*ElementSetIFCProperty)(API_HostContext*, const API_Guid& guid, const API_IFCProperty& property);
    // typeName: the element's type name (may be empty); ifcType: its IFC entity.
    GSErrCode (*ElementGetTypeTexts)(API_HostContext*, const API_Guid& guid, GS::UniString* typeName, GS::UniString* ifcType);
    GSErrCode (*ElementGetPropertyDefinitions)(API_HostContext*, const API_Guid& guid,
                                               GS::Array<API_PropertyDefinition>* definitions);
    GSErrCode (*ElementGetPropertyValues)(API_HostContext*, const API_Guid& guid, GS::Array<API_Property>* properties);
    // Definitions, values and the setter all work on one guid; the setter writes a whole array at
    // once.
    GSErrCode (*ElementSetProperties)(API_HostContext*, const API_Guid& guid, const GS::Array<API_Property>& properties);

    // Library parts
    GSErrCode (*LibPartSearch)(API_HostContext*, API_LibPart* libPart, bool warnIfNotFound, bool onlyPlaceable);
    GSErrCode (*LibPartGet)(API_HostContext*, API_LibPart* libPart);
    // sections is an out parameter: the host stores a pointer to nSection sections of the library
    // part libInd.
    GSErrCode (*LibPartGetSectionList)(API_HostContext*, Int32 libInd, Int32* nSection, API_LibPartSection*** sections);
    // sectionHdl and sectionStr are outputs; password may be null, which the ACAPI_ wrapper uses
    // as its default.
    GSErrCode (*LibPartGetSection)(API_HostContext*, Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                                   GS::UniString* sectionStr, GS::UniString* password);
    // A part is built in three calls: LibPartCreate starts it, LibPartAddSection adds each section
    // and LibPartSave finishes it, filling libPart.
    GSErrCode (*LibPartCreate)(API_HostContext*, const API_LibPart* libPart);
    GSErrCode (*LibPartAddSection)(API_HostContext*, const API_LibPartSection* section, GSHandle sectionHdl,
                                   const GS::UniString* sectionStr);
    GSErrCode (*LibPartSave)(API_HostContext*, API_LibPart* libPart);

    // Undo: runs `command` at once as one undoable step named `name`.
    GSErrCode (*CallUndoableCommand)(API_HostContext*, const GS::UniString& name, const std::function<GSErrCode()>& command);

    // Dialog library services. Palette ids are the host's, 0 for none.
    Int32     (*DGPaletteCreate)(API_HostContext*, API_DGPanelEventSink* sink, void* panel, short left, short top,
                                 short right, short bottom, const GS::Guid& guid, Int32 growType, Int32 closeType,
                                 Int32 captionType, Int32 frameType);
    // Each call below takes an id returned by DGPaletteCreate.
    void      (*DGPaletteDestroy)(API_HostContext*, Int32 paletteId);
    void      (*DGPaletteShow)(API_HostContext*, Int32 paletteId, short position);
    void      (*DGPaletteHide)(API_HostContext*, Int32 paletteId);
    bool      (*DGPaletteIsVisible)(API_HostContext*, Int32 paletteId);
    void      (*DGPaletteEnableItems)(API_HostContext*, Int32 paletteId, bool enable);
    void      (*DGPaletteSendCloseRequest)(API_HostContext*, Int32 paletteId);
    void      (*DGPaletteSetEventProcessing)(API_HostContext*, Int32 paletteId, bool on);
    void      (*DGPaletteEnableIdleEvent)(API_HostContext*, Int32 paletteId, bool sendForInactiveApp);
    // The client rectangle comes back through four short out parameters.
    void      (*DGPaletteGetClientRect)(API_HostContext*, Int32 paletteId, short* left, short* top, short* right, short* bottom);
    HWND      (*DGPaletteGetWindow)(API_HostContext*, Int32 paletteId);
    void      (*DGPaletteSetMinClientSize)(API_HostContext*, Int32 paletteId, short width, short height);
    void      (*DGPaletteSetTitle)(API_HostContext*, Int32 paletteId, const GS::UniString& title);
    // Shows the alert resource alertId of resModule with the four parameters; returns the button number.
    short     (*DGAlert)(API_HostContext*, GSResModule resModule, short alertId, const GS::UniString& param1,
                         const GS::UniString& param2, const GS::UniString& param3, const GS::UniString& param4);
    void      (*DGResetDialogRectangles)(API_HostContext*);
};

// The add-on's four entry points (defined by the add-on).
API_AddonType CheckEnvironment(API_EnvirParams* envir);
// Declared here and defined by the add-on; their addresses reach the host through
// GetExportedFuncAddrs.
GSErrCode RegisterInterface();
GSErrCode Initialize();
GSErrCode FreeData();

// Filled by GetExportedFuncAddrs. The load command runs the entry points in order, and unload
// calls FreeData.
struct API_AddOnEntryPoints {
    API_AddonType (*checkEnvironment)(API_EnvirParams*);
    GSErrCode (*registerInterface)();
    GSErrCode (*initialize)();
    GSErrCode (*freeData)();
};

constexpr Int32 API_InterfaceFormat = 21;

// The two exports of the API static library, looked up by the host with dlsym.
extern "C" {
// extern "C" and default visibility keep these names unmangled and exported, so dlsym finds them
// even when other symbols are hidden.
__attribute__((visibility("default"))) GSErrCode GetExportedFuncAddrs(Int32 format, API_AddOnEntryPoints* entryPoints);
// The table pointer is kept rather than copied field by field, so the host's table must stay valid
// as long as the add-on calls through it.
__attribute__((visibility("default"))) GSErrCode SetImportedFuncAddrs(Int32 format, const API_HostFunctionTable* table);
}

// The table this add-on received (nullptr before SetImportedFuncAddrs).
const API_HostFunctionTable* ACAPI_GetHostTable();

// ---- Calls through the table (each returns APIERR_GENERAL without a table) ----
GSErrCode ACAPI_Register_Menu(short menuStrResID, short promptStrResID, Int32 menuPosCode, GSFlags menuFlags);
GSErrCode ACAPI_Install_MenuHandler(short menuStrResID, APIMenuCommandProc* handler);
GSErrCode ACAPI_Notify_CatchProjectEvent(GSFlags eventMask, APIProjectEventHandlerProc* handler);
GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID, APIPaletteControlCallBackProc* callBack, GSFlags controlFlags,
                                       const API_Guid& paletteGuid);
GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID);

// These calls answer for the calling add-on, because each forwards the context of the table it
// received.
HINSTANCE   ACAPI_GetOwnInstance();
GSErrCode   ACAPI_GetOwnLocation(IO::Location* location);
GSResModule ACAPI_GetOwnResModule();
bool        ACAPI_Resource_GetLocStr(char* buffer256, short resID, short index, GSResModule resModule);
bool        ACAPI_Resource_GetLocUStr(GS::UniString* text, short resID, short index, GSResModule resModule);
GSErrCode   ACAPI_WriteReport(const GS::UniString& text, bool withAlert);

// The parameters default to null, so a selector that needs fewer than three arguments can leave
// out the rest.
GSErrCode ACAPI_Environment(Int32 selector, void* par1 = nullptr, void* par2 = nullptr, void* par3 = nullptr);
GSErrCode ACAPI_Goodies(Int32 selector, void* par1 = nullptr, void* par2 = nullptr, void* par3 = nullptr);

// By default partially selected elements are ignored and relativePosToMarquee is 0.
GSErrCode ACAPI_Selection_Get(API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs, bool onlyEditable,
                              bool ignorePartialSelection = true, Int32 relativePosToMarquee = 0);
GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask = 0);
GSErrCode ACAPI_Element_GetMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 mask);
GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo);
GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                               UInt64 memoMask, bool withDel);
GSErrCode ACAPI_Element_GetIFCProperties(const API_Guid& guid, bool storedOnly, GS::Array<API_IFCProperty>* properties);
GSErrCode ACAPI_Element_SetIFCProperty(const API_Guid& guid, const API_IFCProperty& property);
GSErrCode ACAPI_Element_GetTypeTexts(const API_Guid& guid, GS::UniString* typeName, GS::UniString* ifcType);
GSErrCode ACAPI_Element_GetPropertyDefinitions(const API_Guid& guid, GS::Array<API_PropertyDefinition>* definitions);
GSErrCode ACAPI_Element_GetPropertyValues(const API_Guid& guid, GS::Array<API_Property>* properties);
GSErrCode ACAPI_Element_SetProperties(const API_Guid& guid, const GS::Array<API_Property>& properties);

// onlyPlaceable defaults to false, so the plain search does not restrict the lookup to placeable
// parts.
GSErrCode ACAPI_LibPart_Search(API_LibPart* libPart, bool warnIfNotFound, bool onlyPlaceable = false);
GSErrCode ACAPI_LibPart_Get(API_LibPart* libPart);
GSErrCode ACAPI_LibPart_GetSectionList(Int32 libInd, Int32* nSection, API_LibPartSection*** sections);
GSErrCode ACAPI_LibPart_GetSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                                   GS::UniString* sectionStr, GS::UniString* password = nullptr);
GSErrCode ACAPI_LibPart_Create(const API_LibPart* libPart);
GSErrCode ACAPI_LibPart_AddSection(const API_LibPartSection* section, GSHandle sectionHdl, const GS::UniString* sectionStr);
GSErrCode ACAPI_LibPart_Save(API_LibPart* libPart);

GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& name, const std::function<GSErrCode()>& command);

#endif

// Records and codes of the host's add-on interface (ARCHICAD 21 style), written
// for this project: the host simulator and every add-on compile against them.
#ifndef QUANDREL_APIDEFS_H
#define QUANDREL_APIDEFS_H

#include <cstddef>
#include <cstring>
#include <functional>

#include "GSRoot.hpp"
#include "InputOutput.hpp"
#include "windows.h"

// ---- Error codes ------------------------------------------------------------
constexpr GSErrCode APIERR_GENERAL = static_cast<GSErrCode>(0x81060001);
constexpr GSErrCode APIERR_BADPARS = static_cast<GSErrCode>(0x81060003);
constexpr GSErrCode APIERR_BADID = static_cast<GSErrCode>(0x81060007);
constexpr GSErrCode APIERR_BADINDEX = static_cast<GSErrCode>(0x81060008);
constexpr GSErrCode APIERR_BADNAME = static_cast<GSErrCode>(0x81060009);
constexpr GSErrCode APIERR_REFUSEDCMD = static_cast<GSErrCode>(0x8106000E);
constexpr GSErrCode APIERR_NOTMINE = static_cast<GSErrCode>(0x81060010);
constexpr GSErrCode APIERR_NEEDSUNDOSCOPE = static_cast<GSErrCode>(0x81060011);
constexpr GSErrCode APIERR_BADPROPERTY = static_cast<GSErrCode>(0x81060020);
constexpr GSErrCode APIERR_NOSEL = static_cast<GSErrCode>(0x810600CE);   // nothing selected

// ---- Identifiers --------------------------------------------------------------
struct API_Guid {
    // The fields follow the usual 16-byte UUID split: one 32-bit field, two 16-bit fields, two
    // 8-bit fields and a 6-byte node.
    UInt32 time_low;
    UInt16 time_mid;
    UInt16 time_hi_and_version;
    UInt8  clock_seq_hi_and_reserved;
    UInt8  clock_seq_low;
    UInt8  node[6];

    // Equality compares the raw 16 bytes. This is exact only because the struct has no padding,
    // which the static_assert below enforces.
    bool operator==(const API_Guid& other) const { return std::memcmp(this, &other, sizeof(API_Guid)) == 0; }
    bool operator!=(const API_Guid& other) const { return !(*this == other); }
};
// The raw-byte code relies on this. operator== and both memcpy conversions assume exactly 16 bytes
// with no padding.
static_assert(sizeof(API_Guid) == 16);

constexpr API_Guid APINULLGuid = { 0, 0, 0, 0, 0, { 0, 0, 0, 0, 0, 0 } };

// Copies GS::Guid's 16 bytes straight over the fields, so GetBytes order becomes field order.
// APIGuid2GSGuid does the reverse copy, so a round trip returns the same bytes.
inline API_Guid GSGuid2APIGuid(const GS::Guid& guid)
{
    API_Guid result;
    std::memcpy(&result, guid.GetBytes().data(), 16);
    return result;
}

inline GS::Guid APIGuid2GSGuid(const API_Guid& guid)
{
    UInt8 raw[16];
    std::memcpy(raw, &guid, 16);
    return GS::Guid::FromBytes(raw);
}

// Parsing is done by GS::Guid's text constructor, so malformed text yields whatever that
// constructor produces.
inline API_Guid APIGuidFromString(const char* text) { return GSGuid2APIGuid(GS::Guid(text)); }
inline GS::UniString APIGuidToString(const API_Guid& guid) { return APIGuid2GSGuid(guid).ToUniString(); }

// ---- Add-on registration ------------------------------------------------------
typedef struct GSResModuleImp* GSResModule;   // a module's resources, given by the host

enum API_AddonType : Int32 { APIAddon_DontRegister = 0, APIAddon_Normal = 1 };
constexpr Int32 APIAppl_ArchiCADID = 1;   // the host application

struct API_ServerInfo {
    Int32 serverApplication;   // APIAppl_ArchiCADID: the add-on runs in this host
    Int32 mainVersion;
    Int32 releaseVersion;
};

struct API_AddOnInfo {
    GS::UniString name;
    GS::UniString description;
};

struct API_EnvirParams {
    API_ServerInfo serverInfo;   // first value: serverInfo.serverApplication
    API_AddOnInfo  addOnInfo;    // filled by CheckEnvironment
};

// ---- Menus, project events, palettes -------------------------------------------
struct API_MenuItemRef {
    short menuResID;
    short itemIndex;
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
};

typedef GSErrCode APIMenuCommandProc(const API_MenuParams* menuParams);

// Every event ID is a distinct power of two, so a GSFlags mask can OR several of them. For
// example, APINotify_Open | APINotify_Close is 4 + 32 = 36.
enum API_NotifyEventID : Int32 {
    APINotify_New = 1,
    APINotify_NewAndReset = 2,
    APINotify_Open = 4,
    APINotify_PreSave = 8,
    APINotify_Save = 16,
    APINotify_Close = 32,
    APINotify_Quit = 64
};
typedef GSErrCode APIProjectEventHandlerProc(API_NotifyEventID notifID, Int32 param);

enum API_PaletteMessageID : Int32 {
    APIPalMsg_ClosePalette = 1,
    APIPalMsg_HidePalette_Begin = 2,
    APIPalMsg_HidePalette_End = 3,
    APIPalMsg_DisableItems_Begin = 4,
    APIPalMsg_DisableItems_End = 5,
    APIPalMsg_OpenPalette = 6,
    APIPalMsg_IsPaletteVisible = 7
};
typedef GSErrCode APIPaletteControlCallBackProc(Int32 referenceID, API_PaletteMessageID messageID, GS::IntPtr param);

// ---- Environment queries ---------------------------------------------------------
// Four-character codes, as the host writes them: API_FourCC("GLIB") is the code GLIB.
constexpr Int32 API_FourCC(const char (&code)[5])
{
    // Packs the characters big-endian: code[0] lands in the top byte and code[3] in the lowest, so
    // "GLIB" and "BILG" give different codes. The terminating 0 in code[4] is never read. The
    // unsigned char casts stop bytes above 0x7F from sign-extending into the higher bits.
    return (static_cast<Int32>(static_cast<unsigned char>(code[0])) << 24) | (static_cast<unsigned char>(code[1]) << 16)
         | (static_cast<unsigned char>(code[2]) << 8) | static_cast<unsigned char>(code[3]);
}
// Each selector is a compile-time four-character code. The trailing comment says what par1 and
// par2 of ACAPI_Environment or ACAPI_Goodies must point to for that selector.
constexpr Int32 APIEnv_GetLibrariesID = API_FourCC("GLIB");        // param1: GS::Array<API_LibraryInfo>*
constexpr Int32 APIEnv_SetLibrariesID = API_FourCC("SLIB");        // param1: GS::Array<API_LibraryInfo>*
constexpr Int32 APIEnv_GetPreferencesID = API_FourCC("GPRF");      // param1: record, param2: kind (0 working units)
constexpr Int32 APIEnv_GetPlaceSetsID = API_FourCC("GPLA");        // param1: API_PlaceInfo*
constexpr Int32 APIAny_GetAutoTextsID = API_FourCC("GATS");        // param1: GS::Array<GS::ArrayFB<GS::UniString, 3>>*, param2: (void*)1

// Passed as param2 with APIEnv_GetPreferencesID to request the API_WorkingUnitPrefs record.
constexpr GS::IntPtr APIPrefs_WorkingUnitsID = 0;

enum API_LengthTypeID : Int32 {
    API_LengthMeter = 0, API_LengthCentimeter = 1, API_LengthMillimeter = 2,
    API_LengthFootFracInch = 3, API_LengthFootDecInch = 4, API_LengthDecFoot = 5,
    API_LengthFracInch = 6, API_LengthDecInch = 7, API_LengthDecimeter = 8
};
enum API_AngleTypeID : Int32 {
    API_AngleDecDegree = 0, API_AngleDegMinSec = 1, API_AngleGrad = 2, API_AngleRadian = 3, API_AngleSurveyors = 4
};

// Units are kept as plain Int32 so the record has a fixed layout. Cast lengthUnit to
// API_LengthTypeID and angleUnit to API_AngleTypeID to interpret them.
struct API_WorkingUnitPrefs {
    Int32 lengthUnit;   // API_LengthTypeID
    Int32 angleUnit;    // API_AngleTypeID
    Int32 lenDecimals;
    Int32 angleDecimals;
    Int32 areaUnit;
    Int32 volumeUnit;
};

struct API_PlaceInfo {
    Int32  placeFlags;   // not read by add-ons
    double longitude;
    double latitude;
    double altitude;
    double north;
    double sunAngXY;
    double sunAngZ;
    Int32  timeZoneInMinutes;
};

// The defaults let a caller fill only location and name before adding an entry to the array passed
// with APIEnv_SetLibrariesID.
struct API_LibraryInfo {
    IO::Location  location;
    GS::UniString name;
    Int32         libraryType = 0;
    bool          readOnly = false;
    GS::UniString twServerUrl;
    GS::UniString urlWebLibrary;
};

// ---- Selection -------------------------------------------------------------------
enum API_SelTypeID : Int32 {
    API_SelEmpty = 0, API_SelElems = 1, API_MarqueePoly = 2, API_MarqueeHorBox = 3, API_MarqueeRotBox = 4
};

struct API_Region {
    GSHandle coords;   // the host's handle; the caller frees it with BMKillHandle
    Int32    nCoords;
};

struct API_SelectionInfo {
    Int32      typeID;   // API_SelTypeID: first value, 0 when nothing is selected
    Int32      sel_nElem;
    Int32      sel_nElemEdit;
    API_Region marquee;
};

enum API_NeigID : Int32 { APINeig_None = 0, APINeig_Elem = 1 };

// A default-constructed API_Neig refers to an element with a zero guid and index 0.
struct API_Neig {
    API_NeigID neigID = APINeig_Elem;
    API_Guid   guid {};
    Int32      inIndex = 0;
};

// ---- Elements --------------------------------------------------------------------
enum API_ElemTypeID : Int32 {
    // The values are not contiguous (zone 14, stair 40). A table indexed by typeID therefore needs
    // API_LastElemType slots, not one per enumerator.
    API_ZombieElemID = 0, API_WallID = 1, API_ColumnID = 2, API_BeamID = 3, API_WindowID = 4,
    API_DoorID = 5, API_ObjectID = 6, API_LampID = 7, API_SlabID = 8, API_RoofID = 9,
    API_MeshID = 10, API_ZoneID = 14, API_StairID = 40, API_LastElemType = 64
};

// Every element record starts with this head. header.typeID can be read through the union before
// deciding which member applies.
struct API_Elem_Head {
    Int32    typeID;   // API_ElemTypeID
    Int32    variationID;
    API_Guid guid;
    short    floorInd;
    short    layer;
    Int32    groupId;
};

struct API_OpeningBaseType {
    Int32  libInd;   // library-part index of windows and doors
    double width;
    double height;
};

struct API_WindowType {
    API_Elem_Head       head;
    API_OpeningBaseType openingBase;
    double              revealDepth;
};

struct API_DoorType {
    API_Elem_Head       head;
    API_OpeningBaseType openingBase;
    double              revealDepth;
};

struct API_ObjectType {
    API_Elem_Head head;
    double        pos[2];
    double        angle;
    Int32         libInd;   // library-part index of objects and lamps
    Int32         reserved;
};

// Lamps share the object layout, so lamp.libInd and object.libInd are the same bytes.
typedef API_ObjectType API_LampType;

// The 256-byte data array makes the union at least head plus 256 bytes. Element types without
// their own member are carried through it.
struct API_GenericType {
    API_Elem_Head head;
    char          data[256];
};

// An element record; a change mask has the same layout, with the bytes of every
// member to be written set (ACAPI_ELEMENT_MASK_SET).
union API_Element {
    // All records overlay one storage. Read header.typeID first, then use only the member that
    // matches that type.
    API_Elem_Head   header;
    API_WindowType  window;
    API_DoorType    door;
    API_ObjectType  object;
    API_LampType    lamp;
    API_GenericType generic;
};

// Zeroes every byte so that no member counts as set before the individual SET calls.
#define ACAPI_ELEMENT_MASK_CLEAR(mask) std::memset(&(mask), 0, sizeof(mask))
// Marks a member by filling all of its bytes with 0xFF at its offset inside type. For example,
// (mask, API_WindowType, revealDepth) sets the 8 bytes of that double within mask.window.
#define ACAPI_ELEMENT_MASK_SET(mask, type, member) \
    std::memset(reinterpret_cast<char*>(&(mask)) + offsetof(type, member), 0xFF, sizeof(((type*)nullptr)->member))
// Tests only the first byte at the member's offset. That is enough because SET fills every byte of
// the member and CLEAR zeroes them all.
#define ACAPI_ELEMENT_MASK_CHECK(mask, type, member) \
    (reinterpret_cast<const unsigned char*>(&(mask))[offsetof(type, member)] != 0)

// Memo mask bit that selects the params handle of API_ElementMemo in GetMemo and Change calls.
constexpr UInt64 APIMemoMask_AddPars = 4;

struct API_ElementMemo {
    GSHandle params;   // the element's library-part parameters (APIMemoMask_AddPars)
};

// ---- IFC properties ------------------------------------------------------------------
struct API_IFCPropertyValue {
    // primitiveKind decides which of realNumber, integerNumber, booleanFlag or textValue holds the
    // value. The others keep their defaults.
    Int32         primitiveKind = 0;   // 0 integer, 1 real, 2 boolean, 3 logical, 4 string
    double        realNumber = 0.0;
    Int64         integerNumber = 0;
    bool          booleanFlag = false;
    GS::UniString textValue;
    GS::UniString ifcTypeName;
};

struct API_IFCProperty {
    GS::UniString psetName;
    GS::UniString propertyName;
    GS::UniString propertyDescription;
    Int32         propertyKind = 0;    // 0 single, 1 list, 2 bounded, 3 enumerated, 4 table, 5 reference
    API_IFCPropertyValue singleValue;
    API_IFCPropertyValue lowerBound;
    API_IFCPropertyValue upperBound;
    GS::Array<API_IFCPropertyValue> listItems;
    GS::Array<API_IFCPropertyValue> enumerationValues;
    GS::Array<API_IFCPropertyValue> tableDefiningValues;
    GS::Array<API_IFCPropertyValue> tableDefinedValues;
};

// ---- Properties -------------------------------------------------------------------------
enum API_VariantType : Int32 {
    API_PropertyUndefinedValueType = 0,
    API_PropertyIntegerValueType = 1,
    API_PropertyRealValueType = 2,
    API_PropertyStringValueType = 3,
    API_PropertyBooleanValueType = 4,
    API_PropertyGuidValueType = 5
};

// variantType decides which of intValue, doubleValue, boolValue, variantText or guidValue carries
// the value. A fresh variant is Undefined with every slot at its default.
struct API_Variant {
    Int32         variantType = API_PropertyUndefinedValueType;
    Int32         intValue = 0;
    double        doubleValue = 0.0;
    bool          boolValue = false;
    GS::UniString variantText;
    API_Guid      guidValue {};
};

struct API_SingleEnumerationVariant {
    API_Variant keyVariant;
    API_Variant displayVariant;
};

struct API_PropertyValue {
    API_Variant singleVariant;
    GS::Array<API_Variant> listVariant;
    API_SingleEnumerationVariant singleEnumVariant;
    GS::Array<API_SingleEnumerationVariant> multipleEnumVariant;
};

enum API_PropertyCollectionType : Int32 { API_PropertyStaticBuiltInCollectionType = 0, API_PropertyCustomCollectionType = 2 };
enum API_PropertyValueKind : Int32 { API_PropertyUndefinedCollectionType = 0, API_PropertySingleCollectionType = 1,
                                     API_PropertyListCollectionType = 2, API_PropertySingleChoiceEnumerationCollectionType = 3 };

// The defaults describe an editable, custom, single-valued string property with zero guids and no
// availability entries.
struct API_PropertyDefinition {
    Int32         definitionType = API_PropertyCustomCollectionType;
    API_Guid      guid {};
    API_Guid      groupGuid {};
    GS::UniString definitionName;
    GS::UniString description;
    Int32         valueKind = API_PropertySingleCollectionType;   // 1: single value
    Int32         valueType = API_PropertyStringValueType;
    API_PropertyValue defaultValue;
    GS::Array<API_Guid> availability;
    GS::Array<API_SingleEnumerationVariant> possibleEnumValues;
    bool          canValueBeEditable = true;
};

struct API_Property {
    API_PropertyDefinition definition;
    API_PropertyValue      currentValue;
    bool                   isDefaultValue = true;
};

// ---- Library parts ------------------------------------------------------------------------
constexpr int API_UniLongNameLen = 256;

enum API_LibTypeID : Int32 {
    APILib_SpecID = 0, APILib_WindowID = 1, APILib_DoorID = 2, APILib_ObjectID = 3, APILib_LampID = 4
};

// A plain record: callers zero-fill it. partName holds at most API_UniLongNameLen - 1
// characters and a terminating 0.
struct API_LibPart {
    Int32         partType;
    Int32         partIndex;    // 0: none
    GS::UniChar   partName[API_UniLongNameLen];
    char          partFlags[2];
    IO::Location* partLocation;   // a location the host puts here belongs to the caller
    char          partIdText[128];
};

struct API_LibPartSection {
    GSType sectType;   // four-character code, 'TEXT', 'FFIG', ...
    Int16  subIdent;
    Int16  version;
    Int32  reserved;
};

// ---- Dialog library services (used by the DG stand-in) -------------------------------------
// Called by the host on its main thread. For API_DGPanelCloseRequested the result
// is 1 when the observers accept the close, 0 otherwise; other events return 0.
typedef Int32 API_DGPanelEventSink(void* panel, Int32 eventCode, Int32 arg1, Int32 arg2);
enum API_DGPanelEvent : Int32 {
    API_DGPanelOpened = 1, API_DGPanelClosed = 2, API_DGPanelCloseRequested = 3,
    API_DGPanelResizeEntered = 4, API_DGPanelResizing = 5, API_DGPanelResized = 6,
    API_DGPanelResizeExited = 7, API_DGPanelIdle = 8
};

#endif

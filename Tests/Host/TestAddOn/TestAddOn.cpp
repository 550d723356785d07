// A tiny add-on for the host's loader tests: the four entry points, one menu
// whose handler writes to the report window, a project-event handler, and its
// compiled resources in the ELF section ".qrsrc".
#include "ACAPinc.h"

namespace {

// "QRSC" blob: string list 32000 (name, description) and 32500 (menu texts).
__attribute__((section(".qrsrc"), used)) const unsigned char compiledResources[] = {
    0x51, 0x52, 0x53, 0x43, 0x02, 0x00, 0x00, 0x00, 0x53, 0x54, 0x52, 0x53, 0x00, 0x7D, 0x00, 0x00,
    0x28, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x53, 0x54, 0x52, 0x53, 0xF4, 0x7E, 0x00, 0x00,
    0x50, 0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x54, 0x65, 0x73, 0x74,
    0x20, 0x41, 0x64, 0x64, 0x2D, 0x4F, 0x6E, 0x00, 0x54, 0x65, 0x73, 0x74, 0x73, 0x20, 0x74, 0x68,
    0x65, 0x20, 0x68, 0x6F, 0x73, 0x74, 0x27, 0x73, 0x20, 0x6C, 0x6F, 0x61, 0x64, 0x65, 0x72, 0x00,
    0x19, 0x00, 0x00, 0x00, 0x54, 0x65, 0x73, 0x74, 0x20, 0x6D, 0x65, 0x6E, 0x75, 0x00, 0x52, 0x75,
    0x6E, 0x20, 0x74, 0x65, 0x73, 0x74, 0x5E, 0x33, 0x32, 0x36, 0x30, 0x30, 0x00,
};

GSErrCode MenuHandler(const API_MenuParams* params)
{
    char text[64];
    std::snprintf(text, sizeof(text), "menu %d item %d", params->menuItemRef.menuResID, params->menuItemRef.itemIndex);
    return ACAPI_WriteReport(GS::UniString(text, CC_UTF8), false);
}

GSErrCode EventHandler(API_NotifyEventID event, Int32)
{
    char text[32];
    std::snprintf(text, sizeof(text), "event %d", static_cast<int>(event));
    return ACAPI_WriteReport(GS::UniString(text, CC_UTF8), false);
}

// Runs when the host unloads the library: the host must answer, not crash.
struct AtExit {
    ~AtExit() { ACAPI_WriteReport(GS::UniString("after unload", CC_UTF8), false); }
} atExit;

}

API_AddonType CheckEnvironment(API_EnvirParams* envir)
{
    if (envir->serverInfo.serverApplication != APIAppl_ArchiCADID)
        return APIAddon_DontRegister;
    ACAPI_Resource_GetLocUStr(&envir->addOnInfo.name, 32000, 1, ACAPI_GetOwnResModule());
    ACAPI_Resource_GetLocUStr(&envir->addOnInfo.description, 32000, 2, ACAPI_GetOwnResModule());
    return APIAddon_Normal;
}

GSErrCode RegisterInterface()
{
    return ACAPI_Register_Menu(32500, 0, 0, 0);
}

GSErrCode Initialize()
{
    if (const GSErrCode err = ACAPI_Install_MenuHandler(32500, &MenuHandler); err != NoError)
        return err;
    return ACAPI_Notify_CatchProjectEvent(APINotify_Close, &EventHandler);
}

GSErrCode FreeData()
{
    ACAPI_WriteReport(GS::UniString("FreeData", CC_UTF8), false);
    return NoError;
}

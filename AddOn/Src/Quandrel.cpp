// The add-on's entry points, its menu command and its project-event handler.
#include "Quandrel.hpp"

#include <string>

#include "AddOnIdentity.hpp"
#include "BoundedText.hpp"
#include "CEF_MyHandler.hpp"
#include "CefStartup.hpp"
#include "HostOperations.hpp"
#include "IniSettings.hpp"
#include "LibraryFolder.hpp"
#include "PaletteBrowser.hpp"
#include "PaletteDialog.hpp"
#include "PendingChanges.hpp"
#include "ReportError.hpp"
#include "ResourceIds.hpp"

namespace {

constexpr Int16 InitializationErrorItem = 3;
constexpr Int16 PaletteErrorItem = 4;
constexpr Int16 BrowserErrorItem = 5;
constexpr std::size_t DescriptionBufferSize = 1024;   // the text plus its terminating zero
constexpr short ShowAtDefaultPlace = -32768;

bool IsOurMenu(short menuResId)
{
    // Both registered menus lead to this same handler.
    return menuResId == MenuStrings || menuResId == SecondMenuStrings;
}

// A new palette with its browser; on failure reported and nothing is left behind.
void OpenNewPalette(const IniSettings& settings)
{
    CreatePalette();
    PaletteDialog* palette = GetPalette();
    if (palette == nullptr) {
        // CreatePalette left no instance, either because memory ran out or because the host gave
        // the palette no id.
        ReportError(PaletteErrorItem);
        return;
    }
    // The palette is shown first, and the browser is then requested for it.
    palette->Show(ShowAtDefaultPlace);
    if (!CreatePaletteBrowser(*palette, settings.GetHomepage())) {
        ReportError(BrowserErrorItem);
        // When the browser cannot be made, the palette is closed, its event processing ended and
        // the palette deleted. The next menu command then starts again from CreatePalette.
        palette->SendCloseRequest();
        palette->EndEventProcessing();
        DestroyPalette();
    }
}

}

GSErrCode MenuCommandHandler(const API_MenuParams* menuParams)
{
    if (menuParams == nullptr || !IsOurMenu(menuParams->menuItemRef.menuResID))
        return NoError;

    IniSettings settings;
    ReadIniSettings(settings, IniFileName);
    // When the library folder cannot be prepared, the command stops here and no palette is shown.
    if (!PrepareLibraryFolder(settings))
        return NoError;

    DGResetDialogRectangles();
    // An existing palette is only shown again, and its browser is kept.
    if (PaletteDialog* palette = GetPalette(); palette != nullptr) {
        palette->Show(ShowAtDefaultPlace);
        return NoError;
    }
    OpenNewPalette(settings);
    return NoError;
}

GSErrCode ProjectEventHandler(API_NotifyEventID notifID, Int32 /*param*/)
{
    PaletteDialog* palette = GetPalette();
    // Only APINotify_Close with a palette present does anything. Any other event, or no palette,
    // returns at once.
    if (notifID != APINotify_Close || palette == nullptr)
        return NoError;

    palette->SendCloseRequest();
    palette->EndEventProcessing();
    // The browsers are closed with force, and the Sleep gives them BrowserCloseGraceMs (300 ms)
    // before the palette whose client area holds their window is deleted.
    if (CefRefPtr<CEF_MyHandler> handler = CEF_MyHandler::AcquireInstance(); handler != nullptr)
        handler->CloseAllBrowsers(true);
    Sleep(BrowserCloseGraceMs);
    DestroyPalette();
    return NoError;
}

// ---- Entry points -----------------------------------------------------------------

API_AddonType CheckEnvironment(API_EnvirParams* envir)
{
    // For any host application other than ARCHICAD, the add-on is not registered.
    if (envir == nullptr || envir->serverInfo.serverApplication != APIAppl_ArchiCADID)
        return APIAddon_DontRegister;

    const GSResModule resources = HostResourceModule();
    HostGetResourceString(&envir->addOnInfo.name, AddOnNameStrings, 1, resources);

    GS::UniString stem;
    HostGetResourceString(&stem, AddOnNameStrings, 2, resources);
    // The description is the stem, then " version ", then AddOnVersion, cut to 1023 bytes so that
    // with its terminating zero it fits DescriptionBufferSize.
    const std::string stemText = stem.ToCStr(CC_Default).Get();
    const std::string description =
        TruncateUtf8(stemText + " version " + AddOnVersion, DescriptionBufferSize - 1);
    envir->addOnInfo.description = GS::UniString(description.c_str(), CC_Default);
    return APIAddon_Normal;
}

GSErrCode RegisterInterface()
{
    GSErrCode err = HostRegisterMenu(MenuStrings, MenuPromptStrings, 0, 0);
    // The second menu is registered only when the first succeeded; either failure is reported
    // once.
    if (err == NoError)
        err = HostRegisterMenu(SecondMenuStrings, SecondMenuPromptStrings, 12, 0);
    if (err != NoError)
        ReportError(InitializationErrorItem);
    return err;
}

GSErrCode Initialize()
{
    // The flag starts free here, before any menu command or palette exists that could queue or
    // apply changes.
    queueBusy.clear(std::memory_order_release);

    GSErrCode err = HostInstallMenuHandler(MenuStrings, MenuCommandHandler);
    if (err == NoError)
        err = HostInstallMenuHandler(SecondMenuStrings, MenuCommandHandler);
    // Each step runs only when the previous one succeeded, so the first failure skips the rest and
    // is reported once.
    if (err == NoError)
        err = HostCatchProjectEvent(ClosingProjectEvent, ProjectEventHandler);
    if (err != NoError) {
        ReportError(InitializationErrorItem);
        return err;
    }
    err = HostRegisterPalette(paletteRefId, PaletteControlCallback, PaletteControlFlags, GSGuid2APIGuid(paletteGuid));
    if (err != NoError) {
        ReportError(PaletteErrorItem);
        return err;
    }

    IniSettings settings;
    ReadIniSettings(settings, IniFileName);
    // CEF is started at load, before the first menu command asks for a browser.
    StartCef(settings);
    return NoError;
}

GSErrCode FreeData()
{
    // The project-event handler is removed by passing nullptr, then the palette is unregistered,
    // and CEF is stopped last.
    HostCatchProjectEvent(ClosingProjectEvent, nullptr);
    HostUnregisterPalette(paletteRefId);
    StopCef();
    return NoError;
}

// The host's control messages for the registered palette.
#include "AddOnIdentity.hpp"
#include "PaletteDialog.hpp"

namespace {

// The palette counts as visible only while paletteInstance exists and its window is shown, so
// every caller below stays quiet before CreatePalette and after DestroyPalette.
bool PaletteVisible()
{
    return paletteInstance != nullptr && paletteInstance->IsVisible();
}

}

GSErrCode PaletteControlCallback(Int32 referenceID, API_PaletteMessageID messageID, GS::IntPtr param)
{
    // Messages for any other reference id are ignored and still answered with NoError.
    if (referenceID != paletteRefId)
        return NoError;

    switch (messageID) {
    // Closing and the start of a hide both only hide the window; the instance stays, so
    // HidePalette_End or OpenPalette can show it again.
    case APIPalMsg_ClosePalette:
    case APIPalMsg_HidePalette_Begin:
        if (PaletteVisible())
            paletteInstance->Hide();
        break;
    case APIPalMsg_HidePalette_End:
    case APIPalMsg_OpenPalette:
        if (paletteInstance != nullptr && !paletteInstance->IsVisible())
            paletteInstance->Show(-32768);
        break;
    case APIPalMsg_DisableItems_Begin:
        if (PaletteVisible())
            paletteInstance->DisableItems();
        break;
    case APIPalMsg_DisableItems_End:
        if (PaletteVisible())
            paletteInstance->EnableItems();
        break;
    case APIPalMsg_IsPaletteVisible:
        // A zero param gives no place for the answer, so nothing is written.
        if (param != 0)
            *reinterpret_cast<bool*>(param) = PaletteVisible();
        break;
    default:
        break;
    }
    return NoError;
}

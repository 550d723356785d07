/*
 * Implements TableCall's shared start and its finders. Each finder returns nullptr once an earlier
 * step has failed, and the first error is kept.
 */
#include "TableCall.hpp"

namespace HostSim {

// The lock is taken only when the host exists and the arguments are given. A missing host is
// reported before missing arguments.
TableCall::TableCall(API_HostContext* context, bool argumentsGiven) : context(context), host(StateOf(context))
{
    if (host == nullptr)
        error = APIERR_GENERAL;
    else if (!argumentsGiven)
        error = APIERR_BADPARS;
    else
        lock = host->Lock();
}

Element* TableCall::FindElement(const API_Guid& guid)
{
    Element* element = error == NoError ? host->model.FindElement(guid) : nullptr;
    if (element == nullptr && error == NoError)
        error = APIERR_BADID;
    return element;
}

Element* TableCall::FindElementToChange(const API_Guid& guid)
{
    Element* element = FindElement(guid);
    // The undo scope is checked before editability, so an uneditable element outside an undoable
    // command reports APIERR_NEEDSUNDOSCOPE.
    if (element != nullptr && !host->undo.IsStepOpen())
        error = APIERR_NEEDSUNDOSCOPE;
    else if (element != nullptr && !element->editable)
        error = APIERR_NOTMINE;
    return error == NoError ? element : nullptr;
}

LibPart* TableCall::FindLibPart(Int32 index)
{
    if (error != NoError)
        return nullptr;
    const auto it = host->model.libparts.find(index);
    if (it == host->model.libparts.end()) {
        error = APIERR_BADINDEX;
        return nullptr;
    }
    return &it->second;
}

PaletteRecord* TableCall::FindOwnPalette(Int32 paletteId)
{
    // A missing palette or one owned by another context leaves error unchanged.
    PaletteRecord* palette = error == NoError ? host->FindPalette(paletteId) : nullptr;
    return palette != nullptr && palette->owner == context ? palette : nullptr;
}

}

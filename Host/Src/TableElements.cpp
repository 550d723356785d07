// Table calls for the selection and element records, memos and type texts.
#include <cstring>

#include "TableCall.hpp"

namespace HostSim {

namespace {

GSErrCode SelectionGet(API_HostContext* context, API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs,
                       bool onlyEditable, bool, Int32)
{
    TableCall call(context, selectionInfo != nullptr);
    if (!call)
        return call.Error();
    ZeroRecord(selectionInfo);
    if (selNeigs != nullptr)
        selNeigs->Clear();
    // Every selected GUID counts in sel_nElem, even one whose element is missing. Only found,
    // editable elements count as editable, and with onlyEditable only those go into selNeigs.
    for (const API_Guid& guid : call.GetModel().selection) {
        const Element* element = call.GetModel().FindElement(guid);
        const bool editable = element != nullptr && element->editable;
        ++selectionInfo->sel_nElem;
        if (editable)
            ++selectionInfo->sel_nElemEdit;
        if (selNeigs != nullptr && (editable || !onlyEditable))
            selNeigs->Push(API_Neig { APINeig_Elem, guid, 0 });
    }
    // An empty selection returns APIERR_NOSEL after selectionInfo has already been zeroed and
    // selNeigs cleared.
    if (selectionInfo->sel_nElem == 0)
        return APIERR_NOSEL;
    selectionInfo->typeID = API_SelElems;
    return NoError;
}

GSErrCode ElementGet(API_HostContext* context, API_Element* element, UInt32)
{
    TableCall call(context, element != nullptr);
    // The call is checked first so that element is never dereferenced when it is null.
    const Element* stored = call ? call.FindElement(element->header.guid) : nullptr;
    if (stored == nullptr)
        return call.Error();
    *element = stored->record;
    return NoError;
}

GSErrCode ElementGetMemo(API_HostContext* context, const API_Guid& guid, API_ElementMemo* memo, UInt64 mask)
{
    TableCall call(context, memo != nullptr);
    // FindElement returns nullptr on a failed call, so memo is used only once the call is good.
    const Element* stored = call.FindElement(guid);
    if (stored == nullptr)
        return call.Error();
    ZeroRecord(memo);
    // Only params is filled, and only when APIMemoMask_AddPars is in mask; every other memo field
    // stays zero.
    if ((mask & APIMemoMask_AddPars) != 0)
        memo->params = BMHandleFromData(stored->memoParams.data(), static_cast<Int32>(stored->memoParams.size()));
    return NoError;
}

GSErrCode DisposeElemMemoHdls(API_HostContext* context, API_ElementMemo* memo)
{
    // Does not use TableCall and takes no model lock; it checks the host and memo itself.
    if (StateOf(context) == nullptr)
        return APIERR_GENERAL;
    if (memo == nullptr)
        return APIERR_BADPARS;
    BMKillHandle(&memo->params);
    return NoError;
}

// The element record with every byte that `mask` marks taken from `changed`;
// the header (type and GUID) never changes.
API_Element MaskedRecord(const API_Element& current, const API_Element& changed, const API_Element& mask)
{
    API_Element result = current;
    auto* out = reinterpret_cast<unsigned char*>(&result);
    const auto* in = reinterpret_cast<const unsigned char*>(&changed);
    const auto* marks = reinterpret_cast<const unsigned char*>(&mask);
    // Bytes are compared one by one, so a field is taken only where its mask bytes are non-zero; a
    // partly marked field mixes bytes from both records.
    for (std::size_t i = sizeof(API_Elem_Head); i < sizeof(API_Element); ++i)
        if (marks[i] != 0)
            out[i] = in[i];
    return result;
}

GSErrCode ElementChange(API_HostContext* context, API_Element* element, const API_Element* mask,
                        const API_ElementMemo* memo, UInt64 memoMask, bool)
{
    TableCall call(context, element != nullptr && mask != nullptr);
    Element* stored = call ? call.FindElementToChange(element->header.guid) : nullptr;
    if (stored == nullptr)
        return call.Error();
    // The type in the caller's header must match the stored type, and the masked copy never
    // touches the header, so an element's type cannot be changed.
    if (element->header.typeID != stored->type)
        return APIERR_BADPARS;
    Element changed = *stored;
    changed.record = MaskedRecord(stored->record, *element, *mask);
    // A new library part index must exist in the model; an index that did not change is not
    // checked again.
    if (changed.PlacedFromLibPart() && changed.GetLibPart() != stored->GetLibPart()
        && call.GetModel().libparts.count(changed.GetLibPart()) == 0)
        return APIERR_BADINDEX;
    // Memo parameters are replaced only when the mask asks for them and a handle is given;
    // otherwise the stored parameters are kept.
    if ((memoMask & APIMemoMask_AddPars) != 0 && memo != nullptr && memo->params != nullptr)
        changed.memoParams.assign(*memo->params, static_cast<std::size_t>(BMGetHandleSize(memo->params)));
    // The undo step records the element before it is overwritten. The caller then gets the stored
    // record back, including the fields the mask left alone.
    call.Host().undo.WillChange(*stored);
    *stored = std::move(changed);
    *element = stored->record;
    return NoError;
}

GSErrCode ElementGetTypeTexts(API_HostContext* context, const API_Guid& guid, GS::UniString* typeName, GS::UniString* ifcType)
{
    TableCall call(context);
    const Element* stored = call.FindElement(guid);
    if (stored == nullptr)
        return call.Error();
    // Either output may be null and is then skipped.
    if (typeName != nullptr)
        *typeName = GS::UniString::FromUtf8(stored->typeName);
    if (ifcType != nullptr)
        *ifcType = GS::UniString::FromUtf8(stored->ifcType);
    return NoError;
}

}

void FillElementFunctions(API_HostFunctionTable* table)
{
    table->SelectionGet = &SelectionGet;
    table->ElementGet = &ElementGet;
    table->ElementGetMemo = &ElementGetMemo;
    table->DisposeElemMemoHdls = &DisposeElemMemoHdls;
    table->ElementChange = &ElementChange;
    table->ElementGetTypeTexts = &ElementGetTypeTexts;
}

}

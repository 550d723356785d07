// Table calls for library parts: search, read, sections, and making new parts.
// A new part is made in three calls (create, add sections, save); between them
// it is kept with the add-on. Saving needs a folder (partLocation) on the virtual
// drive: a part without one is refused with APIERR_BADPARS and gets no index.
#include <algorithm>
#include <cstring>

#include "TableCall.hpp"
#include "LibPartFile.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

namespace {

// The record's name, or nullopt when it is not NUL-terminated within its length.
std::optional<std::string> NameOf(const API_LibPart& libPart)
{
    // The terminator is searched for only within API_UniLongNameLen units. A buffer filled to the
    // end yields nullopt instead of a read past the array. The prefix before the terminator is
    // converted from UTF-16 to UTF-8.
    const GS::UniChar* end = std::find(libPart.partName, libPart.partName + API_UniLongNameLen, u'\0');
    if (end == libPart.partName + API_UniLongNameLen)
        return std::nullopt;
    return GS::Utf16ToUtf8(std::u16string_view(libPart.partName, static_cast<std::size_t>(end - libPart.partName)));
}

// Applies the same rule as NameOf to the id text: the NUL must lie within sizeof(partIdText)
// bytes, or the result is nullopt. An empty id text is accepted here, while callers refuse an
// empty name.
std::optional<std::string> IdTextOf(const API_LibPart& libPart)
{
    const char* end = std::find(libPart.partIdText, libPart.partIdText + sizeof(libPart.partIdText), '\0');
    if (end == libPart.partIdText + sizeof(libPart.partIdText))
        return std::nullopt;
    return std::string(libPart.partIdText, end);
}

// Fills the record from the part; a location goes into the caller's location, or a new one that the caller owns.
void FillRecord(const LibPart& part, API_LibPart* libPart)
{
    libPart->partType = part.type;
    libPart->partIndex = part.index;
    // Both buffers are zeroed and each copy is capped at buffer size minus one, so the record
    // always ends in NUL. A longer stored name or id is cut to fit.
    std::memset(libPart->partName, 0, sizeof(libPart->partName));
    const std::u16string name = GS::Utf8ToUtf16(part.name);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), API_UniLongNameLen - 1), libPart->partName);
    libPart->partFlags[0] = part.flags[0];
    libPart->partFlags[1] = part.flags[1];
    std::memset(libPart->partIdText, 0, sizeof(libPart->partIdText));
    part.idText.copy(libPart->partIdText, std::min<std::size_t>(part.idText.size(), sizeof(libPart->partIdText) - 1));
    // A part with no folder leaves partLocation exactly as the caller set it, whether null or not.
    if (part.folder.empty())
        return;
    const IO::Location folder(part.folder.c_str());
    // An existing location is overwritten in place; a new one is allocated only when the caller
    // passed null.
    if (libPart->partLocation != nullptr)
        *libPart->partLocation = folder;
    else
        libPart->partLocation = new IO::Location(folder);
}

// Depends on the placeable type ids forming one contiguous range from APILib_WindowID to
// APILib_LampID.
bool IsPlaceable(const LibPart& part)
{
    return part.type >= APILib_WindowID && part.type <= APILib_LampID;
}

// The first bool parameter is ignored. onlyPlaceable skips parts whose type lies outside the
// placeable range.
GSErrCode LibPartSearch(API_HostContext* context, API_LibPart* libPart, bool, bool onlyPlaceable)
{
    // The call object carries the check that libPart is non-null. When it fails, its error is
    // returned before libPart is read.
    TableCall call(context, libPart != nullptr);
    if (!call)
        return call.Error();
    const auto name = NameOf(*libPart);
    // An unterminated name and an empty name both give APIERR_BADNAME, not APIERR_BADPARS.
    if (!name || name->empty())
        return APIERR_BADNAME;
    // The parts are held in a std::map keyed by index, so the reverse walk visits the highest
    // index first.
    std::map<Int32, LibPart>& parts = call.GetModel().libparts;
    // The latest part of that name wins: a part saved again under its name replaces the older one.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->second.name == *name && (!onlyPlaceable || IsPlaceable(it->second))) {
            FillRecord(it->second, libPart);
            return NoError;
        }
    }
    return APIERR_BADNAME;
}

GSErrCode LibPartGet(API_HostContext* context, API_LibPart* libPart)
{
    TableCall call(context, libPart != nullptr);
    // FindLibPart is tried only when the call is valid, so a null libPart is never dereferenced. A
    // failed check and an unknown index both return call.Error().
    const LibPart* part = call ? call.FindLibPart(libPart->partIndex) : nullptr;
    if (part == nullptr)
        return call.Error();
    FillRecord(*part, libPart);
    return NoError;
}

GSErrCode LibPartGetSectionList(API_HostContext* context, Int32 libInd, Int32* nSection, API_LibPartSection*** sections)
{
    TableCall call(context, nSection != nullptr && sections != nullptr);
    const LibPart* part = call.FindLibPart(libInd);
    if (part == nullptr)
        return call.Error();
    const std::vector<LibPartSection>& list = part->sections;
    // One handle holds all headers back to back, sized count times sizeof(API_LibPartSection). For
    // 3 sections that is 3 headers. An empty list gives a zero-size handle and a count of 0.
    GSHandle handle = BMAllocateHandle(static_cast<Int32>(list.size() * sizeof(API_LibPartSection)), 1, 0);
    auto* headers = reinterpret_cast<API_LibPartSection*>(*handle);
    // Only the type and sub-ident are copied; the two remaining header fields are set to 0.
    for (std::size_t i = 0; i < list.size(); ++i)
        headers[i] = API_LibPartSection { list[i].type, list[i].subIdent, 0, 0 };
    *nSection = static_cast<Int32>(list.size());
    *sections = reinterpret_cast<API_LibPartSection**>(handle);
    return NoError;
}

GSErrCode LibPartGetSection(API_HostContext* context, Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                            GS::UniString* sectionStr, GS::UniString*)
{
    TableCall call(context, section != nullptr && sectionHdl != nullptr);
    const LibPart* part = call.FindLibPart(libInd);
    if (part == nullptr)
        return call.Error();
    // The first stored section matching both type and sub-ident is returned. No match gives
    // APIERR_BADID.
    for (const LibPartSection& stored : part->sections) {
        if (stored.type == section->sectType && stored.subIdent == section->subIdent) {
            *sectionHdl = BMHandleFromData(stored.content.data(), static_cast<Int32>(stored.content.size()));
            // The handle always gets the raw bytes. The string is filled only when one is passed,
            // decoded from UTF-8.
            if (sectionStr != nullptr)
                *sectionStr = GS::UniString::FromUtf8(stored.content);
            return NoError;
        }
    }
    return APIERR_BADID;
}

// The Windows path of a location on the virtual drive; nullopt for any other location.
std::optional<std::string> FolderOf(const IO::Location* location)
{
    // A null location yields an empty string, meaning no folder. This differs from nullopt, which
    // LibPartCreate refuses.
    if (location == nullptr)
        return std::string();
    const std::string windows = Win32Stub::ToWindowsPath(location->ToNativePath());
    // Uses the same virtual-drive test as SetLibraries: when translation leaves the path
    // unchanged, the location lies elsewhere.
    if (location->GetStatus() != NoError || windows == location->ToNativePath())
        return std::nullopt;
    return windows;
}

GSErrCode LibPartCreate(API_HostContext* context, const API_LibPart* libPart)
{
    TableCall call(context, libPart != nullptr);
    if (!call)
        return call.Error();
    const auto name = NameOf(*libPart);
    const auto idText = IdTextOf(*libPart);
    const auto folder = FolderOf(libPart->partLocation);
    // The name is checked first, so a bad name reports APIERR_BADNAME even when the id text or
    // folder are also bad.
    if (!name || name->empty())
        return APIERR_BADNAME;
    if (!idText || !folder)
        return APIERR_BADPARS;
    LibPart part;
    part.name = *name;
    part.type = libPart->partType;
    part.flags = { libPart->partFlags[0], libPart->partFlags[1] };
    part.idText = *idText;
    part.folder = *folder;
    // Replaces any part already in progress for this add-on, and drops the sections added to it.
    context->libPartInProgress = std::move(part);
    return NoError;
}

GSErrCode LibPartAddSection(API_HostContext* context, const API_LibPartSection* section, GSHandle sectionHdl,
                            const GS::UniString* sectionStr)
{
    TableCall call(context, section != nullptr);
    if (!call)
        return call.Error();
    // Adding a section before LibPartCreate is refused.
    if (!context->libPartInProgress)
        return APIERR_REFUSEDCMD;
    LibPartSection added { section->sectType, section->subIdent, std::string() };
    // A handle takes precedence over a string. With neither, the section is stored with empty
    // content.
    if (sectionHdl != nullptr)
        added.content.assign(*sectionHdl, static_cast<std::size_t>(BMGetHandleSize(sectionHdl)));
    else if (sectionStr != nullptr)
        added.content = sectionStr->ToUtf8();
    // Sections are appended in call order and duplicates are kept; LibPartGetSection later returns
    // the first of any duplicates.
    context->libPartInProgress->sections.push_back(std::move(added));
    return NoError;
}

GSErrCode LibPartSave(API_HostContext* context, API_LibPart* libPart)
{
    TableCall call(context, libPart != nullptr);
    if (!call)
        return call.Error();
    if (!context->libPartInProgress)
        return APIERR_REFUSEDCMD;
    // The part is taken out and cleared before the write. A failed save discards it, and further
    // sections or saves need a new LibPartCreate.
    LibPart part = std::move(*context->libPartInProgress);
    context->libPartInProgress.reset();
    HostState& host = call.Host();
    part.index = host.model.NextLibPartIndex();
    // A failed write returns before the model changes, so no part with this index is stored.
    if (const GSErrCode written = WriteLibPartFile(part, host.root); written != NoError)
        return written;
    // The undo snapshot is taken only after a successful write, and before the map changes, so
    // revert restores the earlier set of parts.
    host.undo.WillChangeLibParts(host.model);
    // The new index is handed back through the caller's record.
    libPart->partIndex = part.index;
    host.model.libparts[part.index] = std::move(part);
    return NoError;
}

}

void FillLibPartFunctions(API_HostFunctionTable* table)
{
    table->LibPartSearch = &LibPartSearch;
    table->LibPartGet = &LibPartGet;
    table->LibPartGetSectionList = &LibPartGetSectionList;
    table->LibPartGetSection = &LibPartGetSection;
    table->LibPartCreate = &LibPartCreate;
    table->LibPartAddSection = &LibPartAddSection;
    table->LibPartSave = &LibPartSave;
}

}

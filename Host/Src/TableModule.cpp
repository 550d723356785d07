// Table calls about the add-on itself: menus, project events, palette
// registration, its module, resources and the report window.
#include <cstring>

#include "AddOnRecord.hpp"

namespace HostSim {

namespace {

// The menu id must name a string list in this add-on's own resources, and each id can be
// registered only once. The handler starts null until InstallMenuHandler sets it.
GSErrCode RegisterMenu(API_HostContext* context, short menuStrResID, short promptStrResID, Int32 menuPosCode, GSFlags menuFlags)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    ModelLock lock = host->Lock();
    if (!context->resources.HasStringList(menuStrResID))
        return APIERR_BADID;
    if (context->menus.count(menuStrResID) != 0)
        return APIERR_REFUSEDCMD;
    context->menus[menuStrResID] = MenuRecord { menuStrResID, promptStrResID, menuPosCode, menuFlags, nullptr };
    return NoError;
}

// A null handler is refused before the lock is taken. The menu must already be registered, and
// installing again replaces the earlier handler.
GSErrCode InstallMenuHandler(API_HostContext* context, short menuStrResID, APIMenuCommandProc* handler)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (handler == nullptr)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    const auto it = context->menus.find(menuStrResID);
    if (it == context->menus.end())
        return APIERR_BADID;
    it->second.handler = handler;
    return NoError;
}

GSErrCode CatchProjectEvent(API_HostContext* context, GSFlags eventMask, APIProjectEventHandlerProc* handler)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    ModelLock lock = host->Lock();
    context->eventHandler = handler;
    // A null handler clears the mask as well, so no event mask is left set without a handler.
    context->eventMask = handler != nullptr ? eventMask : 0;
    return NoError;
}

GSErrCode RegisterModelessWindow(API_HostContext* context, Int32 referenceID, APIPaletteControlCallBackProc* callBack,
                                 GSFlags controlFlags, const API_Guid& paletteGuid)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (callBack == nullptr)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    // The reference id must be unused across every live add-on, not just the caller. Registrations
    // of add-ons that are no longer live are ignored, and the caller re-using its own id is
    // refused too.
    for (const auto& addOn : host->addOns)
        if (addOn->live && addOn->paletteRegistrations.count(referenceID) != 0)
            return APIERR_REFUSEDCMD;
    context->paletteRegistrations[referenceID] = PaletteRegistration { referenceID, callBack, controlFlags, paletteGuid };
    return NoError;
}

GSErrCode UnregisterModelessWindow(API_HostContext* context, Int32 referenceID)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    ModelLock lock = host->Lock();
    // Only the caller's own registrations are searched; an id it does not hold gives APIERR_BADID.
    return context->paletteRegistrations.erase(referenceID) != 0 ? NoError : APIERR_BADID;
}

HINSTANCE GetOwnInstance(API_HostContext* context)
{
    // The module handle is returned only for a context the host recognises; otherwise nullptr.
    return StateOf(context) != nullptr ? context->module : nullptr;
}

GSErrCode GetOwnLocation(API_HostContext* context, IO::Location* location)
{
    if (StateOf(context) == nullptr)
        return APIERR_GENERAL;
    if (location == nullptr)
        return APIERR_BADPARS;
    *location = IO::Location::FromNativePath(context->path);
    return NoError;
}

GSResModule GetOwnResModule(API_HostContext* context)
{
    // The context pointer itself serves as the resource module handle. ResourcesOf turns it back
    // into the context's resources.
    return StateOf(context) != nullptr ? reinterpret_cast<GSResModule>(context) : nullptr;
}

// The resources behind a module handle that this host gave out; nullptr otherwise.
const Resources* ResourcesOf(HostState* host, GSResModule module)
{
    ModelLock lock = host->Lock();
    // The handle is checked against live contexts before the cast. A handle of any live add-on is
    // accepted, so one add-on can read another's strings.
    if (!host->IsLiveContext(module))
        return nullptr;
    return &reinterpret_cast<API_HostContext*>(module)->resources;
}

// Copies at most 255 bytes without cutting a UTF-8 sequence, and a NUL.
void CopyToBuffer256(const std::string& text, char* buffer256)
{
    // text[length] is the first byte not copied. If it is a continuation byte, the sequence began
    // earlier, so length steps back to its lead byte. Example: a 3-byte character at bytes 254 to
    // 256 makes text[255] a continuation, so length becomes 254 and that whole character is
    // dropped.
    std::size_t length = std::min<std::size_t>(text.size(), 255);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(buffer256, text.data(), length);
    // The buffer must hold at least 256 bytes: up to 255 text bytes plus the NUL.
    buffer256[length] = '\0';
}

bool GetLocStr(API_HostContext* context, char* buffer256, short resID, short index, GSResModule resModule)
{
    HostState* host = StateOf(context);
    if (buffer256 == nullptr)
        return false;
    // The buffer is emptied before any lookup, so every false result after this point leaves an
    // empty string.
    buffer256[0] = '\0';
    const Resources* resources = host != nullptr ? ResourcesOf(host, resModule) : nullptr;
    const auto text = resources != nullptr ? resources->GetString(resID, index) : std::nullopt;
    if (!text)
        return false;
    CopyToBuffer256(*text, buffer256);
    return true;
}

bool GetLocUStr(API_HostContext* context, GS::UniString* text, short resID, short index, GSResModule resModule)
{
    HostState* host = StateOf(context);
    if (text == nullptr)
        return false;
    // Cleared first, for the same reason: every failed lookup leaves an empty string.
    text->Clear();
    const Resources* resources = host != nullptr ? ResourcesOf(host, resModule) : nullptr;
    const auto item = resources != nullptr ? resources->GetString(resID, index) : std::nullopt;
    if (!item)
        return false;
    *text = GS::UniString::FromUtf8(*item);
    return true;
}

GSErrCode WriteReport(API_HostContext* context, const GS::UniString& text, bool withAlert)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    ModelLock lock = host->Lock();
    // Lines are appended in call order with their alert flag; the text is stored as UTF-8.
    host->report.push_back(ReportLine { text.ToUtf8(), withAlert });
    return NoError;
}

}

void FillModuleFunctions(API_HostFunctionTable* table)
{
    table->RegisterMenu = &RegisterMenu;
    table->InstallMenuHandler = &InstallMenuHandler;
    table->CatchProjectEvent = &CatchProjectEvent;
    table->RegisterModelessWindow = &RegisterModelessWindow;
    table->UnregisterModelessWindow = &UnregisterModelessWindow;
    table->GetOwnInstance = &GetOwnInstance;
    table->GetOwnLocation = &GetOwnLocation;
    table->GetOwnResModule = &GetOwnResModule;
    table->GetLocStr = &GetLocStr;
    table->GetLocUStr = &GetLocUStr;
    table->WriteReport = &WriteReport;
}

}

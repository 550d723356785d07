#include "CEF_MyHandler.hpp"

#include "MessageHandler.hpp"
#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "windows.h"

namespace {

// The client constructed last; none when the add-on is loaded and after that
// object's destruction. Holds no reference. Guarded by handlerInstanceLock: the
// destructor may run on CEF's UI thread while the host's main thread looks it up.
CEF_MyHandler* handlerInstance = nullptr;
std::mutex handlerInstanceLock;

}

CEF_MyHandler::CEF_MyHandler()
{
    std::lock_guard<std::mutex> guard(handlerInstanceLock);
    handlerInstance = this;
}

CEF_MyHandler::~CEF_MyHandler()
{
    {
        // Only our own entry: a newer client, made for a newer palette while this
        // one was still closing, stays reachable.
        std::lock_guard<std::mutex> guard(handlerInstanceLock);
        if (handlerInstance == this)
            handlerInstance = nullptr;
    }
    ReleaseRouter();
    std::lock_guard<std::mutex> guard(browserListLock);
    browserList.clear();
}

CEF_MyHandler* CEF_MyHandler::GetInstance()
{
    std::lock_guard<std::mutex> guard(handlerInstanceLock);
    return handlerInstance;
}

CefRefPtr<CEF_MyHandler> CEF_MyHandler::AcquireInstance()
{
    std::lock_guard<std::mutex> guard(handlerInstanceLock);
    if (handlerInstance == nullptr || !handlerInstance->TryAddRef())
        return nullptr;
    CefRefPtr<CEF_MyHandler> instance(handlerInstance);
    handlerInstance->Release();   // the reference TryAddRef took
    return instance;
}

void CEF_MyHandler::CloseAllBrowsers(bool forceClose)
{
    if (!CefCurrentlyOn(TID_UI)) {
        // base::Bind holds a reference to this object until the task has run.
        CefPostTask(TID_UI, base::Bind(&CEF_MyHandler::CloseAllBrowsers, this, forceClose));
        return;
    }
    std::list<CefRefPtr<CefBrowser>> browsers;
    {
        std::lock_guard<std::mutex> guard(browserListLock);
        browsers = browserList;
    }
    // Outside the lock: closing may call OnBeforeClose, which changes the list.
    for (const CefRefPtr<CefBrowser>& browser : browsers)
        browser->GetHost()->CloseBrowser(forceClose);
}

CefRefPtr<CefBrowser> CEF_MyHandler::GetFirstBrowser() const
{
    std::lock_guard<std::mutex> guard(browserListLock);
    return browserList.empty() ? nullptr : browserList.front();
}

std::size_t CEF_MyHandler::CountBrowsers() const
{
    std::lock_guard<std::mutex> guard(browserListLock);
    return browserList.size();
}

void CEF_MyHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title)
{
    // base::string16 is CEF's UTF-16 string; the window text takes WCHARs.
    const base::string16 title16 = title.ToString16();
    const std::basic_string<WCHAR> text(title16.begin(), title16.end());
    SetWindowTextW(browser->GetHost()->GetWindowHandle(), text.c_str());
}

void CEF_MyHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser)
{
    {
        std::lock_guard<std::mutex> guard(browserListLock);
        browserList.push_back(browser);
    }
    browser->GetHost()->SetZoomLevel(-1.0);

    if (messageRouter == nullptr) {
        messageRouter = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
        if (messageRouter == nullptr)
            return;
        messageHandler = new MessageHandler();
        messageRouter->AddHandler(messageHandler, false);
    }
}

bool CEF_MyHandler::DoClose(CefRefPtr<CefBrowser> /*browser*/)
{
    return false;
}

void CEF_MyHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser)
{
    bool listEmpty = false;
    {
        std::lock_guard<std::mutex> guard(browserListLock);
        for (auto it = browserList.begin(); it != browserList.end(); ++it) {
            if ((*it)->IsSame(browser)) {
                browserList.erase(it);
                break;
            }
        }
        listEmpty = browserList.empty();
    }
    if (listEmpty) {
        ReleaseRouter();
        CefQuitMessageLoop();
    }
}

void CEF_MyHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus /*status*/)
{
    if (messageRouter != nullptr)
        messageRouter->OnRenderProcessTerminated(browser);
}

// Removes and deletes the router's handler, then drops the router.
void CEF_MyHandler::ReleaseRouter()
{
    if (messageRouter != nullptr && messageHandler != nullptr)
        messageRouter->RemoveHandler(messageHandler);
    delete messageHandler;
    messageHandler = nullptr;
    messageRouter = nullptr;
}

void CEF_MyHandler::AddRef() const
{
    referenceCount.fetch_add(1, std::memory_order_relaxed);
}

bool CEF_MyHandler::Release() const
{
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
        return true;
    }
    return false;
}

bool CEF_MyHandler::HasOneRef() const
{
    return referenceCount.load(std::memory_order_acquire) == 1;
}

bool CEF_MyHandler::HasAtLeastOneRef() const
{
    return referenceCount.load(std::memory_order_acquire) >= 1;
}

bool CEF_MyHandler::TryAddRef() const
{
    int count = referenceCount.load(std::memory_order_acquire);
    while (count > 0) {
        if (referenceCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

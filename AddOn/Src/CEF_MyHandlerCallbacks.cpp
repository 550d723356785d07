// The browser client's callbacks for load errors, focus, keys, proxy
// credentials and downloads. CEF's UI thread, except GetAuthCredentials, which
// may come on another CEF thread and touches nothing shared.
#include "CEF_MyHandler.hpp"

#include "DownloadPath.hpp"
#include "ErrorPage.hpp"
#include "IniSettings.hpp"

void CEF_MyHandler::OnLoadError(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame, CefLoadHandler::ErrorCode errorCode,
                                const CefString& errorText, const CefString& failedUrl)
{
    if (errorCode == ERR_ABORTED)
        return;
    const std::string page = BuildErrorPage(failedUrl.ToString(), errorText.ToString(), static_cast<int>(errorCode));
    frame->LoadString(page, failedUrl);
}

void CEF_MyHandler::OnTakeFocus(CefRefPtr<CefBrowser> /*browser*/, bool /*next*/)
{
}

bool CEF_MyHandler::OnSetFocus(CefRefPtr<CefBrowser> /*browser*/, FocusSource /*source*/)
{
    return false;
}

void CEF_MyHandler::OnGotFocus(CefRefPtr<CefBrowser> browser)
{
    browser->GetHost()->SetFocus(false);
}

bool CEF_MyHandler::OnPreKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& /*event*/,
                                  CefEventHandle /*osEvent*/, bool* /*isKeyboardShortcut*/)
{
    return false;
}

bool CEF_MyHandler::OnKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& /*event*/,
                               CefEventHandle /*osEvent*/)
{
    return false;
}

bool CEF_MyHandler::GetAuthCredentials(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                       bool isProxy, const CefString& /*host*/, int /*port*/,
                                       const CefString& /*realm*/, const CefString& /*scheme*/,
                                       CefRefPtr<CefAuthCallback> callback)
{
    if (!isProxy) {
        callback->Cancel();
        return false;
    }
    IniSettings settings;
    ReadIniSettings(settings, IniFileName);
    callback->Continue(settings.GetProxyUserName(), settings.GetProxyPassword());
    return true;
}

void CEF_MyHandler::OnBeforeDownload(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDownloadItem> /*downloadItem*/,
                                     const CefString& suggestedName, CefRefPtr<CefBeforeDownloadCallback> callback)
{
    callback->Continue(BuildDownloadPath(suggestedName.ToString()), true);
}

void CEF_MyHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> /*downloadItem*/,
                                      CefRefPtr<CefDownloadItemCallback> /*callback*/)
{
    if (browser->IsPopup())
        browser->GetHost()->CloseBrowser(true);
}

// Test doubles for the CEF objects the browser client meets: a browser with its
// host that records what the client does to them.
#ifndef QUANDREL_TESTS_CEFFAKES_HPP
#define QUANDREL_TESTS_CEFFAKES_HPP

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"

class FakeBrowserHost;

class FakeBrowser : public CefBrowser {
public:
    explicit FakeBrowser(int identifier);

    struct SentMessage {
        std::string name;
        std::vector<std::string> stringArguments;   // "" for arguments that are no string
        std::vector<CefValueType> types;
    };
    std::vector<SentMessage> sent;
    CefRefPtr<FakeBrowserHost> host;

    CefRefPtr<CefBrowserHost> GetHost() override;
    bool CanGoBack() override { return false; }
    void GoBack() override {}
    bool CanGoForward() override { return false; }
    void GoForward() override {}
    bool IsLoading() override { return false; }
    void Reload() override {}
    void ReloadIgnoreCache() override {}
    void StopLoad() override {}
    int GetIdentifier() override { return identifier; }
    bool IsSame(CefRefPtr<CefBrowser> that) override { return that != nullptr && that->GetIdentifier() == identifier; }
    bool IsPopup() override { return popup; }
    bool HasDocument() override { return true; }
    CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
    CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
    CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
    CefRefPtr<CefFrame> GetFrame(const CefString&) override { return nullptr; }
    size_t GetFrameCount() override { return 0; }
    void GetFrameIdentifiers(std::vector<int64>&) override {}
    void GetFrameNames(std::vector<CefString>&) override {}
    bool SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) override;

    CefProcessId lastTarget = PID_BROWSER;
    bool popup = false;

private:
    int identifier;
    IMPLEMENT_REFCOUNTING(FakeBrowser);
};

class FakeBrowserHost : public CefBrowserHost {
public:
    std::vector<bool> closeRequests;
    double zoomLevel = 0.0;

    CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
    void CloseBrowser(bool forceClose) override { closeRequests.push_back(forceClose); }
    bool TryCloseBrowser() override { return true; }
    void SetFocus(bool) override {}
    HWND GetWindowHandle() override { return nullptr; }
    HWND GetOpenerWindowHandle() override { return nullptr; }
    bool HasView() override { return true; }
    CefRefPtr<CefClient> GetClient() override { return nullptr; }
    CefRefPtr<CefRequestContext> GetRequestContext() override { return nullptr; }
    double GetZoomLevel() override { return zoomLevel; }
    void SetZoomLevel(double level) override { zoomLevel = level; }
    void WasResized() override {}
    void WasHidden(bool) override {}
    void NotifyMoveOrResizeStarted() override {}
    void StartDownload(const CefString&) override {}
    void SetWindowlessFrameRate(int) override {}
    int GetWindowlessFrameRate() override { return 0; }

private:
    IMPLEMENT_REFCOUNTING(FakeBrowserHost);
};

inline FakeBrowser::FakeBrowser(int identifier) : host(new FakeBrowserHost()), identifier(identifier) {}

inline CefRefPtr<CefBrowserHost> FakeBrowser::GetHost()
{
    return host.get();
}

inline bool FakeBrowser::SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message)
{
    lastTarget = targetProcess;
    SentMessage record;
    record.name = message->GetName().ToString();
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    for (size_t i = 0; i < arguments->GetSize(); ++i) {
        record.types.push_back(arguments->GetType(i));
        record.stringArguments.push_back(arguments->GetType(i) == VTYPE_STRING ? arguments->GetString(i).ToString() : "");
    }
    sent.push_back(record);
    return true;
}

class FakeFrame : public CefFrame {
public:
    struct Loaded {
        std::string html;
        std::string url;
    };
    std::vector<Loaded> loaded;

    bool IsValid() override { return true; }
    void LoadURL(const CefString&) override {}
    void LoadString(const CefString& html, const CefString& url) override { loaded.push_back({ html.ToString(), url.ToString() }); }
    void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
    bool IsMain() override { return true; }
    bool IsFocused() override { return false; }
    CefString GetName() override { return CefString(); }
    int64 GetIdentifier() override { return 1; }
    CefRefPtr<CefFrame> GetParent() override { return nullptr; }
    CefString GetURL() override { return CefString(); }
    CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
    CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }

private:
    IMPLEMENT_REFCOUNTING(FakeFrame);
};

#endif

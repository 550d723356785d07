// What CEF 3.3578 declares for Windows, and what it rejects: code that builds
// against the stand-in must build against CEF's own headers.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "include/cef_client.h"
#include "include/cef_load_handler.h"
#include "include/cef_request_handler.h"

namespace {

static_assert(std::is_same_v<base::string16, std::wstring>);
static_assert(std::is_same_v<char16, wchar_t>);
static_assert(std::is_same_v<decltype(CefString().ToString16()), base::string16>);
static_assert(std::is_same_v<decltype(CefString().c_str()), const wchar_t*>);
static_assert(std::is_constructible_v<CefString, std::wstring> && std::is_convertible_v<CefString, std::wstring>);
static_assert(std::is_constructible_v<CefString, std::string> && std::is_convertible_v<CefString, std::string>);
// CEF has no char16_t strings on Windows.
static_assert(!std::is_constructible_v<CefString, std::u16string>);
static_assert(!std::is_constructible_v<CefString, const char16_t*>);
static_assert(!std::is_convertible_v<CefString, std::u16string>);
static_assert(!std::is_assignable_v<CefString&, std::u16string>);
static_assert(!std::is_assignable_v<std::u16string&, decltype(CefString().ToString16())>);

template <class T>
concept NamesErrorCode = requires { typename T::ErrorCode; };
static_assert(NamesErrorCode<CefLoadHandler>);
static_assert(!NamesErrorCode<CefRequestHandler>);

// A client that handles loads and requests in one class, as applications do,
// names the load handler's ErrorCode unqualified.
class LoadAndRequestHandler : public CefClient, public CefLoadHandler, public CefRequestHandler {
 public:
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode errorCode, const CefString&,
                   const CefString&) override {
    lastError = errorCode;
  }
  ErrorCode lastError = ERR_NONE;
  IMPLEMENT_REFCOUNTING(LoadAndRequestHandler);
};

TEST(Cef3578TypesTest, AClientHandlingLoadsAndRequestsNamesErrorCode) {
  CefRefPtr<LoadAndRequestHandler> handler = new LoadAndRequestHandler();
  handler->OnLoadError(nullptr, nullptr, ERR_CONNECTION_REFUSED, CefString(), CefString());
  EXPECT_EQ(handler->lastError, ERR_CONNECTION_REFUSED);
}

}  // namespace

// Downloads as CEF has them: a download is complete only once the client has
// chosen its path, however fast Chromium has saved it.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "CefBrowserTest.hpp"
#include "Win32Stub.hpp"

namespace {

TEST_F(CefBrowserTest, ADownloadSavedBeforeTheClientChoosesItsPathCompletesAfterThat) {
  AddDownload("/late", "late.txt", "chosen late");
  client_->WithLock([&] { client_->holdDownloads_ = true; });
  auto browser = Open("/late-download.html", "<a id='late' href='/late'>late</a>");
  Eval(browser, "document.getElementById('late').click(); 1");
  // Chromium has all of it; the client has not answered yet.
  ASSERT_TRUE(client_->WaitFor([&] {
    return !client_->heldDownloads_.empty() &&
           std::any_of(client_->downloadUpdates_.begin(), client_->downloadUpdates_.end(),
                       [](const auto& u) { return u.percent == 100; });
  }));
  // Chromium finishes a few updates later; the download still is not complete.
  const auto anyComplete = [&] {
    return std::any_of(client_->downloadUpdates_.begin(), client_->downloadUpdates_.end(),
                       [](const auto& u) { return u.complete; });
  };
  EXPECT_FALSE(client_->WaitFor(anyComplete, std::chrono::seconds(3)));
  CefRefPtr<CefBeforeDownloadCallback> callback;
  client_->WithLock([&] { callback = client_->heldDownloads_.front(); });
  const std::string target = "c:\\Users\\user\\Documents\\late.txt";
  callback->Continue(target, false);
  ASSERT_TRUE(client_->WaitFor([&] { return !client_->downloadUpdates_.empty() && client_->downloadUpdates_.back().complete; }));
  client_->WithLock([&] { EXPECT_EQ(client_->downloadUpdates_.back().fullPath, target); });
  std::ifstream in(*Win32Stub::ToNativePath(target));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "chosen late");
}

}  // namespace

// What the browser process does with malformed messages from Chromium's pipe:
// each is logged and dropped, and the host process goes on reading. Chromium
// is played by cef_fake_chromium, which sends a table of such messages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "CefEnvironment.hpp"
#include "Win32Stub.hpp"
#include "include/cef_app.h"

#ifndef FAKE_CHROMIUM_PATH
#error FAKE_CHROMIUM_PATH must name the fake Chromium
#endif

namespace {

// Reads the whole file as bytes; a file that does not exist yet gives an empty string, which the
// polling loop below relies on before the fake has logged anything.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts occurrences, overlapping ones included, because each search resumes one character past
// the last hit: "aa" occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The fake Chromium answers every command and, after Browser.setDownloadBehavior, sends every
// frame of the frames file; the host must drop each malformed one and still handle the well-formed
// frame sent last.
TEST(HostileChromiumTest, MalformedMessagesAreLoggedAndDroppedAndReadingGoesOn) {
  const std::string guid = "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c";
  // A well-formed value nested 100000 arrays deep, used below as the frame of a
  // Page.frameNavigated message.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Each case is malformed in one way; the check on the log expects one drop line per entry, so a
  // well-formed entry added here breaks that count.
  const std::string cases[] = {
      "garbage",
      "[1,2]",
      "{\"id\":1}} trailing",
      R"({"id":"12","result":{}})",
      R"({"id":1.5,"result":{}})",
      R"({"id":1,"result":"x"})",
      R"({"params":{}})",
      R"({"method":5,"params":{}})",
      R"({"method":"Page.loadEventFired","params":{},"sessionId":7})",
      R"({"method":"Target.attachedToTarget","params":[]})",
      R"({"method":"Target.attachedToTarget","params":{"sessionId":"S"}})",
      R"({"method":"Target.attachedToTarget","params":{"sessionId":"S","targetInfo":{"targetId":"T","type":"page","url":5}}})",
      R"({"method":"Target.detachedFromTarget","params":{"sessionId":["S"]}})",
      R"({"method":"Target.targetInfoChanged","params":{"targetInfo":"T"}})",
      R"({"method":"Browser.downloadWillBegin","params":{"frameId":"F","guid":"","url":"u","suggestedFilename":"a"}})",
      R"({"method":"Browser.downloadWillBegin","params":{"frameId":"F","guid":"..","url":"u","suggestedFilename":"a"}})",
      R"({"method":"Browser.downloadProgress","params":{"guid":"../../etc","totalBytes":1,"receivedBytes":1,"state":"canceled"}})",
      R"({"method":"Browser.downloadProgress","params":{"guid":"a/b","totalBytes":1,"receivedBytes":1,"state":"canceled"}})",
      R"({"method":"Browser.downloadProgress","params":{"guid":")" + guid + R"(","totalBytes":1,"receivedBytes":"1","state":"x"}})",
      R"({"method":"Page.frameNavigated","params":{"frame":"x"},"sessionId":"S"})",
      R"({"method":"Runtime.executionContextCreated","params":{"context":{"id":"one"}},"sessionId":"S"})",
      R"({"method":"Network.loadingFailed","params":{"requestId":5,"errorText":"net::ERR_FAILED"},"sessionId":"S"})",
      R"({"method":"Runtime.bindingCalled","params":{"name":"__cefStandinKey","payload":7},"sessionId":"S"})",
      R"({"method":"Fetch.requestPaused","params":{"requestId":"R","request":5},"sessionId":"S"})",
      R"({"method":"Fetch.authRequired","params":{"requestId":"R","authChallenge":"basic"},"sessionId":"S"})",
      "{\"method\":\"Page.frameNavigated\",\"params\":{\"frame\":" + deep + "},\"sessionId\":\"S\"}",
  };
  const std::string root = PrepareDrive();
  const std::string framesPath = root + "/frames", commandsPath = root + "/commands";
  {
    std::ofstream frames(framesPath, std::ios::binary);
    // Every frame ends in a NUL, the separator the fake sends on the pipe.
    for (const auto& frame : cases) frames << frame << '\0';
    // Last, a well-formed one that asks for an answer: a download of no browser is cancelled.
    frames << R"({"method":"Browser.downloadWillBegin","params":{"frameId":"F","guid":")" << guid
           << R"(","url":"http://x/","suggestedFilename":"a.txt"}})" << '\0';
  }
  // Set before CefInitialize; the fake reads its frames and log paths from the environment of the
  // process it runs in.
  setenv("QUANDREL_CHROMIUM", FAKE_CHROMIUM_PATH, 1);
  setenv("QUANDREL_FAKE_CHROMIUM_FRAMES", framesPath.c_str(), 1);
  setenv("QUANDREL_FAKE_CHROMIUM_LOG", commandsPath.c_str(), 1);
  CefSettings settings;
  settings.no_sandbox = 1;
  // CEF runs its own message loop thread, so this thread is free to poll the command log.
  settings.multi_threaded_message_loop = 1;
  // Read back after shutdown through Win32Stub::ToNativePath to count the drop lines.
  CefString(&settings.log_file) = "c:\\temp\\hostile.log";
  ASSERT_TRUE(CefInitialize(CefMainArgs(nullptr), settings, nullptr, nullptr));
  // Polls every 20 ms for up to 20 s until Browser.cancelDownload shows up in the fake's log;
  // since that answers the last frame, the host has read past every malformed one by then.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Count(FileText(commandsPath), "Browser.cancelDownload") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The environment variable is removed so later tests in this process do not start the fake.
  CefShutdown();
  unsetenv("QUANDREL_CHROMIUM");

  // Read again after shutdown, so the checks see every command the fake logged.
  const std::string commands = FileText(commandsPath);
  // Exactly one cancel: the malformed download messages with bad guids led to no command of their
  // own.
  EXPECT_EQ(Count(commands, "Browser.cancelDownload"), 1u) << commands;
  // The guid appears only in that one cancel, so the malformed downloadProgress carrying the same
  // guid sent nothing to the fake.
  EXPECT_EQ(Count(commands, guid), 1u);
  const std::string log = FileText(*Win32Stub::ToNativePath("c:\\temp\\hostile.log"));
  // std::size(cases) drop lines: one per malformed case, none for the final well-formed download.
  EXPECT_EQ(Count(log, "dropped a malformed message from Chromium"), std::size(cases)) << log;
  // No "Authorization" text appears in the log, whatever the malformed Fetch.authRequired case led
  // to.
  EXPECT_EQ(Count(log, "Authorization"), 0u);
  // The error_code overload keeps a failed removal from throwing at the end of the test.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

}  // namespace

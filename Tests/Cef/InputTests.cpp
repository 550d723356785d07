// The browser process's reading of what other processes send it: CDP
// envelopes, frames of the render process, download guids, frame lengths.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Browser/ChromiumEvents.hpp"
#include "Browser/Downloads.hpp"
#include "Browser/RendererFrames.hpp"
#include "Common/FrameIo.hpp"
#include "Common/JsonScan.hpp"
#include "Common/ProcessMessageImpl.hpp"

namespace {

using namespace cefstandin;

TEST(CdpEnvelopeTest, ReadsWhatRoutingNeeds) {
  struct Case {
    std::string text;
    // The expectation compares against id.value_or(0), so 0 here stands for a message without an
    // id.
    long long id;  // 0: none
    std::string method, sessionId;
  } cases[] = {
      {R"({"id":7,"result":{"x":[1,{"y":"}"}]},"sessionId":"S"})", 7, "", "S"},
      {R"( {"method":"Page.loadEventFired","params":{"a":"\"}"},"sessionId":"A\u0042"} )", 0, "Page.loadEventFired", "AB"},
      {R"({"method":"x","params":{},"sessionId":"\ud83d\ude00"})", 0, "x", "\xF0\x9F\x98\x80"},
      {R"({"id":-9223372036854775808})", std::numeric_limits<long long>::min(), "", ""},
      {R"({"method":"a","method":"b"})", 0, "b", ""},  // the last one, as in JsonCpp's document
      {R"({})", 0, "", ""},
  };
  for (const auto& c : cases) {
    const auto envelope = ScanCdpMessage(c.text);
    ASSERT_TRUE(envelope) << c.text;
    EXPECT_EQ(envelope->id.value_or(0), c.id) << c.text;
    EXPECT_EQ(envelope->method, c.method) << c.text;
    EXPECT_EQ(envelope->sessionId, c.sessionId) << c.text;
    // Each text the scanner accepts is also parsed by JsonReader, so no accepted case is one that
    // JsonCpp refuses.
    EXPECT_TRUE(JsonReader().Parse(c.text).has_value()) << c.text;  // JsonCpp reads what passes
  }
}

// Refused are ids that overflow 64 bits or are not integers, method, params, result and error of
// the wrong type, a leading zero, a bad escape, a lone surrogate, a raw control character, a
// trailing comma, text after the object, a top-level array, a bad literal, an unclosed object,
// empty input and one level too deep.
TEST(CdpEnvelopeTest, RefusesWhatIsNotACdpMessage) {
  const std::string cases[] = {
      R"({"id":9223372036854775808})",  // beyond 64 bits
      R"({"id":1.0})", R"({"id":"1"})", R"({"method":null})", R"({"params":[]})", R"({"result":1})",
      R"({"error":"e"})", R"({"a":01})", R"({"a":"\x"})",
      R"({"a":"\ud800"})",  // a high surrogate wants its pair
      "{\"a\":\"\x01\"}", R"({"a":1,})", R"({"a":1} {})", R"([{"id":1}])", R"({"a":tru})", R"({"a":1)", "",
      "{\"a\":" + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']') + "}",
  };
  // The last case nests kMaxJsonDepth arrays inside the outer object, kMaxJsonDepth + 1 levels in
  // all.
  for (const auto& text : cases) EXPECT_FALSE(ScanCdpMessage(text)) << text;
}

// Accepted are 8-4-4-4-12 hex digits in either case; refused are one digit short, a slash in place
// of a dash, one digit extra and a non-hex "g".
TEST(DownloadGuidTest, OnlyChromiumsShapeNamesAFile) {
  for (const char* good : {"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c", "ABCDEF01-2345-6789-abcd-ef0123456789"})
    EXPECT_TRUE(IsDownloadGuid(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2", "6f1c2b3a/0d4e-4f5a-8b6c-7d8e9f0a1b2c",
                          "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2cc", "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2g"})
    EXPECT_FALSE(IsDownloadGuid(bad)) << bad;
}

// Neither Begin nor Progress, even with state "canceled", may act on a guid of another shape; the
// files around the downloads folder must survive.
TEST(DownloadGuidTest, ACancelledDownloadOfAnotherShapeRemovesNothing) {
  namespace fs = std::filesystem;
  // The folder name carries the process id so that concurrent runs use different folders.
  const fs::path base = fs::temp_directory_path() / ("cef-guid-" + std::to_string(getpid()));
  const fs::path folder = base / "downloads";
  fs::create_directories(folder);
  // A sibling of the downloads folder, which "../bystander" would reach if a guid were joined onto
  // the folder path.
  std::ofstream(base / "bystander") << "keep";
  Downloads downloads(folder.string());
  for (const char* guid : {"", "..", "../bystander"}) {
    Json::Value params(Json::objectValue);
    params["guid"] = guid;
    // Begin is called with a browser identifier of 1.
    EXPECT_FALSE(downloads.Begin(1, params)) << guid;
    params["state"] = "canceled";
    EXPECT_FALSE(downloads.Progress(params)) << guid;
  }
  EXPECT_TRUE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(base / "bystander"));
  fs::remove_all(base);
}

// A frame's first byte picks its kind, 'C' for a command and 'M' for a control. Command ids must
// reach 1000000000: 999999999 is malformed and 1000000001 passes. "b" must be a non-negative
// integer in range. Process message arguments are typed pairs: "n" alone, "b" bool, "i" integer,
// "d" a number or the string "NaN", "s" string. Comments are refused.
TEST(RendererFrameTest, CommandsAndControlsPassAndEverythingElseIsMalformed) {
  JsonReader json;
  struct Case {
    std::string frame;
    RendererFrame::Kind kind;
  } cases[] = {
      {R"(C{"id":1000000001,"method":"Runtime.evaluate","params":{},"sessionId":"S"})", RendererFrame::Command},
      {R"(M{"t":"ready","b":3})", RendererFrame::Ready},
      {R"(M{"t":"pm","b":3,"m":{"n":"x","a":[["n"],["b",true],["i",-4],["d",0.5],["d","NaN"],["s","t"]]}})",
       RendererFrame::ProcessMessage},
      {"", RendererFrame::Malformed},
      {"C", RendererFrame::Malformed},
      {R"(C{"id":999999999,"method":"Runtime.evaluate"})", RendererFrame::Malformed},
      {R"(C{"id":1000000001})", RendererFrame::Malformed},
      {R"(M{"t":"ready","b":3} trailing)", RendererFrame::Malformed},
      {R"(M{"t":"ready","b":-1})", RendererFrame::Malformed},
      {R"(M{"t":"ready","b":1e20})", RendererFrame::Malformed},
      {R"(M{"t":"pm","b":3,"m":{"n":"x","a":[["i",1.5]]}})", RendererFrame::Malformed},
      {R"(M{"t":"pm","b":3,"m":{"n":"x","a":[["d","1"]]}})", RendererFrame::Malformed},
      {R"(M{"t":"pm","b":3,"m":{"n":"x","a":[["n",1]]}})", RendererFrame::Malformed},
      {R"(M{"t":"pm","b":3,"m":{"n":"x"}})", RendererFrame::Malformed},
      {"M/*c*/{\"t\":\"ready\",\"b\":3}", RendererFrame::Malformed},
      {R"(Z{})", RendererFrame::Malformed},
  };
  for (const auto& c : cases) {
    const RendererFrame read = ReadRendererFrame(c.frame, json);
    EXPECT_EQ(read.kind, c.kind) << c.frame;
    // A problem text is set exactly when the frame is malformed.
    EXPECT_EQ(read.problem.empty(), read.kind != RendererFrame::Malformed) << c.frame;
  }
}

// Infinity and NaN must survive the round trip, and the decoded message is read-only, so its
// setters and Clear return false.
TEST(ProcessMessageWireTest, ARoundTripKeepsTheValuesAndTheReceivedMessageIsReadOnly) {
  auto message = CefProcessMessage::Create("m");
  auto args = message->GetArgumentList();
  args->SetNull(0);
  args->SetBool(1, true);
  args->SetInt(2, -7);
  args->SetDouble(3, std::numeric_limits<double>::infinity());
  args->SetDouble(4, std::nan(""));
  args->SetString(5, "Türen");
  auto received = DecodeProcessMessage(EncodeProcessMessage(*message));
  ASSERT_TRUE(received);
  auto got = received->GetArgumentList();
  ASSERT_EQ(got->GetSize(), 6u);
  EXPECT_EQ(got->GetType(0), VTYPE_NULL);
  EXPECT_TRUE(got->GetBool(1));
  EXPECT_EQ(got->GetInt(2), -7);
  EXPECT_TRUE(std::isinf(got->GetDouble(3)));
  EXPECT_TRUE(std::isnan(got->GetDouble(4)));
  EXPECT_EQ(got->GetString(5).ToString(), "Türen");
  EXPECT_TRUE(received->IsReadOnly());
  EXPECT_FALSE(got->SetInt(0, 1));
  EXPECT_FALSE(got->Clear());
}

// The reader accepts frames of at most 16 bytes, so the 100-byte frame is reported as TooLong, its
// bytes are skipped and the next frame is read whole.
TEST(FrameReaderTest, ATooLongFrameIsReportedAndSkippedAndTheNextOneIsRead) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // The kind byte is written before the text, so "short" with 'C' reads back as "Cshort".
  ASSERT_TRUE(WriteFrame(fds[0], 'C', "short"));
  ASSERT_TRUE(WriteFrame(fds[0], std::string(100, 'x')));
  ASSERT_TRUE(WriteFrame(fds[0], "after"));
  // With the writing end closed, Read reports Closed once the last frame has been read.
  close(fds[0]);
  FrameReader reader(fds[1], 16);
  std::string frame;
  EXPECT_EQ(reader.Read(frame), FrameReader::Result::Frame);
  EXPECT_EQ(frame, "Cshort");
  EXPECT_EQ(reader.Read(frame), FrameReader::Result::TooLong);
  EXPECT_EQ(reader.Read(frame), FrameReader::Result::Frame);
  EXPECT_EQ(frame, "after");
  EXPECT_EQ(reader.Read(frame), FrameReader::Result::Closed);
  close(fds[1]);
}

// Writing to a pipe whose read end is closed would raise SIGPIPE by default; WriteFrame must
// return false instead.
TEST(FrameWriterTest, APeerThatHasGoneGivesFalseNotSigpipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_FALSE(WriteFrame(fds[1], 'M', "{}"));
  close(fds[1]);
}

}  // namespace

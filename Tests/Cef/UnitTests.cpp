// Unit tests of the stand-in's plain parts: strings, values, command lines,
// closure tasks and the render-process entry without a process type.
#include <gtest/gtest.h>

#include "Win32Stub.hpp"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_process_message.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

TEST(CefStringTest, ConvertsBetweenUtf8AndUtf16) {
  // Wide strings are UTF-16, as CEF's base::string16 is on Windows.
  const std::wstring smiley{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  struct Case {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {{"", L""}, {"abc", L"abc"}, {"Elementparametern sind erfolgreich geändert.", L"Elementparametern sind erfolgreich geändert."},
               {"\xF0\x9F\x98\x80", smiley}};
  for (const auto& c : cases) {
    EXPECT_EQ(CefString(c.utf8).ToString16(), c.utf16);
    EXPECT_EQ(CefString(c.utf8).ToWString(), c.utf16);
    EXPECT_EQ(CefString(c.utf16).ToString(), c.utf8);
    std::string implicitly = CefString(c.utf16);
    EXPECT_EQ(implicitly, c.utf8);
    std::wstring wide = CefString(c.utf8);
    EXPECT_EQ(wide, c.utf16);
  }
  // A code point above U+FFFF in a (32-bit) wide literal becomes its surrogate pair.
  EXPECT_EQ(CefString(L"\U0001F600").ToString16(), smiley);
}

TEST(CefStringTest, WritesThroughToAnAttachedSettingsField) {
  CefSettings settings;
  CefString(&settings.cache_path) = "c:\\temp\\cache";
  EXPECT_EQ(CefString(&settings.cache_path).ToString(), "c:\\temp\\cache");
  CefSettings copy = settings;  // deep copy: both own their text
  CefString(&settings.cache_path) = "other";
  EXPECT_EQ(CefString(&copy.cache_path).ToString(), "c:\\temp\\cache");
  EXPECT_EQ(CefString(&settings.cache_path).ToString(), "other");
}

TEST(CefListValueTest, HoldsTypedValuesAndGrowsOnSet) {
  auto list = CefListValue::Create();
  list->SetString(2, "s");
  ASSERT_EQ(list->GetSize(), 3u);
  EXPECT_EQ(list->GetType(0), VTYPE_NULL);
  list->SetInt(0, 5);
  list->SetBool(1, true);
  list->SetDouble(3, 1.5);
  EXPECT_EQ(list->GetType(0), VTYPE_INT);
  EXPECT_EQ(list->GetType(1), VTYPE_BOOL);
  EXPECT_EQ(list->GetType(2), VTYPE_STRING);
  EXPECT_EQ(list->GetType(3), VTYPE_DOUBLE);
  EXPECT_EQ(list->GetType(4), VTYPE_INVALID);
  EXPECT_EQ(list->GetString(0).ToString(), "");  // not a string
  EXPECT_EQ(list->GetInt(0), 5);
  list->SetSize(1);
  EXPECT_EQ(list->GetSize(), 1u);
}

TEST(CefProcessMessageTest, CopiesItsArgumentsAndKeepsItsName) {
  auto message = CefProcessMessage::Create("getPluginDataSuccess");
  message->GetArgumentList()->SetString(0, "äöü");
  auto copy = message->Copy();
  message->GetArgumentList()->SetString(0, "changed");
  EXPECT_EQ(copy->GetName().ToString(), "getPluginDataSuccess");
  EXPECT_EQ(copy->GetArgumentList()->GetString(0).ToString(), "äöü");
}

TEST(CefCommandLineTest, KeepsSwitchesInOrderOfAppending) {
  auto line = CefCommandLine::CreateCommandLine();
  line->InitFromString("prog --a=1 arg --B");
  line->AppendSwitch("disable-gpu");
  line->AppendSwitchWithValue("x", "y");
  EXPECT_TRUE(line->HasSwitch("b"));
  EXPECT_EQ(line->GetSwitchValue("a").ToString(), "1");
  EXPECT_EQ(line->GetCommandLineString().ToString(), "prog --a=1 --b --disable-gpu --x=y arg");
}

class Counted : public CefBaseRefCounted {
 public:
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }
  void Touch(int* into, int value) { *into = value; }

 private:
  int* alive_;
  IMPLEMENT_REFCOUNTING(Counted);
};

TEST(CefClosureTaskTest, KeepsItsObjectAliveUntilItHasRun) {
  int alive = 0, touched = 0;
  Counted* object = new Counted(&alive);
  CefRefPtr<CefTask> task;
  {
    CefRefPtr<Counted> owner(object);
    task = CefCreateClosureTask(base::Bind(&Counted::Touch, object, &touched, 7));
  }
  EXPECT_EQ(alive, 1);  // only the task holds it now
  task->Execute();
  EXPECT_EQ(touched, 7);
  EXPECT_EQ(alive, 0);  // released once it has run
  task = nullptr;
}

TEST(CefExecuteProcessTest, ReturnsMinusOneWithoutAProcessType) {
  char program[] = "host", other[] = "--flag";
  char* argv[] = {program, other};
  Win32Stub::SetCommandLine(2, argv);
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(nullptr), nullptr, nullptr), -1);
}

TEST(CefTaskTest, NothingRunsWhenCefIsNotInitialised) {
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(CefPostTask(TID_UI, base::Bind([] {})));
  CefWindowInfo info;
  EXPECT_FALSE(CefBrowserHost::CreateBrowser(info, nullptr, "about:blank", CefBrowserSettings(), nullptr));
}

}  // namespace

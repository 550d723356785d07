// CEF's browser process started for a test (real Chromium behind the stand-in,
// no browser of its own), so that code can run on CEF's UI thread.
#ifndef QUANDREL_TESTS_CEFUITHREAD_HPP
#define QUANDREL_TESTS_CEFUITHREAD_HPP

#include <functional>
#include <future>

#include "CefStartup.hpp"
#include "ShellFixture.hpp"
#include "include/cef_app.h"
#include "include/cef_task.h"

class FunctionTask : public CefTask {
public:
    explicit FunctionTask(std::function<void()> function) : function(std::move(function)) {}
    void Execute() override { function(); }

private:
    std::function<void()> function;
    IMPLEMENT_REFCOUNTING(FunctionTask);
};

class CefRunningFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        CefSettings settings;
        FillCefSettings(settings, IniSettings());
        ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
    }
    void TearDown() override
    {
        CefShutdown();
        ShellFixture::TearDown();
    }

    // Runs `function` on CEF's UI thread and waits until it has run.
    static void RunOnUiThread(std::function<void()> function)
    {
        std::promise<void> done;
        ASSERT_TRUE(CefPostTask(TID_UI, new FunctionTask([&] {
            function();
            done.set_value();
        })));
        done.get_future().wait();
    }
};

#endif

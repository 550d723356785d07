// Fixture of the end-to-end tests: opens browsers on test pages with a test
// browser side each, reads page state as JSON, and waits on page conditions
// (polling with a time-out, never a fixed sleep).
#ifndef QUANDREL_BRIDGEFIXTURE_HPP
#define QUANDREL_BRIDGEFIXTURE_HPP

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "TestBrowserSide.hpp"

struct TestBrowser {
    CefRefPtr<TestBrowserSide> side;
    CefRefPtr<CefBrowser> browser;
    HWND window = nullptr;   // the browser's window, which offers "eval"
    HWND parent = nullptr;   // the registry window the browser is a child of
};

class BridgeFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds timeout{ 15000 };
    // A page load, the first of the program included (Chromium and the render
    // process start with it), on a busy machine.
    static constexpr std::chrono::milliseconds loadTimeout{ 45000 };

    void SetUp() override;
    void TearDown() override;

    // A new browser on the page at `path`, loaded completely (frames included).
    TestBrowser& Open(const std::string& path);
    void Navigate(TestBrowser& browser, const std::string& path);

    // The value of a JavaScript expression in the main frame, through JSON.
    // A thrown exception fails the test and gives null.
    Json::Value Eval(TestBrowser& browser, const std::string& expression);
    // Waits until the expression is true; false (and a test failure) on time-out.
    bool WaitFor(TestBrowser& browser, const std::string& expression, std::chrono::milliseconds limit = timeout);
    // Waits until every process message sent to the page so far has been
    // handled: a router query sent now is answered after them.
    void Barrier(TestBrowser& browser);
    // Runs script and waits for that many requests in total on the browser's side.
    void CallAndWait(TestBrowser& browser, const std::string& script, std::size_t requestsInTotal);
    // outcomes[label] of the main frame as {state, value, type}.
    Json::Value Outcome(TestBrowser& browser, const std::string& label);

private:
    std::vector<std::unique_ptr<TestBrowser>> browsers;
    int barriers = 0;
};

#endif

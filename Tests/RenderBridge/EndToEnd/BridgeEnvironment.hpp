// One CEF browser process for the whole test program: a fresh virtual drive
// with the render executable installed, CEF started on it, and the page server.
#ifndef QUANDREL_BRIDGEENVIRONMENT_HPP
#define QUANDREL_BRIDGEENVIRONMENT_HPP

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestHttpServer.hpp"

class BridgeEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static bool IsRunning();
    static std::string Url(const std::string& path);

private:
    std::unique_ptr<TestHttpServer> server;
    std::string driveRoot;
};

#endif

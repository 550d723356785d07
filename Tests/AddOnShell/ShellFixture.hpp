// The add-on's code linked into the test, attached to an in-process host
// simulator on a fresh virtual drive.
#ifndef QUANDREL_TESTS_SHELLFIXTURE_HPP
#define QUANDREL_TESTS_SHELLFIXTURE_HPP

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HostSim/Host.hpp"

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the INI file where the add-on reads it.
    void WriteIniFile(const std::string& text);
    // The native path of a Windows path on the virtual drive.
    std::string NativePath(const std::string& windowsPath) const;
    // The last line of the report window; empty text when there is none.
    HostSim::ReportLine LastReportLine() const;

    std::unique_ptr<HostSim::Host> host;
};

#endif

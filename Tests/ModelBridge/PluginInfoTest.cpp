// getPluginData: the reply text and its trace.
#include <clocale>
#include <cstdlib>

#include "ModelBridgeFixture.hpp"
#include "PluginInfo.hpp"
#include "RequestHandlers.hpp"

using namespace ModelBridgeTest;

namespace {

// Each test loads a project into a fresh host, which attaches the add-on's code before
// GetPluginData or BuildPluginInfo runs.
class PluginInfoTest : public HostFixture {};

TEST_F(PluginInfoTest, ReplyIsCompactSortedAndWithoutLineFeed)
{
    Load(BaseProject());
    // The reply starts non-empty, so the exact expectation below also shows that GetPluginData
    // replaces the text instead of appending to it.
    std::string reply = "left over from before";
    GetPluginData(reply);
    // Keys come out in sorted order, with no spaces and no line feed after the closing brace.
    EXPECT_EQ(reply, "{\"source\":{\"PluginVersion\":\"1.6\",\"Software\":\"ARCHICAD\",\"Version\":\"ArchiCad21.000000\","
                     "\"language\":\"de-DE\",\"plugin\":true}}");
}

TEST_F(PluginInfoTest, ReplyIsTracedInTheReportWindowWithoutAlert)
{
    Load(BaseProject());
    std::string reply;
    GetPluginData(reply);
    const std::vector<HostSim::ReportLine> report = host->GetReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].text, "- - - - - - - - - -\nResponse to GetPluginData:");
    EXPECT_EQ(report[1].text, reply);
    EXPECT_FALSE(report[0].alert);
    EXPECT_FALSE(report[1].alert);
}

TEST_F(PluginInfoTest, VersionKeepsItsDecimalPointInAGermanLocale)
{
    // The numeric locale's name is copied into a string at once, because the pointer setlocale
    // returns may be overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Both common spellings of the German locale name are tried; under that locale the decimal
    // separator is a comma, so number formatting that follows the locale would not write
    // "21.000000".
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE") == nullptr) {
        // scripts/install-deps.sh generates it; in CI its absence is a failure, not a reason to skip.
        if (std::getenv("CI") != nullptr)
            FAIL() << "no German locale (de_DE.UTF-8) installed";
        GTEST_SKIP() << "no German locale installed (scripts/install-deps.sh generates de_DE.UTF-8)";
    }
    Load(BaseProject());
    const std::string version = BuildPluginInfo()["Version"].asString();
    // The locale is restored before the expectation runs, so later tests in the process run under
    // the previous numeric locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(version, "ArchiCad21.000000");
}

TEST_F(PluginInfoTest, WithoutHostLanguageIsEmptyNotGarbage)
{
    // No host at all: the resource read fails and leaves nothing behind.
    SetImportedFuncAddrs(API_InterfaceFormat, nullptr);
    // Comparing with Json::Value("") requires an empty string member; a null or missing "language"
    // would not compare equal.
    EXPECT_EQ(BuildPluginInfo()["language"], Json::Value(""));
}

}

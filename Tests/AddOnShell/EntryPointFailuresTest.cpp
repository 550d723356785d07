// The entry points' failure paths, with the in-process host refusing one call
// at a time: what the add-on reports, what it returns and what it leaves undone.
#include <cctype>
#include <functional>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "AddOnIdentity.hpp"
#include "HostOperations.hpp"
#include "PaletteDialog.hpp"
#include "Quandrel.hpp"
#include "ResourceIds.hpp"
#include "ShellFixture.hpp"
#include "CefUiThread.hpp"

namespace {

// What an entry point did, as the host and the test can see it.
struct Outcome {
    Int32 result = 0;
    std::string lastReport;        // "" when nothing was reported
    bool reportedWithAlert = false;
    std::string description;       // the environment record's, where it was checked
    bool secondMenuRegistered = false;
    bool paletteRegistered = false;
    bool cefStarted = false;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "{result " << o.result << ", report \"" << o.lastReport << "\" alert " << o.reportedWithAlert
               << ", description \"" << o.description << "\", second menu " << o.secondMenuRegistered << ", palette "
               << o.paletteRegistered << ", CEF " << o.cefStarted << "}";
}

struct FailureCase {
    const char* what;
    std::function<void(HostSim::Host&)> refuse;   // makes the host refuse the call under test
    std::function<Int32(Outcome&)> run;          // the entry points, in the host's order
    Outcome expected;
};

void PrintTo(const FailureCase& failureCase, std::ostream* out)
{
    *out << failureCase.what;
}

void RefuseFirstMenu(HostSim::Host&)
{
    // A menu can be registered once: the add-on's own registration is then refused.
    ASSERT_EQ(HostRegisterMenu(MenuStrings, MenuPromptStrings, 0, 0), NoError);
}

void RefusePalette(HostSim::Host&)
{
    ASSERT_EQ(HostRegisterPalette(paletteRefId, PaletteControlCallback, PaletteControlFlags, GSGuid2APIGuid(paletteGuid)),
              NoError);
}

// The add-on attached anew with resources whose name list lacks item 2.
void AttachWithoutDescriptionStem(HostSim::Host& host)
{
    ASSERT_EQ(SetImportedFuncAddrs(API_InterfaceFormat, host.AttachInProcessAddOn(QUANDREL_NO_STEM_RESOURCES)), NoError);
}

class EntryPointFailures : public ShellFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    void TearDown() override
    {
        CefShutdown();   // only in case a failing add-on started it
        ShellFixture::TearDown();
    }

    Outcome Observe(Int32 result)
    {
        Outcome outcome;
        outcome.result = result;
        const std::vector<HostSim::ReportLine> report = host->GetReport();
        if (!report.empty()) {
            outcome.lastReport = report.back().text;
            outcome.reportedWithAlert = report.back().alert;
        }
        // Registered already: the host refuses a second registration.
        outcome.secondMenuRegistered = HostRegisterMenu(SecondMenuStrings, SecondMenuPromptStrings, 12, 0) == APIERR_REFUSEDCMD;
        outcome.paletteRegistered =
            HostRegisterPalette(paletteRefId, PaletteControlCallback, PaletteControlFlags, GSGuid2APIGuid(paletteGuid))
            == APIERR_REFUSEDCMD;
        // CEF's UI thread takes tasks only while CEF runs.
        outcome.cefStarted = CefPostTask(TID_UI, new FunctionTask([] {}));
        return outcome;
    }
};

TEST_P(EntryPointFailures, ReportStopAndLeaveTheRestUndone)
{
    GetParam().refuse(*host);
    Outcome outcome;
    const Int32 result = GetParam().run(outcome);
    Outcome observed = Observe(result);
    observed.description = outcome.description;
    EXPECT_EQ(observed, GetParam().expected) << GetParam().what;
}

Int32 CheckEnvironmentOf(Outcome& outcome)
{
    API_EnvirParams envir {};
    envir.serverInfo.serverApplication = APIAppl_ArchiCADID;
    const API_AddonType result = CheckEnvironment(&envir);
    outcome.description = envir.addOnInfo.description.ToUtf8();
    return result;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryPointFailures, ::testing::Values(
    // The first menu refused: reported, its code returned, the second menu never registered.
    FailureCase { "first menu refused", RefuseFirstMenu, [](Outcome&) { return RegisterInterface(); },
                  Outcome { APIERR_REFUSEDCMD, "Quandrel Add-On: Initialisierungsfehler", true, "", false, false, false } },
    // No menus to handle: Initialize stops at the menu handler, before palette, INI and CEF.
    FailureCase { "menu handler refused", [](HostSim::Host&) {}, [](Outcome&) { return Initialize(); },
                  Outcome { APIERR_BADID, "Quandrel Add-On: Initialisierungsfehler", true, "", false, false, false } },
    // The palette refused (the test holds its registration): no INI read, no CEF.
    FailureCase { "palette registration refused", RefusePalette,
                  [](Outcome&) { return RegisterInterface() == NoError ? Initialize() : -1; },
                  Outcome { APIERR_REFUSEDCMD, "Quandrel Add-On: Palettenfehler", true, "", true, true, false } },
    // Without item 2 of the name list the description is the rest alone.
    FailureCase { "description stem missing", AttachWithoutDescriptionStem, CheckEnvironmentOf,
                  Outcome { APIAddon_Normal, "", false, " version 1.6", false, false, false } }),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

}

// Unloading the add-on while its palette and browser are open (the host quits
// without closing the project first): CEF shuts down and no process is left.
// The palette object stays behind then (FreeData does not close the palette);
// lsan.supp names this file for it.
#include "EndToEndFixture.hpp"

namespace {

using Unload = EndToEndFixture;

TEST_F(Unload, WithThePaletteOpenLeavesNoProcessBehind)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    EXPECT_GT(CountProcessesOfDrive(), 0);   // Chromium and the render executable run
    host->UnloadAddOns();
    EXPECT_TRUE(host->RunUntil([&] { return CountProcessesOfDrive() == 0; }, CallTimeoutMs))
        << CountProcessesOfDrive() << " processes left";
}

}

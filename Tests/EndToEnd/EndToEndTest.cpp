// The main road: menu, palette and page, the page's three requests through the
// render executable and the add-on into the model, idle application, project
// event 32 and unloading.
#include <filesystem>

#include "EndToEndFixture.hpp"
#include "Win32Stub.hpp"

namespace {

const char* const Door1 = "{A0000000-0000-0000-0000-000000000001}";
const char* const Door2 = "{A0000000-0000-0000-0000-000000000002}";
const char* const Wall3 = "{A0000000-0000-0000-0000-000000000003}";

const char* const DoorProduct = R"({"Name": "Tür Eiche 90", "Supplier": {"Name": "Holzbau Müller"},
    "Content": {"Type": "IfcDoor", "QdCategory": "Türen", "HasPropertySets": {"CONTAINS": [
        {"Name": "Pset_DoorCommon", "HasProperties": {"CONTAINS": [
            {"Name": "FireRating", "Type": "IfcPropertySingleValue", "NominalValue": "T30"}]}}]}}})";

std::string ImportCall(const std::string& product = DoorProduct)
{
    return "callImportProperties(JSON.stringify(" + product + "))";
}

// The door product of another name and supplier.
std::string DoorProductOf(const std::string& name, const std::string& supplier)
{
    std::string product = DoorProduct;
    product.replace(product.find("Tür Eiche 90"), std::string("Tür Eiche 90").size(), name);
    product.replace(product.find("Holzbau Müller"), std::string("Holzbau Müller").size(), supplier);
    return product;
}

std::string PropertyValue(const Json::Value& element, const std::string& name)
{
    const Json::Value& properties = element["properties"];
    if (properties.isObject() && properties.isMember(name)) {
        const Json::Value& value = properties[name];
        return value.isString() ? value.asString() : value.toStyledString();
    }
    return std::string();
}

using MainRoad = EndToEndFixture;

TEST_F(MainRoad, MenuPreparesLibraryFolderAndOpensIniHomePage)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    const std::string folder = "c:\\Users\\" + Win32Stub::GetUserName() + "\\AppData\\Roaming\\QuandrelTest";
    EXPECT_TRUE(std::filesystem::is_directory(NativePath(folder)));
    EXPECT_NE(host->DumpLibraries().toStyledString().find("QuandrelTest"), std::string::npos);
    EXPECT_EQ(host->CountPalettes(), 1);
    EXPECT_TRUE(host->IsPaletteVisible());
    EXPECT_EQ(Eval("location.href").asString(), homePage);

    // The page's title (umlauts and a dash) becomes the browser window's text.
    const std::string pageTitle = "Quandrel Testseite – Türen";
    auto windowText = [&] { return GS::Utf16ToUtf8(Win32Stub::GetWindowText(host->FindBrowserWindow())); };
    EXPECT_TRUE(host->RunUntil([&] { return windowText() == pageTitle; }, CallTimeoutMs)) << windowText();

    // A second menu command shows the same palette: no second browser.
    HWND browserWindow = host->FindBrowserWindow();
    std::string error;
    ASSERT_TRUE(host->RunMenu(32505, 1, &error)) << error;
    EXPECT_EQ(host->CountPalettes(), 1);
    EXPECT_EQ(host->FindBrowserWindow(), browserWindow);
}

TEST_F(MainRoad, GetPluginDataResolvesWithPluginInfo)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    EXPECT_EQ(CallPlugin("getPluginData()"),
              R"({"source":{"PluginVersion":"1.6","Software":"ARCHICAD","Version":"ArchiCad21.000000",)"
              R"("language":"de-DE","plugin":true}})");
}

TEST_F(MainRoad, CallSearchWithSelectionAndWithNone)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    std::string error;
    ASSERT_TRUE(host->Select({ Door1, Wall3 }, &error)) << error;
    const std::string reply = CallPlugin("callSearch()");
    Json::Value filters;
    ASSERT_TRUE(Json::Reader().parse(reply, filters)) << reply;
    for (const char* expected : { "A0000000-0000-0000-0000-000000000001", "A0000000-0000-0000-0000-000000000003",
                                  "Door", "Wall", "IsExternal" })
        EXPECT_NE(reply.find(expected), std::string::npos) << expected << " missing in " << reply;
    EXPECT_EQ(filters["context"]["project"]["Name"].asString(), "Bürohaus Mitte");

    ASSERT_TRUE(host->Select({}, &error)) << error;
    EXPECT_EQ(CallPlugin("callSearch()"), "{}");
    EXPECT_TRUE(ReportHas("Es gibt kein ausgewähltes Element.", true));
}

TEST_F(MainRoad, ConfirmedImportAppliedOneUndoStepPerIdleEvent)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    std::string error;
    ASSERT_TRUE(host->Select({ Door1, Door2 }, &error)) << error;
    host->QueueAlertAnswer(1);
    EXPECT_EQ(CallPlugin(ImportCall()), "\"2 elements have been modified.\"");
    ASSERT_FALSE(host->GetAlerts().empty());
    const HostSim::AlertRecord confirmation = host->GetAlerts()[0];
    EXPECT_EQ(confirmation.resourceId, 32401);
    EXPECT_EQ(confirmation.title, "Abfrage auf Modifizierung");
    EXPECT_EQ(confirmation.answer, 1);

    const std::string done = "Elementparametern sind erfolgreich geändert.";
    ASSERT_TRUE(host->RunUntil([&] {
        host->DeliverIdle(1);
        return ReportHas(done, true);
    }, CallTimeoutMs));

    const std::vector<std::string> steps = host->GetUndoSteps();
    ASSERT_FALSE(steps.empty());
    for (const std::string& step : steps)
        EXPECT_EQ(step, "Quandrel");
    for (const char* door : { Door1, Door2 }) {
        const Json::Value element = host->DumpElement(door);
        EXPECT_EQ(PropertyValue(element, "Model"), "Tür Eiche 90") << element.toStyledString();
        EXPECT_EQ(PropertyValue(element, "Manufacturer"), "Holzbau Müller");
        EXPECT_NE(element.toStyledString().find("FireRating"), std::string::npos);
    }
}

// What the user is told after the idle events is what happened: a supplier
// named like "ACME Inc." gets its folder as Windows names it, and the success
// message; a supplier name that gives no folder leaves the door its own part,
// and the user gets the error report and the door's line instead.
TEST_F(MainRoad, ImportOutcomeIsToldAsItHappened)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    std::string error;
    ASSERT_TRUE(host->Select({ Door1 }, &error)) << error;
    const std::string done = "Elementparametern sind erfolgreich geändert.";
    const std::string failed = "Quandrel Add-On: Unbekannter Fehler";
    auto idleUntilReported = [&](const std::string& text) {
        return host->RunUntil([&] {
            host->DeliverIdle(1);
            return ReportHas(text, true);
        }, CallTimeoutMs);
    };

    host->QueueAlertAnswer(1);
    EXPECT_EQ(CallPlugin(ImportCall(DoorProductOf("Tür ACME", "ACME Inc."))), "\"1 element has been modified.\"");
    ASSERT_TRUE(idleUntilReported(done));
    Json::Value acmePart;
    for (const Json::Value& part : host->DumpLibParts())
        acmePart = part["name"].asString() == "Tür ACME" ? part : acmePart;
    EXPECT_NE(acmePart["folder"].asString().find("\\AppData\\Roaming\\Quandrel\\ACME Inc"), std::string::npos)
        << acmePart.toStyledString();
    EXPECT_EQ(host->DumpElement(Door1)["libPart"], acmePart["index"]);

    host->QueueAlertAnswer(1);
    EXPECT_EQ(CallPlugin(ImportCall(DoorProductOf("Tür Holz", "Holz/Bau"))), "\"1 element has been modified.\"");
    ASSERT_TRUE(idleUntilReported(failed));
    EXPECT_TRUE(ReportHas("Element A0000000-0000-0000-0000-000000000001: failed to change library part", false));
    EXPECT_EQ(host->DumpElement(Door1)["libPart"], acmePart["index"]);
    int successes = 0;
    for (const HostSim::ReportLine& line : host->GetReport())
        successes += line.text == done ? 1 : 0;
    EXPECT_EQ(successes, 1);
}

TEST_F(MainRoad, CancelledImportChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    std::string error;
    ASSERT_TRUE(host->Select({ Door1, Door2 }, &error)) << error;
    const Json::Value before = host->DumpElements();
    host->QueueAlertAnswer(2);
    EXPECT_EQ(CallPlugin(ImportCall()), "\"User abort.\"");
    host->DeliverIdle(5);
    EXPECT_EQ(host->DumpElements(), before);
    EXPECT_TRUE(host->GetUndoSteps().empty());
}

TEST_F(MainRoad, CefQuerySucceedsWithEmptyResponse)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    const std::string query = R"(new Promise((resolve) => setTimeout(() => { try { window.cefQuery({
        request: "beliebig", persistent: false,
        onSuccess: (text) => resolve({ value: text }), onFailure: (code, message) => resolve({ failed: message }) });
        } catch (e) { resolve({ thrown: String(e) }); } }, 0)))";
    const Json::Value response = Eval(query);
    ASSERT_TRUE(response["value"].isString()) << response.toStyledString();
    EXPECT_EQ(response["value"].asString(), "");
}

TEST_F(MainRoad, ProjectCloseEndsPaletteAndBrowserNextMenuOpensNewOnes)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    HWND firstBrowser = host->FindBrowserWindow();
    host->SendProjectEvent(32);
    EXPECT_EQ(host->CountPalettes(), 0);
    EXPECT_EQ(host->FindBrowserWindow(), nullptr);

    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    EXPECT_EQ(host->CountPalettes(), 1);
    EXPECT_NE(host->FindBrowserWindow(), firstBrowser);
    EXPECT_EQ(CallPlugin("getPluginData()").substr(0, 10), R"({"source":)");
}

}

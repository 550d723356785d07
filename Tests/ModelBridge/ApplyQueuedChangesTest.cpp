// The idle application of the queues: from an import into the model.
#include <filesystem>
#include <functional>

#include "ApplyQueuedChanges.hpp"
#include "HostOperations.hpp"
#include "IfcImport.hpp"
#include "LibPartDuplication.hpp"
#include "ModelBridgeFixture.hpp"
#include "PendingChanges.hpp"
#include "RequestHandlers.hpp"

using namespace ModelBridgeTest;

namespace {

// Compared with the report window's lines. The text is the add-on's success string.
const char* const SuccessText = "Elementparametern sind erfolgreich geändert.";
const char* const ErrorReportText = "Quandrel Add-On: Unbekannter Fehler";
// The Windows form of the folder that holds the supplier folders. NativeProductFolder gives the
// same place beneath the host root.
const char* const ProductFolder = "c:\\Users\\user\\AppData\\Roaming\\Quandrel";

// The door set's properties: FireRating T30.
Json::Value DoorProperties()
{
    Json::Value property;
    property["Name"] = "FireRating";
    property["Type"] = "IfcPropertySingleValue";
    property["NominalValue"] = "T30";
    Json::Value properties(Json::arrayValue);
    properties.append(property);
    return properties;
}

// Builds the JSON an import receives: the product name, the supplier name, an IFC type (IfcDoor
// unless given), a QdCategory and one property set holding DoorProperties.
std::string DoorRequest(const std::string& product, const std::string& supplier, const char* type = "IfcDoor")
{
    Json::Value request;
    request["Name"] = product;
    request["Supplier"]["Name"] = supplier;
    request["Content"]["Type"] = type;
    request["Content"]["QdCategory"] = "Türen";
    Json::Value set;
    set["Name"] = "Pset_DoorCommon";
    set["HasProperties"]["CONTAINS"] = DoorProperties();
    request["Content"]["HasPropertySets"]["CONTAINS"].append(set);
    return Json::FastWriter().write(request);
}

// Calls the import handler synchronously. It only queues changes for idle events, and its reply is
// the text sent back, e.g. "\"1 element has been modified.\"".
std::string Import(const std::string& request)
{
    std::string reply;
    CallImportProperties(request, reply);
    return reply;
}

// Returns the first part of that name, or a null value if none matches.
Json::Value FindLibPart(const Json::Value& parts, const std::string& name)
{
    for (const Json::Value& part : parts) {
        if (part["name"].asString() == name)
            return part;
    }
    return Json::Value();
}

int CountText(const Json::Value& value, const std::string& text)
{
    // Counts occurrences in the serialized value. The search resumes at at + 1, so overlapping
    // matches count too.
    const std::string written = Json::FastWriter().write(value);
    int count = 0;
    for (size_t at = written.find(text); at != std::string::npos; at = written.find(text, at + 1))
        ++count;
    return count;
}

class ApplyQueuedChangesTest : public HostFixture {
protected:
    // 1, 2 doors of "Door 90", 3 a wall, 4 an object of "Door 90", 5 a window without library part.
    void SetUp() override
    {
        HostFixture::SetUp();
        // Load replaces the fixture's default project with this one.
        Json::Value project = BaseProject();
        project["elements"].append(ElementJson(1, 5, "Door", "IfcDoor", 1));
        project["elements"].append(ElementJson(2, 5, "Door", "IfcDoor", 1));
        project["elements"].append(ElementJson(3, 1, "Wall", "IfcWall"));
        project["elements"].append(ElementJson(4, 6, "Chair", "IfcFurniture", 1));
        // Library part 2, "Existing Product", is what an import of that product name finds, so no
        // copy is made.
        project["libparts"].append(LibPartJson(2, "Existing Product", 3, "c:\\Users\\Public\\Library", 1));
        Load(project);
    }

    std::filesystem::path NativeProductFolder() const
    {
        return std::filesystem::path(host->GetRoot()) / "c/Users/user/AppData/Roaming/Quandrel";
    }

    // The report window from line `from` on: exactly these lines, then one more with an alert.
    void ExpectOutcome(std::vector<std::string> lines, const std::string& alertText, std::size_t from = 0) const
    {
        // Alert lines get the prefix "alert: ".
        std::vector<std::string> written;
        for (std::size_t i = from; i < host->GetReport().size(); ++i) {
            const HostSim::ReportLine line = host->GetReport()[i];
            written.push_back((line.alert ? "alert: " : "") + line.text);
        }
        // The expected alert is added last, so any extra, missing or reordered line fails the
        // comparison.
        lines.push_back("alert: " + alertText);
        EXPECT_EQ(written, lines);
    }
};

TEST_F(ApplyQueuedChangesTest, ImportReachesTheModelThroughIdleEvents)
{
    Select({ 1 });
    // The import answers at once. No change has reached the model yet.
    ASSERT_EQ(Import(DoorRequest("Tür Eiche 90", "Holzbau Müller")), "\"1 element has been modified.\"");
    // One door yields three applied entries: property values, library part and IFC properties,
    // with one undo step each.
    EXPECT_EQ(DrainQueues(), 3);

    const Json::Value door = Element(1);
    EXPECT_EQ(door["properties"]["Model"].asString(), "Tür Eiche 90");
    EXPECT_EQ(door["properties"]["Manufacturer"].asString(), "Holzbau Müller");
    ASSERT_EQ(door["ifc"].size(), 1u);
    // The IFC property's name is the QdCategory followed by the property's own name.
    EXPECT_EQ(door["ifc"][0]["name"].asString(), "Türen FireRating");
    EXPECT_EQ(door["ifc"][0]["pset"].asString(), "Pset_DoorCommon");

    const Json::Value parts = host->DumpLibParts();
    const Json::Value copy = FindLibPart(parts, "Tür Eiche 90");
    ASSERT_FALSE(copy.isNull());
    const Json::Value source = FindLibPart(parts, "Door 90");
    // The door now points to the new part, which copies type, flags, idText and sections from its
    // former part "Door 90".
    EXPECT_EQ(door["libPart"], copy["index"]);
    EXPECT_EQ(copy["folder"].asString(), std::string(ProductFolder) + "\\Holzbau Müller");
    EXPECT_EQ(copy["type"], source["type"]);
    EXPECT_EQ(copy["flags"], source["flags"]);
    EXPECT_EQ(copy["idText"], source["idText"]);
    EXPECT_EQ(copy["sections"], source["sections"]);
    // The supplier folder is created on disk as well as being named in the part.
    EXPECT_TRUE(std::filesystem::is_directory(NativeProductFolder() / "Holzbau Müller"));
    // The product folder is added to the library list once.
    EXPECT_EQ(CountText(host->DumpLibraries(), "Quandrel"), 1);

    EXPECT_EQ(host->GetUndoSteps(), (std::vector<std::string> { "Quandrel", "Quandrel", "Quandrel" }));
    EXPECT_EQ(CountReportLines(SuccessText), 1);
    EXPECT_TRUE(host->GetReport().back().alert);
    // No memory handle may still be live once the import has been applied.
    EXPECT_EQ(BMGetLiveHandleCount(), 0);
}

TEST_F(ApplyQueuedChangesTest, ElementKeepsItsLibraryPartParameters)
{
    Json::Value project = BaseProject();
    Json::Value door = ElementJson(1, 5, "Door", "IfcDoor", 1);
    door["memo"] = "A=0.9;B=2.1";
    project["elements"].append(door);
    Load(project);
    Select({ 1 });
    Import(DoorRequest("Tür Eiche 90", "Holzbau Müller"));
    DrainQueues();
    // The library part changes, yet the element's memo parameters are carried over unchanged.
    EXPECT_NE(Element(1)["libPart"].asInt(), 1);
    EXPECT_EQ(Element(1)["memo"].asString(), "A=0.9;B=2.1");
}

TEST_F(ApplyQueuedChangesTest, OneEntryPerIdleEventIfcFirstLastQueuedFirst)
{
    Select({ 1, 2 });
    Import(DoorRequest("Tür Eiche 90", "Holzbau Müller"));
    // One idle event applies one entry. The IFC queue goes first, and within it door 2, the last
    // to be queued.
    ApplyNextQueuedChange();
    EXPECT_EQ(Element(2)["ifc"].size(), 1u);
    EXPECT_EQ(Element(1)["ifc"].size(), 0u);
    // Property values are not applied yet.
    EXPECT_EQ(Element(2)["properties"]["Model"].asString(), "");
    ApplyNextQueuedChange();
    EXPECT_EQ(Element(1)["ifc"].size(), 1u);
    EXPECT_EQ(host->GetUndoSteps().size(), 2u);
    // No message is shown while entries remain.
    EXPECT_EQ(CountReportLines(SuccessText), 0);
}

TEST_F(ApplyQueuedChangesTest, IdleEventWithTheFlagTakenDoesNothing)
{
    Select({ 1 });
    Import(DoorRequest("Tür Eiche 90", "Holzbau Müller"));
    // While the busy flag is held, the idle step backs off and leaves the entry queued.
    TakeQueueBusy();
    ApplyNextQueuedChange();
    ReleaseQueueBusy();
    EXPECT_EQ(IfcQueue().size(), 1u);
    EXPECT_TRUE(host->GetUndoSteps().empty());
    EXPECT_EQ(CountReportLines(SuccessText), 0);
}

TEST_F(ApplyQueuedChangesTest, EmptyQueuesGiveNoStepAndNoMessage)
{
    ApplyNextQueuedChange();
    EXPECT_TRUE(host->GetUndoSteps().empty());
    EXPECT_TRUE(host->GetReport().empty());
}

TEST_F(ApplyQueuedChangesTest, EmptyIfcEntryIsRemovedWithoutStepButStillEndsWithTheMessage)
{
    TakeQueueBusy();
    // Appends an entry holding no properties, taking the flag as the writers do.
    FindOrAppendEntry(pendingIfcProperties, pendingIfcIndex, ElementApiGuid(1));
    ReleaseQueueBusy();
    ApplyNextQueuedChange();
    EXPECT_TRUE(IfcQueue().empty());
    EXPECT_TRUE(host->GetUndoSteps().empty());
    // Removing the empty entry creates no undo step. The queues are then empty, so the success
    // message still appears.
    EXPECT_EQ(CountReportLines(SuccessText), 1);
}

TEST_F(ApplyQueuedChangesTest, TwoImportsBeforeApplyingFirstValuesAndLastLibraryPart)
{
    Select({ 1 });
    Import(DoorRequest("Tür Eiche 90", "Holzbau Müller"));
    // The second import arrives before anything has been applied.
    Import(DoorRequest("Existing Product", "Tischlerei"));
    DrainQueues();
    const Json::Value door = Element(1);
    // The values stay as the first import queued them.
    EXPECT_EQ(door["properties"]["Model"].asString(), "Tür Eiche 90");
    EXPECT_EQ(door["properties"]["Manufacturer"].asString(), "Holzbau Müller");
    // The library part follows the second import, whose product already exists as part 2.
    EXPECT_EQ(door["libPart"].asInt(), 2);
}

TEST_F(ApplyQueuedChangesTest, ExistingLibraryPartIsUsedWithoutDuplication)
{
    Select({ 1 });
    const Json::Value librariesBefore = host->DumpLibraries();
    const Json::Value partsBefore = host->DumpLibParts();
    Import(DoorRequest("Existing Product", "Holzbau Müller"));
    DrainQueues();
    EXPECT_EQ(Element(1)["libPart"].asInt(), 2);
    // Neither the parts nor the library list change, and no product folder is created.
    EXPECT_EQ(host->DumpLibParts(), partsBefore);
    EXPECT_EQ(host->DumpLibraries(), librariesBefore);
    EXPECT_FALSE(std::filesystem::exists(NativeProductFolder()));
}

TEST_F(ApplyQueuedChangesTest, ProductFolderIsListedOnceAndSuppliersGetTheirOwnFolders)
{
    Select({ 1 });
    Import(DoorRequest("Tür A", "Holzbau Müller"));
    DrainQueues();
    Select({ 2 });
    Import(DoorRequest("Tür B", "Tischlerei"));
    DrainQueues();
    Select({ 4 });
    Import(DoorRequest("Stuhl C", "Tischlerei", "IfcFurniture"));
    DrainQueues();
    // Three imports add the product folder to the list only once.
    EXPECT_EQ(CountText(host->DumpLibraries(), "Quandrel"), 1);
    const Json::Value parts = host->DumpLibParts();
    EXPECT_EQ(FindLibPart(parts, "Tür A")["folder"].asString(), std::string(ProductFolder) + "\\Holzbau Müller");
    EXPECT_EQ(FindLibPart(parts, "Tür B")["folder"].asString(), std::string(ProductFolder) + "\\Tischlerei");
    // Both Tischlerei parts share one supplier folder.
    EXPECT_EQ(FindLibPart(parts, "Stuhl C")["folder"].asString(), std::string(ProductFolder) + "\\Tischlerei");
    // Element 4 is an object, so it too gets its product's copy.
    EXPECT_EQ(Element(4)["libPart"], FindLibPart(parts, "Stuhl C")["index"]);
}

TEST_F(ApplyQueuedChangesTest, ElementOfOtherTypeIsWrittenBackUnchanged)
{
    Select({ 3 });
    Import(DoorRequest("Wand X", "Holzbau Müller", "IfcWall"));
    const Json::Value wallBefore = Element(3);
    DrainQueues();
    const Json::Value wall = Element(3);
    // The wall has no library part and gains none.
    EXPECT_FALSE(wall.isMember("libPart"));
    EXPECT_EQ(wall["type"], wallBefore["type"]);
    // The wall still passes through all three steps.
    EXPECT_EQ(host->GetUndoSteps().size(), 3u);
    // Nothing was searched for it or made from it, and nothing was to change.
    EXPECT_TRUE(FindLibPart(host->DumpLibParts(), "Wand X").isNull());
    EXPECT_EQ(CountText(host->DumpLibraries(), "Quandrel"), 0);
    // No failure lines appear, only the success alert.
    ExpectOutcome({}, SuccessText);
}

// An element gone since it was queued: no part is made, no folder listed.
TEST_F(ApplyQueuedChangesTest, ElementGoneSinceQueuedGetsNoPartAndNothingIsMade)
{
    const Json::Value partsBefore = host->DumpLibParts();
    // Element 99 is not in the project.
    QueueLibPartDuplicates({ ElementApiGuid(99) }, "Geist", "Holzbau M\xC3\xBCller");
    ApplyNextQueuedChange();
    // The entry is consumed even though nothing was done for it.
    EXPECT_TRUE(LibPartQueue().empty());
    EXPECT_EQ(host->DumpLibParts(), partsBefore);
    EXPECT_EQ(CountText(host->DumpLibraries(), "Quandrel"), 0);
}

// An object and a wall of one IFC type, in either order of selection: the object
// gets a copy of its own part under the product's name, the wall gets none, and
// no empty part is ever saved (a later import onto a door finds the proper one).
class MixedSelection : public ApplyQueuedChangesTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(MixedSelection, OnlyTheObjectGetsAPartAndItIsACopyOfItsOwn)
{
    Json::Value project = BaseProject();
    project["elements"].append(ElementJson(1, 6, "Objekt", "IfcBuildingElementProxy", 1));
    project["elements"].append(ElementJson(2, 1, "Wand", "IfcBuildingElementProxy"));
    project["elements"].append(ElementJson(3, 5, "Door", "IfcDoor", 1));
    Load(project);
    Select(GetParam());
    // Both elements count as modified, though only the object can carry a part.
    ASSERT_EQ(Import(DoorRequest("Sonderteil", "Holzbau M\xC3\xBCller", "IfcBuildingElementProxy")),
              "\"2 elements have been modified.\"");
    DrainQueues();

    const Json::Value parts = host->DumpLibParts();
    int copies = 0;
    for (const Json::Value& part : parts) {
        // A part of type 0 would be an empty part, and none may appear.
        EXPECT_NE(part["type"].asInt(), 0) << part["name"].asString();
        copies += part["name"].asString() == "Sonderteil" ? 1 : 0;
    }
    // Exactly one copy is made, whatever the order of selection.
    EXPECT_EQ(copies, 1);
    const Json::Value copy = FindLibPart(parts, "Sonderteil");
    const Json::Value source = FindLibPart(parts, "Door 90");
    // The copy is of Door 90, the object's own part.
    EXPECT_EQ(copy["type"], source["type"]);
    EXPECT_EQ(copy["sections"], source["sections"]);
    EXPECT_EQ(Element(1)["libPart"], copy["index"]);
    EXPECT_FALSE(Element(2).isMember("libPart"));

    Select({ 3 });
    Import(DoorRequest("Sonderteil", "Holzbau M\xC3\xBCller"));
    DrainQueues();
    // A later import of the same name onto door 3 finds that copy instead of making another.
    EXPECT_EQ(Element(3)["libPart"], copy["index"]);
}

INSTANTIATE_TEST_SUITE_P(Orders, MixedSelection,
                         ::testing::Values(std::vector<int> { 1, 2 }, std::vector<int> { 2, 1 }));

TEST_F(ApplyQueuedChangesTest, PropertyValueEntryWithoutDefinitionsStillRunsItsStep)
{
    Json::Value project = BaseProject();
    // The project has an empty list of property definitions.
    project["propertyDefinitions"] = Json::Value(Json::arrayValue);
    project["elements"].append(ElementJson(1, 5, "Door", "IfcDoor", 1));
    Load(project);
    GS::Array<API_Guid> selection { ElementApiGuid(1) };
    QueueModelAndManufacturer(selection, "Tür", "Müller");
    // With no definitions to write, the entry still runs its undo step, leaves the queue, and ends
    // with the success message.
    ApplyNextQueuedChange();
    EXPECT_EQ(host->GetUndoSteps().size(), 1u);
    EXPECT_TRUE(ACQueue().empty());
    ExpectOutcome({}, SuccessText);
}

TEST_F(ApplyQueuedChangesTest, NoLibraryPartFoundOrMadeLeavesTheElementsPart)
{
    // Wraps SetElementLibPart in an undoable command, as the idle step does.
    const auto setLibPart = [](Int32 index) {
        return HostRunUndoableCommand(GS::UniString("Test", CC_UTF8), [index] {
            SetElementLibPart(ElementApiGuid(1), index);
            return NoError;
        });
    };
    // Index 0 stands for no part found or made, and the element keeps part 1.
    setLibPart(0);
    EXPECT_EQ(Element(1)["libPart"].asInt(), 1);
    setLibPart(2);
    EXPECT_EQ(Element(1)["libPart"].asInt(), 2);
}

TEST_F(ApplyQueuedChangesTest, OverlongProductNameIsSearchedCutToWhatTheRecordHolds)
{
    // The longest name partName holds: API_UniLongNameLen minus one place for the terminator.
    const std::string cutName(API_UniLongNameLen - 1, 'x');
    Json::Value project = BaseProject();
    project["elements"].append(ElementJson(1, 5, "Door", "IfcDoor", 1));
    project["libparts"].append(LibPartJson(7, cutName.c_str(), 2, "c:\\Users\\Public\\Library", 1));
    Load(project);
    Select({ 1 });
    // The 300 'x' are cut to that length and so match part 7.
    Import(DoorRequest(std::string(300, 'x'), "Holzbau Müller"));
    DrainQueues();
    EXPECT_EQ(Element(1)["libPart"].asInt(), 7);
}

TEST_F(ApplyQueuedChangesTest, OverlongProductNameWithoutPartIsHandledSafely)
{
    Select({ 1 });
    Import(DoorRequest(std::string(1000, 'y'), "Holzbau Müller"));
    DrainQueues();
    // Whether the host can save a part of the cut name is its own matter; the element keeps a valid part.
    const Json::Value door = Element(1);
    // The property value keeps all 1000 characters.
    EXPECT_EQ(door["properties"]["Model"].asString(), std::string(1000, 'y'));
    // The element still has a part.
    EXPECT_NE(door["libPart"].asInt(), 0);
}

TEST(SetLibPartName, CutsWithoutSplittingASurrogatePair)
{
    API_LibPart part;
    // The 0xAB fill shows which bytes SetLibPartName writes.
    std::memset(&part, 0xAB, sizeof(part));
    // With N = API_UniLongNameLen, the 'a's fill places 0 to N−3. The first pair would take N−2
    // and N−1, but N−1 is needed for the terminator, so the whole pair is dropped and the name
    // ends after the 'a's.
    std::u16string name(API_UniLongNameLen - 2, u'a');
    name += u"🚪🚪";   // the first pair straddles the last place
    ModelBridge::SetLibPartName(part, GS::UniString(name));
    EXPECT_EQ(std::u16string(part.partName), std::u16string(API_UniLongNameLen - 2, u'a'));
    // Bytes of the record outside the name stay as they were.
    EXPECT_EQ(static_cast<unsigned char>(part.partFlags[0]), 0xAB);
}

class UnusableSupplierNames : public ApplyQueuedChangesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableSupplierNames, NothingIsMadeOutsideTheProductFolder)
{
    Select({ 1 });
    Import(DoorRequest("Tür Eiche 90", GetParam()));
    DrainQueues();
    for (const Json::Value& part : host->DumpLibParts()) {
        const std::string folder = part["folder"].asString();
        // Every part is either without a folder or in the public library.
        EXPECT_TRUE(folder.empty() || folder == "c:\\Users\\Public\\Library") << GetParam() << ": " << folder;
    }
    // The product folder is listed but holds no supplier folder, and nothing appeared beside it.
    if (std::filesystem::exists(NativeProductFolder())) {
        EXPECT_TRUE(std::filesystem::is_empty(NativeProductFolder())) << GetParam();
    }
    // Nothing was created beside the product folder.
    for (const auto& entry : std::filesystem::directory_iterator(NativeProductFolder().parent_path()))
        EXPECT_EQ(entry.path().filename(), "Quandrel") << GetParam();
    // The manufacturer value keeps the raw name even though no folder can be made from it.
    EXPECT_EQ(Element(1)["properties"]["Manufacturer"].asString(), GetParam());
    // The door kept its part, and the user is not told that all went well.
    EXPECT_EQ(Element(1)["libPart"].asInt(), 1);
    // Expected outcome: one failure line for the door, then the error alert.
    ExpectOutcome({ "Element " + ElementGuidText(1) + ": failed to change library part" }, ErrorReportText);
}

INSTANTIATE_TEST_SUITE_P(Names, UnusableSupplierNames, ::testing::Values(
    "..", ".", "...", " . ", "../Evil", "..\\Evil", "Evil/Sub", "Holz/Bau", "c:\\Evil", "c:", "D:Evil", "Müller?", "A<B",
    "CON", "CON.", "nul.txt", "", "Tab\tSupplier"));

struct FolderNameCase {
    const char* supplier;
    const char* folder;   // "" for none
};

// Prints the supplier in quotes, so blank and empty names stay visible in failure output.
void PrintTo(const FolderNameCase& names, std::ostream* out) { *out << '"' << names.supplier << '"'; }

class SupplierFolderNames : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(SupplierFolderNames, AreTheNamesWindowsGivesTheFolder)
{
    // The supplier name is converted from UTF-8, and the folder name back to UTF-8 for the
    // comparison.
    const GS::UniString folder = ModelBridge::SupplierFolderName(GS::UniString(GetParam().supplier, CC_UTF8));
    EXPECT_EQ(folder.ToUtf8(), GetParam().folder) << GetParam().supplier;
}

// By this table, trailing dots and blanks are dropped ("Verein e.V. . ." gives "Verein e.V").
// Names left empty, names with a separator, drive or '?', and reserved device names even with an
// extension or a trailing dot or blank ("CON.", "Lpt1 ", "nul.txt") give no folder. "COM10" and
// "Console" are ordinary names.
INSTANTIATE_TEST_SUITE_P(Names, SupplierFolderNames, ::testing::Values(
    FolderNameCase { "Holzbau Müller", "Holzbau Müller" }, FolderNameCase { "A.B", "A.B" },
    FolderNameCase { "..Dots inside..x", "..Dots inside..x" }, FolderNameCase { " Leading blank", " Leading blank" },
    FolderNameCase { "COM10", "COM10" }, FolderNameCase { "Console", "Console" },
    FolderNameCase { "ACME Inc.", "ACME Inc" }, FolderNameCase { "Meier e.K. ", "Meier e.K" },
    FolderNameCase { "Verein e.V. . .", "Verein e.V" }, FolderNameCase { "Trailing ", "Trailing" },
    FolderNameCase { "", "" }, FolderNameCase { "...", "" }, FolderNameCase { " . ", "" }, FolderNameCase { "..", "" },
    FolderNameCase { "Holz/Bau", "" }, FolderNameCase { "..\\Evil", "" }, FolderNameCase { "c:", "" },
    FolderNameCase { "CON.", "" }, FolderNameCase { "Lpt1 ", "" }, FolderNameCase { "nul.txt", "" },
    FolderNameCase { "Müller?", "" }));

// Suppliers whose names end in dots or blanks ("Inc.", "e.K.") get their folder
// as Windows names it; the part and the "Manufacturer" value keep the names given.
TEST_F(ApplyQueuedChangesTest, SupplierNameEndingInADotGetsItsFolderWithoutTheDot)
{
    const std::pair<int, const char*> imports[] = { { 1, "ACME Inc." }, { 2, "Meier e.K. " } };
    for (const auto& [element, supplier] : imports) {
        Select({ element });
        Import(DoorRequest(std::string("Tür von ") + supplier, supplier));
        DrainQueues();
    }
    const Json::Value parts = host->DumpLibParts();
    // The folder loses the trailing dot, while the part keeps its full name.
    EXPECT_EQ(FindLibPart(parts, "Tür von ACME Inc.")["folder"].asString(), std::string(ProductFolder) + "\\ACME Inc");
    EXPECT_EQ(FindLibPart(parts, "Tür von Meier e.K. ")["folder"].asString(), std::string(ProductFolder) + "\\Meier e.K");
    EXPECT_EQ(Element(1)["libPart"], FindLibPart(parts, "Tür von ACME Inc.")["index"]);
    EXPECT_EQ(Element(2)["libPart"], FindLibPart(parts, "Tür von Meier e.K. ")["index"]);
    // The manufacturer value keeps its trailing blank.
    EXPECT_EQ(Element(2)["properties"]["Manufacturer"].asString(), "Meier e.K. ");
    EXPECT_TRUE(std::filesystem::is_directory(NativeProductFolder() / "ACME Inc"));
    // Both imports count as successes.
    EXPECT_EQ(CountReportLines(SuccessText), 2);
    EXPECT_EQ(CountReportLines(ErrorReportText), 0);
}

// A change that fails is not reported as a success: the user gets one line per
// element whose change failed and one error report, in place of the success
// message; the elements whose changes worked are not named. The next changes
// start afresh.
struct FailureCase {
    const char* what;
    // Receives a loader that the test binds to Load, for the cases that replace the project.
    void (*arrange)(const std::function<void(const Json::Value&)>& load);   // after both doors are selected
    // The expected failure lines, which come before the error alert.
    std::vector<std::string> lines;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.what; }

class FailedChanges : public ApplyQueuedChangesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedChanges, GiveTheErrorReportInsteadOfTheSuccessMessage)
{
    Select({ 1, 2 });
    GetParam().arrange([this](const Json::Value& project) { Load(project); });
    DrainQueues();
    ExpectOutcome(GetParam().lines, ErrorReportText);

    // The later outcome is checked only from here on, which shows the failure was not carried
    // over.
    const std::size_t reported = host->GetReport().size();
    Select({ 2 });
    // The product already exists, so this import succeeds.
    Import(DoorRequest("Existing Product", "Holzbau Müller"));
    DrainQueues();
    ExpectOutcome({}, SuccessText, reported);
}

std::string FailureLine(int element, const char* what)
{
    return "Element " + ElementGuidText(element) + ": failed to change " + what;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedChanges, ::testing::Values(
    FailureCase { "no product part made for either door",
        [](const std::function<void(const Json::Value&)>&) { Import(DoorRequest("Tür", "Holz/Bau")); },
        { FailureLine(2, "library part"), FailureLine(1, "library part") } },
    FailureCase { "one IFC property refused",
        [](const std::function<void(const Json::Value&)>&) {
            Import(DoorRequest("Existing Product", "Holzbau Müller"));
            TakeQueueBusy();
            // An IFC property with no set and no name is added to the first queued entry, which
            // the expected line shows to be door 1's.
            pendingIfcProperties[0].ifcProperties.Push(API_IFCProperty());   // no set, no name
            ReleaseQueueBusy();
        },
        { FailureLine(1, "IFC properties") } },
    FailureCase { "door 1 gone before its turn (the project was replaced)",
        [](const std::function<void(const Json::Value&)>& load) {
            Import(DoorRequest("Existing Product", "Holzbau Müller"));
            Json::Value project = BaseProject();
            project["elements"].append(ElementJson(2, 5, "Door", "IfcDoor", 1));
            project["libparts"].append(LibPartJson(2, "Existing Product", 3, "c:\\Users\\Public\\Library", 1));
            // The reloaded project lacks door 1, so all three of its changes fail and are named
            // together in one line.
            load(project);
        },
        { FailureLine(1, "IFC properties, property values, library part") } }));

// Idle events may apply an import's entries while it is still queueing (the
// writers take the flag per element). The user still hears of the import once,
// when it has queued everything and its last entry is applied: here the values
// alone would have been a success, and the IFC entry after the failed library
// part another one.
TEST_F(ApplyQueuedChangesTest, ImportAppliedWhileItQueuesIsToldOnceAtItsEnd)
{
    const GS::Array<API_Guid> door { ElementApiGuid(1) };
    {
        // While ImportQueueing exists, the import counts as still queueing, so the entries applied
        // meanwhile report nothing.
        const ImportQueueing queueing;
        QueueModelAndManufacturer(door, "Tür", "Holz/Bau");
        ApplyNextQueuedChange();
        QueueLibPartDuplicates(door, "Tür", "Holz/Bau");
        ApplyNextQueuedChange();
        QueueIfcProperties(door, "Pset_DoorCommon", DoorProperties(), Json::Value("Türen"));
        ApplyNextQueuedChange();
        ApplyNextQueuedChange();
        // Three undo steps have been taken, and nothing has been reported yet.
        EXPECT_EQ(host->GetUndoSteps().size(), 3u);
        EXPECT_TRUE(host->GetReport().empty());
    }
    // With the import finished, the next apply reports it once: a failure line for the library
    // part and the error alert, not the success message.
    ApplyNextQueuedChange();
    ExpectOutcome({ FailureLine(1, "library part") }, ErrorReportText);
    ApplyNextQueuedChange();
    // A further apply on empty queues adds nothing to the report.
    EXPECT_EQ(host->GetReport().size(), 2u);
}

}

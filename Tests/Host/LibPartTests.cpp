// Library parts: search by name, read, sections as handles, and new parts made
// with create, add section and save.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "HostTestSupport.hpp"

namespace HostSimTest {

namespace {

class LibPartTest : public HostFixture {
protected:
    // The name is converted to UTF-16 and copied into partName. The zero-initialized record keeps
    // the NUL after it as long as the name fits.
    static API_LibPart Named(const char* name)
    {
        API_LibPart part {};
        const std::u16string text = GS::Utf8ToUtf16(name);
        std::copy(text.begin(), text.end(), part.partName);
        return part;
    }

    // Create, one TEXT section, save; returns the save's result.
    GSErrCode MakePart(const char* name, IO::Location* folder, Int32* index)
    {
        API_LibPart part = Named(name);
        part.partType = APILib_DoorID;
        part.partLocation = folder;
        std::strcpy(part.partIdText, "{ID}");
        if (const GSErrCode err = table->LibPartCreate(ctx, &part); err != NoError)
            return err;
        API_LibPartSection section { static_cast<GSType>(API_FourCC("TEXT")), 0, 0, 0 };
        GSHandle content = BMHandleFromData("new door", 8);
        table->LibPartAddSection(ctx, &section, content, nullptr);
        // The content handle is freed right after the add. Reading "new door" back after saving
        // shows that the host kept its own copy.
        BMKillHandle(&content);
        const GSErrCode err = table->LibPartSave(ctx, &part);
        *index = part.partIndex;
        return err;
    }
};

// The search by name fills the index and a newly allocated location that the caller deletes. A
// name that is not found gives an error with partIndex 0. LibPartGet by index fills name, flags
// and the id text, and also allocates a location.
TEST_F(LibPartTest, SearchFindsAPartByNameAndGetFillsTheRecord)
{
    API_LibPart part = Named("Window 120");
    ASSERT_EQ(table->LibPartSearch(ctx, &part, false, false), NoError);
    EXPECT_EQ(part.partIndex, 2);
    ASSERT_NE(part.partLocation, nullptr);
    EXPECT_EQ(*part.partLocation, IO::Location("c:\\Users\\Public\\Library"));
    delete part.partLocation;

    API_LibPart missing = Named("Window 999");
    EXPECT_NE(table->LibPartSearch(ctx, &missing, false, false), NoError);
    EXPECT_EQ(missing.partIndex, 0);

    API_LibPart byIndex {};
    byIndex.partIndex = 1;
    ASSERT_EQ(table->LibPartGet(ctx, &byIndex), NoError);
    EXPECT_EQ(GS::Utf16ToUtf8(byIndex.partName), "Door 90");
    EXPECT_EQ(byIndex.partFlags[1], 1);
    EXPECT_EQ(std::string(byIndex.partIdText).substr(0, 10), "{6F2C1A00-");
    delete byIndex.partLocation;
}

// The section list comes as a handle of headers; part 1 has two, the second an FFIG section. Its
// content is the 8-byte PNG signature. The caller frees both handles. An index with no part (42)
// gives APIERR_BADINDEX.
TEST_F(LibPartTest, SectionsComeAsHandles)
{
    Int32 count = 0;
    API_LibPartSection** headers = nullptr;
    ASSERT_EQ(table->LibPartGetSectionList(ctx, 1, &count, &headers), NoError);
    ASSERT_EQ(count, 2);
    EXPECT_EQ((*headers)[1].sectType, static_cast<GSType>(API_FourCC("FFIG")));
    GSHandle content = nullptr;
    ASSERT_EQ(table->LibPartGetSection(ctx, 1, &(*headers)[1], &content, nullptr, nullptr), NoError);
    ASSERT_EQ(BMGetHandleSize(content), 8);
    EXPECT_EQ(std::string(*content, 8), "\x89PNG\r\n\x1A\n");
    BMKillHandle(&content);
    BMKillHandle(reinterpret_cast<GSHandle*>(&headers));
    EXPECT_EQ(table->LibPartGetSectionList(ctx, 42, &count, &headers), APIERR_BADINDEX);
}

// The new part gets the next index (4) and a "<name>.gsm" file in the chosen folder on the virtual
// drive. A later search by name finds it, and its TEXT section reads back.
TEST_F(LibPartTest, SavedPartGetsANewIndexAndItsFileInTheFolder)
{
    const std::string folder = host->GetRoot() + "/c/Users/user/AppData/Roaming/Quandrel/Supplier";
    std::filesystem::create_directories(folder);
    IO::Location location("c:\\Users\\user\\AppData\\Roaming\\Quandrel\\Supplier");
    Int32 index = 0;
    ASSERT_EQ(MakePart("Product X", &location, &index), NoError);
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Product X.gsm"));

    API_LibPart found = Named("Product X");
    ASSERT_EQ(table->LibPartSearch(ctx, &found, false, false), NoError);
    EXPECT_EQ(found.partIndex, 4);
    delete found.partLocation;
    GSHandle content = nullptr;
    API_LibPartSection section { static_cast<GSType>(API_FourCC("TEXT")), 0, 0, 0 };
    ASSERT_EQ(table->LibPartGetSection(ctx, 4, &section, &content, nullptr, nullptr), NoError);
    EXPECT_EQ(std::string(*content, 8), "new door");
    BMKillHandle(&content);
}

// A missing folder, a folder that does not exist, a native path outside the drive, or a name
// containing '|' is refused with no index given. The library parts stay as before and no file
// appears outside the drive.
TEST_F(LibPartTest, PartsWithoutAUsableFolderAreRefusedWithoutIndex)
{
    const Json::Value before = host->DumpLibParts();
    Int32 index = -1;
    EXPECT_EQ(MakePart("No Folder", nullptr, &index), APIERR_BADPARS);
    EXPECT_EQ(index, 0);
    IO::Location missing("c:\\Users\\user\\Missing");
    EXPECT_EQ(MakePart("Missing Folder", &missing, &index), APIERR_BADPARS);
    IO::Location outside = IO::Location::FromNativePath("/tmp");
    EXPECT_EQ(MakePart("Outside", &outside, &index), APIERR_BADPARS);
    IO::Location library("c:\\Users\\Public\\Library");
    EXPECT_EQ(MakePart("Bad|Name", &library, &index), APIERR_BADNAME);
    EXPECT_EQ(host->DumpLibParts(), before);
    EXPECT_FALSE(std::filesystem::exists("/tmp/Outside.gsm"));

    API_LibPartSection section { static_cast<GSType>(API_FourCC("TEXT")), 0, 0, 0 };
    // With no part being created after the refused attempts, adding a section is refused.
    EXPECT_EQ(table->LibPartAddSection(ctx, &section, nullptr, nullptr), APIERR_REFUSEDCMD);
    API_LibPart unnamed {};
    // A part with an empty name cannot be created.
    EXPECT_EQ(table->LibPartCreate(ctx, &unnamed), APIERR_BADNAME);
}

}

}

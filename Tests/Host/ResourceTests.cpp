// Resources read from a compiled resource blob: strings into the 256-byte
// buffer and host strings, missing items, foreign modules, malformed blobs.
#include <elf.h>

#include <cstring>

#include "HostTestSupport.hpp"
#include "Resources.hpp"

namespace HostSimTest {

namespace {

class ResourceTest : public ::testing::Test {
protected:
    void Attach(const ResourceBlob& blob)
    {
        const std::string path = host.GetRoot() + "/resources.qrsrc";
        blob.WriteTo(path);
        table = host.AttachInProcessAddOn(path);
        module = table->GetOwnResModule(table->context);
    }

    HostSim::Host host;
    const API_HostFunctionTable* table = nullptr;
    GSResModule module = nullptr;
};

TEST_F(ResourceTest, StringsAreReadByListAndItem)
{
    Attach(StandardResources());
    char buffer[256];
    ASSERT_TRUE(table->GetLocStr(table->context, buffer, 32100, 3, module));
    EXPECT_STREQ(buffer, "Elementparametern sind erfolgreich geändert.");
    GS::UniString text;
    ASSERT_TRUE(table->GetLocUStr(table->context, &text, 32000, 2, module));
    EXPECT_EQ(text, "Quandrel Add-on GER");
}

TEST_F(ResourceTest, MissingItemsGiveFalseAndAnEmptyText)
{
    Attach(StandardResources());
    struct Case {
        short list;
        short item;
    };
    for (const Case c : { Case { 32100, 0 }, Case { 32100, 4 }, Case { 32300, 1 }, Case { 32100, -1 } }) {
        char buffer[256];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_FALSE(table->GetLocStr(table->context, buffer, c.list, c.item, module)) << c.list << "/" << c.item;
        EXPECT_STREQ(buffer, "");
    }
    char buffer[256];
    EXPECT_FALSE(table->GetLocStr(table->context, buffer, 32100, 2, reinterpret_cast<GSResModule>(buffer)));
}

TEST_F(ResourceTest, LongStringsAreCutAtACharacterWithinTheBuffer)
{
    std::string umlauts;
    for (int i = 0; i < 200; ++i)
        umlauts += "ä";   // two bytes each: 400 bytes
    ResourceBlob blob;
    blob.Strings(1, { "x" + umlauts });
    Attach(blob);
    char buffer[300];
    std::memset(buffer, 'z', sizeof(buffer));
    ASSERT_TRUE(table->GetLocStr(table->context, buffer, 1, 1, module));
    const std::size_t length = std::strlen(buffer);
    EXPECT_EQ(length, 255u);   // "x" and 127 umlauts: the 128th would not fit
    EXPECT_EQ(buffer[256], 'z');
    EXPECT_EQ(std::string(buffer), ("x" + umlauts).substr(0, 255));
}

TEST_F(ResourceTest, MalformedBlobGivesNoResources)
{
    std::string bytes = StandardResources().Bytes();
    bytes[19] = '\x7F';   // the first entry's offset points far outside
    const std::string path = host.GetRoot() + "/bad.qrsrc";
    std::ofstream(path, std::ios::binary) << bytes;
    table = host.AttachInProcessAddOn(path);
    char buffer[256];
    EXPECT_FALSE(table->GetLocStr(table->context, buffer, 32000, 1, table->GetOwnResModule(table->context)));
}

// Texts are UTF-8: a string list or alert with other bytes makes the blob malformed,
// so that no cut in the 256-byte buffer can land inside a broken sequence.
TEST(CompiledResources, TextsThatAreNoUtf8AreRefused)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "lone continuation bytes", "abc\x80\x80\x80" },
        { "cut sequence", "T\xC3" },
        { "overlong", "\xC0\xAF" },
    };
    for (const Case& c : cases) {
        ResourceBlob blob;
        blob.Strings(1, { "fine", c.text });
        const std::string bytes = blob.Bytes();
        HostSim::Resources resources;
        std::string error;
        EXPECT_FALSE(resources.Parse(std::vector<unsigned char>(bytes.begin(), bytes.end()), &error)) << c.name;
        EXPECT_EQ(error, "compiled resources: STRS 1 is malformed") << c.name;
        EXPECT_FALSE(resources.GetString(1, 1).has_value()) << c.name;
    }
}

// An add-on file whose section table would lie beyond the end of memory: the
// offset plus the table's size wraps around. No section, and nothing read.
TEST(ModuleResourceSection, TableOffsetThatWrapsFindsNothing)
{
    std::vector<unsigned char> file(sizeof(Elf64_Ehdr) + 4 * sizeof(Elf64_Shdr), 0);
    Elf64_Ehdr header {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 4;
    header.e_shoff = ~Elf64_Off(0) - 2 * sizeof(Elf64_Shdr) + 1;
    std::memcpy(file.data(), &header, sizeof(header));
    EXPECT_FALSE(HostSim::FindElfSection(file, ".qrsrc").has_value());
}

}

}

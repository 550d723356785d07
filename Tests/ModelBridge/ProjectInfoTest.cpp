// The project object: site address, place, project name, language.
#include "ModelBridgeFixture.hpp"
#include "ProjectInfo.hpp"

using namespace ModelBridgeTest;

namespace {

// Builds a GS::UniString from UTF-8 text, so the site parts and expected addresses can be written
// as plain literals.
GS::UniString U(const char* text)
{
    return GS::UniString(text, CC_UTF8);
}

// One parameter row: a label printed on failure, the eight site texts, and the joined address
// expected as UTF-8.
struct AddressCase {
    const char* what;
    ModelBridge::SiteTexts site;
    const char* expected;
};

// The arguments follow the order of SiteTexts' members in the brace initialiser: three address
// lines, post box, post code, city, state, country.
ModelBridge::SiteTexts Site(const char* a1, const char* a2, const char* a3, const char* box, const char* code,
                            const char* city, const char* state, const char* country)
{
    return { U(a1), U(a2), U(a3), U(box), U(code), U(city), U(state), U(country) };
}

class JoinSiteAddressCases : public ::testing::TestWithParam<AddressCase> {};

TEST_P(JoinSiteAddressCases, Joins)
{
    EXPECT_EQ(ModelBridge::JoinSiteAddress(GetParam().site).ToUtf8(), GetParam().expected) << GetParam().what;
}

// Commas separate the groups of non-empty parts, a post code joins its city with a space, and a
// post box joins the street with a space. For example "Main Street 1", "10115", "Springfield",
// "Utopia" gives "Main Street 1, 10115 Springfield, Utopia". A single blank counts as a filled
// part, so it still gets a separating comma.
INSTANTIATE_TEST_SUITE_P(Addresses, JoinSiteAddressCases, ::testing::Values(
    AddressCase { "street, post code, city, country", Site("Main Street 1", "", "", "", "10115", "Springfield", "", "Utopia"),
                  "Main Street 1, 10115 Springfield, Utopia" },
    AddressCase { "post code and city alone", Site("", "", "", "", "10115", "Springfield", "", ""), "10115 Springfield" },
    AddressCase { "city and country", Site("", "", "", "", "", "Springfield", "", "Utopia"), "Springfield, Utopia" },
    AddressCase { "second line alone", Site("", "Building B", "", "", "", "", "", ""), "Building B" },
    AddressCase { "post box after street", Site("Main Street 1", "", "", "PO 7", "", "", "", ""), "Main Street 1 PO 7" },
    AddressCase { "state between city and country", Site("", "", "", "", "", "Springfield", "Ohio", "Utopia"),
                  "Springfield, Ohio, Utopia" },
    AddressCase { "post code without city", Site("Main Street 1", "", "", "", "10115", "", "", ""), "Main Street 1, 10115" },
    AddressCase { "blanks are a part like any other", Site(" ", "", "", "", "", "Springfield", "", ""), " , Springfield" },
    AddressCase { "nothing", Site("", "", "", "", "", "", "", ""), "" }));

class ProjectInfoTest : public HostFixture {};

TEST_F(ProjectInfoTest, ReadsPlaceAddressNameAndLanguage)
{
    Load(BaseProject());
    Json::FastWriter writer;
    writer.omitEndingLineFeed();
    // Location members appear in sorted key order, and Altitude is written as 34.0 because the
    // value is a real, not an integer.
    EXPECT_EQ(writer.write(BuildProjectInfo()),
              "{\"Location\":{\"Address\":\"Main Street 1, 10115 Springfield, Utopia\",\"Altitude\":34.0,"
              "\"Latitude\":52.25,\"Longitude\":13.5},\"Name\":\"Office Tower\",\"language\":\"de-DE\"}");
}

TEST_F(ProjectInfoTest, LaterAutotextOfAKeyWinsAndMissingTextsAreEmpty)
{
    Json::Value project = BaseProject();
    Json::Value autotexts(Json::arrayValue);
    // Both items use the key SITECITY, so they compete for the same site part, and this list
    // replaces every autotext BaseProject had.
    for (const char* city : { "Springfield", "Shelbyville" }) {
        Json::Value item;
        item.append("Site City");
        item.append("SITECITY");
        item.append(city);
        autotexts.append(item);
    }
    project["autotexts"] = autotexts;
    Load(project);
    const Json::Value info = BuildProjectInfo();
    // Only the later city survives, and no other site part is left, so the address holds no
    // separators.
    EXPECT_EQ(info["Location"]["Address"].asString(), "Shelbyville");
    // isString rules out a null or missing name before the text itself is compared.
    EXPECT_TRUE(info["Name"].isString());
    EXPECT_EQ(info["Name"].asString(), "");
}

TEST_F(ProjectInfoTest, WithoutAnyAutotextAddressAndNameAreEmptyTexts)
{
    Json::Value project = BaseProject();
    // An empty list, not a missing member, so the host has no autotexts to read at all.
    project["autotexts"] = Json::Value(Json::arrayValue);
    Load(project);
    const Json::Value info = BuildProjectInfo();
    // Comparing with Json::Value("") requires empty strings; null members would not compare equal.
    EXPECT_EQ(info["Location"]["Address"], Json::Value(""));
    EXPECT_EQ(info["Name"], Json::Value(""));
}

}

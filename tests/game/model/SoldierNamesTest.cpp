/*
 * The tests check how SoldierNameGenerator makes up a recruit: mostly from the nations, names and
 * face sets of a name file, sometimes from a record of kPreNamedSoldiers. Read parses the XML text
 * into the generator and fixes the seed, and Generate then draws one identity. The forced list and
 * its index lie outside the generator and name the record to use next, so the fixture resets both
 * around each test.
 */
#include "game/model/PreNamedSoldiers.h"
#include "game/model/SoldierNameGenerator.h"
#include "tests/game/model/SoldierFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldierNamesTestFile
{
namespace
{

using KW50::str;

// A generator read from a name file text, seeded, with no forced soldiers.
class SoldierNamesTest : public SoldierTest
{
protected:
    // The forced list and index outlive a single generator, so they are reset here as well as in
    // TearDown. A record left over from another test would replace the drawn recruits.
    void SetUp() override
    {
        SoldierTest::SetUp();
        ForcedPreNamedList().clear();
        ForcedPreNamedIndex() = -1;
    }
    void TearDown() override
    {
        ForcedPreNamedList().clear();
        ForcedPreNamedIndex() = -1;
        SoldierTest::TearDown();
    }
    // The seed is set after reading, so each run draws the same sequence. The ASSERT leaves only
    // this helper on failure; the calling test goes on.
    void Read(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_NE(document.RootElement(), nullptr);
        generator.Read(*document.RootElement());
        generator.random.Seed(20261214);
    }
    // The generator takes the sex by reference and may change it. The parameter is a local copy,
    // so lastMale keeps the result for the test.
    SoldierIdentity Generate(bool male = true)
    {
        SoldierIdentity identity;
        generator.Generate(identity, male);
        lastMale = male;
        return identity;
    }

    SoldierNameGenerator generator;
    bool lastMale = true;
};

// The weights 1 and 99 make a weighted draw easy to tell from an even one. Each nation has a
// single ethnicity, with face counts 4 and 10, so the ethnicity of a recruit also tells which
// queue his face came from.
const char kTwoNations[] =
    "<?xml version=\"1.0\"?><SoldierNames>"
    "<Ethnicity name=\"a\" count=\"4\"/><Ethnicity name=\"b\" count=\"10\"/>"
    "<Nation name=\"Rare\" chance=\"1\" flag=\"rare\"><FirstName>Ulf</FirstName>"
    "<LastName>Vask</LastName><Regiment name=\"R1\"><Experience>E1</Experience></Regiment>"
    "<Ethnicity name=\"a\" chance=\"1\"/></Nation>"
    "<Nation name=\"Common\" chance=\"99\" flag=\"common\"><FirstName>Orv</FirstName>"
    "<LastName>Kell</LastName><Regiment name=\"R2\"><Experience>E2</Experience></Regiment>"
    "<Ethnicity name=\"b\" chance=\"1\"/></Nation></SoldierNames>";

// The nations offer only E1 and E2, so the experience None marks a pre-named recruit. With 4000
// draws the tolerance of 0.02 is 80 recruits, about four standard deviations.
TEST_F(SoldierNamesTest, AboutOneRecruitInTenIsPreNamed)
{
    Read(kTwoNations);
    constexpr int32_t kRecruits = 4000;
    int32_t preNamed = 0;
    for (int32_t i = 0; i < kRecruits; ++i)
        preNamed += Generate().experience == str("None") ? 1 : 0;
    EXPECT_NEAR(preNamed / static_cast<double>(kRecruits), 0.1, 0.02);
}

TEST_F(SoldierNamesTest, TheCustomListForcesItsRecordsInTurn)
{
    Read(kTwoNations);
    // The entry that is not a number is dropped rather than read as record 0.
    SetForcedPreNamedList("12;x;40");
    ASSERT_EQ(ForcedPreNamedList(), (std::vector<int32_t>{12, 40}));
    for (const int32_t record : {12, 40})
    {
        const SoldierIdentity identity = Generate();
        const PreNamedSoldier& expected = kPreNamedSoldiers[record];
        EXPECT_EQ(identity.name, str(expected.firstName) + " " + str(expected.lastName));
        EXPECT_EQ(identity.experience, str("None"));
        // Generate does not advance the index, so the test does. Without this step the second pass
        // would get record 12 again.
        ++ForcedPreNamedIndex();
    }
}

TEST_F(SoldierNamesTest, OnlyTheFirstHalfOfAFaceQueueIsOfferedAndTheChosenFaceMovesBack)
{
    Read(kTwoNations);
    for (int32_t i = 0; i < 400; ++i)
    {
        // The queues are copied first because Generate reorders them.
        const std::vector<FaceSet> before = generator.faceSets;
        const SoldierIdentity identity = Generate();
        if (identity.ethnicity == str("cust"))
            continue;
        const FaceSet& was = identity.ethnicity == str("a") ? before[0] : before[1];
        const FaceSet& now = identity.ethnicity == str("a") ? generator.faceSets[0] : generator.faceSets[1];
        // The faces on offer are half the count plus one: 4 / 2 + 1 = 3 and 10 / 2 + 1 = 6.
        const int32_t offered = identity.ethnicity == str("a") ? 3 : 6;
        const auto at = std::find(was.faces.begin(), was.faces.end(), identity.face);
        // This also catches a face missing from the queue, since find then gives the full size,
        // which is above the limit.
        ASSERT_LT(at - was.faces.begin(), offered);
        // With a queue of 1 2 3 4 and face 2 chosen, the result must be 1 3 4 2: the others keep
        // their order.
        std::vector<int32_t> expected = was.faces;
        expected.erase(expected.begin() + (at - was.faces.begin()));
        expected.push_back(identity.face);
        EXPECT_EQ(now.faces, expected);
    }
}

TEST_F(SoldierNamesTest, APreNamedRecordWithoutNationalityTakesANationWithEqualWeightAndItsFlag)
{
    Read(kTwoNations);
    // The search has no bound, so the table must hold a record with an empty nationality.
    int32_t index = 0;
    while (kPreNamedSoldiers[index].nationality[0] != '\0')
        ++index;
    std::map<std::string, int32_t> nations;
    for (int32_t i = 0; i < 1000; ++i)
    {
        ForcedPreNamedList() = {index};
        ForcedPreNamedIndex() = 0;
        const SoldierIdentity identity = Generate();
        ++nations[identity.nation.CStr()];
        EXPECT_EQ(identity.flag, identity.nation == str("Rare") ? str("rare") : str("common"));
    }
    // An even choice gives about 500 of 1000, while the file's weights of 1 and 99 would give
    // about 10.
    EXPECT_NEAR(nations["Rare"], 500, 80);
}

TEST_F(SoldierNamesTest, ACustomFaceAndSexOverrideTheDrawnOnes)
{
    Read(kTwoNations);
    int32_t index = 0;
    while (kPreNamedSoldiers[index].customFace != 7 || kPreNamedSoldiers[index].sex != 2)
        ++index;
    // The draw starts as male, so the false in lastMale can only come from the record's sex value
    // of 2.
    ForcedPreNamedList() = {index};
    ForcedPreNamedIndex() = 0;
    const SoldierIdentity identity = Generate(true);
    EXPECT_EQ(identity.ethnicity, str("cust"));
    EXPECT_EQ(identity.face, 7);
    EXPECT_FALSE(lastMale);
}

TEST_F(SoldierNamesTest, AMissingFileOrEmptyListsGiveAnIdentityFromWhatExists)
{
    // Read is not called here, so the fixed seed is not set. The checks below therefore accept
    // both a pre-named recruit and one drawn from empty lists.
    generator.Load(true);
    EXPECT_NE(LogText().find("gives no nation"), std::string::npos);
    for (int32_t i = 0; i < 50; ++i)
    {
        // Only a pre-named soldier brings a nation of his own.
        const SoldierIdentity nothing = Generate();
        EXPECT_TRUE(nothing.nation.IsEmpty() || nothing.experience == str("None")) << nothing.nation.CStr();
        EXPECT_TRUE(nothing.ethnicity.IsEmpty() || nothing.ethnicity == str("cust")) << nothing.ethnicity.CStr();
    }

    // This nation has no names or regiment, and its face set counts zero faces. Generate must
    // still return, with face 0, and the gaps must show in the log.
    SoldierNameGenerator bare;
    TiXmlDocument document;
    document.Parse("<SoldierNames><Ethnicity name=\"a\" count=\"0\"/><Nation name=\"Bare\" chance=\"5\">"
                   "<Ethnicity name=\"a\" chance=\"1\"/></Nation></SoldierNames>");
    bare.Read(*document.RootElement());
    SoldierIdentity identity;
    bool male = true;
    bare.Generate(identity, male);
    EXPECT_EQ(identity.nation, str("Bare"));
    EXPECT_EQ(identity.face, 0);
    EXPECT_NE(LogText().find("The soldier nation Bare lacks"), std::string::npos);
    EXPECT_NE(LogText().find("The face set a has no faces"), std::string::npos);
}

} // namespace
} // namespace SoldierNamesTestFile
} // namespace Skarvelans

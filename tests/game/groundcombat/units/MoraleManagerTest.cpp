/*
 * Feeds small XML morale tables to CMoraleManager and checks the public values they fill. Most
 * tables are written to a scratch asset and loaded by the constructor, so the checks can follow
 * directly on a new manager. The float attribute parser is static and is tested on a TinyXML
 * element with no manager at all. A table that is missing or has the wrong root has to leave the
 * values at zero.
 */
#include "game/groundcombat/units/CMoraleManager.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace MoraleManagerTestFile
{
namespace
{

using tRankTable = CMoraleManager::tRankTable;

// Morale tables written into a scratch assets folder.
class MoraleManagerTest : public ModWorldTest
{
protected:
    // Every call writes to the same asset name, so a later table replaces the earlier one. The
    // caller owns the manager, and the file must be written first because the constructor is what
    // reads it.
    std::unique_ptr<CMoraleManager> Read(const std::string& xml)
    {
        WriteAsset("moraleconfig_gc.xml", xml);
        return std::make_unique<CMoraleManager>("assets/moraleconfig_gc.xml");
    }
};

// Each row gets a new manager, so a value its fragment doesn't set must show the zero it started
// with.
TEST_F(MoraleManagerTest, EachKeyOfTheTableFillsItsValue)
{
    const struct
    {
        const char* xml;
        std::function<void(const CMoraleManager&)> check;
    } cases[] = {
        {"<HumanMorale><Modifiers><SafetyInNumbers range=\"4\"><Private>2</Private><Colonel>9</Colonel>"
         "<General>50</General></SafetyInNumbers></Modifiers></HumanMorale>",
         [](const CMoraleManager& m)
         {
             // Private is entry 0 and Colonel entry 7, the last of the eight. General has no
             // entry, so its 50 is dropped instead of overwriting the Colonel's 9.
             EXPECT_EQ(m.safetyInNumbers, (tRankTable{2, 0, 0, 0, 0, 0, 0, 9}));
             EXPECT_EQ(m.safetyInNumbersRange, 4);
             // A rank past the end takes the last entry, so rank 9 gives the Colonel's 9. Rank 3
             // is inside the table and gives its own 0.
             EXPECT_EQ(CMoraleManager::GetRankValue(9, m.safetyInNumbers), 9);
             EXPECT_EQ(CMoraleManager::GetRankValue(3, m.safetyInNumbers), 0);
         }},
        {"<HumanMorale><Modifiers><OfficerLeadership><Commander>12</Commander><Colonel>15</Colonel>"
         "<RookieHandicap percentPoints=\"5\" "
         "maxPercent=\"40\"/></OfficerLeadership></Modifiers></HumanMorale>",
         [](const CMoraleManager& m)
         {
             EXPECT_EQ(m.officerLeadership[6], 12);
             EXPECT_EQ(m.officerLeadership[7], 15);
             // The handicap sits among the rank elements but is read from its attributes, and it
             // must not disturb the rank entries.
             EXPECT_EQ(m.rookieHandicapPercentPoints, 5);
             EXPECT_EQ(m.rookieHandicapMaxPercent, 40);
         }},
        {"<HumanMorale><Modifiers><Wounded value=\"many\"/><Suppressed "
         "value=\"0.4\"/></Modifiers></HumanMorale>",
         [](const CMoraleManager& m)
         {
             // "many" has no leading number, so the value keeps its zero, and the bad element
             // doesn't stop the next one from being read.
             EXPECT_EQ(m.humanWounded, 0.0f);
             EXPECT_FLOAT_EQ(m.humanSuppressed, 0.4f);
         }},
        {"<HumanMorale><Modifiers><AlienKilled><Team>2</Team></AlienKilled>"
         "<VehicleLoss><Actor>-3</Actor><Team>-8</Team></VehicleLoss></Modifiers></HumanMorale>",
         [](const CMoraleManager& m)
         {
             EXPECT_EQ(m.alienKilled.team, 2);
             EXPECT_EQ(m.alienKilled.actor, 0);
             EXPECT_EQ(m.humanVehicleLoss.team, -8);
             EXPECT_EQ(m.humanVehicleLoss.actor, -3);
             // Humans and aliens keep separate vehicle losses, so the human table must not reach
             // this one.
             EXPECT_EQ(m.alienVehicleLoss.team, 0);
         }},
        {"<HumanMorale><Modifiers><SafetyInNumbers range=\"4\"><Private>2</Private><Major>5</Major>"
         "</SafetyInNumbers><SafetyInNumbers><Private>3</Private></SafetyInNumbers></Modifiers></"
         "HumanMorale>",
         [](const CMoraleManager& m)
         {
             // Repeated SafetyInNumbers elements are merged: the second turns Private from 2 into
             // 3, while the Major's 5 and the range of 4 stay because it names neither. A repeated
             // HumanMorale block is different: in the next row the first one's 6 wins over 9.
             EXPECT_EQ(m.safetyInNumbers, (tRankTable{3, 0, 0, 0, 0, 5, 0, 0}));
             EXPECT_EQ(m.safetyInNumbersRange, 4);
         }},
        {"<HumanMorale><PerTurnRegeneration>6</PerTurnRegeneration></HumanMorale>"
         "<HumanMorale><PerTurnRegeneration>9</PerTurnRegeneration></HumanMorale>",
         [](const CMoraleManager& m) { EXPECT_EQ(m.humanRegeneration, 6); }},
        {"<AlienMorale><PerTurnRegeneration>4x</PerTurnRegeneration><Modifiers><AlienDeath>-6</AlienDeath>"
         "<VehicleLoss><Team>-10</Team></VehicleLoss><Wounded value=\"0.5\"/></Modifiers></AlienMorale>",
         [](const CMoraleManager& m)
         {
             // Leading digits are enough for an integer, so "4x" counts as 4.
             EXPECT_EQ(m.alienRegeneration, 4);
             EXPECT_EQ(m.alienDeath, -6);
             EXPECT_EQ(m.alienVehicleLoss.team, -10);
             EXPECT_EQ(m.humanVehicleLoss.team, 0);
             EXPECT_FLOAT_EQ(m.alienWounded, 0.5f);
         }},
        {"<MoraleEventChance percentPoints=\"5\" everyMoralePointBelow=\"ten\"><EventChances>"
         "<Panic value=\"55\" stabilisation=\"35\"/><Berserk "
         "value=\"15\"/></EventChances></MoraleEventChance>",
         [](const CMoraleManager& m)
         {
             EXPECT_EQ(m.eventPercentPoints, 5);
             // "ten" has no leading digits and leaves 0, unlike "4x" above.
             EXPECT_EQ(m.eventMoraleBelow, 0);
             EXPECT_EQ(m.panicChance, 55);
             EXPECT_EQ(m.panicStabilisation, 35);
             EXPECT_EQ(m.fleeChance, 0);
             EXPECT_EQ(m.berserkChance, 15);
         }},
        {"<HumanMorale><Modifiers><CivilianKilledByAlien><Points>-2</Points><MaxPointsPerTurn>-10"
         "</MaxPointsPerTurn></CivilianKilledByAlien></Modifiers></HumanMorale>",
         [](const CMoraleManager& m)
         {
             EXPECT_EQ(m.civilianKilledByAlienPoints, -2);
             EXPECT_EQ(m.civilianKilledByAlienMaxPointsPerTurn, -10);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // The fragments need this root element, since a table under another root is not loaded.
        std::unique_ptr<CMoraleManager> read =
            Read(std::string("<MoraleConfig>") + c.xml + "</MoraleConfig>");
        // Constructing a manager makes it the current instance. The previous row's manager is
        // already destroyed here, as it went out of scope with its iteration.
        EXPECT_EQ(CMoraleManager::GetInstance(), read.get());
        c.check(*read);
    }
}

// The status tells a missing attribute from one that isn't a number, and in both cases the
// caller's variable must survive. Leading blanks, an exponent and trailing text are accepted: "
// 1.5e1x" gives 15.
TEST_F(MoraleManagerTest, ANonNumberLeavesAFloatAsItWas)
{
    const struct
    {
        const char* attribute;
        int32_t status;
        float value;
    } cases[] = {{R"(value="0.5")", TIXML_SUCCESS, 0.5f},
                 {R"(value=" 1.5e1x")", TIXML_SUCCESS, 15.0f},
                 {R"(value="half")", TIXML_WRONG_TYPE, 0.75f},
                 {R"(other="1")", TIXML_NO_ATTRIBUTE, 0.75f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        TiXmlDocument document;
        document.Parse((std::string("<a ") + c.attribute + "/>").c_str());
        // The start value differs from every number in the table, so an unwanted write on failure
        // would show.
        float value = 0.75f;
        EXPECT_EQ(CMoraleManager::QueryFloatAttribute("value", *document.RootElement(), value), c.status);
        EXPECT_FLOAT_EQ(value, c.value);
    }
}

TEST_F(MoraleManagerTest, WithoutATableEveryValueIsZero)
{
    // A file that isn't there must still give a usable manager with zeros.
    CMoraleManager missing("assets/missing.xml");
    std::unique_ptr<CMoraleManager> wrongRoot = Read("<Morale><HumanMorale><PerTurnRegeneration>6"
                                                     "</PerTurnRegeneration></HumanMorale></Morale>");
    for (const CMoraleManager* manager : {&missing, wrongRoot.get()})
    {
        EXPECT_EQ(manager->humanRegeneration, 0);
        EXPECT_EQ(manager->officerLeadership, (tRankTable{}));
        EXPECT_EQ(manager->humanWounded, 0.0f);
    }
    // The constructor can't report a failed read, but Load returns false for the same file, whose
    // root is Morale instead of MoraleConfig.
    EXPECT_FALSE(wrongRoot->Load("assets/moraleconfig_gc.xml"));
}

} // namespace
} // namespace MoraleManagerTestFile
} // namespace Skarvelans

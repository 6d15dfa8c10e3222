/*
 * The tests cover how a soldier's stored values turn into the ones the game uses. The getters
 * combine raw stats with rank, armour and medals, progress calls raise the raw stats and rank
 * points, and carried weight lowers the action points. Other tests follow equipment from a named
 * loadout into the template, or from the hands back to a base. The fixture's current campaign
 * supplies the tables, clock and config these calls read, so a test fills in what it needs before
 * calling the soldier.
 */
#include "game/model/Soldier.h"
#include "tests/game/model/SoldierFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldierTestFile
{
namespace
{

using KW50::str;

// The values come from the getters, with the bonuses included, while SetStats writes the raw
// fields below them. The order matches SetStats.
std::vector<int32_t> EffectiveStats(const Soldier& soldier)
{
    return {soldier.GetActionPoints(), soldier.GetResilience(), soldier.GetStrength(),
            soldier.GetAccuracy(),     soldier.GetReflexes(),   soldier.GetBravery()};
}

void SetStats(Soldier& soldier, int32_t value)
{
    for (int32_t* stat : {&soldier.actionPoints, &soldier.resilience, &soldier.strength, &soldier.accuracy,
                          &soldier.reflexes, &soldier.bravery})
        *stat = value;
}

// The threshold lies between 2 and 3 rank points: at 3 each stat of 50 reads as 52, while the raw
// fields stay at 50. Below zero no rank matches and the key is empty.
TEST_F(SoldierTest, TheSecondRankBringsTwoOnEveryStat)
{
    Soldier soldier;
    SetStats(soldier, 50);
    soldier.rankPoints = 2;
    EXPECT_EQ(soldier.GetRankKey(false), str("rank.private"));
    // The parentheses matter: they make six elements of 50, where braces would make the two
    // elements 6 and 50.
    EXPECT_EQ(EffectiveStats(soldier), std::vector<int32_t>(6, 50));
    soldier.rankPoints = 3;
    EXPECT_EQ(soldier.GetRankKey(false), str("rank.corporal"));
    EXPECT_EQ(soldier.GetRankKey(true), str("rank.corporal.short"));
    EXPECT_EQ(EffectiveStats(soldier), std::vector<int32_t>(6, 52));
    soldier.rankPoints = -1;
    EXPECT_EQ(soldier.GetRankKey(false), str()) << "below every threshold";
}

// Strength 50 under an armour of 70 reads 70, not 120, while action points add up to 50 + 4 = 54.
// With raw strength 70 the armour brings nothing more, and the second rank's 2 gives 72.
TEST_F(SoldierTest, ArmourStrengthIsAFloorAndTheOtherBoostsAdd)
{
    Soldier soldier;
    SetStats(soldier, 50);
    auto armour = AddArmour("armour.power");
    armour->strengthBoost = 70;
    armour->apBoost = 4;
    soldier.carried.armour = armour;
    EXPECT_EQ(soldier.GetStrength(), 70);
    EXPECT_EQ(soldier.GetActionPoints(), 54);
    soldier.strength = 70;
    soldier.rankPoints = 3;
    EXPECT_EQ(soldier.GetStrength(), 72);
    // What is not armour boosts nothing.
    armour->kind = Equipable::kWeapon;
    // The armour's 4 is gone and the rank's 2 stays: 50 + 2 = 52.
    EXPECT_EQ(soldier.GetActionPoints(), 52);
}

// The order is awarded first and has the larger bonus, so the result shows that the service medal
// decides, not the first or the highest medal.
TEST_F(SoldierTest, MedalsReplaceTheGradeBelowAndAServiceMedalDecidesTheBraveryBonus)
{
    game.clock.day = 5;
    Soldier soldier;
    soldier.bravery = 50;
    ASSERT_TRUE(soldier.AwardMedal(kOrderOfTerra));
    ASSERT_TRUE(soldier.AwardMedal(kServiceMedal));
    EXPECT_EQ(soldier.GetBravery(), 51) << "the service medal's 1, not the order's 3";
    EXPECT_EQ(soldier.medals[0].awardText, game.clock.FormatDate(true));

    // The higher grade takes the lower one's place, so the count stays at 2 and the bravery bonus
    // goes from 1 to 2. A second award of the same medal returns false and adds nothing.
    EXPECT_TRUE(soldier.AwardMedal(kLongServiceMedal));
    EXPECT_FALSE(soldier.HasMedal(kServiceMedal));
    EXPECT_FALSE(soldier.AwardMedal(kLongServiceMedal)) << "held already";
    ASSERT_EQ(soldier.medals.size(), 2u);
    EXPECT_EQ(soldier.medals[1].medal, kLongServiceMedal);
    EXPECT_EQ(soldier.GetBravery(), 52);
    EXPECT_EQ(soldier.GetMedalImage(1, true).pictureName, str("medals/large/LongServiceMedal"));
    EXPECT_EQ(soldier.GetMedalImage(0, false).pictureName, str("medals/OrderOfTerra"));
}

// An action point step takes 300 progress points: 299 change nothing and one more gives 61. Each
// such raise also brings one rank point and one point of resilience progress, and the used
// progress is taken off.
TEST_F(SoldierTest, ProgressRaisesAStatPerFullStepUpToItsCap)
{
    Soldier soldier;
    soldier.actionPoints = 60;
    soldier.resilience = 50;
    soldier.AddActionPointProgress(299);
    EXPECT_EQ(soldier.actionPoints, 60);
    EXPECT_EQ(soldier.rankPoints, 0);
    soldier.AddActionPointProgress(1);
    EXPECT_EQ(soldier.actionPoints, 61);
    EXPECT_EQ(soldier.rankPoints, 1);
    EXPECT_EQ(soldier.resilienceProgress, 1);
    EXPECT_EQ(soldier.actionPointProgress, 0);

    // Four raises make a resilience step, which adds no rank point but heals one point.
    soldier.recoveringHitPoints = 10;
    // Bravery rises once per point, so this makes three raises. Rank points go from 1 to 4, and
    // resilience progress from 1 to 4, which completes its step.
    soldier.AddBraveryProgress(3);
    EXPECT_EQ(soldier.resilience, 51);
    EXPECT_EQ(soldier.recoveringHitPoints, 11);
    EXPECT_EQ(soldier.rankPoints, 4);

    // The 600 points would be worth two steps, but at 120 they raise nothing and bring no rank
    // points either.
    soldier.actionPoints = 120;
    soldier.AddActionPointProgress(600);
    EXPECT_EQ(soldier.actionPoints, 120);
    EXPECT_EQ(soldier.actionPointProgress, 0) << "the points are used up at the cap";
    EXPECT_EQ(soldier.rankPoints, 4);
}

// Points fall evenly from full at the capacity to none at capacity times limit. For weight 30 and
// limit 2 that is 5 over out of 25, so 60 * (1 - 5 / 25) = 48.
TEST_F(SoldierTest, WeightOverTheCapacityCostsActionPoints)
{
    struct Case
    {
        float weight;
        float limit;
        int32_t expected;
    };
    // Strength 50: capacity 20 + 5 = 25.
    const Case cases[] = {{30.0f, 2.0f, 48}, {50.0f, 2.0f, 0}, {25.9f, 2.0f, 60},
                          {60.0f, 2.0f, 0},  {26.0f, 1.0f, 0}, {26.0f, 0.5f, 0}};
    // A weight of 25.9 costs nothing, as only whole units over the capacity count, and 60 gives 0
    // rather than a negative result. Limits of 1 and 0.5 leave no range to fall across, so the
    // first whole unit over already takes all points.
    for (const Case& c : cases)
    {
        // The limit is read from the config at the time of the call, so each case can change it
        // without a new campaign.
        config.limitCarryCapacityMul = c.limit;
        Soldier soldier;
        soldier.strength = 50;
        soldier.actionPoints = 60;
        auto armour = AddArmour("armour.load", c.weight);
        soldier.carried.armour = armour;
        EXPECT_EQ(soldier.GetCarryCapacity(), 25);
        EXPECT_EQ(soldier.GetActionPointsAfterWeight(), c.expected) << c.weight << " at limit " << c.limit;
    }
}

TEST_F(SoldierTest, ATwoHandedWeaponWeighsAndGoesBackOnce)
{
    AddWeapon("weapon.cannon", 12.0f, true);
    // The base counts stock by item, so the weapon needs an item of the same name to be returned
    // as.
    AddItem("weapon.cannon", Item::kNormal);
    Soldier soldier;
    soldier.carried.hand1 = CloneEquipableByName("weapon.cannon");
    // Both hands share one object. That identity is what keeps the weight at 12 instead of 24 and
    // the returned count at 1.
    soldier.carried.hand2 = soldier.carried.hand1;
    EXPECT_FLOAT_EQ(soldier.GetCarriedWeight(), 12.0f);
    Base base("Base.North");
    soldier.ReturnEquipmentToBase(&base);
    EXPECT_EQ(base.GetItemCount(game.FindItem("weapon.cannon")), 1);
    EXPECT_FALSE(soldier.carried.hand1 || soldier.carried.hand2);
}

TEST_F(SoldierTest, ALoadoutFillsTheTemplate)
{
    AddArmour("armour.basic");
    AddArmour("armour.heavy");
    AddWeapon("weapon.cannon", 12.0f, true);
    AddWeapon("weapon.pistol", 1.0f);
    AddWeapon("weapon.grenade", 1.0f);
    Loadout heavy;
    heavy.name = "Heavy";
    heavy.armour = "armour.heavy";
    // The left hand is left empty on purpose: a two-handed weapon then fills both hands. The
    // backup loadout names a pistol there, and that choice wins over the sharing.
    heavy.rightHand = "weapon.cannon";
    heavy.belt = {{"weapon.grenade", 1, 0}, {"weapon.unknown", 2, 0}};
    heavy.backpack = {{"weapon.grenade", 0, 1}};
    Loadout backup = heavy;
    backup.name = "Backup";
    backup.leftHand = "weapon.pistol";
    game.corporation.loadouts = {heavy, backup};

    Soldier soldier;
    soldier.SetLoadoutName("Heavy");
    ASSERT_TRUE(soldier.ApplyLoadout(nullptr));
    const EquipmentSet& planned = soldier.equipmentTemplate;
    EXPECT_EQ(planned.armour->name, str("armour.heavy"));
    ASSERT_TRUE(planned.hand1);
    EXPECT_EQ(planned.hand2, planned.hand1) << "one copy in both hands";
    EXPECT_NE(planned.hand1.get(), game.FindWeapon("weapon.cannon")) << "a copy, not the definition";
    ASSERT_EQ(planned.belt.size(), 1u) << "the unknown item is skipped";
    EXPECT_EQ(planned.belt[0].x, 1);
    EXPECT_EQ(planned.backpack.size(), 1u);

    soldier.SetLoadoutName("Backup");
    ASSERT_TRUE(soldier.ApplyLoadout(nullptr));
    EXPECT_EQ(soldier.equipmentTemplate.hand2->name, str("weapon.pistol"));
    EXPECT_EQ(soldier.equipmentTemplate.hand1->name, str("weapon.cannon"));

    // A name that matches no loadout returns false before the template is touched, so the earlier
    // plan survives.
    soldier.SetLoadoutName("Nobody");
    EXPECT_FALSE(soldier.ApplyLoadout(nullptr));
    EXPECT_EQ(soldier.equipmentTemplate.hand2->name, str("weapon.pistol")) << "unchanged";
}

TEST_F(SoldierTest, ASoldierMadeWithoutAnyLoadoutIsLoggedAndHasNone)
{
    // The campaign has no loadouts here, so the constructor logs that and leaves the name empty.
    // It still registers the soldier under his id, and the registry finds this very object.
    Soldier soldier(true, "Norway", "Ask Aasrud", false, "Regiment.FjordGuard", "None", "nordic", 1, "norway",
                    30, nullptr);
    EXPECT_EQ(soldier.loadoutName, str());
    EXPECT_NE(LogText().find("no loadout for the new soldier Ask Aasrud"), std::string::npos);
    EXPECT_EQ(SoldierRegistry().Find(soldier.id), &soldier);
}

// The face number is padded to two digits, so 3 becomes 03, and slot indexes count from zero, so
// index 2 gives slot3.
TEST_F(SoldierTest, PictureNamesFromHostileValuesGiveNoPicture)
{
    Soldier soldier;
    soldier.male = false;
    soldier.face = 3;
    soldier.ethnicity = "nordic";
    soldier.flag = "norway";
    soldier.carried.armour = AddArmour("armour.basic");
    EXPECT_EQ(soldier.GetPortraitImageName(), str("soldierimagesfemale/faces/nordic03_portrait"));
    EXPECT_EQ(soldier.GetBodyImageName(), str("soldierimagesfemale/armour.basic/nordic03"));
    EXPECT_EQ(soldier.GetFlagImageName(), str("gui/flags/norway"));
    EXPECT_EQ(soldier.GetSlotImageName(2), str("soldierimagesfemale/slot3"));

    // Ethnicity, flag and armour name each become part of a picture path. A name with a separator,
    // dots or a space must therefore give an empty picture name, and the image lookup then gives
    // null.
    for (const char* hostile : {"../../../etc/passwd", "a/b", "C:\\x", "..", "face set"})
    {
        SCOPED_TRACE(hostile);
        soldier.ethnicity = hostile;
        soldier.flag = hostile;
        soldier.carried.armour->name = hostile;
        EXPECT_EQ(soldier.GetPortraitImageName(), str());
        EXPECT_EQ(soldier.GetHandsImageName(), str());
        EXPECT_EQ(soldier.GetBodyImageName(), str());
        EXPECT_EQ(soldier.GetArmourImageName(), str());
        EXPECT_EQ(soldier.GetArmourBackImageName(), str());
        EXPECT_EQ(soldier.GetFlagImageName(), str());
        EXPECT_EQ(soldier.GetPortraitImage(), nullptr);
    }
    EXPECT_NE(LogText().find("\"a/b\" is not a plain name"), std::string::npos);
}

} // namespace
} // namespace SoldierTestFile
} // namespace Skarvelans

/*
 * Checks how an AI unit gets its look, its numbers and its equipment. Tests write spectre files or
 * fill the fixture's race and rank tables first and make the unit afterwards, because the sprite,
 * armour and footsteps are read right after construction. Rules with several outcomes are laid out
 * as tables of cases, run on one unit where the row overwrites the state it needs and on a new
 * unit where leftovers would falsify the next row. The rest drives a single unit through a
 * sequence in which later expectations build on earlier calls.
 */
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace Skarvelans
{
namespace AICharacterTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The comparison has no tolerance, so expected colours must be values a float holds exactly, as 0
// and 1 are.
bool SameAIColour(const KW50::TColor& a, const KW50::TColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The tint depends on role and spectre path together: the same path gives green for role 5, yellow
// for role 6 and no tint for an alien, while a civilian drawn from its own tileset's folder also
// stays plain.
TEST_F(AICharacterTest, CiviliansAndFriendlySoldiersInTheOrganisationsSpectreAreTintedGreenAndYellow)
{
    // The paths in the table leave out the "_spectre.xml" ending that the files carry.
    Write("units/skarvelan/none/soldier_spectre.xml", AICharacterTestSpectre());
    Write("units/civilian/farm/a/soldier_spectre.xml", AICharacterTestSpectre());
    const KW50::TColor plain(1.0f, 1.0f, 1.0f, 1.0f);
    const struct
    {
        int32_t role;
        const char* spectre;
        KW50::TColor colour;
    } cases[] = {
        {kRoleCivilian, "units/skarvelan/none/soldier", KW50::TColor(0.0f, 1.0f, 0.0f, 1.0f)},
        {kRoleFriendly, "units/skarvelan/none/soldier", KW50::TColor(1.0f, 1.0f, 0.0f, 1.0f)},
        {kRoleAlien, "units/skarvelan/none/soldier", plain},
        {kRoleCivilian, "units/civilian/farm/a/soldier", plain},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.role) + " " + c.spectre);
        CAICharacter& unit = Make(c.role, "Human", "NonCombatant", c.spectre);
        ASSERT_NE(unit.sprite, nullptr);
        EXPECT_TRUE(SameAIColour(unit.sprite->spec.colour, c.colour));
        EXPECT_FALSE(unit.sprite->IsVisible()) << "hidden until the battle set-up shows it";
        // An alien's path stays empty although its sprite was made from the path passed in; the
        // other two roles keep theirs.
        EXPECT_EQ(unit.spectrePath, c.role == kRoleAlien ? str() : str(c.spectre));
    }
}

TEST_F(AICharacterTest, ACivilianWithNoSpectreOfItsTilesetIsDrawnAsThePlainCivilianFromTheStart)
{
    // The farm tileset gets no civilian folder in this test, so the sprite has to come from the
    // fallback path.
    Write(std::string(CAICharacter::kCivilianFallbackSpectre) + "_spectre.xml", AICharacterTestSpectre());
    CAICharacter& unit = Make(kRoleCivilian, "Human", "NonCombatant", "");
    ASSERT_NE(unit.sprite, nullptr);
    ASSERT_NE(unit.sprite->definition, nullptr);
    EXPECT_EQ(unit.sprite->definition->GetFileName(), str(CAICharacter::kCivilianFallbackSpectre));
    EXPECT_EQ(unit.spectrePath, str()) << "the drawn spectre is kept apart from the chosen one";
}

TEST_F(AICharacterTest, MoraleOfRoboticUnitsStaysFullAndOthersMoveWithinTheRange)
{
    // The robotic row is not merely left unchanged: 40 becomes 100, whatever the delta. For the
    // others the sum is clamped, so 20 - 30 = -10 gives 0, 80 + 50 = 130 gives 100, and 60 - 25 =
    // 35 is kept.
    const struct
    {
        const char* abilities;
        int32_t before;
        int32_t delta;
        int32_t after;
    } cases[] = {
        {"Robotic", 40, -30, 100},
        {"none", 20, -30, 0},
        {"none", 80, 50, 100},
        {"none", 60, -25, 35},
    };
    // One unit can serve every row, since abilities and morale are both overwritten before the
    // call.
    CAICharacter& unit = Make(kRoleAlien, "Mechanoid", "Drone");
    for (const auto& c : cases)
    {
        unit.stats.abilities = c.abilities;
        unit.morale = c.before;
        unit.ChangeMorale(c.delta);
        EXPECT_EQ(unit.morale, c.after) << c.abilities << " " << c.before << " " << c.delta;
    }
}

TEST_F(AICharacterTest, OnlyKineticAndEnergyHitsWearTheArmourByTheConfiguredShareRoundedUp)
{
    // These keys are lower case while the units below are made as "Grey" and "Soldier", so the
    // lookup has to fold case.
    Props("grey", "soldier").kineticArmour = 5;
    Props("grey", "soldier").energyArmour = 1;
    Props("grey", "soldier").chemicalArmour = 7;
    Props("grey", "soldier").incendiaryArmour = 9;
    // With a share of 0.5 a hit of 3 wears 1.5, rounded up to 2: kinetic goes from 5 to 3 and
    // energy from 1 to 0, not below. A hit of 1 wears 0.5, rounded up to 1, giving 4 and 0. Either
    // damage type wears both values, and a hit of 0 wears nothing.
    config->armourDegradation = 0.5f;
    const struct
    {
        int32_t amount;
        int32_t damageType;
        tResistance after;
    } cases[] = {
        {3, kDamageChemical, {5, 1, 7, 9}},
        {3, kDamageIncendiary, {5, 1, 7, 9}},
        {0, kDamageKinetic, {5, 1, 7, 9}},
        {3, kDamageKinetic, {3, 0, 7, 9}},
        {1, kDamageEnergy, {4, 0, 7, 9}},
    };
    for (const auto& c : cases)
    {
        // A new unit for each row starts from the table's values again, so wear does not add up
        // from row to row.
        CAICharacter& unit = Make(kRoleAlien, "Grey", "Soldier");
        EXPECT_EQ(unit.armourValues, (tResistance{5, 1, 7, 9}));
        unit.DegradeArmour(c.amount, c.damageType);
        EXPECT_EQ(unit.armourValues, c.after) << c.amount << " of type " << c.damageType;
        EXPECT_EQ(unit.GetResistance(kDamageChemical), 7);
    }
    // A rank with no entry in the tables gets zero armour rather than another rank's values.
    EXPECT_EQ(Make(kRoleAlien, "Grey", "Unknown").armourValues, (tResistance{0, 0, 0, 0}));
}

// Notes what the frame decided to show.
class ShowingAICharacter : public CAICharacter
{
public:
    using CAICharacter::CAICharacter;
    // Records the request and then passes it on, so the base class still acts on the sprite.
    void ShowToPlayer(bool visible) override
    {
        shown.push_back(visible);
        CAICharacter::ShowToPlayer(visible);
    }
    // One entry per call in order, so comparing it with a one-element list also proves that an
    // update decides exactly once.
    std::vector<bool> shown;
};

TEST_F(AICharacterTest, AUnitOnAnExploredCellIsShownWhileOutOfActionAndHiddenWhileItCanAct)
{
    Write("units/alien/none/soldier_spectre.xml", AICharacterTestSpectre());
    // The rows follow one rule: shown when seen now, or when explored and out of action. Being out
    // of action on an unexplored cell is not enough.
    const struct
    {
        bool explored;
        bool seenNow;
        bool outOfAction;
        bool shown;
    } cases[] = {
        {true, false, true, true},  {true, false, false, false}, {false, false, true, false},
        {false, true, false, true}, {true, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.explored) + std::to_string(c.seenNow) + std::to_string(c.outOfAction));
        // Built directly instead of through Make, which creates plain CAICharacter units; a new
        // one per row also starts with an empty record.
        ShowingAICharacter unit(battle.get(), str("units/alien/none/soldier"), str("alien"), kRoleAlien,
                                str("Soldier"), str("Grey"), tCharacterStats());
        unit.tile = TPoint(3, 1);
        // The cell is addressed by level, row and column, so tile (3, 1) is read as (0, 1, 3);
        // swapping the last two would set flags on another tile.
        tMapCell& cell = battle->battleMap->GetCell(0, 1, 3);
        cell.flags[0] = c.explored ? 1 : 0;
        cell.flags[2] = c.seenNow ? 1 : 0;
        unit.isStunned = c.outOfAction ? 1 : 0;
        unit.Update(0.0f);
        EXPECT_EQ(unit.shown, std::vector<bool>{c.shown});
    }
}

TEST_F(AICharacterTest, ShowingMovesTheSpritesOfAUnitThatCanActAndLeavesAFallenOnesAsTheyAre)
{
    Write("units/alien/none/soldier_spectre.xml", AICharacterTestSpectre());
    CAICharacter& unit = Make(kRoleAlien, "Grey", "Soldier", "units/alien/none/soldier", TPoint(3, 1));
    battle->battleMap->GetCell(0, 1, 3).shown = 1;
    ASSERT_NE(unit.sprite, nullptr);
    unit.ShowToPlayer(true);
    EXPECT_TRUE(unit.sprite->IsVisible());
    // The same request to hide is made twice. While the unit is stunned it changes nothing and the
    // sprite stays visible; once the stun is lifted it takes effect.
    unit.isStunned = 1;
    unit.ShowToPlayer(false);
    EXPECT_TRUE(unit.sprite->IsVisible());
    unit.isStunned = 0;
    unit.ShowToPlayer(false);
    EXPECT_FALSE(unit.sprite->IsVisible());
}

TEST_F(AICharacterTest, FootstepsFollowTheRaceSpelledExactly)
{
    // "Ravager" gives 4 but "ravager" gives 0, the same as a race without footsteps of its own, so
    // this lookup must not fold case.
    const struct
    {
        const char* race;
        int32_t footsteps;
    } cases[] = {{"Mechanoid", 1}, {"Ravager", 4}, {"Human", 3}, {"ravager", 0}, {"Grey", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Make(kRoleAlien, c.race, "Soldier").loopCueSpare, c.footsteps) << c.race;
}

TEST_F(AICharacterTest, SightIsTheRacesOrTheConfiguredDefault)
{
    // The default differs from the race's 17, so the two sources cannot be confused; "Stranger"
    // has no entry and falls back to 20.
    config->defaultViewRange = 20;
    ai->raceProps["Grey"].sightRange = 17;
    EXPECT_EQ(Make(kRoleAlien, "Grey", "Soldier").GetSightRange(), 17);
    EXPECT_EQ(Make(kRoleAlien, "Stranger", "Soldier").GetSightRange(), 20);
}

// Only a false answer is remembered, together with the points, tile and level it was given for; a
// true one is evaluated again at every call.
TEST_F(AICharacterTest, ACachedFalseAnswerStaysFalseUntilTheUnitsPointsTileOrLevelChange)
{
    using tQuery = std::function<bool(CAICharacter&, const std::function<bool()>&)>;
    const struct
    {
        const char* name;
        tQuery ask;
    } queries[] = {
        {"enemy visible", [](CAICharacter& u, const std::function<bool()>& f) { return u.CachedEnemyVisible(f); }},
        {"psionic target",
         [](CAICharacter& u, const std::function<bool()>& f) { return u.CachedPsionicTarget(f); }},
    };
    // The second change brings the points from 29 back to 30, where a false answer was given
    // before, and a new evaluation is still expected. So only the latest state is remembered, and
    // a rise in points counts as much as a loss.
    const std::function<void(CAICharacter&)> changes[] = {
        [](CAICharacter& u) { --u.ap; },
        [](CAICharacter& u) { ++u.ap; },
        [](CAICharacter& u) { u.tile.x += 1; },
        [](CAICharacter& u) { u.level = 1; },
    };
    for (const auto& query : queries)
    {
        SCOPED_TRACE(query.name);
        CAICharacter& unit = Make(kRoleAlien, "Grey", "Soldier");
        unit.ap = 30;
        int32_t evaluations = 0;
        bool answer = false;
        // The answer is captured by reference, so setting it to true further down changes what
        // this same function returns.
        const std::function<bool()> evaluate = [&]()
        {
            ++evaluations;
            return answer;
        };
        int32_t expected = 0;
        for (const auto& change : changes)
        {
            EXPECT_FALSE(query.ask(unit, evaluate));
            EXPECT_FALSE(query.ask(unit, evaluate));
            EXPECT_EQ(evaluations, ++expected) << "a false answer is not asked again";
            change(unit);
        }
        // The move to level 1 has just outdated the last false answer, so the first question here
        // is evaluated. Four evaluations from the loop and two here make six.
        answer = true;
        EXPECT_TRUE(query.ask(unit, evaluate));
        EXPECT_TRUE(query.ask(unit, evaluate));
        EXPECT_EQ(evaluations, expected + 2) << "a true answer is asked every time";
    }
}

TEST_F(AICharacterTest, ARunTargetCountsOnceAndNeverTheUnitsOwnTile)
{
    CAICharacter& unit = Make(kRoleAlien, "Grey", "Soldier", "", TPoint(2, 2));
    unit.ap = 30;
    tAITile target{0, TPoint(5, 4)};
    // Captures the target by reference, so the reassignment below changes what is chosen.
    const auto choose = [&]() { return target; };
    EXPECT_TRUE(unit.CachedRunRandom(choose));
    EXPECT_FALSE(unit.CachedRunRandom(choose)) << "the same target again without a move";
    EXPECT_FALSE(unit.CachedRunRandom(choose));
    unit.ap = 20;
    EXPECT_TRUE(unit.CachedRunRandom(choose)) << "spent points open the question again";
    // The points change once more so that the refusal comes from the target being the unit's own
    // tile (2, 2), not from a remembered answer.
    unit.ap = 10;
    target = tAITile{0, TPoint(2, 2)};
    EXPECT_FALSE(unit.CachedRunRandom(choose));
}

TEST_F(AICharacterTest, ACarriedWeaponTakesHandOneAndATwoHandedOneSendsBothHandItemsToItsList)
{
    CAICharacter& unit = Make(kRoleAlien, "Grey", "Soldier");
    auto* rifle = new CWeapon(str("weapon.rifle"));
    auto* claws = new CWeapon(str("weapon.claws"));
    auto* charge = new CWeapon(str("weapon.charge"));
    auto* spare = new CWeapon(str("weapon.claws"));
    unit.beltItems = {rifle};
    unit.backpackItems = {spare};
    // Index 1 is hand one, where an equipped weapon goes; index 0 is the other hand.
    unit.handItems = {charge, claws};

    unit.EquipCarriedItem(spare, CAICharacter::kBeltList);
    EXPECT_EQ(unit.handItems[1], claws) << "an item not in the list named stays where it is";

    // The rifle leaves the belt, then the item of hand one and that of the other hand are appended
    // in that order, which is why the belt reads claws, charge.
    unit.EquipCarriedItem(rifle, CAICharacter::kBeltList);
    EXPECT_EQ(unit.handItems[1], rifle);
    EXPECT_EQ(unit.handItems[0], nullptr);
    EXPECT_EQ(unit.beltItems, (std::vector<IItem*>{claws, charge}));
    EXPECT_EQ(unit.GetCarriedListIndex(claws), CAICharacter::kBeltList);
    EXPECT_EQ(unit.GetCarriedListIndex(spare), CAICharacter::kBackpackList);
    // The rifle is in a hand and in neither list, and the answer is still the belt.
    EXPECT_EQ(unit.GetCarriedListIndex(rifle), CAICharacter::kBeltList);

    // The replaced rifle goes to the list the new weapon came from, here the backpack, not back to
    // the belt where it began.
    unit.EquipCarriedItem(spare, CAICharacter::kBackpackList);
    EXPECT_EQ(unit.handItems[1], spare);
    EXPECT_EQ(unit.backpackItems, (std::vector<IItem*>{rifle}));
    // The belt's charge is no weapon of the hands' kinds.
    EXPECT_EQ(unit.CollectItems(), (std::vector<IItem*>{spare, claws, rifle}));
}

// --- spectres ---

TEST_F(AICharacterTest, AnAlienTakesTheFirstSpectreOfItsWeaponRankAndRaceChain)
{
    // Candidates run from the most specific to the most general. The weapon's folder is its name
    // without spaces, "Long Gun" becoming "LongGun", and with no weapon the search starts at the
    // rank's "none" folder even if a weapon spectre exists.
    const char* weaponSpectre = "units/alien/RaceA/RankB/LongGun/soldier";
    const char* rankSpectre = "units/alien/RaceA/RankB/none/soldier";
    const char* alienSpectre = "units/alien/none/soldier";
    const struct
    {
        std::vector<const char*> present;
        const char* weapon;
        const char* chosen;
    } cases[] = {
        {{weaponSpectre, rankSpectre, alienSpectre}, "Long Gun", weaponSpectre},
        {{rankSpectre, alienSpectre}, "Long Gun", rankSpectre},
        {{weaponSpectre, rankSpectre, alienSpectre}, "", rankSpectre},
        {{alienSpectre}, "Long Gun", alienSpectre},
        {{}, "Long Gun", CAICharacter::kLastResortSpectre},
    };
    for (const auto& c : cases)
    {
        // Files of the previous row would otherwise remain and win over the more general spectre
        // this row expects.
        for (const char* spectre : {weaponSpectre, rankSpectre, alienSpectre})
            Remove(std::string(spectre) + "_spectre.xml");
        for (const char* spectre : c.present)
            Write(std::string(spectre) + "_spectre.xml", AICharacterTestSpectre());
        EXPECT_EQ(CAICharacter::FindSpectrePath(str("RaceA"), str("RankB"), str(c.weapon)), str(c.chosen))
            << c.present.size() << " present, weapon \"" << c.weapon << "\"";
    }
}

TEST_F(AICharacterTest, AFriendlySoldierTakesItsTypesSpectreThenTheTilesetsPlainOneThenTheLastResort)
{
    const char* typed = "units/friendlyaitroops/farm/Medic/soldier";
    const char* plain = "units/friendlyaitroops/farm/none/soldier";
    // The same question is asked three times while better files appear, from none to the plain one
    // to the typed one, so the files must be looked up anew at each call.
    EXPECT_EQ(CAICharacter::FindFriendlySpectrePath(str("farm"), str("Medic")), str(CAICharacter::kLastResortSpectre));
    Write(std::string(plain) + "_spectre.xml", AICharacterTestSpectre());
    EXPECT_EQ(CAICharacter::FindFriendlySpectrePath(str("farm"), str("Medic")), str(plain));
    Write(std::string(typed) + "_spectre.xml", AICharacterTestSpectre());
    EXPECT_EQ(CAICharacter::FindFriendlySpectrePath(str("farm"), str("Medic")), str(typed));
}

TEST_F(AICharacterTest, CiviliansDrawFromTheFoldersOfTheirTilesetThatHoldASpectre)
{
    // Folders a and c qualify. The others are near misses: b holds no spectre, .hidden starts with
    // a dot, and farmhouse merely begins with the tileset's name.
    Write("units/civilian/farm/a/soldier_spectre.xml", AICharacterTestSpectre());
    Write("units/civilian/farm/c/soldier_spectre.xml", AICharacterTestSpectre());
    Write("units/civilian/farm/b/notes.txt", "no spectre here");
    Write("units/civilian/farm/.hidden/soldier_spectre.xml", AICharacterTestSpectre());
    Write("units/civilian/desert/d/soldier_spectre.xml", AICharacterTestSpectre());
    Write("units/civilian/arctic/e/notes.txt", "no spectre here");
    Write("units/civilian/farmhouse/f/soldier_spectre.xml", AICharacterTestSpectre());

    // Farm comes again after desert, so folders remembered for one tileset must not be served to
    // another. Arctic has a folder but no spectre and yields an empty path.
    const struct
    {
        int32_t tileset;
        const char* name;
        std::set<std::string> spectres;
    } battles[] = {
        {1, "farm", {"units/civilian/farm/a/soldier", "units/civilian/farm/c/soldier"}},
        {2, "desert", {"units/civilian/desert/d/soldier"}},
        {1, "farm", {"units/civilian/farm/a/soldier", "units/civilian/farm/c/soldier"}},
        {0, "arctic", {""}},
    };
    for (const auto& b : battles)
    {
        SCOPED_TRACE(b.name);
        battle->tilesetIndex = b.tileset;
        battle->tilesetName = b.name;
        std::set<std::string> drawn;
        // The choice varies between calls, so the draws are gathered in a set. If both farm
        // folders are equally likely, missing one in 24 draws has a chance of 2 in 2^24, about one
        // in eight million.
        for (int32_t i = 0; i < 24; ++i)
            drawn.insert(CAICharacter::FindCivilianSpectrePath(*battle).CStr());
        EXPECT_EQ(drawn, b.spectres);
    }
}

TEST(AICharacterStringsTest, FormattedTextsAndListLookupsAnswerAsTheLookRulesNeed)
{
    str out;
    AssignFormatted(out, str("%s/%s/%s/%s/soldier"), str("units/alien"), str("Grey"), str("Soldier"), str("none"));
    EXPECT_EQ(out, str("units/alien/Grey/Soldier/none/soldier"));
    // Numbered places pick arguments by position counted from 1, so the order in the text can
    // differ from the order passed.
    AssignFormatted(out, str("%3%-%2%-%1%"), str("a"), str("b"), str("c"));
    EXPECT_EQ(out, str("c-b-a"));
    const std::vector<str> list{str("first"), str("second")};
    EXPECT_EQ(GetStringAt(list, 1), str("second"));
    // Index 2 is one past the end of a list of two; it and a negative index give an empty string
    // instead of reading outside the list.
    EXPECT_EQ(GetStringAt(list, 2), str());
    EXPECT_EQ(GetStringAt(list, -1), str());
}

} // namespace
} // namespace AICharacterTestFile
} // namespace Skarvelans

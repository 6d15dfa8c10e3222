/*
 * Checks how the AI tables turn XML into race records, rank records, weights and psionic powers,
 * first with small documents the tests write and then with the bundled game data. The hand-written
 * cases load a file into an AIPropsTables and look records up by race and rank, to pin down
 * merging, defaults and inheritance. The bundled cases gather units from the crew files, use them
 * as keys into the tables, and follow the names found there into the item, corpse, weapon and
 * behaviour tree tables. Loading has to come before the lookups that depend on it.
 */
#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourLibrary.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/controller/AIUnitSetup.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/campaign/BundledDataFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIPropsTestFile
{
namespace
{

using KW50::str;

// Google Test builds a new fixture object for each test, so the tables start empty and no record
// carries over from an earlier test.
class AIPropsTest : public ModWorldTest
{
protected:
    // The loader takes a path, so the text has to pass through a real file. WriteAsset takes the
    // name inside the assets folder, while LoadAIProps needs the folder in front of it.
    void Load(const std::string& text)
    {
        WriteAsset("aiprops.xml", text);
        tables.LoadAIProps(str("assets/aiprops.xml"));
    }

    AIPropsTables tables;
};

// Reads the unit's base weights only. Weights from a ScriptOverrides block sit in tables of their
// own and are reached through FindOverride.
double PathingOf(const AIUnitProps& props, Pathing index)
{
    return props.weights.Get(index);
}

TEST_F(AIPropsTest, RacesAndRanksAreReadInFileOrderUnderCaseFreeKeys)
{
    // The order of the elements is part of the test: one Behaviour stands before the first Ravager
    // element and one after it, the race returns later in capitals, and a Rank with a known name
    // sits under an element that is not an AI. The override is spelled Guard in one place and
    // guard in the other, so the two meet only if case is ignored.
    Load(R"(<?xml version="1.0"?>
      <AIProps>
        <Behaviour>
          <Pathing Sight="2"/>
          <ScriptOverrides><Guard><Pathing Cover="5"/></Guard></ScriptOverrides>
        </Behaviour>
        <AI race="Ravager">
          <Props sightRange="9" moveSpeed="100.5" suppressionMultiplier="0.5" noBloodStain="1"/>
          <Sounds death="Fall"/>
          <Special jumpPack="1" jumpPackSound="Whoosh"/>
          <Behaviour><Pathing Cover="-1"/></Behaviour>
          <Rank type="Ravager">
            <Props APs="60" Strength="x" Accuracy="40"/>
            <Props APs="70" Hovering="1" Abilities="Regeneration"/>
            <Behaviour>
              <Pathing Sound="3"/>
              <ScriptOverrides><guard><Pathing Goal="6"/></guard></ScriptOverrides>
            </Behaviour>
            <Items killed="item.corpse.ravager" stunned="item.unconscious.ravager"/>
            <Equipments>
              <Equipment>
                <PrimaryWeapon name="claw"/>
                <Belt><Item name=""/><Item name="b"/></Belt>
                <Backpack><Item name="c"/><Item/></Backpack>
              </Equipment>
              <Equipment><SecondaryWeapon name="spit"/></Equipment>
            </Equipments>
          </Rank>
          <Rank type="RavagerAlpha"><Armour kinetic="5" energy="x" chemical="7"/></Rank>
        </AI>
        <Behaviour><Pathing Sight="7" Environment="4"/></Behaviour>
        <Other><Rank type="Ravager"/></Other>
        <AI race="RAVAGER">
          <Props moveSpeed="120"/>
          <Special jumpPackSound="Other"/>
          <Rank type="Late"/>
        </AI>
      </AIProps>)");

    const AIUnitProps* ravager = tables.GetAIUnitProps(str("Ravager"), str("Ravager"));
    ASSERT_NE(ravager, nullptr);
    EXPECT_EQ(tables.GetAIUnitProps(str("ravager"), str("RAVAGER")), ravager) << "one record in any case";
    // A known race with an unknown rank and an unknown race with a known rank both give null, so a
    // caller has to test the result before using it.
    EXPECT_EQ(tables.GetAIUnitProps(str("Ravager"), str("Zombie")), nullptr);
    EXPECT_EQ(tables.GetAIUnitProps(str("Nobody"), str("Ravager")), nullptr);
    EXPECT_EQ(tables.GetAIRaceProps(str("Nobody")), nullptr);

    // Two Props merge: the later gives APs; a present value that is no number reads 0.
    EXPECT_EQ(ravager->actionPoints, 70);
    EXPECT_EQ(ravager->strength, 0);
    EXPECT_EQ(ravager->accuracy, 40);
    // Neither Props element has this attribute, so the field stays at -1. That keeps an absent
    // value apart from an unreadable one such as Strength="x", which gives 0.
    EXPECT_EQ(ravager->resilience, -1);
    EXPECT_TRUE(ravager->hovering);
    EXPECT_EQ(ravager->abilities, str("Regeneration"));
    EXPECT_EQ(ravager->kineticArmour, 0) << "no Armour element: armour 0";
    EXPECT_EQ(ravager->killedItem, str("item.corpse.ravager"));
    EXPECT_EQ(ravager->stunnedItem, str("item.unconscious.ravager"));
    // The sets must not be merged as the Props are: each Equipment element is a separate choice,
    // kept in file order.
    ASSERT_EQ(ravager->equipmentSets.size(), 2u);
    EXPECT_EQ(ravager->equipmentSets[0].primaryWeapon, str("claw"));
    EXPECT_EQ(ravager->equipmentSets[0].beltItems, std::vector<str>{str("b")}) << "empty names add nothing";
    EXPECT_EQ(ravager->equipmentSets[0].backpackItems, std::vector<str>{str("c")});
    EXPECT_EQ(ravager->equipmentSets[1].secondaryWeapon, str("spit"));

    // The weights chain: global, race, rank; the Behaviour after the AI element changes nothing of it.
    EXPECT_EQ(PathingOf(*ravager, Pathing::Sight), 2.0);
    // Only the race sets a base Cover. The 5 written at the top of the file belongs to the guard
    // override and must not leak into the base weights.
    EXPECT_EQ(PathingOf(*ravager, Pathing::Cover), -1.0);
    EXPECT_EQ(PathingOf(*ravager, Pathing::Sound), 3.0);
    // Nothing ahead of this AI element sets Environment, so it reads 0. A value of 4 here would
    // mean that the Behaviour further down had been applied backwards.
    EXPECT_EQ(PathingOf(*ravager, Pathing::Environment), 0.0);
    const AIWeightTables* guard = ravager->weights.FindOverride(AIRole::guard);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->Get(Pathing::Cover), 5.0) << "the global override travels down";
    EXPECT_EQ(guard->Get(Pathing::Goal), 6.0) << "the rank's own override is laid over it";
    // An override holds just the weights it was given. The base Sight of 2 is not copied in, and
    // the unset mark lets a reader tell "not overridden" from a real weight.
    EXPECT_EQ(guard->Get(Pathing::Sight), AIWeightUnset);

    const AIUnitProps* alpha = tables.GetAIUnitProps(str("Ravager"), str("RavagerAlpha"));
    ASSERT_NE(alpha, nullptr);
    // This rank has an Armour element but no Props: kinetic and chemical are read, energy="x"
    // falls to 0 and the absent incendiary is 0 too. The checks after the armour show what a rank
    // without Props starts with.
    EXPECT_EQ(alpha->kineticArmour, 5);
    EXPECT_EQ(alpha->energyArmour, 0);
    EXPECT_EQ(alpha->chemicalArmour, 7);
    EXPECT_EQ(alpha->incendiaryArmour, 0);
    EXPECT_EQ(alpha->psionicPower, -1);
    EXPECT_EQ(alpha->pathWidth, 1);
    EXPECT_EQ(alpha->abilities, str("none"));
    EXPECT_TRUE(alpha->equipmentSets.empty());

    // The rank was declared under RAVAGER, yet it is found beside the ranks of the first element
    // because both spellings lead to the same race.
    const AIUnitProps* late = tables.GetAIUnitProps(str("Ravager"), str("Late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(PathingOf(*late, Pathing::Sight), 7.0) << "a later AI element takes the later Behaviour";
    EXPECT_EQ(PathingOf(*late, Pathing::Environment), 4.0);

    // The second AI element of the race updates its one record: an absent sightRange resets it to 0.
    const AIRaceProps* race = tables.GetAIRaceProps(str("ravager"));
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->sightRange, 0);
    EXPECT_FLOAT_EQ(race->moveSpeed, 120.0f);
    EXPECT_FLOAT_EQ(race->suppressionMultiplier, 0.5f) << "kept where the later Props gives none";
    EXPECT_TRUE(race->noBloodStain);
    // The second Special element names only a sound. The jump pack flag from the first one has to
    // survive it, while the sound itself is replaced.
    EXPECT_TRUE(race->jumpPack);
    EXPECT_EQ(race->jumpPackSound, str("Other"));
    EXPECT_EQ(race->deathSound, str("Fall"));
}

TEST_F(AIPropsTest, AMissingDamagedOrForeignFileGivesNoRecords)
{
    // A null text marks the case in which no file is written. The damaged case closes AIProps
    // while its AI element is still open, so it is not well-formed XML, and even the rank read
    // before the break must not become a record.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"missing", nullptr},
        {"foreign root", R"(<Props><AI race="a"><Rank type="b"/></AI></Props>)"},
        {"damaged", R"(<AIProps><AI race="a"><Rank type="b"/></AIProps>)"},
    };
    for (const auto& c : cases)
    {
        // New tables for each case, so a record that one case wrongly produced cannot show up in
        // the next.
        AIPropsTables fresh;
        if (c.text)
        {
            WriteAsset("broken.xml", c.text);
            fresh.LoadAIProps(str("assets/broken.xml"));
        }
        else
        {
            fresh.LoadAIProps(str("assets/none.xml"));
        }
        EXPECT_EQ(fresh.GetAIUnitProps(str("a"), str("b")), nullptr) << c.name;
        EXPECT_EQ(fresh.GetAIRaceProps(str("a")), nullptr) << c.name;
    }
}

TEST_F(AIPropsTest, ThePsionicPowersAreReadOncePerTablesAndKeepTheirDefaultsWhereTheFileIsSilent)
{
    // Each kind of gap appears once: attributes left out of a power, an ap that is no number, and
    // a power (MindControl) that is missing altogether.
    WriteAsset("powers.xml", R"(<PsionicPowers>
        <Fear ap="20" moraleDamage="30" anim="glow" sound="Zap" range="10"/>
        <Dread loseAP="40" messageDuration="2.5" strengthModifier="1.2"/>
        <Bezerk ap="x" strengthModifier="0.5"/>
      </PsionicPowers>)");
    tables.LoadPsionicPowers(str("assets/powers.xml"));
    // The reference is taken once and used again after the second load below, so that check looks
    // at the same object and not at a new copy.
    const AIPsionicPowers& powers = tables.GetPsionicPowers();
    EXPECT_TRUE(powers.loaded);
    EXPECT_EQ(powers.fear.ap, 20);
    EXPECT_EQ(powers.fear.moraleDamage, 30);
    EXPECT_EQ(powers.fear.anim, str("glow"));
    EXPECT_EQ(powers.fear.sound, str("Zap"));
    EXPECT_EQ(powers.fear.range, 10);
    EXPECT_FLOAT_EQ(powers.fear.strengthModifier, 1.0f) << "absent: the default";
    EXPECT_EQ(powers.dread.loseAP, 40);
    EXPECT_FLOAT_EQ(powers.dread.messageDuration, 2.5f);
    EXPECT_FLOAT_EQ(powers.dread.strengthModifier, 1.2f);
    EXPECT_EQ(powers.dread.range, 0);
    EXPECT_EQ(powers.bezerk.ap, 0);
    EXPECT_FLOAT_EQ(powers.bezerk.strengthModifier, 0.5f);
    EXPECT_FLOAT_EQ(powers.mindControl.strengthModifier, 1.0f) << "a missing power keeps its defaults";

    // The same path now holds different data. If the tables read it again, fear.ap would change
    // from 20 to 99.
    WriteAsset("powers.xml", R"(<PsionicPowers><Fear ap="99"/></PsionicPowers>)");
    tables.LoadPsionicPowers(str("assets/powers.xml"));
    EXPECT_EQ(powers.fear.ap, 20) << "a second reading does nothing";
    AIPropsTables nextBattle;
    nextBattle.LoadPsionicPowers(str("assets/powers.xml"));
    EXPECT_EQ(nextBattle.GetPsionicPowers().fear.ap, 99) << "the next battle's tables read it again";
}

// --- The bundled tables ---

class BundledAIPropsTest : public BundledDataTest
{
};

// The units the crew files of the aliens' craft name, as race and rank.
std::vector<tAIUnitEntry> CrewUnits(const std::filesystem::path& folder)
{
    std::vector<tAIUnitEntry> units;
    // Matches a cell with a number or a range, a space and an id that contains an underscore; the
    // id is the captured part. "2-4 Ravager_guard" gives "Ravager_guard", while "3 Ravager" has no
    // underscore and is skipped.
    const std::regex cell(R"(<Data ss:Type="String">\d+(?:-\d+)? ([A-Za-z]+_[A-Za-z_]+)</Data>)");
    for (const auto& file : std::filesystem::directory_iterator(folder))
    {
        const std::string stem = file.path().stem().string();
        // The race is what follows the last dot of the stem: "craft.small.ravager" gives
        // "ravager". Without a dot, rfind returns npos, adding 1 wraps it to 0, and the whole stem
        // is used.
        const str crewRace(stem.substr(stem.rfind('.') + 1).c_str());
        // A file that cannot be read counts as empty and adds no units. That is why the callers
        // check how many units came back.
        const std::string text = ReadWholeFile(file.path()).value_or("");
        for (std::sregex_iterator match(text.begin(), text.end(), cell), end; match != end; ++match)
            units.push_back(ParseCrewUnitId(crewRace, str((*match)[1].str().c_str())));
    }
    return units;
}

TEST_F(BundledAIPropsTest, TheBundledTablesCoverEveryCrewTheirBodiesAndGearAndReadWithoutTraces)
{
    // The campaign's weapons and ammunition have to be loaded before the gear names are looked up
    // through game further down.
    game.LoadWeapons();
    game.LoadAmmos();
    const CCorpseManager bodies("assets/corpseprops.xml");
    const CWeaponManager battleWeapons("assets/weapons_gc.xml");
    AIPropsTables bundled;
    {
        // The trace switch is on only inside this block, and stderr is captured before the first
        // load. Anything the two loaders trace therefore ends up in the compared text.
        ScopedEnvironment on{KW50::kTraceSwitch, "1"};
        testing::internal::CaptureStderr();
        bundled.LoadAIProps();
        bundled.LoadPsionicPowers();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every weight fits the grammar";
    }
    EXPECT_EQ(LogText(), "");

    std::vector<tAIUnitEntry> units = CrewUnits(m_world / "assets/ufocontents");
    // Guards against an empty pass: if the folder or the cell pattern stopped matching, the loop
    // over the units would check next to nothing and still succeed.
    ASSERT_GT(units.size(), 10u);
    // These units are added by hand so that they are covered whether or not a crew file names
    // them. The loop uses just race and rank, so the role can stay empty.
    for (const auto& [race, rank] : {std::pair{"Ravager", "Ravager"}, std::pair{"Ravager", "RavagerAlpha"},
                                     std::pair{"Human", "NonCombatant"}, std::pair{"Human", "Trooper"}})
        units.push_back({str(), str(race), str(rank), str(), false, -1});
    for (const tAIUnitEntry& unit : units)
    {
        SCOPED_TRACE(std::string(unit.race.CStr()) + "/" + unit.rank.CStr());
        const AIUnitProps* props = bundled.GetAIUnitProps(unit.race, unit.rank);
        ASSERT_NE(props, nullptr);
        ASSERT_NE(bundled.GetAIRaceProps(unit.race), nullptr);
        EXPECT_GT(props->actionPoints, 0);
        // Being above 0 rules out both the -1 of an absent attribute and the 0 of an unreadable
        // one.
        EXPECT_GT(props->resilience, 0);
        EXPECT_NE(bodies.Find(props->killedItem), nullptr) << props->killedItem.CStr();
        EXPECT_NE(bodies.Find(props->stunnedItem), nullptr) << props->stunnedItem.CStr();
        for (const AIEquipmentSet& set : props->equipmentSets)
        {
            // Belt and backpack go through the same check, so they are joined in a copy and the
            // set in the tables stays as it was read.
            std::vector<str> names = set.beltItems;
            names.insert(names.end(), set.backpackItems.begin(), set.backpackItems.end());
            for (const str& name : names)
                EXPECT_TRUE(game.FindWeapon(name) || game.FindEquipment(name) || game.FindAmmo(name))
                    << name.CStr();
            // A weapon grown into the unit (claws) is never carried off: the battle's table alone has it.
            const tWeaponProps* builtIn = battleWeapons.GetProps(set.primaryWeapon);
            // GetProps can give null for a weapon the battle table lacks, so builtIn is tested
            // before its flag is read.
            EXPECT_TRUE(game.FindWeapon(set.primaryWeapon) || game.FindEquipment(set.primaryWeapon) ||
                        (builtIn && builtIn->isIntegrated))
                << set.primaryWeapon.CStr();
        }
    }

    // The ranged mechanoids have two ranks, one of them psionic; the friendly troops carry a rifle.
    const AIUnitProps* overseer = bundled.GetAIUnitProps(str("mechanoid"), str("overseer"));
    ASSERT_NE(overseer, nullptr);
    EXPECT_GT(overseer->psionicPower, 0);
    EXPECT_NE(overseer->psionicAttacks, str());
    // Accepts -1 as well as 0, since a rank that never mentions psionic power reads as -1.
    EXPECT_LE(bundled.GetAIUnitProps(str("mechanoid"), str("sentinel"))->psionicPower, 0);

    const AIPsionicPowers& powers = bundled.GetPsionicPowers();
    // Dread is listed by its loseAP, the others by their ap. A zero would mean that the attribute
    // is missing or unreadable in the bundled file.
    for (int32_t ap : {powers.fear.ap, powers.hallucination.ap, powers.locateEnemies.ap, powers.paralyse.ap,
                       powers.mindControl.ap, powers.dread.loseAP, powers.bezerk.ap})
        EXPECT_GT(ap, 0);
}

// The kinds of the leaves of the tree.
void CollectLeafKinds(const AIBehaviour& node, std::set<std::string>& kinds)
{
    // A node counts as a leaf when its list of children is empty. A node whose children are all
    // null adds nothing, and the set keeps a kind once however often the tree uses it.
    if (node.children.empty())
        kinds.insert(node.GetName().CStr());
    for (const auto& child : node.children)
        if (child)
            CollectLeafKinds(*child, kinds);
}

TEST_F(BundledAIPropsTest, EveryBundledRaceAndRankIsArmedAndItsOrderRunsATreeThatCanUseItsWeapons)
{
    AIPropsTables bundled;
    bundled.LoadAIProps();
    const CWeaponManager weapons("assets/weapons_gc.xml");
    AIBehaviourLibrary trees;

    // Every crew of the craft and bases, the quick battle's aliens, and the units of the last battle.
    std::vector<tAIUnitEntry> units = CrewUnits(m_world / "assets/ufocontents");
    const std::string quick = ReadWholeFile(m_world / "assets/levelsetup_quickbattle.xml").value_or("");
    // The custom delimiter re is needed because the pattern itself contains a parenthesis followed
    // by a quote, which would end a plain raw string. The pattern expects race, rank and script
    // next to each other in this order; other attributes may stand in front of them.
    const std::regex alien(R"re(<Alien [^>]*race="([^"]+)" rank="([^"]+)" script="([^"]+)")re");
    for (std::sregex_iterator match(quick.begin(), quick.end(), alien), end; match != end; ++match)
        units.push_back({str(), str((*match)[1].str().c_str()), str((*match)[2].str().c_str()),
                         str((*match)[3].str().c_str()), false, -1});
    for (const char* rank : {"Ravager", "RavagerAlpha"})
        units.push_back({str(), str("Ravager"), str(rank), str("aggressive"), false, -1});
    units.push_back({str(), str("Human"), str("Trooper"), str("friendlyai"), false, -1});
    ASSERT_GT(units.size(), 10u);

    for (const tAIUnitEntry& unit : units)
    {
        SCOPED_TRACE(std::string(unit.race.CStr()) + "/" + unit.rank.CStr() + "/" + unit.roleName.CStr());
        // A crew member that is placed dead neither fights nor runs a tree, so it needs no weapon.
        if (unit.dead)
            continue;
        const AIUnitProps* props = bundled.GetAIUnitProps(unit.race, unit.rank);
        ASSERT_NE(props, nullptr);
        ASSERT_FALSE(props->equipmentSets.empty()) << "an unarmed unit never attacks";
        // The tree the turn driver gives the unit: Ravagers run the melee leaf alone, the rest by order.
        std::set<std::string> leaves;
        if (str(unit.race).ToLower() == str("ravager"))
            leaves.insert("Melee");
        else
        {
            // Roles other than the four named here fall through to Offensive: "friendlyai" leads
            // to Defensive and "aggressive" to Offensive. If the turn driver's choice changes,
            // this mapping has to change with it, or the test checks the wrong tree.
            const AIRole role = ParseAIRole(unit.roleName);
            const char* tree = role == AIRole::defensive || role == AIRole::command || role == AIRole::friendlyai
                                   ? "Defensive"
                               : role == AIRole::guard ? "Guard"
                                                       : "Offensive";
            const AIBehaviour* root = trees.Find(str(tree));
            ASSERT_NE(root, nullptr) << tree;
            CollectLeafKinds(*root, leaves);
        }
        for (const AIEquipmentSet& set : props->equipmentSets)
        {
            // Only the primary weapon is checked, so a set whose sole usable weapon is a secondary
            // one fails here.
            const tWeaponProps* weapon = weapons.GetProps(set.primaryWeapon);
            ASSERT_NE(weapon, nullptr) << set.primaryWeapon.CStr();
            // A melee weapon is carried to its target by the melee leaf; a gun is fired by the shoot leaf.
            const char* needed = weapon->isMelee ? "Melee" : "Shoot";
            EXPECT_EQ(leaves.count(needed), 1u) << set.primaryWeapon.CStr() << " needs a " << needed << " leaf";
        }
    }

    // A soldier under mind control keeps its own gear; the entry gives its stand-in the weights to aim
    // with, within an engagement range.
    const str proxy("MindCtrledHuman");
    ASSERT_NE(bundled.GetAIRaceProps(proxy), nullptr);
    const AIUnitProps* controlled = bundled.GetAIUnitProps(proxy, proxy);
    ASSERT_NE(controlled, nullptr);
    EXPECT_GT(controlled->weights.Get(Decision::EngagementRange), 0.0);
    EXPECT_GT(controlled->weights.Get(Effect::CharacterPreference), 0.0);
}

} // namespace
} // namespace AIPropsTestFile
} // namespace Skarvelans

/*
 * Checks what a falling character leaves behind: kill credit, morale, log entries, its body and
 * equipment, and the end of the battle. Each test builds characters on map tiles, sets the
 * condition under test, triggers a death, stun or drop, and reads the outcome from the character,
 * the map cell, the campaign record or the window, which records calls and discarded items.
 * Googletest builds a new fixture for each test, but rows of a table inside one test share its
 * window and map, so state left by one row can reach the next.
 */
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "tests/game/groundcombat/units/DeathFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterDeathTestFile
{
namespace
{

// The killer's side and role choose the code: the player's side gives kTeamPlayer, the AI side
// gives kTeamAliens, or kTeamOthers when its role is kRoleFriendly. Only the row with a non-human
// victim on the AI side raises the count; a civilian is on that side too, but is human and counts
// 0.
TEST_F(CharacterDeathTest, TheKillerCodeAndTheKillCountsFollowTheSidesOfKillerAndVictim)
{
    struct tCase
    {
        const char* what;
        int32_t victimSide;
        bool victimHuman;
        int32_t killerSide;
        int32_t killerRole;
        int32_t team;
        // Expected both on the killing character and on its campaign record, so the two counters
        // must move together.
        int32_t kills;
    };
    const tCase cases[] = {
        {"a soldier's grenade kills a soldier", ICombatObject::kSidePlayer, true, ICombatObject::kSidePlayer,
         0, ICharacter::kTeamPlayer, 0},
        {"a soldier kills an alien", ICombatObject::kSideAI, false, ICombatObject::kSidePlayer, 0,
         ICharacter::kTeamPlayer, 1},
        {"a soldier kills a civilian", ICombatObject::kSideAI, true, ICombatObject::kSidePlayer, 0,
         ICharacter::kTeamPlayer, 0},
        {"an alien kills a soldier", ICombatObject::kSidePlayer, true, ICombatObject::kSideAI, 0,
         ICharacter::kTeamAliens, 0},
        {"a friendly unit kills a soldier", ICombatObject::kSidePlayer, true, ICombatObject::kSideAI,
         CAIControl::kRoleFriendly, ICharacter::kTeamOthers, 0},
    };
    for (const tCase& c : cases)
    {
        // The last two rows differ in this role alone, so it must be set before the kill for the
        // friendly unit to be told apart from the alien.
        ai.role = c.killerRole;
        FallingCharacter victim(window.get(), c.victimSide, 4, 4);
        victim.human = c.victimHuman;
        FallingCharacter killer(window.get(), c.killerSide, 6, 4);
        Soldier killerRecord;
        killer.soldier = &killerRecord;

        victim.KilledByCharacter(&killer);

        EXPECT_EQ(victim.state, ICombatObject::kStateDown) << c.what;
        EXPECT_EQ(victim.killerTeam, c.team) << c.what;
        EXPECT_EQ(killer.killCount, c.kills) << c.what;
        EXPECT_EQ(killerRecord.kills, c.kills) << c.what;
        EXPECT_EQ(victim.deathMorale, (std::vector<std::string>{"character"})) << c.what;
    }
}

// Three Kill calls give one counted kill: the alien's first death counts, the civilian does not,
// and the repeat on the dead alien changes nothing.
TEST_F(CharacterDeathTest, AVehicleKillCountsOnTheCampaignVehicleForAnAlienOnly)
{
    Vehicle record;
    KillingVehicle vehicle;
    vehicle.campaignVehicle = &record;
    FallingCharacter alien(window.get(), ICombatObject::kSideAI, 4, 4);
    alien.human = false;
    FallingCharacter civilian(window.get(), ICombatObject::kSideAI, 5, 4);

    alien.Kill(&vehicle);
    civilian.Kill(&vehicle);
    // A repeated death that was processed again would raise the record to 2 and add a second
    // "vehicle" entry to deathMorale.
    alien.Kill(&vehicle);

    EXPECT_EQ(record.kills, 1) << "a dead alien is not killed again";
    EXPECT_EQ(alien.killerTeam, ICharacter::kTeamPlayer);
    EXPECT_EQ(alien.deathMorale, (std::vector<std::string>{"vehicle"}));
}

// Both characters carry the same bleeding cause, but only the first has open wounds (2). With a
// null killer the cause is used only while wounds remain; otherwise the code is kTeamNone.
TEST_F(CharacterDeathTest, ADeathWithoutKillerTakesTheCodeOfWhoeverCausedTheBleeding)
{
    FallingCharacter bleeding(window.get(), ICombatObject::kSideAI, 4, 4);
    bleeding.human = false;
    bleeding.bleedingWounds = 2;
    bleeding.bleedingCause = ICharacter::kTeamPlayer;
    FallingCharacter closed(window.get(), ICombatObject::kSideAI, 5, 4);
    closed.bleedingCause = ICharacter::kTeamPlayer;

    bleeding.KilledByCharacter(nullptr);
    closed.KilledByCharacter(nullptr);

    EXPECT_EQ(bleeding.killerTeam, ICharacter::kTeamPlayer);
    EXPECT_EQ(closed.killerTeam, ICharacter::kTeamNone) << "healed wounds leave no cause";
}

// The limit is inclusive: with 50 stun points, 30 damage leaves the soldier standing and exactly
// 50 knocks him out. At suppression 0 the log label changes from "KIA" to "Killed when
// Suppressed".
TEST_F(CharacterDeathTest, StunDamageKnocksOutAndIsLoggedLikeADeathExceptForRoboticUnits)
{
    struct tCase
    {
        const char* abilities;
        int32_t suppression;
        int32_t stun;
        bool out;
        // Null means that no log entry is expected at all.
        const char* logged;
    };
    const tCase cases[] = {
        {"none", 10, 30, false, nullptr},
        {"none", 10, 50, true, "KIA"},
        {"none", 0, 80, true, "Killed when Suppressed"},
        {"Robotic", 10, 5000, false, nullptr},
    };
    for (const tCase& c : cases)
    {
        // A fresh log for each row keeps the expected entry count at 0 or 1; a shared log would
        // carry the earlier rows' entries along.
        window->missionLog = std::make_unique<MissionLog>(std::array<KW50::str, MissionLog::kHeaderCount>{},
                                                          MissionLog::Recording::kEnabledForTests);
        FallingCharacter soldier(window.get(), ICombatObject::kSidePlayer, 4, 4);
        soldier.stats.abilities = c.abilities;
        soldier.stunPoints = 50;
        soldier.ap = 40;
        soldier.suppressionPoints = c.suppression;

        EXPECT_EQ(soldier.TakeStunDamage(c.stun, nullptr), c.out) << c.abilities << " " << c.stun;

        EXPECT_EQ(soldier.isStunned != 0, c.out);
        // Being knocked out takes all remaining action points; a soldier who stays up keeps his
        // 40.
        EXPECT_EQ(soldier.ap, c.out ? 0 : 40);
        const auto& entries = window->missionLog->GetEntries();
        // ASSERT leaves the test on a mismatch, so entries[0] below is never read from an empty
        // list.
        ASSERT_EQ(entries.size(), c.logged ? 1u : 0u) << c.abilities << " " << c.stun;
        if (c.logged)
        {
            EXPECT_STREQ(entries[0]->action.CStr(), "Soldiers");
            EXPECT_STREQ(entries[0]->label.CStr(), c.logged);
            EXPECT_EQ(entries[0]->value, 1);
        }
    }
    // Repeated hits must not wear a robotic unit down either: five times 1000 damage against a
    // single stun point leaves that point in place.
    FallingCharacter robot(window.get(), ICombatObject::kSidePlayer, 4, 4);
    robot.stats.abilities = "Robotic";
    robot.stunPoints = 1;
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(robot.TakeStunDamage(1000, nullptr));
    EXPECT_EQ(robot.stunPoints, 1) << "a robotic unit never falls unconscious";
}

// The tile has no floor, so even a rifle with 10 rounds is discarded instead of being laid down.
// The body name is set so that the missing corpse comes from the missing floor and not from an
// unnamed body.
TEST_F(CharacterDeathTest, AHoveringAlienLeavesNoBodyNoBloodAndDiscardsItsEquipment)
{
    config->bloodStains = {"blood"};
    FallingCharacter alien(window.get(), ICombatObject::kSideAI, 4, 4);
    alien.human = false;
    alien.bodyName = "alienCorpse";
    GridCell(4, 4).hasFloor = 0;
    HoldWeapon(alien, 1, rifle, 10);

    alien.KilledByCharacter(nullptr);

    EXPECT_TRUE(map->GetCell(0, 4, 4).items.empty());
    EXPECT_EQ(alien.pendingCorpse, nullptr);
    EXPECT_EQ(alien.handItems[1], nullptr);
    EXPECT_EQ(window->discardedItems.size(), 1u);
    EXPECT_EQ(alien.bloodStains, 0);
}

TEST_F(CharacterDeathTest, ASpentSingleUseLauncherIsDiscardedAndTheRifleStaysInTheOtherHand)
{
    // The copy must come first, because it overwrites the whole definition, including the name and
    // the single-use flag set next.
    launcher = rifle;
    launcher.name = "launcher";
    launcher.isMonoUse = true;
    FallingCharacter soldier(window.get(), ICombatObject::kSidePlayer, 4, 4);
    // Zero rounds make the single-use launcher spent. The loaded rifle in the other hand is
    // neither discarded nor taken from the hand by the death.
    HoldWeapon(soldier, 0, launcher, 0);
    IItem* kept = HoldWeapon(soldier, 1, rifle, 10);

    soldier.KilledByCharacter(nullptr);

    EXPECT_EQ(soldier.handItems[0], nullptr);
    EXPECT_EQ(soldier.handItems[1], kept);
    EXPECT_EQ(window->discardedItems.size(), 1u);
    EXPECT_EQ(soldier.bloodStains, 1);
}

TEST_F(CharacterDeathTest, AnItemHeldInBothHandsLeavesBothWhetherLaidDownOrDiscarded)
{
    launcher = rifle;
    launcher.name = "launcher";
    launcher.isMonoUse = true;
    struct tCase
    {
        const char* what;
        int32_t rounds;
        bool onGround;
    };
    for (const tCase& c : {tCase{"loaded: laid down", 1, true}, tCase{"spent: discarded", 0, false}})
    {
        // The window outlives each row, so without this the count below would include discards
        // from an earlier row.
        window->discardedItems.clear();
        FallingCharacter soldier(window.get(), ICombatObject::kSidePlayer, 4, 4);
        IItem* held = HoldWeapon(soldier, 0, launcher, c.rounds);
        // Both slots point to one item. Dropping through slot 1 must clear slot 0 as well, or that
        // hand would keep an item which is already on the ground or discarded.
        soldier.handItems[1] = held;

        EXPECT_TRUE(soldier.DropHandItem(1)) << c.what;

        EXPECT_EQ(soldier.handItems, (std::array<IItem*, 2>{})) << c.what;
        const std::vector<IItem*>& lying = map->GetCell(0, 4, 4).items;
        // Counts this row's own item instead of the size of the list, so anything else lying on
        // the shared tile does not matter.
        EXPECT_EQ(std::count(lying.begin(), lying.end(), held), c.onGround ? 1 : 0) << c.what;
        EXPECT_EQ(window->discardedItems.size(), c.onGround ? 0u : 1u) << c.what;
    }
}

// The expected order on the tile is part of the check: the equipment's remains come first, the
// body's last. Three pieces are carried, in hand, belt and backpack, and two item remains are
// expected; all three places end up empty.
TEST_F(CharacterDeathTest, ADestroyedBodyLeavesGenericRemainsForItselfAndItsCarriedEquipment)
{
    FallingCharacter soldier(window.get(), ICombatObject::kSidePlayer, 4, 4);
    soldier.bodyName = "soldierCorpse";
    soldier.bodyDestroyed = 1;
    Soldier record;
    record.carried.hand1 = std::make_shared<Equipable>();
    record.carried.belt.push_back({0, 0, std::make_shared<Equipable>()});
    record.carried.backpack.push_back({1, 0, std::make_shared<Equipable>()});
    soldier.soldier = &record;

    soldier.KilledByCharacter(nullptr);

    std::vector<std::string> lying;
    // The static_cast is unchecked, so this loop relies on everything lying on the tile being a
    // COtherItem.
    for (const IItem* item : map->GetCell(0, 4, 4).items)
        lying.push_back(static_cast<const COtherItem*>(item)->name.CStr());
    EXPECT_EQ(lying, (std::vector<std::string>{"Items.GenericDestroyedItem", "Items.GenericDestroyedItem",
                                               "Items.GenericDestroyedHumanCorpse"}));
    EXPECT_EQ(soldier.bodyWasDestroyed, 1);
    EXPECT_EQ(soldier.pendingCorpse, nullptr);
    EXPECT_EQ(record.carried.hand1, nullptr);
    EXPECT_TRUE(record.carried.belt.empty() && record.carried.backpack.empty());
    EXPECT_EQ(soldier.bloodStains, 0);
}

// The pending corpse and the item on the tile are one and the same object, so the body is already
// in the cell's list while the character still refers to it. The size is asserted first because
// lying[0] needs an entry.
TEST_F(CharacterDeathTest, AnIntactBodyLiesHiddenOnTheTileUntilTheFallEnds)
{
    FallingCharacter soldier(window.get(), ICombatObject::kSidePlayer, 4, 4);
    soldier.bodyName = "soldierCorpse";

    soldier.KilledByCharacter(nullptr);

    ASSERT_NE(soldier.pendingCorpse, nullptr);
    const auto& lying = map->GetCell(0, 4, 4).items;
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0], soldier.pendingCorpse);
    EXPECT_EQ(soldier.pendingCorpse->stunned, 0);
    EXPECT_EQ(soldier.placedOnMap, 0);
}

TEST_F(CharacterDeathTest, TheLastAlienFallingWithItsDeathAnimationEndsTheBattleAfterOneAndAHalfSeconds)
{
    // The definition and its animation are written before the lookup below, which needs them. The
    // animation has two 8 by 8 frames, side by side at x 0 and 8 on a sheet borrowed from the
    // repository.
    Write("units/alien_spectre.xml",
          "<spectre id=\"alien\" width=\"1\" height=\"1\"><state id=\"default\" name=\"alien\" pivotX=\"4\" "
          "pivotY=\"7\"><anim anim=\"death_D\" src=\"units/alien/death_D\"/></state></spectre>");
    Write("units/alien/sheet.png", ReadWholeFile(RepositoryPath("assets/units/shadow.png")).value_or(""));
    Write("units/alien/death_D.xml",
          "<animation name=\"death_D\"><img name=\"sheet.png\"/><framelist><frame x=\"0\" y=\"0\" w=\"8\" "
          "h=\"8\"/><frame x=\"8\" y=\"0\" w=\"8\" h=\"8\"/></framelist><timeline name=\"main\" "
          "frametime=\"100\"><keyframe frame=\"1\"/><keyframe frame=\"2\"/></timeline></animation>");
    CSpectre* definition = spectres->Get(KW50::str("units/alien"));
    ASSERT_NE(definition, nullptr);
    // The answer is keyed by the text of the call and makes the window report the battle as over,
    // which is what leads to the end sequence.
    window->answers["CheckBattleOver()"] = true;
    FallingCharacter alien(window.get(), ICombatObject::kSideAI, 4, 4);
    alien.human = false;
    alien.facing = 0;
    alien.sprite = CreateTileSprite(map.get(), &alien, definition, 1, 2, 0, alien.tile, true);
    // Loaded at once: the tests run no loader thread.
    alien.sprite->GetAnimation(KW50::str("death_D"));

    alien.KilledByCharacter(nullptr);

    // One effect must exist before front() is read. It shares the alien's sprite, and the camera's
    // return point is the alien's path cursor.
    ASSERT_EQ(window->timedEffects.size(), 1u) << "the camera follows the falling alien";
    EXPECT_EQ(window->timedEffects.front().sprite, alien.sprite);
    EXPECT_EQ(window->cameraReturnPoint.x, alien.pathCursor.x);
    EXPECT_EQ(window->cameraReturnPoint.y, alien.pathCursor.y);
    EXPECT_EQ(window->calls.back(), "SetEndSequence(object, 1.5)");
    // The sprite was created with a pointer to this local alien, and the window outlives the
    // alien. Both references to the sprite are therefore dropped before the test returns.
    window->timedEffects.clear();
    alien.sprite.reset();
}

// This alien is given no sprite, so the end sequence receives null instead of an object and a
// delay of 2.5 seconds instead of 1.5.
TEST_F(CharacterDeathTest, TheLastFallEndsTheBattleAfterTwoAndAHalfSecondsWithoutADeathAnimation)
{
    window->answers["CheckBattleOver()"] = true;
    FallingCharacter alien(window.get(), ICombatObject::kSideAI, 4, 4);
    alien.human = false;

    alien.KilledByCharacter(nullptr);

    EXPECT_EQ(window->calls.back(), "SetEndSequence(null, 2.5)");
}

} // namespace
} // namespace CharacterDeathTestFile
} // namespace Skarvelans

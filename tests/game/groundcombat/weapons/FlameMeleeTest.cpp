/*
 * Fires flamethrowers, healing kits and melee weapons at prepared targets and compares the exact
 * losses, gains and charges used. Fire adds an object to the window's tree. A flame does its
 * damage right then, while a kit or a blow takes effect when ReleaseShot is called. In each case
 * the next tree update removes the object and ends the shot in progress. Damage spread is switched
 * off, so expected values can be worked out by hand.
 */
#include "engine/render/TTextGraphic.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/CFlameThrower.h"
#include "game/groundcombat/weapons/CMeleeBullet.h"
#include "game/shell/GameShell.h"
#include "tests/game/groundcombat/units/ActionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace FlameMeleeTestFile
{
namespace
{

using KW50::TPoint;

// A flamethrower of range 5 and damage 20 (incendiary, 20 action points, 15 morale) in the hands of a
// soldier on (5, 2) who aims down the column at (5, 7); melee weapons in the hands of the soldier on (2, 2).
class FlameMeleeTest : public CharacterActionsTest
{
protected:
    void SetUp() override
    {
        CharacterActionsTest::SetUp();
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        // An angle of 0 narrows the cone to a single line of tiles. Without damage spread the
        // losses are exact, although the spread is still drawn and shows up in the draw counts.
        config->flameThrowerAngle = 0.0f;
        config->damageRandomChance = 0.0f;
        // A copy of the rifle, so properties not set here keep the rifle's values. Each SetUp
        // makes the copy anew, which also undoes changes a test made to it.
        flamethrower = rifle;
        flamethrower.name = "flamethrower";
        flamethrower.bulletType = kBulletTypeFlamethrower;
        flamethrower.range = 5;
        tAmmoProps fuel = Ammo(20);
        fuel.damageType = kDamageIncendiary;
        fuel.apDamage = 20;
        fuel.moraleDamage = 15;
        fuel.impactSpectre = "particles/flame";
        flamethrower.ammos = {fuel};
        WriteDefinition("particles/flame");
        Ready(flamer);
        flamer.pathCursor = map->TileToScreen(0, flamer.tile.x, flamer.tile.y);
    }
    // Difficulty and damage bonuses belong to the game shell, which outlives the fixture; left as
    // they are, they would scale damage in later tests.
    void TearDown() override
    {
        GetGameShell().game.difficulty = Game::kDifficultyNormal;
        GetGameShell().game.damageBonuses.clear();
        CharacterActionsTest::TearDown();
    }

    // Fires the flamethrower of the unit at the tile; the flame object made, or null.
    CFlameThrower* Burn(ICombatObject& unit, CWeapon& weapon, const TPoint& target = TPoint(5, 7))
    {
        // Whether a flame was made is read from the growth of the tree, where the newest object is
        // last. The result is also null if that object is not a flame.
        const size_t before = window->objectTree->children.size();
        weapon.Fire(&unit, unit.level, target, Middle(target), 0, false);
        if (window->objectTree->children.size() == before)
            return nullptr;
        return dynamic_cast<CFlameThrower*>(window->objectTree->children.back().get());
    }
    // Counts effect sprites on level 0. GetCell takes the row before the column.
    int32_t FlamesOn(const TPoint& tile) const
    {
        const auto& sprites = map->GetCell(0, tile.y, tile.x).sprites;
        return static_cast<int32_t>(std::count_if(sprites.begin(), sprites.end(), [](const TTileSpriteHandle& s)
                                                  { return s->kind == CTileSprite::kKindEffect; }));
    }
    // A terrain object of the depth (rows toward larger y) anchored on the tile, of plenty hit points.
    TTileSpriteHandle Wall(int32_t x, int32_t y, int32_t depth = 1)
    {
        // 1000 hit points are far more than the flames here take, so a loss is not cut short by
        // the wall being destroyed.
        CSpectre* definition = Definition(1, depth, 0, 0.5f, {{"default", 1000}, {"destroyed", 0}});
        return PlaceHigh(definition, x, y);
    }
    // A fresh battle for the next case of a table.
    void Restart()
    {
        // Walls, weapons and settings from before are gone or reset afterwards, so a case must set
        // them up after this call. The flamer is a member and is not rebuilt: its side, for one,
        // stays as the last case left it.
        TearDown();
        SetUp();
    }
    static int32_t Lost(const TTileSpriteHandle& sprite) { return sprite->maxHitPoints - sprite->hitPoints; }

    std::unique_ptr<CMoraleManager> morale;
    tWeaponProps flamethrower;
    ActingCharacter flamer{ICombatObject::kSidePlayer, 5, 2};
};

TEST_F(FlameMeleeTest, TheConeListsEachTileOnceWithOneFlameAndLeavesOutTheAttackersTile)
{
    // Range 5 from (5, 2) reaches rows 3 to 7. The comparison below also fixes the order, nearest
    // tile first.
    const std::vector<TPoint> line = {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}};
    for (const float angle : {0.0f, 90.0f})
    {
        SCOPED_TRACE(angle);
        if (angle != 0.0f)
            Restart();
        // Has to follow Restart, because SetUp puts the angle back to 0.
        config->flameThrowerAngle = angle;
        CWeapon* weapon = Hold(flamer, 0, flamethrower);
        CFlameThrower* flame = Burn(flamer, *weapon);
        ASSERT_NE(flame, nullptr);
        std::vector<TPoint> tiles = flame->GetConeTiles();
        if (angle == 0.0f)
            EXPECT_EQ(tiles, line) << "a one-tile line of fire";
        else
        {
            // More than 9 tiles, reaching at least two columns to either side of the aim line, but
            // none in a row behind the attacker.
            EXPECT_GT(tiles.size(), line.size() + 4);
            EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [](const TPoint& t) { return t.x < 4; }));
            EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [](const TPoint& t) { return t.x > 6; }));
            EXPECT_TRUE(std::all_of(tiles.begin(), tiles.end(), [](const TPoint& t) { return t.y >= 2; }));
        }
        std::sort(tiles.begin(), tiles.end(), [](const TPoint& a, const TPoint& b)
                  { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        // Sorting brings equal tiles next to each other, so a search for neighbouring duplicates
        // finds every repeat.
        EXPECT_EQ(std::adjacent_find(tiles.begin(), tiles.end()), tiles.end()) << "no tile twice";
        EXPECT_EQ(std::find(tiles.begin(), tiles.end(), flamer.tile), tiles.end());
        for (int32_t y = 0; y < kMapHeight; ++y)
        {
            for (int32_t x = 0; x < kMapWidth; ++x)
            {
                const bool inCone = std::find(tiles.begin(), tiles.end(), TPoint(x, y)) != tiles.end();
                // Checks the whole level, which catches a flame outside the cone as well as a
                // missing or doubled one inside it.
                EXPECT_EQ(FlamesOn(TPoint(x, y)), inCone ? 1 : 0) << x << "," << y;
            }
        }
        // The narrow and the wide cone leave the same count: a shot costs one charge however many
        // tiles burn.
        EXPECT_EQ(weapon->ammoCount, 9);
        // The shot is under way until the flame leaves the tree at its first update.
        EXPECT_EQ(window->shotInProgress, 1);
        window->objectTree->Update(kFrame);
        EXPECT_TRUE(window->objectTree->children.empty());
        EXPECT_EQ(window->shotInProgress, 0);
    }
}

TEST_F(FlameMeleeTest, TerrainTakesTheDamageTimesRangeOverItsDistanceOncePerConeTile)
{
    const TTileSpriteHandle near = Wall(5, 3);
    const TTileSpriteHandle far = Wall(5, 7);
    // Covers (5, 4) and (5, 5), 2 tiles from the attacker.
    const TTileSpriteHandle wide = Wall(5, 4, 2);
    // Stands on the attacker's tile and reaches into (5, 3): counted one tile away.
    const TTileSpriteHandle underfoot = Wall(5, 2, 2);
    const TTileSpriteHandle behind = Wall(5, 1);
    const TTileSpriteHandle aside = Wall(7, 4);
    const KW50::TMersenneTwister before = window->GetRandom();
    CWeapon* weapon = Hold(flamer, 0, flamethrower);
    ASSERT_NE(Burn(flamer, *weapon), nullptr);

    // Damage is 20 times range 5 divided by the distance: 100 at one tile, 20 at five.
    EXPECT_EQ(Lost(near), 100);
    EXPECT_EQ(Lost(far), 20);
    // The object burns once for each of its two cone tiles, both times at the distance of its
    // nearest tile: 20 * 5 / 2 = 50, twice. Its second tile is 3 away but is not charged at that
    // distance.
    EXPECT_EQ(Lost(wide), 2 * 50);
    // A distance of 0 is raised to 1, which avoids dividing by zero. The attacker's own tile is
    // not in the cone, so the object is hit once, through (5, 3).
    EXPECT_EQ(Lost(underfoot), 100);
    EXPECT_EQ(Lost(behind), 0);
    EXPECT_EQ(Lost(aside), 0);
    // One each for near, far and underfoot and two for wide; objects outside the cone draw
    // nothing.
    EXPECT_EQ(DrawsSince(before), 5) << "one spread draw per object and cone tile";
}

TEST_F(FlameMeleeTest, UnitsInTheConeResistTheFlameAndLoseActionPointsAndMoraleLessResistance)
{
    CArmour suit("suit");
    // The last entry is the one that counts against this flame: it takes 5 off both the action
    // point and the morale loss.
    suit.resistance = {0, 0, 0, 5};
    // Two units stand in the cone, at 2 and 5 tiles. The other four each miss it for one reason:
    // the attacker's tile, having left the battlefield, another level, another column.
    BlastTarget inCone{ICombatObject::kSideAI, 5, 4};
    BlastTarget atEnd{ICombatObject::kSideAI, 5, 7};
    BlastTarget onAttackersTile{ICombatObject::kSideAI, 5, 2};
    BlastTarget gone{ICombatObject::kSideAI, 5, 3};
    BlastTarget above{ICombatObject::kSideAI, 5, 5, 1};
    BlastTarget aside{ICombatObject::kSideAI, 7, 4};
    for (BlastTarget* unit : {&inCone, &atEnd, &onAttackersTile, &gone, &above, &aside})
    {
        unit->combatWindow = window.get();
        unit->hitPoints = unit->maxHitPoints = unit->stunPoints = 100;
        unit->ap = unit->maxAP = 60;
        unit->morale = 50;
        unit->SetArmour(&suit, false);
        window->units.push_back(unit);
    }
    gone.leftBattlefield = 1;
    CWeapon* weapon = Hold(flamer, 0, flamethrower);
    ASSERT_NE(Burn(flamer, *weapon), nullptr);

    const std::string resisted = FormatLocalizedText("RESISTED").CStr();
    for (BlastTarget* unit : {&inCone, &atEnd})
    {
        SCOPED_TRACE(std::to_string(unit->tile.x) + "," + std::to_string(unit->tile.y));
        EXPECT_EQ(unit->hitPoints, 100);
        // 20 less 5 at both distances: unlike the damage to terrain, action point and morale
        // losses do not grow close to the attacker.
        EXPECT_EQ(unit->ap, 60 - 15);
        EXPECT_EQ(unit->morale, 50 - 10);
        ASSERT_EQ(unit->floatingTexts.size(), 1u);
        EXPECT_EQ(unit->floatingTexts[0].graphic->GetText().CStr(), resisted);
    }
    for (BlastTarget* unit : {&onAttackersTile, &gone, &above, &aside})
    {
        SCOPED_TRACE(std::to_string(unit->tile.x) + "," + std::to_string(unit->tile.y));
        EXPECT_EQ(unit->ap, 60);
        EXPECT_EQ(unit->morale, 50);
        EXPECT_TRUE(unit->floatingTexts.empty());
    }
}

TEST_F(FlameMeleeTest, AnEmptyFlamethrowerBurnsNothingUnlessItIsAnAliensEndlessOne)
{
    // Endless ammunition is a property of the weapon, but the second and third cases show that an
    // alien side alone is not enough without it.
    const struct
    {
        const char* what;
        int32_t side;
        bool infinite;
        bool burns;
    } cases[] = {
        {"the player's", ICombatObject::kSidePlayer, false, false},
        {"an AI's", ICombatObject::kSideAI, false, false},
        {"an AI's endless", ICombatObject::kSideAI, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Comes before the weapon's flag is set and the wall is placed, since it would reset the
        // one and discard the other.
        Restart();
        const TTileSpriteHandle wall = Wall(5, 5);
        flamethrower.infiniteAlienAmmo = c.infinite;
        flamer.side = c.side;
        CWeapon* weapon = Hold(flamer, 0, flamethrower, 0);
        Burn(flamer, *weapon);
        EXPECT_EQ(Lost(wall) > 0, c.burns);
        EXPECT_EQ(FlamesOn(TPoint(5, 5)), c.burns ? 1 : 0);
        // The count was 0 from the start; the endless weapon burns without pushing it below zero.
        EXPECT_EQ(weapon->ammoCount, 0);
        window->objectTree->Update(kFrame);
        // Also holds when nothing burned, so a refused shot does not leave the battle waiting.
        EXPECT_EQ(window->shotInProgress, 0);
    }
    // Made directly, an empty one finishes at once.
    Restart();
    // Restart does not undo the side given by the last case, while the endless flag is already
    // gone with the fresh weapon copy.
    flamer.side = ICombatObject::kSidePlayer;
    CWeapon* weapon = Hold(flamer, 0, flamethrower, 0);
    const TTileSpriteHandle wall = Wall(5, 5);
    auto* flame = new CFlameThrower(TPoint(5, 7), weapon, &flamer, 0);
    // Goes around Fire to reach the constructor's own ammunition check: the flame is finished
    // before any update and has neither tiles nor damage.
    EXPECT_EQ(flame->finished, 1);
    EXPECT_TRUE(flame->GetConeTiles().empty());
    EXPECT_EQ(Lost(wall), 0);
}

TEST_F(FlameMeleeTest, AKitHealsTheSmallerOfItsPlanAndItsCountAndAVehicleHealsNothing)
{
    ActingCharacter patient{ICombatObject::kSidePlayer, 3, 2};
    ActingCharacter lying{ICombatObject::kSidePlayer, 2, 3};
    TestVehicle tank{ICombatObject::kSidePlayer, 2, 4};
    Ready(patient);
    lying.combatWindow = window.get();
    Stand(lying);
    tank.combatWindow = window.get();
    // The amount healed is the smaller of planned and count and is taken from the count: 25 of 10
    // heals 10 and leaves 0, 4 of 10 heals 4 and leaves 6.
    const struct
    {
        const char* what;
        ICombatObject* user;
        ActingCharacter* target;
        int32_t planned, count;
        int32_t healed, countAfter;
    } cases[] = {
        {"planned above the count", &soldier, &patient, 25, 10, 10, 0},
        {"planned below the count", &soldier, &patient, 4, 10, 4, 6},
        {"on a unit lying down", &soldier, &lying, 25, 10, 10, 0},
        {"by a vehicle", &tank, &patient, 25, 10, 0, 10},
        {"on an empty tile", &soldier, nullptr, 25, 10, 0, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        patient.blows.clear();
        lying.blows.clear();
        CWeapon kit(&medkit);
        kit.ammoCount = c.count;
        kit.plannedHealAmount = c.planned;
        // A case without a target aims at (4, 4), where no unit stands.
        const TPoint tile = c.target ? c.target->tile : TPoint(4, 4);
        kit.Fire(c.user, 0, tile, Middle(tile), 0, false);
        // Fire merely prepares one projectile; the healing and the use of the kit come with
        // ReleaseShot.
        ASSERT_EQ(kit.lastShotProjectiles.size(), 1u);
        kit.ReleaseShot();
        EXPECT_EQ(kit.ammoCount, c.countAfter);
        if (c.target)
        {
            ASSERT_EQ(c.target->blows.size(), 1u);
            // Healing arrives as a blow with negative damage. The vehicle's attempt still reaches
            // the patient as one blow, of zero, and costs nothing.
            EXPECT_EQ(c.target->blows[0].damage, -c.healed);
            EXPECT_EQ(c.target->blows[0].stun, 0);
        }
        EXPECT_EQ(window->shotInProgress, 1);
        window->objectTree->Update(kFrame);
        EXPECT_TRUE(window->objectTree->children.empty());
        EXPECT_EQ(window->shotInProgress, 0);
    }
}

TEST_F(FlameMeleeTest, ABlowIsScaledByTheAttackersSideAndTheTargetsRace)
{
    // Kept in the game shell like the bonus below, and put back by TearDown.
    GetGameShell().game.difficulty = Game::kDifficultyVeteran;
    GetGameShell().game.AddDamageBonus("velari", 25);
    // Stun gets a value of its own so that its scaling can be checked beside the damage of 30; the
    // negative morale value stands for no morale effect and no draw.
    knife.ammos[0].stunDamage = 10;
    knife.ammos[0].moraleDamage = -1;
    ActingCharacter target{ICombatObject::kSideAI, 3, 2};
    Ready(target);
    target.typeName = "velari";
    // At this difficulty an alien attacker adds a tenth and the target's race a quarter, with
    // fractions cut off. Alien on alien gives 30 * 1.1 * 1.25 = 41.25, so 41, and a stun of 13.75,
    // so 13. The vehicle row keeps the alien race but gets no bonus.
    const struct
    {
        const char* what;
        bool alienAttacker, alienTarget, vehicleTarget;
        int32_t damage, stun;
    } cases[] = {
        {"human on human", false, false, false, 30, 10},
        {"alien on human", true, false, false, 33, 11},
        {"human on alien", false, true, false, 37, 12},
        {"alien on alien", true, true, false, 41, 13},
        {"human on a vehicle", false, true, true, 30, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        soldier.human = !c.alienAttacker;
        target.human = !c.alienTarget;
        target.isVehicle = c.vehicleTarget ? 1 : 0;
        target.blows.clear();
        CWeapon weapon(&knife);
        weapon.ammoCount = 3;
        const KW50::TMersenneTwister before = window->GetRandom();
        weapon.Fire(&soldier, 0, target.tile, Middle(target.tile), 0, false);
        weapon.ReleaseShot();
        ASSERT_EQ(target.blows.size(), 1u);
        EXPECT_EQ(target.blows[0].damage, c.damage);
        EXPECT_EQ(target.blows[0].stun, c.stun);
        // A blow that lands uses up one of the three charges; the empty-tile test below shows that
        // a miss uses none.
        EXPECT_EQ(weapon.ammoCount, 2);
        EXPECT_EQ(DrawsSince(before), 3) << "damage, stun and action points; a negative value draws nothing";
        window->objectTree->Update(kFrame);
    }
}

TEST_F(FlameMeleeTest, ABlowOnAnEmptyTileOrOnAUnitThatHasLeftDoesNothing)
{
    ActingCharacter target{ICombatObject::kSideAI, 3, 2};
    Ready(target);
    target.leftBattlefield = 1;
    // The first tile holds a unit that counts as gone, the second no unit at all; both must behave
    // alike.
    for (const TPoint& tile : {TPoint(3, 2), TPoint(4, 4)})
    {
        CWeapon weapon(&knife);
        weapon.ammoCount = 3;
        weapon.Fire(&soldier, 0, tile, Middle(tile), 0, false);
        weapon.ReleaseShot();
        EXPECT_TRUE(target.blows.empty());
        EXPECT_EQ(weapon.ammoCount, 3);
        // Even a blow that hits nothing leaves an object in the tree, which goes at the next
        // update like the others.
        window->objectTree->Update(kFrame);
        EXPECT_TRUE(window->objectTree->children.empty());
    }
}

} // namespace
} // namespace FlameMeleeTestFile
} // namespace Skarvelans

/*
 * Checks how hits wear down, destroy and set off the breakable objects of a battle map tile, and
 * how ground items are destroyed. The fixture lends its map to the recording window, since the
 * terrain code looks the map up there, and builds object definitions whose states carry hit
 * points, side, cue and explosion values. Tests place such objects, strike them through HitTerrain
 * or the tile-wide calls, then read hit points, state names, queued cues and the explosions noted
 * by the recording subclass. Direct tile-wide calls depend on the map's damagePassSerial, which a
 * test raises to begin a new pass.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/CImpactTerrain.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ImpactTerrainTestFile
{
namespace
{

using KW50::str;

// Notes every explosion; with a reach, an explosion damages the tiles of the row within it as one area
// pass, the way the blasts do.
class RecordingImpactTerrain : public CImpactTerrain
{
public:
    void ExplodeTile(int32_t level, int32_t x, int32_t y, float radius, int32_t damage) override
    {
        // Noted before any tile is damaged, so in a chain the outer explosion stands ahead of the
        // ones it sets off.
        explosions.push_back({x, y, radius, damage});
        CBattleMap* map = CCombatWindow::GetInstance()->battleMap.get();
        // Each explosion opens a pass of its own; otherwise objects already hit under the current
        // serial would be spared by it.
        ++map->damagePassSerial;
        // The test on reach is part of the loop condition because with a reach of 0 the range
        // still holds the centre tile; a plain recorder must damage nothing.
        for (int32_t tx = x - reach; tx <= x + reach && reach > 0; ++tx)
            DamageWholeTile(tx, y, level, damage, true, nullptr, false);
    }

    std::vector<tTerrainExplosion> explosions;
    int32_t reach = 0;
};

class ImpactTerrainTest : public BattleMapTest
{
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        // The battle's map is the fixture's: the terrain code finds it through the window.
        window->battleMap.reset(map.get());
    }
    void TearDown() override
    {
        static_cast<void>(window->battleMap.release());
        config.reset();
        BattleMapTest::TearDown();
    }

    // A definition whose "default" state has defaultHp, its "damaged" state damagedHp, and a "destroyed"
    // state; every state has the orientation and the cue.
    CSpectre* Breakable(int32_t defaultHp, int32_t damagedHp, int32_t orientation = 0, const char* cue = "",
                        int32_t w = 1, int32_t h = 1)
    {
        auto spectre = std::make_unique<CSpectre>(str("test"), str("test"), w, h);
        const std::vector<std::pair<const char*, int32_t>> states = {
            {"default", defaultHp}, {"damaged", damagedHp}, {"destroyed", 0}};
        // A placed object starts with the sum of its states' hit points and changes state when it
        // falls to what the remaining states hold: 40 and 60 give 100, with "damaged" from 60
        // down.
        for (const auto& [name, hp] : states)
        {
            tSpectreState state;
            state.hp = hp;
            state.orientation = orientation;
            state.destructionSound = str(cue);
            spectre->AddState(str(name), state);
        }
        return Own(std::move(spectre));
    }
    // Explosive in "default" with radius 2.5 and damage 70.
    CSpectre* Barrel(int32_t w = 1, int32_t h = 1)
    {
        CSpectre* barrel = Breakable(10, 5, 0, "", w, h);
        // GetState gives read-only access, so the constness is cast away to edit the definition;
        // this is done before any sprite is placed from it.
        auto& state = const_cast<tSpectreState&>(*barrel->GetState(str("default")));
        state.isExplosive = true;
        state.explosionRadius = 2.5f;
        state.explosionDamage = 70;
        return barrel;
    }
    TTileSpriteHandle PlaceHigh(CSpectre* definition, int32_t x, int32_t y)
    {
        return Place(definition, map->maxBaseLayer + 1, 0, x, y);
    }
    int32_t Count(const std::string& call) const
    {
        return static_cast<int32_t>(std::count(window->calls.begin(), window->calls.end(), call));
    }
    int32_t CountCue(const std::string& cue) const
    {
        // Kept in a local so that both iterators of the count belong to the same vector.
        const std::vector<std::string> cues = window->QueuedSounds();
        return static_cast<int32_t>(std::count(cues.begin(), cues.end(), cue));
    }
    // A new frame for the cue queue.
    void PlayCues() { window->PlayQueuedSounds(); }

    std::unique_ptr<CConfig> config;
    RecordingImpactTerrain terrain;
};

TEST_F(ImpactTerrainTest, AProjectileDealsWhatItHasLeftAndPassingOnlyBreaksAnIntactObjectDownToDamaged)
{
    // The amount left is also passed as the projectile's damage. Passing with 80 would leave 20 of
    // the 100 hit points, but the loss stops at 60, where "damaged" begins; stopping with 150
    // takes the wall to 0 and not below.
    struct Case
    {
        int32_t left;
        bool passing;
        int32_t hitPointsAfter;
    };
    // A wall of 100 hit points that turns "damaged" at 60.
    const std::vector<Case> cases = {{10, true, 90}, {80, true, 60}, {30, false, 70}, {150, false, 0}};
    for (const Case& c : cases)
    {
        const TTileSpriteHandle wall = PlaceHigh(Breakable(40, 60), 3, 3);
        ASSERT_EQ(wall->hitPoints, 100);
        int32_t left = c.left;
        EXPECT_TRUE(terrain.HitTerrain(0, 3, 3, c.left, 1, 1, &left, c.passing));
        EXPECT_EQ(wall->hitPoints, c.hitPointsAfter) << c.left << " " << c.passing;
        // Whatever the wall took, the projectile loses its full damage.
        EXPECT_EQ(left, 0) << c.left << " " << c.passing;
        // The next case strikes the same tile and must find only its own wall there.
        map->RemoveSpriteFromCells(true, wall);
    }

    // A stopping projectile deals all it has left; what remains after its damage goes on to the next
    // object of the sub-cell.
    const TTileSpriteHandle first = PlaceHigh(Breakable(40, 60), 5, 5);
    const TTileSpriteHandle second = PlaceHigh(Breakable(40, 60), 5, 5);
    // The first wall takes the whole 25 and stands at 75. The budget then drops by the damage of
    // 20, and the remaining 5 bring the second wall to 95.
    int32_t left = 25;
    EXPECT_TRUE(terrain.HitTerrain(0, 5, 5, 20, 1, 1, &left, false));
    EXPECT_EQ(first->hitPoints, 75);
    EXPECT_EQ(second->hitPoints, 95);
    EXPECT_EQ(left, 0);

    // Three calls that hit nothing: a level without the walls, a damage of zero and a tile where
    // no object was placed. They return false and leave the budget as it was.
    int32_t untouched = 50;
    EXPECT_FALSE(terrain.HitTerrain(3, 5, 5, 20, 1, 1, &untouched, false));
    EXPECT_FALSE(terrain.HitTerrain(0, 5, 5, 0, 1, 1, &untouched, false));
    EXPECT_FALSE(terrain.HitTerrain(0, 8, 8, 20, 1, 1, &untouched, false));
    EXPECT_EQ(untouched, 50);
}

TEST_F(ImpactTerrainTest, AnObjectExplosiveWhenIntactGoesOffAtItsFootprintsMiddleWithoutTakingTheBudget)
{
    struct Case
    {
        int32_t w, h, x, y;
        int32_t explodeX, explodeY;
    };
    // The placing tile is the footprint's largest x and smallest y. The middle is x - (w - 1) / 2
    // and y + (h - 1) / 2 in whole numbers: 2 x 3 at 10, 5 gives 10, 6, and 3 x 1 at 6, 2 gives 5,
    // 2.
    const std::vector<Case> cases = {{1, 1, 4, 3, 4, 3}, {2, 3, 10, 5, 10, 6}, {3, 1, 6, 2, 5, 2}};
    for (const Case& c : cases)
    {
        terrain.explosions.clear();
        const TTileSpriteHandle barrel = PlaceHigh(Barrel(c.w, c.h), c.x, c.y);
        int32_t left = 30;
        // One point of damage is enough: the barrel has 15 hit points, yet it ends at 0 and
        // "destroyed", and the budget of 30 stays whole even for a passing projectile.
        EXPECT_TRUE(terrain.HitTerrain(0, c.x, c.y, 1, 1, 1, &left, true));
        EXPECT_EQ(left, 30);
        EXPECT_EQ(barrel->hitPoints, 0);
        EXPECT_EQ(std::string(barrel->GetStateName(0).CStr()), "destroyed");
        ASSERT_EQ(terrain.explosions.size(), 1u) << c.w << "x" << c.h;
        EXPECT_EQ(terrain.explosions[0].x, c.explodeX);
        EXPECT_EQ(terrain.explosions[0].y, c.explodeY);
        EXPECT_FLOAT_EQ(terrain.explosions[0].radius, 2.5f);
        EXPECT_EQ(terrain.explosions[0].damage, 70);
    }

    // Explosive only once damaged: it goes off when a hit turns it "damaged", with that state's values.
    CSpectre* canister = Breakable(10, 5);
    // As in Barrel, the definition is edited before the sprite is placed.
    auto& damaged = const_cast<tSpectreState&>(*canister->GetState(str("damaged")));
    damaged.isExplosive = true;
    damaged.explosionRadius = 1.5f;
    damaged.explosionDamage = 30;
    const TTileSpriteHandle sprite = PlaceHigh(canister, 8, 8);
    terrain.explosions.clear();
    ++map->damagePassSerial;
    // The canister goes from 15 to 11, still above the 5 at which "damaged" begins, so nothing
    // explodes. The second hit of 8 would leave 3, which crosses that line, and the explosion
    // takes the rest.
    EXPECT_TRUE(terrain.DamageWholeTile(8, 8, 0, 4, true, nullptr, false));
    EXPECT_TRUE(terrain.explosions.empty());
    // Without a new serial the second hit would count as the same pass and leave the canister
    // alone.
    ++map->damagePassSerial;
    EXPECT_TRUE(terrain.DamageWholeTile(8, 8, 0, 8, true, nullptr, false));
    ASSERT_EQ(terrain.explosions.size(), 1u);
    EXPECT_EQ(terrain.explosions[0].damage, 30);
    EXPECT_EQ(sprite->hitPoints, 0);
}

TEST_F(ImpactTerrainTest, OnlyAHitThatKeepsTheStateQueuesTheCueAndNoneWhenSomethingExplodes)
{
    const TTileSpriteHandle wall = PlaceHigh(Breakable(40, 60, 0, "crack"), 3, 3);
    PlaceHigh(Breakable(40, 60, 0, "crack"), 3, 3);
    const std::string passCue = "QueueSound(2, crack, 0)";

    // Both walls keep their state: their equal cues are queued once.
    EXPECT_TRUE(terrain.HitTerrain(0, 3, 3, 10, 1, 1, nullptr, false));
    EXPECT_EQ(CountCue(passCue), 1);

    // The change to "damaged" brings its own cue; the pass adds none.
    PlayCues();
    // The budget of 40 is used up by the first wall, which falls from 90 to 50 and so below 60;
    // the second wall is not reached.
    int32_t left = 40;
    EXPECT_TRUE(terrain.HitTerrain(0, 3, 3, 40, 1, 1, &left, false));
    EXPECT_EQ(std::string(wall->GetStateName(0).CStr()), "damaged");
    EXPECT_EQ(CountCue(passCue), 0);

    // A pass that sets off an explosion drops its cues, even those gathered before it.
    PlayCues();
    PlaceHigh(Barrel(), 3, 3);
    // The walls are struck first and keep their states, so their cues are already gathered when
    // the barrel goes off. The recorder has no reach here, so the explosion itself damages
    // nothing.
    EXPECT_TRUE(terrain.HitTerrain(0, 3, 3, 5, 1, 1, nullptr, false));
    EXPECT_EQ(terrain.explosions.size(), 1u);
    EXPECT_EQ(CountCue(passCue), 0);

    // Without mayExplode nothing is queued.
    PlayCues();
    const TTileSpriteHandle fence = PlaceHigh(Breakable(40, 60, 0, "crack"), 6, 6);
    ++map->damagePassSerial;
    terrain.DamageTileObjectsFacing(6, 6, 0, 5, 1);
    EXPECT_EQ(fence->hitPoints, 95);
    EXPECT_EQ(CountCue(passCue), 0);
}

TEST_F(ImpactTerrainTest, AnAreaPassDamagesEachObjectOnceAndTheSideFiltersPickTheirObjects)
{
    const TTileSpriteHandle crate = PlaceHigh(Breakable(40, 60), 4, 4);
    ++map->damagePassSerial;
    EXPECT_TRUE(terrain.DamageWholeTile(4, 4, 0, 10, true, nullptr, false));
    // The repeated call still returns true, because the tile holds an object, though under an
    // unchanged serial that object loses nothing more.
    EXPECT_TRUE(terrain.DamageWholeTile(4, 4, 0, 10, true, nullptr, false));
    EXPECT_EQ(crate->hitPoints, 90);
    ++map->damagePassSerial;
    EXPECT_TRUE(terrain.DamageWholeTile(4, 4, 0, 10, true, nullptr, false));
    EXPECT_EQ(crate->hitPoints, 80);
    EXPECT_FALSE(terrain.DamageWholeTile(7, 7, 0, 10, true, nullptr, false));

    // Whole-tile hits of projectiles are hits of their own.
    EXPECT_TRUE(terrain.HitTerrain(0, 4, 4, 10, 3, 3, nullptr, false));
    EXPECT_TRUE(terrain.HitTerrain(0, 4, 4, 10, 3, 3, nullptr, false));
    EXPECT_EQ(crate->hitPoints, 60);

    struct Case
    {
        bool facing;
        int32_t middle, south, west;
    };
    // The objects have orientations 0, 1 and 2, and the side asked for is 1. Orientation 0 counts
    // as facing every side tested here, so the two filters split the tile without overlap.
    const std::vector<Case> cases = {{true, 90, 90, 100}, {false, 100, 100, 90}};
    for (const Case& c : cases)
    {
        // Clears away the worn objects of the previous case, so each case starts from three fresh
        // ones at 100.
        map->ClearCellSprites(0, 2, 2);
        const TTileSpriteHandle middle = PlaceHigh(Breakable(40, 60, 0), 2, 2);
        const TTileSpriteHandle south = PlaceHigh(Breakable(40, 60, 1), 2, 2);
        const TTileSpriteHandle west = PlaceHigh(Breakable(40, 60, 2), 2, 2);
        ++map->damagePassSerial;
        if (c.facing)
            terrain.DamageTileObjectsFacing(2, 2, 0, 10, 1);
        else
            terrain.DamageTileObjectsNotFacing(2, 2, 0, 10, 1);
        EXPECT_EQ(middle->hitPoints, c.middle) << c.facing;
        EXPECT_EQ(south->hitPoints, c.south) << c.facing;
        EXPECT_EQ(west->hitPoints, c.west) << c.facing;
    }
}

TEST_F(ImpactTerrainTest, ARowOfBarrelsGoesOffOneAfterTheOther)
{
    // Each blast covers its own tile and one to either side, so it reaches the next barrel and
    // also the one behind it. Exactly four explosions show that a barrel already spent does not go
    // off again.
    terrain.reach = 1;
    for (int32_t x = 2; x <= 5; ++x)
        PlaceHigh(Barrel(), x, 4);
    const TTileSpriteHandle wall = PlaceHigh(Breakable(400, 60), 7, 4);
    EXPECT_TRUE(terrain.HitTerrain(0, 2, 4, 1, 1, 1, nullptr, false));
    ASSERT_EQ(terrain.explosions.size(), 4u);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(terrain.explosions[static_cast<size_t>(i)].x, 2 + i);
    // Out of the last barrel's reach.
    EXPECT_EQ(wall->hitPoints, 460);
}

TEST_F(ImpactTerrainTest, DestroyedGroundItemsLeaveForTheWindowsListAndTheirRemainsTakeTheirPlace)
{
    auto* weapon = new IItem();
    weapon->kind = IItem::kKindWeapon;
    auto* corpse = new IItem();
    corpse->kind = IItem::kKindCorpse;
    auto* debris = new COtherItem();
    ASSERT_TRUE(weapon->PlaceOnGround(0, {3, 2}));
    ASSERT_TRUE(debris->PlaceOnGround(0, {3, 2}));
    // The corpse is placed last but is expected first in the window's list: destruction runs from
    // the newest item to the oldest, passing over the debris.
    ASSERT_TRUE(corpse->PlaceOnGround(0, {3, 2}));

    terrain.DestroyGroundItemsAt(0, 3, 2);
    EXPECT_EQ(Count("DestroyGroundItem(object)"), 2);
    ASSERT_EQ(window->destroyedItems.size(), 2u);
    EXPECT_EQ(window->destroyedItems[0].get(), corpse);
    EXPECT_EQ(window->destroyedItems[1].get(), weapon);
    // GetCell takes the level, then y, then x, while DestroyGroundItemsAt takes x before y; both
    // name tile 3, 2.
    const std::vector<IItem*>& lying = map->GetCell(0, 2, 3).items;
    ASSERT_EQ(lying.size(), 3u);
    EXPECT_EQ(lying[0], debris) << "remains are not destroyed again";
    std::vector<std::string> remains;
    for (size_t i = 1; i < lying.size(); ++i)
        remains.push_back(static_cast<const COtherItem*>(lying[i])->name.CStr());
    // Remains are appended in the order of destruction, so those of the corpse come before those
    // of the weapon.
    EXPECT_EQ(remains, (std::vector<std::string>{"Items.GenericDestroyedAlienCorpse", "Items.GenericDestroyedItem"}));
    terrain.DestroyGroundItemsAt(0, 40, 2);
}

TEST(TerrainItemHitExplodedInfoTest, AnObjectExplosionHitsWithItsDamageInEveryKindAndHalfAsStun)
{
    const CTerrainItemHitExplodedInfo info(7, {3, 9});
    KW50::TPoint origin;
    info.GetOrigin(origin);
    EXPECT_EQ(origin, KW50::TPoint(3, 9));
    EXPECT_EQ(info.GetRange(), 1);
    EXPECT_EQ(info.GetDamageType(), 0);
    EXPECT_EQ(info.GetMitigation(), 0);
    const std::vector<int32_t> amounts = {info.GetDamage(), info.GetStunDamage(), info.GetEmpDamage(),
                                          info.GetApDamage(), info.GetMoraleDamage()};
    // Stun is half the damage in whole numbers, so 7 gives 3; the other four kinds carry the full
    // 7.
    EXPECT_EQ(amounts, (std::vector<int32_t>{7, 3, 7, 7, 7}));
    EXPECT_EQ(std::string(info.GetImpactSpectre().CStr()), "particles/explosion/explosion");
    EXPECT_FALSE(info.IsOverdamage() || info.DontDetonateExplosives() || info.IsDamageScalingDisabled());
}

} // namespace
} // namespace ImpactTerrainTestFile
} // namespace Skarvelans

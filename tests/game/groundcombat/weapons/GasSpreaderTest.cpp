/*
 * These tests cover the walk that spreads a blast from tile to tile, and the explosions and
 * previews built on it. CGasSpreaderAlg::Run goes outward from a centre and reports what it meets
 * through virtual hooks, which NotingAlg collects into sets. Explode with a CGasSpreader hurts
 * units and terrain, while GetDamageArea and GetUnitsInDamageArea only list what would be reached.
 * Each test lays out walls, units or barrels first, then compares the result with tiles worked out
 * by hand.
 */
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Skarvelans
{
namespace GasSpreaderTestFile
{
namespace
{

using KW50::str;
using tTileKey = std::tuple<int32_t, int32_t, int32_t>;

// Notes what the walk reaches: tiles (level, x, y) by hook.
class NotingAlg : public CGasSpreaderAlg
{
public:
    explicit NotingAlg(bool breaks) : m_breaks(breaks) {}
    bool CanBreakObstacles() override { return m_breaks; }
    void OnTile(const tTile& tile, float) override { open.insert({tile.level, tile.x, tile.y}); }
    void OnObstacle(const tTile& tile, float, int32_t) override
    {
        obstacles.insert({tile.level, tile.x, tile.y});
    }
    void OnTileBehindObstacle(const tTile& tile, float, int32_t) override
    {
        behind.insert({tile.level, tile.x, tile.y});
    }

    // Being sets, these tell which tiles were reported, not how often: a tile reported twice
    // counts once.
    std::set<tTileKey> open;
    std::set<tTileKey> obstacles;
    std::set<tTileKey> behind;

private:
    bool m_breaks;
};

class GasSpreaderTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        AreaEffectsTest::SetUp();
        config->minExplosiveDamageLevel = 0.0f;
        // Damage has no random spread by default; the test of the draws sets its own.
        config->damageRandomChance = 0.0f;
        config->grenadeDamageAreaHighlightPersent = 0.0f;
    }
    // Solid walls of the hit points (whole tiles that stop bullets) round the room from (3, 3) to (5, 5).
    std::vector<TTileSpriteHandle> BuildRoom(int32_t hp)
    {
        std::vector<TTileSpriteHandle> walls;
        // The last argument, 0.0, makes the object solid to the walk. The window test passes 0.5
        // instead and the blast goes through.
        CSpectre* wall = MapObject(hp, 0, 0.0f);
        for (int32_t i = 2; i <= 6; ++i)
        {
            for (const auto& [x, y] : {std::pair{i, 2}, {i, 6}, {2, i}, {6, i}})
            {
                // The loop names each corner twice, (2, 2) already at i = 2, so a filled cell is
                // skipped and 16 walls are built, not 20. GetCell takes y before x, while
                // PlaceHigh takes x first.
                if (map->GetCell(0, y, x).sprites.empty())
                    walls.push_back(PlaceHigh(wall, x, y));
            }
        }
        return walls;
    }
    static bool Inside(int32_t x, int32_t y) { return x >= 3 && x <= 5 && y >= 3 && y <= 5; }
    // Damage comes from the shared info, so a test that wants another value must set it before
    // calling this.
    void Blast(const KW50::TPoint& centre, float radius)
    {
        CGasSpreader blast;
        CExplosionBase::Explode(blast, 0, centre, radius, nullptr, info, str(), 0, 0, str());
    }

    TestBlastInfo info;
};

TEST_F(GasSpreaderTest, AClosedRoomIsFilledAndItsWallsMetButNothingBehindThem)
{
    BuildRoom(1000);
    // True lets the walk break obstacles, and walls in reach are then reported to OnObstacle. With
    // false, as in the window test, they are not.
    NotingAlg walk(true);
    CGasSpreaderAlg::Run(walk, 0, {4, 4}, 5.0f, false);
    std::set<tTileKey> room;
    for (int32_t y = 3; y <= 5; ++y)
        for (int32_t x = 3; x <= 5; ++x)
            room.insert({0, x, y});
    EXPECT_EQ(walk.open, room);
    // The straight sides' walls; the corners lie only diagonally from the room.
    EXPECT_EQ(walk.obstacles.size(), 12u);
    EXPECT_EQ(walk.obstacles.count({0, 2, 2}), 0u);
    EXPECT_TRUE(walk.behind.empty());

    // A unit behind the wall is spared, one inside is hit.
    BlastTarget inside(ICombatObject::kSideAI, 5, 4);
    // At (7, 4) the unit is 3 tiles from the centre and well within the radius of 5, so only the
    // wall can spare it.
    BlastTarget outside(ICombatObject::kSideAI, 7, 4);
    Stand(inside);
    Stand(outside);
    Blast({4, 4}, 5.0f);
    EXPECT_EQ(inside.hits.size(), 1u);
    EXPECT_TRUE(outside.hits.empty());
}

TEST_F(GasSpreaderTest, AWallTheBlastBreaksLetsItThroughInTheSameExplosion)
{
    const std::vector<TTileSpriteHandle> walls = BuildRoom(30);
    BlastTarget outside(ICombatObject::kSideAI, 7, 4);
    Stand(outside);
    info.damage = 100;
    Blast({4, 4}, 5.0f);
    // The search result is used without an end check; this relies on BuildRoom always putting a
    // wall at (6, 4), which it does at i = 4.
    const TTileSpriteHandle& east = *std::find_if(
        walls.begin(), walls.end(), [](const TTileSpriteHandle& w) { return w->tile == KW50::TPoint(6, 4); });
    // Hit points stop at 0 and do not go negative, though the damage exceeds the wall's 30.
    EXPECT_EQ(east->hitPoints, 0);
    ASSERT_EQ(outside.hits.size(), 1u);
}

TEST_F(GasSpreaderTest, AWindowIsOpenToTheBlastAndThePreviewNeitherBreaksWallsNorClimbs)
{
    // The loop that follows runs over a copy of the cell's sprites, because removing a sprite
    // changes the cell's own list.
    BuildRoom(1000);
    // The east wall's middle is a window.
    for (const TTileSpriteHandle& sprite : std::vector<TTileSpriteHandle>(map->GetCell(0, 4, 6).sprites))
        map->RemoveSpriteFromCells(true, sprite);
    PlaceHigh(MapObject(1000, 0, 0.5f), 6, 4);
    AddLevel();
    // This takes away the floor right above the centre. The preview must ignore the opening, and
    // the climbing walk at the end must use it.
    GridCell(4, 4, 1).hasFloor = 0;

    NotingAlg walk(false);
    CGasSpreaderAlg::Run(walk, 0, {4, 4}, 3.0f, false);
    EXPECT_EQ(walk.open.count({0, 6, 4}), 1u);
    // (7, 4) is exactly 3 tiles from the centre, so a tile at the radius itself still counts.
    EXPECT_EQ(walk.open.count({0, 7, 4}), 1u);
    // The room's walls are in reach, yet a walk that cannot break them reports none.
    EXPECT_TRUE(walk.obstacles.empty());

    std::vector<CGasSpreaderAlg::tTile> area;
    CGasSpreader::GetDamageArea(0, {4, 4}, 5.0f, nullptr, info, 0, 0, area);
    ASSERT_FALSE(area.empty());
    bool outside = false;
    for (const CGasSpreaderAlg::tTile& tile : area)
    {
        EXPECT_EQ(tile.level, 0);
        // Out through the window, never into a wall.
        const bool inWall =
            !Inside(tile.x, tile.y) && tile.x >= 2 && tile.x <= 6 && tile.y >= 2 && tile.y <= 6;
        EXPECT_TRUE(!inWall || (tile.x == 6 && tile.y == 4)) << tile.x << " " << tile.y;
        outside = outside || tile.x == 7;
    }
    EXPECT_TRUE(outside);

    // The blast itself climbs where there is no floor above.
    NotingAlg climbing(false);
    // The last argument lets the walk change levels. Once up through the hole it spreads sideways
    // again, which is how it gets to (3, 4) on level 1.
    CGasSpreaderAlg::Run(climbing, 0, {4, 4}, 3.0f, true);
    EXPECT_EQ(climbing.open.count({1, 4, 4}), 1u);
    EXPECT_EQ(climbing.open.count({1, 3, 4}), 1u);
}

TEST_F(GasSpreaderTest, ATileWithinTheRadiusIsTreatedAndOneBeyondItNeverThoughItIsQueued)
{
    NotingAlg walk(false);
    CGasSpreaderAlg::Run(walk, 0, {5, 5}, 2.5f, false);
    // Distance is measured in a straight line: (7, 6) lies 2 across and 1 down, about 2.24, inside
    // 2.5, while (8, 5) at 3 is outside. Offsets whose squares add up to at most 6.25 number 1 + 4
    // + 4 + 4 + 8 = 21.
    EXPECT_EQ(walk.open.count({0, 7, 6}), 1u);
    EXPECT_EQ(walk.open.count({0, 8, 5}), 0u);
    EXPECT_EQ(walk.open.size(), 21u);

    NotingAlg none(true);
    // A negative radius reaches nothing, not even the centre. The next call starts one column past
    // the map's edge and must do nothing as well.
    CGasSpreaderAlg::Run(none, 0, {5, 5}, -1.0f, true);
    CGasSpreaderAlg::Run(none, 0, {kMapWidth, 5}, 3.0f, true);
    EXPECT_TRUE(none.open.empty());
}

TEST_F(GasSpreaderTest, ABlastLeavesTheSolidTileItStartsInButNotOneItMeetsLater)
{
    CSpectre* barrel = MapObject(1000, 0, 0.0f);
    // The first barrel stands on the starting tile and must not hold the blast in; the second
    // stands in its way.
    PlaceHigh(barrel, 5, 5);
    PlaceHigh(barrel, 7, 5);
    NotingAlg walk(false);
    CGasSpreaderAlg::Run(walk, 0, {5, 5}, 4.0f, false);
    EXPECT_EQ(walk.open.count({0, 4, 5}), 1u);
    EXPECT_EQ(walk.open.count({0, 6, 6}), 1u);
    // (7, 5) is solid: it is not entered, and (8, 5) is reached round it.
    EXPECT_EQ(walk.open.count({0, 7, 5}), 0u);
    // One way round is (6, 5), (6, 6), (7, 6), (8, 6), (8, 5); its farthest tile, (8, 6), is about
    // 3.2 from the centre, within the radius of 4.
    EXPECT_EQ(walk.open.count({0, 8, 5}), 1u);
}

TEST_F(GasSpreaderTest, AUnitOfFourCellsIsHitOnceButListedForEachCellThePreviewReaches)
{
    struct NotedVehicle : TestVehicle
    {
        using TestVehicle::TestVehicle;
        // Only counts the calls, so a vehicle hit once per cell would show up as 4.
        void OnExplosionHit(ICombatObject*, const IHitExplodedInfo&, int32_t, int32_t) override { ++hits; }
        int32_t hits = 0;
    };
    NotedVehicle tank(ICombatObject::kSideAI, 6, 6);
    // The vehicle covers x from 5 to 6 and y from 6 to 7, so its own position is the cell with the
    // higher x and the lower y. All four cells must name it as occupant.
    tank.size = 2;
    for (const auto& [x, y] : {std::pair{6, 6}, {5, 6}, {6, 7}, {5, 7}})
        GridCell(x, y).occupant = &tank;
    BlastTarget soldier(ICombatObject::kSideAI, 3, 5);
    Stand(soldier);

    Blast({5, 5}, 4.0f);
    EXPECT_EQ(tank.hits, 1);
    EXPECT_EQ(soldier.hits.size(), 1u);

    tWeaponProps props;
    props.name = str("test.launcher");
    props.range = 30;
    tAmmoProps ammo;
    // The preview takes its values from the launcher's ammunition, not from info. Half of 60 and
    // of 10 gives the 30 and 5 expected below.
    ammo.damage = 60;
    ammo.stunDamage = 10;
    props.ammos.push_back(ammo);
    CWeapon launcher(&props);
    std::vector<tUnitInDamageArea> listed;
    CGasSpreader::GetUnitsInDamageArea(0, {5, 5}, 4.0f, nullptr, launcher, listed);
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [&](const tUnitInDamageArea& u) { return u.unit == &tank; }),
              4);
    // The soldier 2 tiles from the centre of radius 4 is listed at half its values.
    auto found = std::find_if(listed.begin(), listed.end(),
                              [&](const tUnitInDamageArea& u) { return u.unit == &soldier; });
    ASSERT_NE(found, listed.end());
    EXPECT_EQ(found->damage, 30);
    EXPECT_EQ(found->stun, 5);
}

TEST_F(GasSpreaderTest, TheBlastDrawsOnceForTheTerrainThenFiveTimesForEachUnitInTheOrderItReachesThem)
{
    config->damageRandomChance = 10.0f;
    // The walk takes the west neighbour before the east one.
    BlastTarget east(ICombatObject::kSideAI, 6, 5);
    // West is stood on the map after east but must be hit first, which shows that the order comes
    // from the walk and not from the order of placing.
    BlastTarget west(ICombatObject::kSideAI, 4, 5);
    BlastTarget far(ICombatObject::kSideAI, 11, 9);
    Stand(east);
    Stand(west);
    Stand(far);
    // The terrain's draw, then the first unit's damage spread at -10 %, four more, the second's at +10 %.
    ASSERT_TRUE(ScriptDraws({Any(), Whole(0, 21), Any(), Any(), Any(), Any(), Whole(20, 21)}));
    // A copy of the generator, taken after the draws are scripted and right before the blast, so
    // that only the blast's own draws are counted. The unit out of reach must add none.
    const KW50::TMersenneTwister before = window->GetRandom();
    Blast({5, 5}, 3.0f);
    EXPECT_EQ(DrawsSince(before), 1 + 5 + 5);
    EXPECT_TRUE(far.hits.empty());
    const float share = ExplosionFalloff(1.0f, 3.0f);
    ASSERT_EQ(west.hits.size(), 1u);
    ASSERT_EQ(east.hits.size(), 1u);
    // A chance of 10 gives 21 whole steps from -10 to +10: step 0 leaves 90 of 100 and step 20
    // gives 110. Each is scaled by the falloff at 1 tile of 3 and cut to a whole number.
    EXPECT_EQ(west.hits[0].damage, static_cast<int32_t>(share * 90.0f));
    EXPECT_EQ(east.hits[0].damage, static_cast<int32_t>(share * 110.0f));
}

TEST_F(GasSpreaderTest, AGasBlastGivesEachCharacterItReachesItsGasOnceAndLeavesNoCloudBehind)
{
    WriteGases(
        R"(<GasType name="Stun"><Props damage="3" stunDamage="20" dissipationChance="30"/></GasType>)");
    BlastTarget soldier(ICombatObject::kSideAI, 6, 5);
    Stand(soldier);
    // Standing in two cells of the blast, it still takes the gas once.
    GridCell(7, 5).occupant = &soldier;
    CGasSpreader blast;
    CExplosionBase::Explode(blast, 0, {5, 5}, 3.0f, nullptr, info, str(), 0, 0, str("Stun"));
    ASSERT_EQ(soldier.environment.size(), 1u);
    EXPECT_EQ(soldier.environment[0].damage, 3);
    EXPECT_EQ(soldier.environment[0].stun, 20);
    // The blast's gas is no cloud of the map: nothing of it stays on the soldier's list of clouds felt.
    EXPECT_TRUE(soldier.appliedAreaEffects.empty());

    // The same blast without a gas name hits this unit but gives it no gas, so the gas depends on
    // the last argument alone.
    BlastTarget other(ICombatObject::kSideAI, 4, 5);
    Stand(other);
    CGasSpreader plain;
    CExplosionBase::Explode(plain, 0, {5, 5}, 3.0f, nullptr, info, str(), 0, 0, str());
    EXPECT_TRUE(other.environment.empty());
    EXPECT_EQ(other.hits.size(), 1u);
}

TEST_F(GasSpreaderTest, ARowOfBarrelsGoesOffOneAfterTheOther)
{
    // Explosive in "default", each blast reaching the next barrel.
    CSpectre* barrel = MapObject(10, 0, 0.0f);
    // The state belongs to the spectre that all five barrels share, so changing it once makes the
    // whole row explosive.
    auto& state = const_cast<tSpectreState&>(*barrel->GetState(str("default")));
    state.isExplosive = true;
    // 1.5 reaches the next barrel, 1 tile away. The object at x = 9 is 3 tiles from the last
    // barrel and stays whole.
    state.explosionRadius = 1.5f;
    state.explosionDamage = 70;
    std::vector<TTileSpriteHandle> row;
    for (int32_t x = 2; x <= 6; ++x)
        row.push_back(PlaceHigh(barrel, x, 4));
    const TTileSpriteHandle far = PlaceHigh(MapObject(1000), 9, 4);
    CGasSpreader terrain;
    // Only the barrel at (2, 4) is hit directly; the other four must fall to the chain of blasts.
    EXPECT_TRUE(terrain.HitTerrain(0, 2, 4, 1, 1, 1, nullptr, false));
    for (const TTileSpriteHandle& each : row)
        EXPECT_EQ(each->hitPoints, 0) << each->tile.x;
    EXPECT_EQ(far->hitPoints, 1000);
    const std::vector<std::string> cues = window->QueuedSounds();
    EXPECT_NE(std::find(cues.begin(), cues.end(), "QueueSound(0, Terrain Explosive Sound, 0)"), cues.end());
}

} // namespace
} // namespace GasSpreaderTestFile
} // namespace Skarvelans

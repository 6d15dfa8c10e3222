/*
 * Checks how a battle turns unit views and lights into the per-tile flags that say what the
 * player's side has explored and has in view. A test places units, lets them look, runs a refresh
 * step and then reads the flags, the dirty lists and the views cached in the units. To learn
 * whether a cached view was computed again, tests plant a value in it and look for that value
 * afterwards. Points and the Flag helper take x before y, while the map's GetCell takes level, y,
 * x.
 */
#include "game/groundcombat/combatwindow/VisionTables.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/combatwindow/NightBattleFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Skarvelans
{
namespace VisionRefreshTestFile
{
namespace
{

constexpr int32_t kFacingPlusX = 3;
constexpr int32_t kExplored = 0;
// Like kExplored, this is a position in tMapCell::flags and not a flag value. Both belong to the
// player's side, so the day pass made for the aliens leaves them as they are.
constexpr int32_t kInView = 2;

// A vehicle that sees far by day.
class SightedVehicle : public TestVehicle
{
public:
    using TestVehicle::TestVehicle;
    int32_t GetSightRange() const override { return sightRange; }
    float GetSightRangeF() const override { return static_cast<float>(sightRange); }
    // Farther than the headlight reaches, so at night a tile between the two distances tells which
    // of them the refresh used.
    int32_t sightRange = 10;
};

// A light is tied to an object by its address: the pointer given to SetObjectLight is the one that
// RemoveObjectLight takes to put the light out. Nothing else of the object matters here.
class LightKey : public IGameObject
{
};

class VisionRefreshTest : public NightBattleTest
{
protected:
    // The unit looks from where it stands, then the frame refreshes what changed.
    void Look(ICombatObject& unit)
    {
        unit.UpdateVision(unit.level, unit.tile);
        window->RefreshChangedVisionStep();
    }
    // Copies the flags of the whole map, level by level, then row by row. On level 0 the tile x, y
    // therefore stands at y * width + x, which the flare test relies on when it compares two
    // copies.
    std::vector<std::array<uint8_t, tMapCell::kFlagCount>> AllFlags() const
    {
        std::vector<std::array<uint8_t, tMapCell::kFlagCount>> flags;
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
            for (int32_t y = 0; y < map->height; ++y)
                for (int32_t x = 0; x < map->width; ++x)
                    flags.push_back(map->GetCell(level, y, x).flags);
        return flags;
    }
};

TEST_F(VisionRefreshTest, TheSightTablesGiveTheDayHeightBonusTheNightRangeAndTheCone)
{
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    soldier.sightRange = 6;
    SightedVehicle tank(ICombatObject::kSidePlayer, 0, 0);
    tank.plating.coneAngle = 120;
    // The day figures fit a bonus of 2 tiles a level that stops at 10: level 3 gives 6 + 6 = 12,
    // level 7 gives 6 + 10 = 16 and not 20, and the vehicle gets 10 + 6 = 16. At night height adds
    // nothing, and the vehicle falls back from its plating's 120 degrees to 90.
    const struct
    {
        const char* name;
        ICombatObject* unit;
        int32_t level;
        int32_t day, night, dayCone, nightCone;
    } cases[] = {
        {"character on the ground", &soldier, 0, 6, 3, 90, 90},
        {"character on level 3", &soldier, 3, 12, 3, 90, 90},
        {"character on level 7", &soldier, 7, 16, 3, 90, 90},
        {"vehicle on level 3", &tank, 3, 16, kHeadlightDistance, 120, 90},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.unit->level = c.level;
        EXPECT_EQ(VisionTables::DayRadius(*c.unit), c.day);
        EXPECT_EQ(VisionTables::NightRadius(*c.unit, *config), c.night);
        EXPECT_EQ(VisionTables::ViewCone(*c.unit, *config, false), c.dayCone);
        EXPECT_EQ(VisionTables::ViewCone(*c.unit, *config, true), c.nightCone);
    }
    // Puts armour on the soldier so that the next line can set its cone. Armour keeps its cone at
    // night, unlike the tank's plating in the table above.
    soldier.Wear(false, false, false);
    soldier.armour->coneAngle = 200;
    EXPECT_EQ(VisionTables::ViewCone(soldier, *config, true), 200);
}

TEST_F(VisionRefreshTest, TheRefreshRoundsTheConfiguredConeWhereTheUnitsOwnViewCutsIt)
{
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    for (const float angle : {90.4f, 90.5f, 90.6f})
    {
        SCOPED_TRACE(angle);
        config->losAngle = angle;
        // Halves round up: 90.4 gives 90, while 90.5 and 90.6 give 91. FieldOfViewCone stays at 90
        // for the three angles, so the two cones may differ by a degree. The float 90.5 is exact,
        // which makes the comparison with 90.5f reliable.
        EXPECT_EQ(VisionTables::ViewCone(soldier, *config, false), angle < 90.5f ? 90 : 91);
        EXPECT_EQ(VisionTables::FieldOfViewCone(soldier, *config, false), 90);
    }
}

TEST_F(VisionRefreshTest, ASightSquareReachesARectangleItTouchesButNotOneAGapAway)
{
    // Sharing an edge or a corner counts as reaching. A rectangle that starts at x = 7 meets the
    // square's right edge, one that starts at 8 does not; at the upper left, a corner at 2, 2
    // meets it and one at 1, 1 does not.
    const KW50::TRect square(2, 2, 7, 7);
    const struct
    {
        KW50::TRect rect;
        bool reaches;
    } cases[] = {
        {{4, 4, 5, 5}, true}, {{7, 3, 9, 4}, true},   {{8, 3, 9, 4}, false},
        {{0, 0, 2, 2}, true}, {{0, 0, 1, 1}, false}, {{3, 7, 4, 9}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisionTables::SquareReaches(square, c.rect), c.reaches)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
}

TEST_F(VisionRefreshTest, AFlareFarFromEveryUnitChangesNoFlagOutsideItsAreaAndNoCachedView)
{
    // The last argument makes it night. The map is wide enough to put the flare 22 columns from a
    // soldier who sees 8 tiles.
    UseMap(30, 20, 1, true);
    TestCharacter soldier(ICombatObject::kSidePlayer, 3, 3);
    soldier.sightRange = 8;
    soldier.facing = kFacingPlusX;
    Join(soldier);
    Look(soldier);
    ASSERT_EQ(Flag(4, 3, kInView), 1) << "the soldier sees by its own light";
    ASSERT_EQ(Flag(2, 3, kInView), 0) << "but not behind it";
    const auto before = AllFlags();
    // A radius below zero would mean that no night view is cached, and the mark planted next would
    // then prove nothing.
    ASSERT_GE(soldier.nightViewKey.radius, 0);
    // A mark in the cached view tells whether it is computed again.
    soldier.visionSweep[0].tiles[0] = 0.125f;

    LightKey flare;
    window->SetObjectLight(0, {25, 15}, 2.0f, &flare);
    window->RefreshChangedVisionStep();
    // The flare's tile with its radius of 2 on both sides: columns 23 to 27 and rows 13 to 17, as
    // right and bottom are one past the last tile.
    const KW50::TRect area(23, 13, 28, 18);
    const auto after = AllFlags();
    for (int32_t y = 0; y < map->height; ++y)
    {
        for (int32_t x = 0; x < map->width; ++x)
        {
            if (!area.Contains(KW50::TPoint(x, y)))
            {
                // An assertion and not an expectation, so that the first differing tile ends the
                // test instead of hundreds of them being reported.
                ASSERT_EQ(after[static_cast<size_t>(y * map->width + x)],
                          before[static_cast<size_t>(y * map->width + x)])
                    << x << "," << y;
            }
        }
    }
    // The mark survived, so the sweep was not run again. 0.125 has an exact binary form, which
    // makes the plain equality sound.
    EXPECT_EQ(soldier.visionSweep[0].tiles[0], 0.125f);
    // The step must also use up its work: an area left in either list would be refreshed again
    // with the next frame.
    EXPECT_TRUE(window->visionDirtyPlayer.empty());
    EXPECT_TRUE(window->lightDirtyAreas.empty());
}

TEST_F(VisionRefreshTest, AfterAMoveAtNightTheSideSeesFromTheMoversNewViewAndTheOthersCachedOnes)
{
    TestCharacter mover(ICombatObject::kSidePlayer, 2, 2);
    TestCharacter other(ICombatObject::kSidePlayer, 2, 5);
    for (TestCharacter* soldier : {&mover, &other})
    {
        soldier->sightRange = 8;
        soldier->facing = kFacingPlusX;
        Join(*soldier);
        Look(*soldier);
    }
    ASSERT_EQ(Flag(3, 2, kInView), 1);
    ASSERT_EQ(Flag(4, 5, kInView), 1);
    // Planted after both soldiers have looked, because a later look of this one would overwrite
    // it.
    other.visionSweep[0].tiles[0] = 0.125f;

    const int32_t radius = VisionTables::NightRadius(mover, *config);
    // Taken before the tile changes: this is the area around the old place, whose flags have to be
    // set anew once the mover has gone.
    const KW50::TRect from = window->ClampTileRect(CCombatWindow::GetTileRect(mover.tile, radius));
    mover.tile = {8, 2};
    // The mover's own view has to be brought up to its new tile first, since the side's flags are
    // then set from the units' views.
    mover.UpdateVision(0, mover.tile);
    const KW50::TRect to = window->ClampTileRect(CCombatWindow::GetTileRect(mover.tile, radius));
    window->RefreshSideVisionAfterMove(true, CCombatWindow::kKindAliens, from, to, &mover);
    EXPECT_EQ(Flag(3, 2, kInView), 0) << "where the mover looked before";
    EXPECT_EQ(Flag(9, 2, kInView), 1);
    EXPECT_EQ(Flag(4, 5, kInView), 1) << "the other soldier still looks there";
    EXPECT_EQ(mover.nightViewKey.tile, KW50::TPoint(8, 2));
    EXPECT_EQ(other.visionSweep[0].tiles[0], 0.125f) << "the other's cached view is reused";
}

TEST_F(VisionRefreshTest, AVehicleAtNightSeesExactlyItsHeadlightCone)
{
    SightedVehicle tank(ICombatObject::kSidePlayer, 2, 5);
    tank.facing = kFacingPlusX;
    // A full circle on purpose: if the plating's cone counted at night, the tile behind the tank
    // would be in view.
    tank.plating.coneAngle = 360;
    Join(tank);
    Look(tank);
    ASSERT_EQ(tank.nightViewKey.radius, kHeadlightDistance);
    const tWalkBox box(*map, tank.tile, kHeadlightDistance);
    int32_t seen = 0;
    for (int32_t y = 0; y < map->height; ++y)
        for (int32_t x = 0; x < map->width; ++x)
        {
            // The box includes its right and bottom tiles, unlike a TRect. The test for lying
            // inside comes first in the next condition too, so that TileIndex is not asked about a
            // tile outside the box.
            const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            const bool lit = inBox && tank.visionSweep[0].tiles[box.TileIndex(x, y)] > 0.0f;
            EXPECT_EQ(Flag(x, y, kInView) != 0, lit) << x << "," << y;
            seen += lit ? 1 : 0;
        }
    // Flags and sweep would also agree if both were entirely dark; the count rules that out.
    EXPECT_GT(seen, 3);
    EXPECT_EQ(Flag(4, 5, kInView), 1);
    EXPECT_EQ(Flag(7, 5, kInView), 0) << "beyond the headlight, within the day sight";
    EXPECT_EQ(Flag(1, 5, kInView), 0) << "behind";
}

TEST_F(VisionRefreshTest, AtNightAViewAtTheMapsEdgesAndCornersLightsExactlyItsFieldOnEveryLevel)
{
    // The refresh walks only the part of a view's square that its field reaches; where the map cuts the
    // square, on the left, right, top or bottom or two of them, every tile of the field is still lit and
    // nothing beyond it.
    constexpr int32_t kRight = kMapWidth - 1;
    constexpr int32_t kBottom = kMapHeight - 1;
    constexpr int32_t kLevels = 2;
    // The first eight places look into the map from its corners and edges. The last three look out
    // of it: facing 6 from 1, 1 aims at the corner 0, 0. Little of the field is left there, so the
    // count at the end of the loop asks for no more than two lit tiles over both levels.
    struct tPlace
    {
        KW50::TPoint tile;
        int32_t facing;
    };
    // Facing 0 looks toward -x +y, then each next one an eighth of a turn further: 1 +y, 3 +x, 5 -y, 7 -x.
    const std::vector<tPlace> places{{{0, 0}, 2},
                                     {{kRight, 0}, 0},
                                     {{0, kBottom}, 4},
                                     {{kRight, kBottom}, 6},
                                     {{5, 0}, 1},
                                     {{0, kBottom / 2}, 3},
                                     {{kRight, kBottom / 2}, 7},
                                     {{5, kBottom}, 5},
                                     {{1, 1}, 6},
                                     {{kRight - 1, kBottom - 1}, 2},
                                     {{kRight, 4}, 3}};
    for (const tPlace& place : places)
    {
        UseMap(kMapWidth, kMapHeight, kLevels, true);
        // Both lists hold plain pointers, and the tank of the previous place was destroyed at the
        // end of its turn of the loop.
        window->units.clear();
        player.units.clear();
        SightedVehicle tank(ICombatObject::kSidePlayer, place.tile.x, place.tile.y);
        tank.facing = place.facing;
        tank.plating.coneAngle = 360;
        Join(tank);
        Look(tank);
        ASSERT_EQ(tank.nightViewKey.radius, kHeadlightDistance);
        const tWalkBox box(*map, tank.tile, kHeadlightDistance);
        int32_t seen = 0;
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < map->height; ++y)
                for (int32_t x = 0; x < map->width; ++x)
                {
                    const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                    const bool lit =
                        inBox &&
                        tank.visionSweep[static_cast<size_t>(level)].tiles[box.TileIndex(x, y)] > 0.0f;
                    EXPECT_EQ(Flag(x, y, kInView, level) != 0, lit)
                        << "from " << place.tile.x << "," << place.tile.y << " at " << x << "," << y << " on "
                        << level;
                    seen += lit ? 1 : 0;
                }
        EXPECT_GT(seen, 1) << "from " << place.tile.x << "," << place.tile.y;
    }
    // The last tank is gone as well, so its pointer must not stay behind for the fixture's
    // teardown.
    window->units.clear();
    player.units.clear();
}

TEST_F(VisionRefreshTest, AtNightTheSideSeesWhatTheLightsLightInItsViewAndNotTheDarkBetween)
{
    // A quarter of the range of 8 leaves the soldier about 2 tiles of light of his own. That makes
    // 6, 5 dark at 4 tiles' distance, while the lamp at 9, 5 is still within his sight.
    config->losNightMultiplier = 0.25f;
    TestCharacter soldier(ICombatObject::kSidePlayer, 2, 5);
    soldier.sightRange = 8;
    soldier.facing = kFacingPlusX;
    Join(soldier);
    LightKey lamp;
    // Set before the look, so that one refresh takes in the lamp and the soldier's view together.
    window->SetObjectLight(0, {9, 5}, 1.5f, &lamp);
    Look(soldier);
    EXPECT_EQ(Flag(3, 5, kInView), 1) << "by its own light";
    EXPECT_EQ(Flag(6, 5, kInView), 0) << "dark, though in sight";
    EXPECT_EQ(Flag(9, 5, kInView), 1) << "by the lamp";
    EXPECT_EQ(Flag(9, 5, kExplored), 1);

    // The lamp goes out: the next frame's refresh darkens what it lit.
    EXPECT_TRUE(window->RemoveObjectLight(&lamp));
    window->RefreshChangedVisionStep();
    EXPECT_EQ(Flag(9, 5, kInView), 0);
    EXPECT_EQ(Flag(3, 5, kInView), 1);
}

TEST_F(VisionRefreshTest, OnlyAUnitFacingAChangedTileWithinItsRangeRecomputesItsSight)
{
    UseMap(kMapWidth, kMapHeight, 1, false);
    TestCharacter soldier(ICombatObject::kSidePlayer, 5, 5);
    soldier.sightRange = 6;
    soldier.facing = kFacingPlusX;
    Join(soldier);
    // The soldier stands at 5, 5 and looks along +x with a cone of 90 degrees, 45 to either side.
    // The tile 8, 8 lies exactly on that border and counts; 12, 5 is 7 tiles away with a range of
    // 6. The last number of a changed tile names one of its edges, with 0 for the tile itself: on
    // the soldier's own tile, edge 4 lies ahead and edge 2 behind.
    const struct
    {
        const char* name;
        CCombatWindow::tChangedTile tile;
        bool recomputes;
    } cases[] = {
        {"ahead", {0, 8, 5, 0}, true},
        {"behind", {0, 2, 5, 0}, false},
        {"beside", {0, 5, 8, 0}, false},
        {"on the cone's edge", {0, 8, 8, 0}, true},
        {"beyond the range", {0, 12, 5, 0}, false},
        {"its own tile", {0, 5, 5, 0}, false},
        {"its own tile's edge ahead", {0, 5, 5, 4}, true},
        {"its own tile's edge behind", {0, 5, 5, 2}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A field of view empties the cached day view.
        soldier.dayViewKey.radius = 99;
        window->changedTiles.push_back(c.tile);
        window->ProcessChangedTiles();
        // A soldier with a range of 6 on the ground does not get a radius of 99 himself, so
        // finding it still there shows that his view was left alone.
        EXPECT_EQ(soldier.dayViewKey.radius != 99, c.recomputes);
        EXPECT_TRUE(window->changedTiles.empty());
    }
}

TEST_F(VisionRefreshTest, ALyingBodyShowsOnExploredGroundAtTheBrightestLightOfItsFootprint)
{
    SightedVehicle wreck(ICombatObject::kSidePlayer, 4, 4);
    // The body covers the four tiles from 4, 4 to 5, 5, whose brightest light is 0.7. The two
    // tiles of 0.9 touch it only at its corners and must not count.
    wreck.size = 2;
    wreck.state = ICombatObject::kStateDown;
    wreck.sprite = CreateBareTileSprite(map.get(), 3, 5, 0, {4, 4}, true, nullptr);
    Join(wreck);
    const struct
    {
        int32_t x, y;
        float light;
    } floors[] = {{4, 4, 0.3f}, {5, 4, 0.7f}, {4, 5, 0.5f}, {5, 5, 0.4f}, {3, 3, 0.9f}, {6, 6, 0.9f}};
    for (const auto& floor : floors)
        Place(Definition(1, 1), 0, 0, floor.x, floor.y)->lightLevel = floor.light;

    window->RefreshBodies();
    EXPECT_FALSE(wreck.sprite->IsVisible()) << "nothing of it explored";
    // One explored tile of the four is enough, even the one farthest from the body's own tile.
    map->GetCell(0, 5, 5).flags[kExplored] = 1;
    window->RefreshBodies();
    EXPECT_TRUE(wreck.sprite->IsVisible());
    EXPECT_FLOAT_EQ(wreck.sprite->lightLevel, 0.7f);
}

TEST_F(VisionRefreshTest, ADayPassRaisesTheAlertsOfTheAliensThePlayerSeesAndDropsTheOthers)
{
    UseMap(kMapWidth, kMapHeight, 1, false);
    TestCharacter soldier(ICombatObject::kSidePlayer, 2, 5);
    soldier.sightRange = 6;
    soldier.facing = kFacingPlusX;
    Join(soldier);
    TestCharacter seen(ICombatObject::kSideAI, 5, 5);
    TestCharacter hidden(ICombatObject::kSideAI, 11, 9);
    Join(seen);
    Join(hidden);
    player.realAlerts = true;
    // The hidden alien starts with an alert so that the pass has one to drop; the seen one starts
    // without.
    player.AddAlienAlert(&hidden);
    soldier.UpdateVision(soldier.level, soldier.tile);
    std::vector<KW50::TRect> everywhere{KW50::TRect(0, 0, kMapWidth, kMapHeight)};
    // The pass takes the list of areas by reference and leaves it empty when it is done.
    window->RefreshVisionDay(everywhere, false, CCombatWindow::kKindAliens);
    EXPECT_TRUE(everywhere.empty());
    EXPECT_TRUE(player.IsAlienAlerting(&seen));
    EXPECT_FALSE(player.IsAlienAlerting(&hidden));
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(player.calls.empty());
    // The showing comes last, after alerts were added and dropped, so the player gets the finished
    // list.
    EXPECT_EQ(player.calls.back(), "ShowAlienAlerts()");
    EXPECT_EQ(Flag(5, 5, kInView), 1) << "the aliens' pass leaves the player's flags alone";
}

TEST_F(VisionRefreshTest, ADayPassSetsTheSideFlagsAgainOnlyFromUnitsThatReachTheArea)
{
    UseMap(kMapWidth, kMapHeight, 1, false);
    TestCharacter soldier(ICombatObject::kSidePlayer, 2, 5);
    soldier.sightRange = 4;
    soldier.facing = kFacingPlusX;
    Join(soldier);
    soldier.UpdateVision(soldier.level, soldier.tile);
    ASSERT_EQ(Flag(4, 5, kInView), 1);
    // Flags set by hand stand for a view that is gone; the pass keeps what the soldier still sees.
    for (const KW50::TPoint& stale : {KW50::TPoint(10, 5), KW50::TPoint(10, 1)})
    {
        map->GetCell(0, stale.y, stale.x).flags[kExplored] = 1;
        map->GetCell(0, stale.y, stale.x).flags[kInView] = 1;
    }
    // Of the two stale tiles, 10, 5 lies in this area and 10, 1 lies above its first row, 3. The
    // soldier's tile 4, 5 is inside as well, so its flag has to be set again from his view.
    window->visionDirtyPlayer = {KW50::TRect(3, 3, 11, 7)};
    window->RefreshPlayerVisionStep();
    EXPECT_TRUE(window->visionDirtyPlayer.empty());
    EXPECT_EQ(Flag(4, 5, kInView), 1);
    EXPECT_EQ(Flag(10, 5, kInView), 0);
    EXPECT_EQ(Flag(10, 1, kInView), 1) << "outside the area";
    EXPECT_EQ(soldier.dayViewKey.radius, 4);
}

} // namespace
} // namespace VisionRefreshTestFile
} // namespace Skarvelans

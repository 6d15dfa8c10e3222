/*
 * Covers the combat window's basic helpers: the guard around the battle mutex, the global window
 * instance, random ranges, directions and neighbouring tiles, explored cells, nearby fire and
 * closing doors. Most tests create a recording window and give it only the map or grid that the
 * function under test reads. The guard takes no arguments and finds its mutex through the current
 * window, so a window has to exist for it to hold anything. Several functions take coordinates in
 * different orders, and the tests pass each in its own.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace Skarvelans
{
namespace CombatWindowTestFile
{
namespace
{

// Takes the battle mutex and leaves early, as a loader function does when a picture is missing.
bool LoadSomethingMissing(KW50::TMutex& mutex, int32_t& countInside)
{
    // The guard is released by its destructor on the early return. The count is read while it is
    // still alive, and the caller checks afterwards that it fell back to 0.
    BattleMutexGuard guard;
    countInside = mutex.GetLockCount();
    return false;
}

// True means that a second thread could not get the mutex. The probe needs its own thread because
// the mutex lets its owner lock it again, so trying from the calling thread would succeed even
// during a hold. A successful probe unlocks at once and leaves the mutex as it was.
bool TakenByAnotherThread(KW50::TMutex& mutex)
{
    bool taken = false;
    std::thread other(
        [&mutex, &taken]
        {
            taken = mutex.Lock(0);
            if (taken)
                mutex.Unlock();
        });
    // The result is written by the other thread, so it may be read only after the join.
    other.join();
    return !taken;
}

TEST(CombatWindowTest, TheBattleMutexIsHeldOnlyWhileLoadingInTheBackground)
{
    RecordingGroundCombatWindow window;
    {
        BattleMutexGuard guard;
        EXPECT_FALSE(guard.IsHeld());
        EXPECT_FALSE(TakenByAnotherThread(window.battleMutex));
    }

    // The flag stays set to the end of the test, so the guard inside LoadSomethingMissing takes
    // the mutex too.
    window.loadingInBackground.store(true);
    {
        BattleMutexGuard outer;
        EXPECT_TRUE(outer.IsHeld());
        EXPECT_TRUE(window.battleMutex.IsHeldByCurrentThread());
        EXPECT_TRUE(TakenByAnotherThread(window.battleMutex));
        {
            // The same thread takes it again inside a hold.
            BattleMutexGuard inner;
            EXPECT_EQ(window.battleMutex.GetLockCount(), 2);
        }
        EXPECT_EQ(window.battleMutex.GetLockCount(), 1);
        outer.ReleaseMutexIfHeld();
        // A second release has to do nothing, and so does the destructor after it: the guard gives
        // up its one hold once only.
        outer.ReleaseMutexIfHeld();
        EXPECT_FALSE(outer.IsHeld());
        EXPECT_EQ(window.battleMutex.GetLockCount(), 0);
    }

    int32_t countInside = 0;
    EXPECT_FALSE(LoadSomethingMissing(window.battleMutex, countInside));
    EXPECT_EQ(countInside, 1);
    EXPECT_EQ(window.battleMutex.GetLockCount(), 0);
    EXPECT_FALSE(TakenByAnotherThread(window.battleMutex));
}

// The first check needs every earlier test to have destroyed its window. This one is created with
// new so that it can be deleted before the final checks.
TEST(CombatWindowTest, TheShellSeesTheWindowOnlyWhileItLives)
{
    EXPECT_EQ(CombatWindowInterface::GetInstance(), nullptr);
    {
        BattleMutexGuard noWindow;
        EXPECT_FALSE(noWindow.IsHeld());
    }
    auto* window = new RecordingGroundCombatWindow;
    EXPECT_EQ(CombatWindowInterface::GetInstance(), window);
    EXPECT_EQ(CCombatWindow::GetInstance(), window);
    EXPECT_STREQ(window->GetClassName(), "CCombatWindow");
    window->loadingInBackground.store(true);
    EXPECT_TRUE(CombatWindowInterface::GetInstance()->IsLoading());
    EXPECT_EQ(&CombatWindowInterface::GetInstance()->GetBattleMutex(), &window->battleMutex);
    delete window;
    EXPECT_EQ(CombatWindowInterface::GetInstance(), nullptr);
    EXPECT_EQ(CCombatWindow::GetInstance(), nullptr);
}

// From -2 to 3 there are six values, and the fixed seed makes the 400 draws the same on every run.
// Truncating u * 6 before adding -2 gives each value an equal share; truncating the sum would
// round towards zero and favour 0.
TEST(CombatWindowTest, RandomIntInRangeCoversTheRangeBothEndsIncluded)
{
    KW50::TMersenneTwister generator;
    generator.Seed(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i)
    {
        const int32_t value = RandomIntInRange(generator, -2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(RandomIntInRange(generator, 5, 5), 5);

    // The draw is a + trunc(u * (b - a + 1)) over the generator's 53-bit fraction.
    KW50::TMersenneTwister same;
    same.Seed(11);
    const double u = same.NextDouble();
    generator.Seed(11);
    // The range 10 to 19 has ten values, so a u of 0.37 would give 10 + 3 = 13.
    EXPECT_EQ(RandomIntInRange(generator, 10, 19), 10 + static_cast<int32_t>(u * 10.0));
}

// The same tile gives 3, the facing towards larger x. The last case is 4 across and 1 down and
// still gives 3: the nearest facing counts, whereas the signs alone would give 2, as for (6,6).
TEST(CombatWindowTest, DirectionsBetweenTilesAreCompassFacings)
{
    const KW50::TPoint from(5, 5);
    struct Case
    {
        KW50::TPoint to;
        int32_t facing;
    };
    const Case cases[] = {{{5, 5}, 3}, {{6, 5}, 3}, {{5, 4}, 5}, {{4, 5}, 7}, {{5, 6}, 1},
                          {{6, 6}, 2}, {{4, 6}, 0}, {{4, 4}, 6}, {{6, 4}, 4}, {{9, 6}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(DirectionBetweenTiles(from, c.to), c.facing) << c.to.x << "," << c.to.y;
}

// These directions are numbered differently from the facings above: here 0 leads to y - 1 and 3 to
// (+1,+1), while there 3 leads to x + 1. One turn is corrected, so -1 becomes 7 and 8 becomes 0.
TEST(CombatWindowTest, NeighbourTilesWrapTheDirectionOnceAndStayOnTheMap)
{
    RecordingGroundCombatWindow window;
    KW50::TPoint out(-1, -1);
    EXPECT_FALSE(window.NeighbourTile({1, 1}, 2, out)) << "no map";
    window.battleMap = std::make_unique<CBattleMap>(4, 3, &window);
    ASSERT_TRUE(window.NeighbourTile({1, 1}, -1, out));
    EXPECT_EQ(out, KW50::TPoint(0, 0));
    ASSERT_TRUE(window.NeighbourTile({1, 1}, 8, out));
    EXPECT_EQ(out, KW50::TPoint(1, 0));
    ASSERT_TRUE(window.NeighbourTile({1, 1}, 3, out));
    EXPECT_EQ(out, KW50::TPoint(2, 2));
    EXPECT_FALSE(window.NeighbourTile({3, 2}, 3, out));
    // A refused step leaves the output as it was, so callers have to look at the return value.
    EXPECT_EQ(out, KW50::TPoint(2, 2));
    // 17 becomes 9 after one correction and is refused. A full modulo would give 1, and that
    // neighbour is on the map.
    EXPECT_FALSE(window.NeighbourTile({1, 1}, 17, out));
}

TEST(CombatWindowTest, ASubTileIsKnownByTheFlagOfTheUnitsSide)
{
    RecordingGroundCombatWindow window;
    RecordingAIControl ai;
    window.visionGrid = std::make_unique<CVisionGrid>(6, 6);
    window.visionGrid->AddLevel();
    // Row 2, column 4: explored by the player's side only; row 3, column 1: by the AI's side only.
    window.visionGrid->CellMarks(0, 4, 2).seenFlags[0] = 1;
    window.visionGrid->CellMarks(0, 1, 3).seenFlags[3] = 1;
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter alien(ICombatObject::kSideAI, 0, 0);
    struct Case
    {
        const char* name;
        const ICombatObject* unit;
        int32_t role, level, row, column;
        bool known;
    };
    const Case cases[] = {
        {"no unit", nullptr, 0, 0, 5, 5, true},
        {"off the grid", nullptr, 0, 0, 6, 0, false},
        {"negative column", nullptr, 0, 0, 0, -1, false},
        {"missing level", nullptr, 0, 1, 0, 0, false},
        {"player, explored", &soldier, 0, 0, 2, 4, true},
        {"player, explored by the aliens", &soldier, 0, 0, 3, 1, false},
        {"alien, explored", &alien, 0, 0, 3, 1, true},
        {"alien, explored by the player", &alien, 0, 0, 2, 4, false},
        {"civilian", &alien, CAIControl::kRoleCivilian, 0, 5, 5, true},
        {"friendly", &alien, CAIControl::kRoleFriendly, 0, 5, 5, true},
    };
    for (const Case& c : cases)
    {
        // The role sits on the AI control and not on the unit, so it is set anew for each case.
        // Civilians and friendly units know even a cell that nobody has explored.
        ai.role = c.role;
        EXPECT_EQ(window.IsSubCellKnown(c.unit, c.level, c.row, c.column), c.known) << c.name;
    }
}

// A battlefield object that answers as fire or smoke.
class BurningObject : public IGameObject
{
public:
    using IGameObject::IsKindOf;
    // Answers through the base class's type check with the fire and smoke type. The using
    // declaration keeps the base's other overloads visible, which this override would otherwise
    // hide.
    bool IsKindOf(int32_t kind, IGameObject** out) override
    {
        return IsKindOfType(kTypeFireSmoke, kind, out);
    }
};

TEST(CombatWindowTest, FireIsNearWithinOneTileInsideTheMapOnTheSameLevel)
{
    RecordingGroundCombatWindow window;
    window.battleMap = std::make_unique<CBattleMap>(6, 5, &window);
    window.battleMap->AddLevel();
    window.battleMap->AddLevel();
    BurningObject fire;
    IGameObject crate;
    window.battleMap->GetCell(0, 0, 0).objects.push_back(&fire);
    // GetCell takes level, row, column, so the crate lies at x 5, y 4, whereas IsFireNear takes x,
    // y, level.
    window.battleMap->GetCell(0, 4, 5).objects.push_back(&crate);
    struct Case
    {
        const char* name;
        int32_t x, y, level;
        bool near;
    };
    // The corner cases also make the search look at neighbours outside the map, which have to be
    // skipped. The map has levels 0 and 1, so level 2 is the missing one.
    const Case cases[] = {
        {"on the burning corner", 0, 0, 0, true},
        {"diagonally next to it", 1, 1, 0, true},
        {"two tiles away", 2, 0, 0, false},
        {"two tiles away diagonally", 2, 2, 0, false},
        {"on the level above", 0, 0, 1, false},
        {"on a level the map lacks", 0, 0, 2, false},
        {"next to an object that does not burn", 4, 3, 0, false},
        {"the far corner", 5, 4, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.CCombatWindow::IsFireNear(c.x, c.y, c.level), c.near) << c.name;
}

TEST(CombatWindowTest, AClosedDoorTakesItsDefaultStateAndMarksTheSideItFacesClosed)
{
    RecordingGroundCombatWindow window;
    window.battleMap = std::make_unique<CBattleMap>(6, 5, &window);
    window.battleMap->AddLevel();
    window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
    tMoveLevel* ground = window.movementGrid->AddLevel(6, 5);
    struct Case
    {
        int32_t orientation;
        size_t slot;
    };
    // The slot is not the orientation itself: 2 maps to 3, 0 to 0, 1 to 4 and 4 to 1.
    for (const Case c : {Case{2, 3}, Case{0, 0}, Case{1, 4}, Case{4, 1}})
    {
        CSpectre definition("door", "door.png", 1, 1);
        tSpectreState state;
        state.orientation = c.orientation;
        definition.AddState("default", state);
        definition.AddState("open", state);
        const KW50::TPoint tile(3, 2);
        // The passes share one cell, so the slot closed by the previous door has to be cleared or
        // the comparison of the whole array would fail.
        ground->Cell(tile.x, tile.y).doorValue = {};
        std::shared_ptr<CTileSprite> door = CreateTileSprite(window.battleMap.get(), nullptr, &definition,
                                                             CTileSprite::kKindMapTile, 1, 0, tile, false);
        // The door is opened first, so that finding it in "default" afterwards is the work of
        // CloseDoor.
        ASSERT_TRUE(door->SetState("open"));
        window.CCombatWindow::CloseDoor(*door);
        EXPECT_EQ(door->GetStateName(0), KW50::str("default")) << c.orientation;
        std::array<int32_t, tMoveCell::kDoorSlots> expected{};
        expected[c.slot] = tMoveCell::kDoorClosed;
        EXPECT_EQ(ground->Cell(tile.x, tile.y).doorValue, expected) << c.orientation;
        // The definition lives for one pass only, so its door is taken off the map before the next
        // one is placed on the same tile.
        window.battleMap->RemoveSpriteFromCells(true, door);
    }
}

} // namespace
} // namespace CombatWindowTestFile
} // namespace Skarvelans

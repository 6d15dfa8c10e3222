#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace Skarvelans
{
namespace
{

// Takes the battle mutex and leaves early, as a loader function does when a picture is missing.
bool LoadSomethingMissing(KW50::TMutex& mutex, int32_t& countInside)
{
    BattleMutexGuard guard;
    countInside = mutex.GetLockCount();
    return false;
}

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

TEST(CombatWindowTest, TheRecordingWindowRecordsCallsAndAnswersFromItsTables)
{
    RecordingGroundCombatWindow window;
    window.answers["IsFireNear(2, 3, 0)"] = true;
    CCombatWindow& battle = window;
    EXPECT_TRUE(battle.IsFireNear(2, 3, 0));
    EXPECT_FALSE(battle.IsFireNear(2, 4, 0));
    battle.QueueSound(0, "Default", 1);
    battle.UpdateTile(1, KW50::TPoint(4, 5));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"IsFireNear(2, 3, 0)", "IsFireNear(2, 4, 0)",
                                                      "QueueSound(0, Default, 1)", "UpdateTile(1, 4, 5)"}));
}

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
    EXPECT_EQ(RandomIntInRange(generator, 10, 19), 10 + static_cast<int32_t>(u * 10.0));
}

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
    EXPECT_EQ(out, KW50::TPoint(2, 2));
    EXPECT_FALSE(window.NeighbourTile({1, 1}, 17, out));
}

TEST(CombatWindowTest, ASubTileIsKnownByTheFlagOfTheUnitsSide)
{
    RecordingGroundCombatWindow window;
    RecordingAIControl ai;
    window.visionGrid = std::make_unique<CVisionGrid>(6, 6);
    window.visionGrid->AddLevel();
    // Row 2, column 4: explored by the player's side only; row 3, column 1: by the AI's side only.
    window.visionGrid->Cell(0, 4, 2).seenFlags[0] = 1;
    window.visionGrid->Cell(0, 1, 3).seenFlags[3] = 1;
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
        ai.role = c.role;
        EXPECT_EQ(window.IsSubCellKnown(c.unit, c.level, c.row, c.column), c.known) << c.name;
    }
}

} // namespace
} // namespace Skarvelans

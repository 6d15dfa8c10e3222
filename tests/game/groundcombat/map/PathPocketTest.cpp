// A search whose target lies in a pocket that nothing enters gives up early; these pin down that it gives
// up only then, and that a failed search still leaves the costs of the whole flood behind.

#include "tests/game/groundcombat/map/GeneratedWalkGrid.h"
#include "tests/game/groundcombat/map/MovementGridFixture.h"

#include <string>
#include <vector>

namespace Skarvelans
{
namespace PathPocketTestFile
{
namespace
{

constexpr int32_t kSide = 60;
constexpr int32_t kStairCost = 6;
// The pocket: a box of 3 x 3 tiles walled all round with the target in its middle, far from the start.
constexpr int32_t kPocketX = 50;
constexpr int32_t kPocketY = 50;
// Facing 3 looks along +x.
constexpr int32_t kFacingPlusX = 3;

enum class tOpening
{
    kNone,
    kTeleporter,
    kStair,
    kDoor,
    kPlayerOnlyDoor,
    kUnexplored,
};

class PathPocketTest : public MovementGridTest
{
protected:
    // Walls on the inner face of the box's border cells and on the facing sides of the cells round it.
    void WallBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        generated_walk_grid::GeneratedBattle::WallBox(*grid->GetLevel(0), x1, y1, x2, y2, -1);
    }

    // The pocket and its opening, and a second walled box that no search reaches either; with sealedPad a
    // teleporter in that box leads into the pocket.
    void BuildPocket(tOpening opening, bool sealedPad)
    {
        Build(kSide, kSide, 2);
        WallBox(kPocketX - 1, kPocketY - 1, kPocketX + 1, kPocketY + 1);
        WallBox(9, 49, 11, 51);
        if (sealedPad)
            grid->GetLevel(0)->SetCellLink(50, 10, 0, kPocketX, kPocketY);
        switch (opening)
        {
        case tOpening::kNone:
            break;
        case tOpening::kTeleporter:
            grid->GetLevel(0)->SetCellLink(0, kSide - 1, 0, kPocketX, kPocketY);
            break;
        case tOpening::kStair:
            ASSERT_TRUE(grid->AddLink(1, 5, 5, 0, 5, 5, kStairCost));
            ASSERT_TRUE(grid->AddLink(1, kPocketX, kPocketY, 0, kPocketX, kPocketY, kStairCost));
            break;
        case tOpening::kDoor:
        case tOpening::kPlayerOnlyDoor:
            Cell(kPocketX, kPocketY + 1).doorValue[4] = tMoveCell::kDoorClosed;
            Cell(kPocketX, kPocketY + 1).playerOnlyDoor[4] = opening == tOpening::kPlayerOnlyDoor ? 1 : 0;
            break;
        case tOpening::kUnexplored:
            for (int32_t y = kPocketY - 2; y <= kPocketY + 2; ++y)
                for (int32_t x = kPocketX - 2; x <= kPocketX + 2; ++x)
                    map->GetCell(0, y, x).flags[0] = 0;
            break;
        }
    }

    // The costs the last search left on every cell of the ground level, row by row.
    std::vector<int32_t> Costs()
    {
        std::vector<int32_t> costs;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                costs.push_back(grid->GetSearchCost(0, x, y));
        return costs;
    }
};

struct tPocketCase
{
    const char* name;
    tOpening opening;
    int32_t side;
    bool found;
};

TEST_F(PathPocketTest, OnlyAPocketThatNothingEntersFailsTheSearch)
{
    const std::vector<tPocketCase> cases = {
        {"walled all round", tOpening::kNone, ICombatObject::kSidePlayer, false},
        {"a teleporter from afar", tOpening::kTeleporter, ICombatObject::kSidePlayer, true},
        {"a stair from the level above", tOpening::kStair, ICombatObject::kSidePlayer, true},
        {"a closed door", tOpening::kDoor, ICombatObject::kSidePlayer, true},
        {"a door of the player's side, for the player", tOpening::kPlayerOnlyDoor, ICombatObject::kSidePlayer,
         true},
        {"a door of the player's side, for an alien", tOpening::kPlayerOnlyDoor, ICombatObject::kSideAI, false},
        {"walls on unexplored ground", tOpening::kUnexplored, ICombatObject::kSidePlayer, true},
    };
    for (const tPocketCase& pocket : cases)
    {
        SCOPED_TRACE(pocket.name);
        BuildPocket(pocket.opening, false);
        TestCharacter unit(pocket.side, 0, 0);
        unit.facing = kFacingPlusX;
        ASSERT_EQ(Find(unit, 0, kPocketX, kPocketY), pocket.found);
        if (pocket.found)
        {
            const std::vector<tStep> steps = Steps();
            ASSERT_FALSE(steps.empty());
            EXPECT_EQ(steps.front().level, 0);
            EXPECT_EQ(steps.front().x, kPocketX);
            EXPECT_EQ(steps.front().y, kPocketY);
            EXPECT_EQ(steps.back(), (tStep{0, 0, 0, 0}));
            continue;
        }
        // The same search where a teleporter nobody reaches ends in the pocket must flood the whole grid;
        // the failed search leaves the same costs.
        const std::vector<tStep> none;
        EXPECT_EQ(Steps(), none);
        const std::vector<int32_t> costs = Costs();
        BuildPocket(pocket.opening, true);
        ASSERT_FALSE(Find(unit, 0, kPocketX, kPocketY));
        const std::vector<int32_t> flooded = Costs();
        EXPECT_EQ(costs, flooded);
        EXPECT_GT(costs[static_cast<size_t>(kSide - 1)], 0);
        EXPECT_EQ(costs[static_cast<size_t>(kPocketY * kSide + kPocketX)], -1);
    }
}

TEST_F(PathPocketTest, AStartInsideThePocketReachesTheTarget)
{
    BuildPocket(tOpening::kNone, false);
    TestCharacter unit(ICombatObject::kSidePlayer, kPocketX - 1, kPocketY - 1);
    unit.facing = kFacingPlusX;
    ASSERT_TRUE(Find(unit, 0, kPocketX, kPocketY));
    EXPECT_EQ(Steps().back(), (tStep{0, kPocketX - 1, kPocketY - 1, 0}));
}

} // namespace
} // namespace PathPocketTestFile
} // namespace Skarvelans

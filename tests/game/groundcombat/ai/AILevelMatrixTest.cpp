#include "game/groundcombat/ai/AIFloodFill.h"
#include "game/groundcombat/ai/AILevelMatrix.h"
#include "game/groundcombat/ai/AITValueFunction.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AILevelMatrixTestFile
{
namespace
{

constexpr int32_t kMatrixSide = 8;
constexpr int32_t kMatrixLevels = 2;
constexpr double kUntouched = 99.0;

// A value function that writes nothing and notes every event it gets as "channel:event".
class NotingFunction : public AITValueFunction
{
public:
    NotingFunction(int32_t mask, int32_t onChannel, std::vector<std::string>& log, double initial = 0.0,
                   bool fine = false)
        : AITValueFunction(mask, onChannel, fine, Pathing::Sound, initial), m_log(log)
    {
    }
    void onFactionTurnStart(CCombatWindow*, AILevelMatrix&, int32_t) override { Note("faction"); }
    void onCharacterTurnStart(CCombatWindow*, AILevelMatrix&, ICombatObject*) override { Note("start"); }
    void onCharacterTurnEnd(CCombatWindow*, AILevelMatrix&, ICombatObject*) override { Note("end"); }
    void onMapAlteration(CCombatWindow*, AILevelMatrix&, int32_t, int32_t, int32_t) override { Note("map"); }
    void onMove(CCombatWindow*, AILevelMatrix&, ICombatObject*, int32_t, int32_t, int32_t, int32_t, int32_t,
                int32_t) override
    {
        Note("move");
    }
    void onProjectileMove(CCombatWindow*, AILevelMatrix&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t) override
    {
        Note("projectile");
    }
    void onImpact(CCombatWindow*, AILevelMatrix&, int32_t, int32_t, int32_t, int32_t) override { Note("impact"); }

private:
    void Note(const char* event) { m_log.push_back(std::to_string(channel) + ":" + event); }
    std::vector<std::string>& m_log;
};

// A matrix whose functions the test puts in itself.
class TestMatrix : public AILevelMatrix
{
public:
    TestMatrix(uint32_t width, uint32_t height, int32_t channels) : AILevelMatrix(width, height, channels) {}
    void CreateFunctions() override {}
};

// A step test that blocks always or never and counts how often it was asked.
class CountingPredicate : public AIUtility::FloodFillPredicate
{
public:
    explicit CountingPredicate(bool blocks) : m_blocks(blocks) {}
    bool IsBlocked(int32_t, int32_t, int32_t, int32_t, int32_t, double) const override
    {
        ++asked;
        return m_blocks;
    }
    mutable int32_t asked = 0;

private:
    bool m_blocks;
};

// Two levels of 8 x 8 tiles with floors everywhere in the real movement and vision grids, and a
// one-channel matrix of the same size.
class AILevelMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t level = 0; level < kMatrixLevels; ++level)
        {
            tMoveLevel* cells = movement.AddLevel(kMatrixSide, kMatrixSide);
            for (tMoveCell& cell : cells->cells)
                cell.hasFloor = 1;
            vision.AddLevel();
            matrix.Resize();
        }
        matrix.Fill(0, kUntouched);
    }
    tMoveCell& Cell(int32_t level, int32_t x, int32_t y) { return movement.GetLevel(level)->Cell(x, y); }
    // On level 1: a wall from (3, 0) to (3, 6), a column with no floor on either level at (1, 1), and a
    // tile without floor on level 1 only at (5, 1), over open ground on level 0.
    void BuildWallAndOpenings()
    {
        for (int32_t y = 0; y <= 6; ++y)
            Cell(1, 3, y).sideValue[0] = tMoveCell::kWall;
        Cell(0, 1, 1).hasFloor = 0;
        Cell(1, 1, 1).hasFloor = 0;
        Cell(1, 5, 1).hasFloor = 0;
    }
    // The channel of a level, row by row.
    std::vector<std::vector<double>> Grid(int32_t level) const
    {
        std::vector<std::vector<double>> rows(kMatrixSide, std::vector<double>(kMatrixSide));
        for (int32_t y = 0; y < kMatrixSide; ++y)
            for (int32_t x = 0; x < kMatrixSide; ++x)
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = matrix.Value(level, x, y, 0);
        return rows;
    }

    CMovementGrid movement{nullptr, nullptr};
    CVisionGrid vision{kMatrixSide * CVisionGrid::kSubTilesPerTile, kMatrixSide * CVisionGrid::kSubTilesPerTile};
    TestMatrix matrix{kMatrixSide, kMatrixSide, 1};
    AIUtility::UnitBlockedPredicate walkable{movement};
};

// The written tiles of a flood over a channel of zeros, as rows of '#' (written) and '.' (still 0).
std::vector<std::string> Written(const std::vector<std::vector<double>>& grid)
{
    std::vector<std::string> rows;
    for (const std::vector<double>& row : grid)
    {
        std::string text;
        for (double value : row)
            text += value != 0.0 ? '#' : '.';
        rows.push_back(text);
    }
    return rows;
}

TEST_F(AILevelMatrixTest, RingLimitsThresholdsAndNeighboursBoundWhatAFloodWrites)
{
    enum Kind
    {
        Overwrite,
        Max8,
        Max4,
        Accumulate
    };
    const std::vector<std::string> nothing(kMatrixSide, "........");
    const std::vector<std::string> startOnly{"........", "........", "........", "...#....",
                                             "........", "........", "........", "........"};
    const std::vector<std::string> square{"........", ".#####..", ".#####..", ".#####..",
                                          ".#####..", ".#####..", "........", "........"};
    const std::vector<std::string> diamond{"........", "...#....", "..###...", ".#####..",
                                           "..###...", "...#....", "........", "........"};
    const struct
    {
        const char* name;
        Kind kind;
        int32_t x;
        int32_t y;
        double value;
        double threshold;
        int32_t rings;
        std::vector<std::string> written;
    } cases[] = {
        {"a ring limit of 1 writes the start tile only", Overwrite, 3, 3, 1.0, 0.0, 1, startOnly},
        {"a ring limit of 3 writes a 5 x 5 square", Overwrite, 3, 3, 1.0, 0.0, 3, square},
        {"halving from 1 stops below 0.2 after three rings", Max8, 3, 3, 1.0, 0.2, -1, square},
        {"four neighbours make a diamond", Max4, 3, 3, 1.0, 0.2, -1, diamond},
        {"a start below the threshold writes nothing", Accumulate, 3, 3, 0.1, 0.2, -1, nothing},
        {"a start off the level writes nothing", Overwrite, -1, 3, 1.0, 0.0, -1, nothing},
        {"a start past the level's edge writes nothing", Max8, 3, kMatrixSide, 1.0, 0.0, -1, nothing},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        matrix.Fill(0, 0.0);
        switch (c.kind)
        {
        case Overwrite:
            FloodFillOverwrite(matrix, 0, c.x, c.y, 0, walkable, c.value, 0.5, c.threshold, c.rings);
            break;
        case Max8:
        case Max4:
            FloodFillMax(matrix, 0, c.x, c.y, 0, walkable, c.value, 0.5, c.threshold, c.rings, c.kind == Max8);
            break;
        case Accumulate:
            FloodFillAccumulate(matrix, 0, c.x, c.y, 0, walkable, c.value, 0.5, c.threshold);
            break;
        }
        EXPECT_EQ(Written(Grid(0)), c.written);
        EXPECT_EQ(Written(Grid(1)), nothing) << "the other level is left alone";
    }
    // The values fall ring by ring from the start: 1, 0.5, 0.25.
    matrix.Fill(0, 0.0);
    FloodFillMax(matrix, 0, 3, 3, 0, walkable, 1.0, 0.5, 0.2, -1, false);
    EXPECT_EQ(Grid(0)[3], (std::vector<double>{0.0, 0.25, 0.5, 1.0, 0.5, 0.25, 0.0, 0.0}));
    EXPECT_EQ(Grid(0)[2][2], 0.25);
}

TEST_F(AILevelMatrixTest, FloodsAddKeepTheLargerOrTheSmallerValueAndSearchWidensTheRange)
{
    matrix.Fill(0, 0.0);
    FloodFillAccumulate(matrix, 0, 0, 0, 0, walkable, 1.0, 0.5, 0.3);
    FloodFillAccumulate(matrix, 0, 1, 0, 0, walkable, 1.0, 0.5, 0.3);
    EXPECT_EQ(Grid(0)[0], (std::vector<double>{1.5, 1.5, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0}));

    FloodFillMax(matrix, 0, 0, 0, 0, walkable, 1.0, 0.5, 0.3, -1, true);
    EXPECT_EQ(Grid(0)[0][0], 1.5) << "a larger value stays";
    FloodFillMax(matrix, 0, 0, 0, 0, walkable, 2.0, 0.5, 0.3, -1, true);
    EXPECT_EQ(Grid(0)[0][0], 2.0);

    // A search flood keeps the smaller value, writes at most five rings and widens the range given.
    matrix.Fill(0, 1.0);
    double low = 0.3;
    double high = 0.4;
    FloodFillSearch(matrix, 0, 0, 0, 0, walkable, 0.5, 0.5, 0.0, low, high);
    EXPECT_EQ(Grid(0)[0], (std::vector<double>{0.5, 0.5 / 2, 0.5 / 4, 0.5 / 8, 0.5 / 16, 1.0, 1.0, 1.0}));
    EXPECT_EQ(low, 0.5 / 16);
    EXPECT_EQ(high, 0.5);
    FloodFillSearch(matrix, 0, 0, 0, 0, walkable, 2.0, 0.5, 0.0, low, high);
    EXPECT_EQ(Grid(0)[0][0], 0.5) << "the smaller value stays";
}

TEST_F(AILevelMatrixTest, DistancesGoAroundWallsAndClosedColumns)
{
    BuildWallAndOpenings();
    const AIUtility::ValueBlocked shorter(matrix, 0, true, &AIUtility::SecondIsSmaller);
    const AIUtility::OrFFPred step(walkable, shorter);
    FloodFillDistance(matrix, 1, 0, 0, 0, step, 0.0, 1.0, 0.0);
    const double u = kUntouched;
    const std::vector<std::vector<double>> expected{
        {0, 1, 2, u, 16, 16, 16, 16}, {1, u, 2, u, 15, 15, 15, 15}, {2, 2, 3, u, 14, 14, 14, 14},
        {3, 3, 3, u, 13, 13, 13, 13}, {4, 4, 4, u, 12, 12, 12, 12}, {5, 5, 5, u, 11, 11, 11, 12},
        {6, 6, 6, u, 10, 10, 11, 12}, {7, 7, 7, 8, 9, 10, 11, 12},
    };
    EXPECT_EQ(Grid(1), expected);

    // A second source floods only where it brings a distance no larger than the first left.
    FloodFillDistance(matrix, 1, 7, 0, 0, step, 0.0, 1.0, 0.0);
    EXPECT_EQ(Grid(1)[0], (std::vector<double>{0, 1, 2, u, 3, 2, 1, 0}));
    EXPECT_EQ(Grid(1)[7], (std::vector<double>{7, 7, 7, 8, 7, 7, 7, 7}));
    EXPECT_EQ(Grid(0)[0][0], kUntouched) << "level 0 is left alone";
}

// Floods of one decay made together leave each tile exactly what the floods made one after another leave,
// around walls and closed tiles where a weaker flood's detour meets a stronger one's, for a start repeated
// and for starts on both levels; a decay above 1 is flooded one flood after another as before.
TEST_F(AILevelMatrixTest, FloodsOfOneDecayMadeTogetherLeaveTheLargestValueAnyBrings)
{
    BuildWallAndOpenings();
    const std::vector<tMaxFlood> floods{{1, 0, 0, 1.0}, {1, 7, 0, 0.6}, {1, 6, 6, 0.9}, {1, 1, 7, 0.3},
                                        {1, 0, 0, 0.5}, {0, 4, 4, 2.0}, {0, 1, 1, 5.0}};
    const struct
    {
        double decay;
        bool eightNeighbours;
    } cases[] = {{0.5, false}, {0.5, true}, {static_cast<float>(0.95), false}, {0.8, true}, {1.0, false},
                 {0.0, true}, {1.5, false}};
    constexpr double kThreshold = 0.05;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "decay " << c.decay << (c.eightNeighbours ? ", eight" : ", four"));
        matrix.Fill(0, 0.0);
        for (const tMaxFlood& flood : floods)
            FloodFillMax(matrix, flood.level, flood.x, flood.y, 0, walkable, flood.value, c.decay, kThreshold, -1,
                         c.eightNeighbours);
        const std::vector<std::vector<double>> oneByOne[] = {Grid(0), Grid(1)};
        matrix.Fill(0, 0.0);
        FloodFillMaxAll(matrix, floods, 0, walkable, c.decay, kThreshold, c.eightNeighbours);
        EXPECT_EQ(Grid(0), oneByOne[0]);
        EXPECT_EQ(Grid(1), oneByOne[1]);
    }
}

// The value maps' floods ask a remembering step test: every answer, asked again, must be the plain test's,
// on every level and for every step into a tile from around it, and a step that is no neighbour's (or off
// the map) is passed to the plain test.
TEST_F(AILevelMatrixTest, ARememberingStepTestAnswersAsThePlainOneEveryTime)
{
    BuildWallAndOpenings();
    const AIUtility::RememberingUnitBlockedPredicate remembering(movement);
    int32_t blocked = 0;
    for (int32_t round = 0; round < 2; ++round)
        for (int32_t level = 0; level < kMatrixLevels; ++level)
            for (int32_t y = 0; y < kMatrixSide; ++y)
                for (int32_t x = 0; x < kMatrixSide; ++x)
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx)
                        {
                            const bool expected = walkable.IsBlocked(level, x + dx, y + dy, x, y, 0.0);
                            ASSERT_EQ(remembering.IsBlocked(level, x + dx, y + dy, x, y, 0.0), expected)
                                << "round " << round << ", level " << level << ", into " << x << ',' << y
                                << " from " << x + dx << ',' << y + dy;
                            blocked += expected ? 1 : 0;
                        }
    EXPECT_GT(blocked, 0) << "the wall and the closed columns block some steps";
    for (const auto& step : {std::array<int32_t, 5>{1, 0, 0, 2, 0}, std::array<int32_t, 5>{1, 2, 0, 4, 0},
                             std::array<int32_t, 5>{0, 0, 0, -1, 0}, std::array<int32_t, 5>{2, 0, 0, 1, 0}})
        EXPECT_EQ(remembering.IsBlocked(step[0], step[1], step[2], step[3], step[4], 0.0),
                  walkable.IsBlocked(step[0], step[1], step[2], step[3], step[4], 0.0))
            << step[0] << ": " << step[1] << ',' << step[2] << " to " << step[3] << ',' << step[4];
}

// Step answers kept from pass to pass hold after each noted change of cells: the grid forgets only those
// around the changed cells (and above them), which must be every answer the change can make other.
TEST_F(AILevelMatrixTest, KeptStepAnswersHoldAfterEachNotedChangeOfCells)
{
    BuildWallAndOpenings();
    AIUtility::StepAnswers kept;
    auto expectAllAsPlain = [&](const std::string& after)
    {
        const AIUtility::RememberingUnitBlockedPredicate remembering(movement, &kept);
        for (int32_t level = 0; level < kMatrixLevels; ++level)
            for (int32_t y = 0; y < kMatrixSide; ++y)
                for (int32_t x = 0; x < kMatrixSide; ++x)
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx)
                            ASSERT_EQ(remembering.IsBlocked(level, x + dx, y + dy, x, y, 0.0),
                                      walkable.IsBlocked(level, x + dx, y + dy, x, y, 0.0))
                                << after << ": level " << level << ", into " << x << ',' << y << " from "
                                << x + dx << ',' << y + dy;
    };
    expectAllAsPlain("before any change");
    struct tChange
    {
        const char* what;
        int32_t level, left, top, right, bottom;
        void (*apply)(tMoveCell& cell);
    };
    const tChange changes[] = {
        {"a floor gone below an open tile above", 0, 5, 5, 5, 5, [](tMoveCell& cell) { cell.hasFloor = 0; }},
        {"the floor back", 0, 5, 5, 5, 5, [](tMoveCell& cell) { cell.hasFloor = 1; }},
        {"a column's floor back", 0, 1, 1, 1, 1, [](tMoveCell& cell) { cell.hasFloor = 1; }},
        {"a wall through the cell", 1, 6, 3, 6, 3,
         [](tMoveCell& cell) { cell.sideValue[0] = tMoveCell::kWall; }},
        {"walls on a cell's +x sides", 0, 2, 4, 2, 4,
         [](tMoveCell& cell)
         { cell.sideValue[1] = cell.sideValue[5] = cell.sideValue[8] = tMoveCell::kWall; }},
        {"a vault mark over the wall", 1, 3, 2, 3, 2, [](tMoveCell& cell) { cell.vaultable[0] = 1; }},
        {"a wall fallen along two cells", 1, 3, 4, 3, 5, [](tMoveCell& cell) { cell.sideValue[0] = 0; }},
        {"a door along two cells", 0, 4, 6, 5, 6,
         [](tMoveCell& cell)
         {
             cell.sideValue[2] = tMoveCell::kWall;
             cell.doorValue[2] = tMoveCell::kDoorClosed;
         }},
        {"a corner cell walled in", 1, 0, 7, 0, 7,
         [](tMoveCell& cell) { cell.sideValue.fill(tMoveCell::kWall); }},
    };
    for (const tChange& change : changes)
    {
        for (int32_t y = change.top; y <= change.bottom; ++y)
            for (int32_t x = change.left; x <= change.right; ++x)
                change.apply(Cell(change.level, x, y));
        movement.MarkCellsChanged(change.level, change.left, change.top, change.right, change.bottom);
        expectAllAsPlain(change.what);
    }

    // What lies two tiles or more from the noted cells is kept: a wall built unnoted is not seen...
    Cell(0, 6, 0).sideValue[0] = tMoveCell::kWall;
    movement.MarkCellsChanged(0, 2, 2, 2, 2);
    ASSERT_TRUE(walkable.IsBlocked(0, 5, 0, 6, 0, 0.0));
    EXPECT_FALSE(AIUtility::RememberingUnitBlockedPredicate(movement, &kept).IsBlocked(0, 5, 0, 6, 0, 0.0));
    // ...until a change of more than cells forgets every answer.
    movement.MarkTerrainChanged();
    expectAllAsPlain("a change of everything");
}

// The grid tells the cell changes since a stamp it had, and nothing for one from before a change of more
// than cells, one it never had, or one from before more notes than it keeps.
TEST_F(AILevelMatrixTest, TheGridTellsTheCellChangesSinceAStampItHad)
{
    auto since = [&](uint64_t stamp) -> std::vector<int32_t>
    {
        const tTerrainCellChange* first = nullptr;
        size_t count = 0;
        if (!movement.GetCellChangesSince(stamp, first, count))
            return {-1};
        std::vector<int32_t> lefts;
        for (size_t change = 0; change < count; ++change)
            lefts.push_back(first[change].left);
        return lefts;
    };
    const uint64_t whole = movement.GetTerrainStamp();
    EXPECT_EQ(since(whole), std::vector<int32_t>{});
    movement.MarkCellsChanged(0, 1, 0, 1, 0);
    const uint64_t afterOne = movement.GetTerrainStamp();
    movement.MarkCellsChanged(1, 2, 0, 2, 0);
    EXPECT_EQ(since(whole), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(since(afterOne), std::vector<int32_t>{2});
    EXPECT_EQ(since(movement.GetTerrainStamp()), std::vector<int32_t>{});

    CMovementGrid other(nullptr, nullptr);
    other.MarkCellsChanged(0, 0, 0, 0, 0);
    movement.MarkCellsChanged(0, 3, 0, 3, 0);
    EXPECT_EQ(since(other.GetTerrainStamp()), std::vector<int32_t>{-1}) << "a stamp of another grid";
    EXPECT_EQ(since(whole - 1), std::vector<int32_t>{-1}) << "a stamp from before the last whole change";

    constexpr int32_t kManyNotes = 100000;
    for (int32_t note = 0; note < kManyNotes && since(whole) != std::vector<int32_t>{-1}; ++note)
        movement.MarkCellsChanged(0, 4, 0, 4, 0);
    EXPECT_EQ(since(whole), std::vector<int32_t>{-1}) << "the notes run over";
    EXPECT_EQ(since(movement.GetTerrainStamp()), std::vector<int32_t>{});
}

TEST_F(AILevelMatrixTest, StepTestsCombineShortCircuitAndCompareValues)
{
    CountingPredicate blocks(true);
    CountingPredicate passes(false);
    EXPECT_TRUE(AIUtility::OrFFPred(blocks, passes).IsBlocked(0, 0, 0, 1, 0, 0.0));
    EXPECT_EQ(passes.asked, 0) << "the second test is not asked after a block";
    EXPECT_TRUE(AIUtility::OrFFPred(passes, blocks).IsBlocked(0, 0, 0, 1, 0, 0.0));
    EXPECT_FALSE(AIUtility::OrFFPred(passes, passes).IsBlocked(0, 0, 0, 1, 0, 0.0));

    matrix.Value(0, 0, 0, 0) = 5.0;
    matrix.Value(0, 1, 0, 0) = 3.0;
    const AIUtility::ValueBlocked byFlood(matrix, 0, true, &AIUtility::SecondIsSmaller);
    const AIUtility::ValueBlocked bySource(matrix, 0, false, &AIUtility::SecondIsSmaller);
    const struct
    {
        const AIUtility::ValueBlocked& test;
        double carried;
        bool blocked;
    } cases[] = {
        {byFlood, 3.0, false}, // an equal value passes
        {byFlood, 3.5, true},  // a strictly smaller one blocks
        {byFlood, 2.0, false},
        {bySource, 0.0, true}, // the source's 5 against the target's 3
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test.IsBlocked(0, 0, 0, 1, 0, c.carried), c.blocked) << c.carried;
    EXPECT_FALSE(bySource.IsBlocked(0, 1, 0, 0, 0, 0.0));

    // The column test looks at every level up to the one asked.
    Cell(0, 2, 2).hasFloor = 0;
    Cell(1, 4, 4).hasFloor = 0;
    Cell(0, 4, 4).hasFloor = 0;
    EXPECT_FALSE(IsColumnClosed(movement, 1, 2, 2));
    EXPECT_TRUE(IsColumnClosed(movement, 0, 2, 2));
    EXPECT_TRUE(IsColumnClosed(movement, 1, 4, 4));
    EXPECT_TRUE(walkable.IsBlocked(1, 3, 4, 4, 4, 0.0)) << "a closed column blocks a free step";
    EXPECT_FALSE(walkable.IsBlocked(1, 1, 2, 2, 2, 0.0));
}

TEST_F(AILevelMatrixTest, ALineOfSightStopsOnlyWhereTheSubTileIsOpaqueAndTheStepIsBlocked)
{
    // A wall tile at (3, 2) on level 0. The line from (1, 2) to (5, 2) enters (3, 2) from (2, 2): the
    // sub-tile looked at is (3 * 3 - 1, 3 * 2) = (8, 6).
    Cell(0, 3, 2).sideValue[0] = tMoveCell::kWall;
    const KW50::TPoint from(1, 2);
    const KW50::TPoint to(5, 2);
    EXPECT_TRUE(SightLineClear(movement, vision, 0, from, to)) << "the wall tile's sub-tile is not opaque";
    vision.Cell(0, 8, 6).openness = 0.0f;
    EXPECT_FALSE(SightLineClear(movement, vision, 0, from, to));
    EXPECT_TRUE(SightLineClear(movement, vision, 0, from, KW50::TPoint(2, 2))) << "the line ends before it";
    EXPECT_TRUE(SightLineClear(movement, vision, 0, KW50::TPoint(1, 3), KW50::TPoint(5, 3)));
    Cell(0, 3, 2).sideValue[0] = 0;
    EXPECT_TRUE(SightLineClear(movement, vision, 0, from, to)) << "an opaque sub-tile on a free step";
    EXPECT_FALSE(SightLineClear(movement, vision, 0, from, KW50::TPoint(kMatrixSide, 2))) << "off the map";
}

TEST(AILevelMatrix, AnEmptyMatrixFillsNothingAndStoresTheWidestRange)
{
    TestMatrix empty(4, 4, 2);
    empty.Fill(1, 3.0);
    empty.RefreshRange(1);
    EXPECT_EQ(empty.GetRangeMin(1), std::numeric_limits<double>::max());
    EXPECT_EQ(empty.GetRangeMax(1), -std::numeric_limits<double>::max());
    EXPECT_EQ(empty.GetRangeMin(0), 0.0);
    EXPECT_EQ(empty.GetRangeMax(0), 0.0);
}

TEST(AILevelMatrix, ANewLevelStartsAtTheInitialValuesAndRangesCoverEveryLevel)
{
    std::vector<std::string> log;
    TestMatrix matrix(3, 2, 3);
    matrix.SetFunction(std::make_unique<NotingFunction>(kAIEventMove, 1, log, 1.0, true));
    matrix.Resize();
    matrix.Fill(0, 7.0);
    matrix.Fill(1, -2.0);
    matrix.Resize();
    ASSERT_EQ(matrix.GetLevelCount(), 2);
    const struct
    {
        int32_t channel;
        double first;
        double second;
    } cases[] = {{0, 7.0, 0.0}, {1, -2.0, 1.0}, {2, 0.0, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(matrix.Value(0, 2, 1, c.channel), c.first);
        EXPECT_EQ(matrix.Value(1, 2, 1, c.channel), c.second);
        EXPECT_EQ(matrix.FineValue(1, 8, 5, c.channel), c.second);
    }
    EXPECT_EQ(matrix.FineValue(0, 8, 5, 1), -2.0) << "a function's fine grid is filled with its tiles";
    EXPECT_EQ(matrix.FineValue(0, 8, 5, 0), 0.0) << "a channel without a function has no fine values";

    matrix.Value(1, 0, 0, 1) = 4.0;
    matrix.RefreshRange(1);
    EXPECT_EQ(matrix.GetRangeMin(1), -2.0);
    EXPECT_EQ(matrix.GetRangeMax(1), 4.0);
}

// The blackboard refreshes every channel in one pass: each must get the range of its own refresh, down to
// the sign of a zero range and NaNs passed over, on every level.
TEST(AILevelMatrix, RefreshRangesGivesEachChannelTheRangeOfItsOwnRefresh)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr int32_t kChannels = 4;
    TestMatrix matrix(3, 2, kChannels);
    matrix.Resize();
    matrix.Resize();
    // Per channel, the values of the tiles in the order level, row, column.
    const std::vector<double> values[kChannels] = {
        {0.0, -0.0, 0.0, -0.0, 0.0, 0.0, -0.0, -0.0, 0.0, -0.0, 0.0, -0.0},
        {-0.0, 0.0, -0.0, 0.0, -0.0, -0.0, 0.0, 0.0, -0.0, 0.0, -0.0, 0.0},
        {3.0, kNaN, -1.5, 2.0, 8.25, -7.0, kNaN, 0.5, 1.0, 6.0, -2.0, 4.0},
        {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 9.0}};
    for (int32_t channel = 0; channel < kChannels; ++channel)
    {
        size_t at = 0;
        for (int32_t level = 0; level < 2; ++level)
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 3; ++x)
                    matrix.Value(level, x, y, channel) = values[channel][at++];
    }
    double expectedMin[kChannels];
    double expectedMax[kChannels];
    for (int32_t channel = 0; channel < kChannels; ++channel)
    {
        matrix.RefreshRange(channel);
        expectedMin[channel] = matrix.GetRangeMin(channel);
        expectedMax[channel] = matrix.GetRangeMax(channel);
        matrix.SetRange(channel, 99.0, 99.0);
    }
    matrix.RefreshRanges();
    for (int32_t channel = 0; channel < kChannels; ++channel)
    {
        SCOPED_TRACE(channel);
        EXPECT_EQ(matrix.GetRangeMin(channel), expectedMin[channel]);
        EXPECT_EQ(matrix.GetRangeMax(channel), expectedMax[channel]);
        EXPECT_EQ(std::signbit(matrix.GetRangeMin(channel)), std::signbit(expectedMin[channel]));
        EXPECT_EQ(std::signbit(matrix.GetRangeMax(channel)), std::signbit(expectedMax[channel]));
    }
    // A zero range keeps the sign of the first zero in the order of the tiles, as a walk from the first
    // tile keeps the earlier of two equal values.
    EXPECT_FALSE(std::signbit(matrix.GetRangeMin(0)));
    EXPECT_FALSE(std::signbit(matrix.GetRangeMax(0)));
    EXPECT_TRUE(std::signbit(matrix.GetRangeMin(1)));
    EXPECT_TRUE(std::signbit(matrix.GetRangeMax(1)));
    EXPECT_EQ(matrix.GetRangeMin(2), -7.0);
    EXPECT_EQ(matrix.GetRangeMax(2), 8.25);

    TestMatrix empty(4, 4, 2);
    empty.RefreshRanges();
    EXPECT_EQ(empty.GetRangeMin(1), std::numeric_limits<double>::max());
    EXPECT_EQ(empty.GetRangeMax(1), -std::numeric_limits<double>::max());
}

// A refresh passes over the channels with nothing written since the last: every way of writing a tile value
// or a range must make the next refresh count the channel written again, and no other channel's range may
// move.
TEST(AILevelMatrix, ARangeRefreshFollowsEveryWriteSinceTheLast)
{
    const struct
    {
        const char* write;
        void (*apply)(AILevelMatrix&, int32_t channel);
        double minimum;
        double maximum;
        // The range of the channel not written: a new level brings every channel's initial value.
        double otherMinimum;
    } cases[] = {
        {"a tile value", [](AILevelMatrix& m, int32_t channel) { m.Value(0, 1, 1, channel) = 9.0; }, 2.0, 9.0, 2.0},
        {"a whole plane", [](AILevelMatrix& m, int32_t channel) { m.TilePlane(0, channel)[5] = -3.0; }, -3.0, 2.0,
         2.0},
        {"a fill", [](AILevelMatrix& m, int32_t channel) { m.Fill(channel, 4.0); }, 4.0, 4.0, 2.0},
        {"a new level", [](AILevelMatrix& m, int32_t) { m.Resize(); }, 0.0, 2.0, 0.0},
        {"a range", [](AILevelMatrix& m, int32_t channel) { m.SetRange(channel, -1.0, 1.0); }, 2.0, 2.0, 2.0},
    };
    constexpr int32_t kChannels = 2;
    for (const auto& c : cases)
        for (int32_t channel = 0; channel < kChannels; ++channel)
        {
            SCOPED_TRACE(testing::Message() << c.write << " on channel " << channel);
            TestMatrix matrix(3, 2, kChannels);
            matrix.Resize();
            matrix.Fill(0, 2.0);
            matrix.Fill(1, 2.0);
            matrix.RefreshRanges();
            matrix.RefreshRanges();
            ASSERT_EQ(matrix.GetRangeMin(channel), 2.0);
            c.apply(matrix, channel);
            matrix.RefreshRanges();
            EXPECT_EQ(matrix.GetRangeMin(channel), c.minimum);
            EXPECT_EQ(matrix.GetRangeMax(channel), c.maximum);
            const int32_t other = kChannels - 1 - channel;
            EXPECT_EQ(matrix.GetRangeMin(other), c.otherMinimum);
            EXPECT_EQ(matrix.GetRangeMax(other), 2.0);
        }
}

TEST(AILevelMatrix, EventsReachTheSubscribedFunctionsInChannelOrder)
{
    std::vector<std::string> log;
    TestMatrix matrix(2, 2, 4);
    matrix.SetFunction(std::make_unique<NotingFunction>(kAIEventMove | kAIEventCharacterTurnStart, 3, log));
    matrix.SetFunction(std::make_unique<NotingFunction>(kAIEventFactionTurnStart | kAIEventMove, 0, log));
    matrix.SetFunction(std::make_unique<NotingFunction>(0x7f, 2, log));
    matrix.onFactionTurnStart(nullptr, 3);
    matrix.onCharacterTurnStart(nullptr, nullptr);
    matrix.onCharacterTurnEnd(nullptr, nullptr);
    matrix.onMapAlteration(nullptr, 0, 0, 0);
    matrix.onMove(nullptr, nullptr, 0, 0, 0, 0, 1, 1);
    matrix.onProjectileMove(nullptr, 0, 0, 0, 0, 0, 0, 0);
    matrix.onImpact(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"0:faction", "2:faction", "2:start", "3:start", "2:end", "2:map",
                                             "0:move", "2:move", "3:move", "2:projectile", "2:impact"}));
}

} // namespace
} // namespace AILevelMatrixTestFile
} // namespace Skarvelans

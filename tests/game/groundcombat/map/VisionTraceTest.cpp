/*
 * Checks the lines of sight and throwing arcs that CVisionGrid traces through hand-built grids. A
 * test fills cells with objects, clouds, units or floors, runs a trace between two sub-tiles and
 * compares the factor it returns: 1 is an unhindered view, 0 a stopped one, more than 1 a gain
 * from height, and -1 a throw that cannot be made. Where a line was stopped is read from the
 * vectors and pointers hung into tSightTraceOutput. Cases that share the fixture's grid replace it
 * first, so nothing is left over from the case before.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace VisionTraceTestFile
{
namespace
{

constexpr int32_t kRow = 10;
// A sight factor of zero lets nothing through, which makes the object a wall to the trace.
constexpr int32_t kSolid = 0;

class VisionTraceTest : public ::testing::Test
{
protected:
    // Four levels, 0 to 3, leave room for a look three levels down and for a ceiling above a throw
    // from level 1.
    VisionTraceTest()
    {
        for (int32_t level = 0; level < 4; ++level)
            grid.AddLevel();
    }

    // An object of its own id over the sub-tiles from..to of the row.
    void Object(int32_t id, float factor, int32_t fromX, int32_t toX, int32_t y = kRow, uint32_t level = 0)
    {
        for (int32_t x = fromX; x <= toX; ++x)
        {
            grid.Cell(level, x, y).objectId = id;
            grid.Cell(level, x, y).sightFactor = factor;
        }
    }
    // Traces on level 0 along kRow with fog off, so only what stands in that row can change the
    // result.
    float Along(int32_t x1, int32_t x2, const tSightTraceOutput& output = {}, bool useClouds = false,
                bool throwMode = false)
    {
        return grid.TraceSightInLevel(0, x1, kRow, x2, kRow, output, false, nullptr, useClouds, false,
                                      throwMode);
    }

    CVisionGrid grid{30, 30};
};

TEST_F(VisionTraceTest, TwoSolidsTouchingAtACornerStopADiagonalLineButOneSolidDoesNot)
{
    struct Case
    {
        int32_t firstId, secondId;
        bool secondSolid;
        float expected;
    };
    // The line from (2, 2) to (8, 8) steps from (4, 4) to (5, 5), between the cells (5, 4) and (4,
    // 5). It stops only if both are solid and of different objects; with one id on both cells it
    // passes.
    const Case cases[] = {{1, 2, true, 0.0f}, {1, 1, true, 1.0f}, {1, 2, false, 1.0f}};
    for (const Case& c : cases)
    {
        CVisionGrid local(12, 12);
        local.AddLevel();
        local.Cell(0, 5, 4).objectId = c.firstId;
        local.Cell(0, 5, 4).sightFactor = kSolid;
        local.Cell(0, 4, 5).objectId = c.secondId;
        local.Cell(0, 4, 5).sightFactor = c.secondSolid ? 0.0f : 1.0f;
        EXPECT_FLOAT_EQ(local.TraceSightInLevel(0, 2, 2, 8, 8, {}, false, nullptr, false), c.expected)
            << c.firstId << " " << c.secondId << " " << c.secondSolid;
    }
}

TEST_F(VisionTraceTest, ObjectsTakeTheLowestFactorAndTheBushRightInFrontIsIgnored)
{
    struct Case
    {
        const char* name;
        // Distances count from the start at x 2: a bush at 6 is four sub-tiles out and ignored,
        // one at 7 is five out and counts.
        int32_t bushX;
        // -1 stands for no second object. With one, factors 0.5 and 0.8 give the lower, 0.5, and
        // not their product 0.4.
        int32_t secondX;
        float expected;
    };
    // The line runs from x 2 to x 20; an object's factor applies when the line leaves it.
    const Case cases[] = {
        {"bush four sub-tiles out", 6, -1, 1.0f},
        {"bush five sub-tiles out", 7, -1, 0.5f},
        {"objects 0.5 then 0.8", 8, 12, 0.5f},
        {"bush at the end point", 20, -1, 1.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh grid drops the objects of the case before, which would otherwise lower this
        // result too.
        grid = CVisionGrid(30, 30);
        grid.AddLevel();
        Object(3, 0.5f, c.bushX, c.bushX);
        if (c.secondX >= 0)
            Object(4, 0.8f, c.secondX, c.secondX + 1);
        EXPECT_FLOAT_EQ(Along(2, 20), c.expected) << c.name;
    }
}

TEST_F(VisionTraceTest, ThinVolumesMultiplyAndAVolumeAtTheTargetIsNotApplied)
{
    // Three volumes, each two sub-tiles long, lie at x 6 to 7, 10 to 11 and 18 to 19. A volume
    // counts once, not once per sub-tile, and the line ends at 19 inside the third, so the result
    // is 0.5 * 0.8 = 0.4 without its 0.1.
    for (int32_t x = 6; x <= 7; ++x)
    {
        grid.Cell(0, x, kRow).cloudId = 1;
        grid.Cell(0, x, kRow).cloudFactor = 0.5f;
        grid.Cell(0, x + 4, kRow).cloudId = 2;
        grid.Cell(0, x + 4, kRow).cloudFactor = 0.8f;
        grid.Cell(0, x + 12, kRow).cloudId = 3;
        grid.Cell(0, x + 12, kRow).cloudFactor = 0.1f;
    }
    EXPECT_FLOAT_EQ(Along(2, 19, {}, true), 0.4f);
    // With clouds switched off the same cells hide nothing.
    EXPECT_FLOAT_EQ(Along(2, 19, {}, false), 1.0f);
}

TEST_F(VisionTraceTest, AStopIsReportedAtTheWallOrInThrowModeAtTheSubTileBeforeIt)
{
    Object(9, kSolid, 12, 12);
    std::vector<tSightTraceStep> blocks;
    std::vector<tSightTraceStep> trace;
    tSightTraceOutput output;
    output.blocks = &blocks;
    output.trace = &trace;
    EXPECT_FLOAT_EQ(Along(2, 20, output), 0.0f);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back().x, 12);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().x, 12);
    EXPECT_FLOAT_EQ(trace.back().sight, 0.0f);

    // Throw mode reports x 11, the last sub-tile before the wall at 12, while a sight line reports
    // the wall itself.
    EXPECT_FLOAT_EQ(Along(2, 20, output, false, true), 0.0f);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back().x, 11);
}

TEST_F(VisionTraceTest, AUnitInTheLineStopsItByItsStanceAndDistance)
{
    CConfig config("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    // Three different values, so each result below shows which setting the trace picked.
    config.interveningStoppingChance = 0.75f;
    config.interveningStoppingChanceCrouched = 0.6f;
    config.interveningStoppingChanceOneTileDistCrouched = 0.9f;
    struct Case
    {
        int32_t x;
        bool crouching;
        float expected;
    };
    // The configured chance comes back as the factor itself, not taken from 1. From the start at x
    // 2, a standing unit three sub-tiles out gives 0.75 and a crouching one there hinders nothing;
    // crouching six out gives 0.9 and ten out 0.6.
    const Case cases[] = {{5, false, 0.75f}, {5, true, 1.0f}, {8, true, 0.9f}, {12, true, 0.6f}};
    for (const Case& c : cases)
    {
        grid = CVisionGrid(30, 30);
        grid.AddLevel();
        TestCharacter unit(ICombatObject::kSideAI, 0, 0);
        unit.isKneeling = c.crouching ? 1 : 0;
        Object(5, 1.0f, c.x, c.x);
        // The grid holds a pointer to a unit that dies at the end of this pass; the new grid at
        // the top of the next pass drops it before another trace runs.
        grid.Cell(0, c.x, kRow).occupant = &unit;
        // Starts from values that differ from the expected ones, so the checks show that the trace
        // wrote them. The unit's sub-tile is reported in every case, even where the factor stays
        // 1.0.
        int32_t level = 7, x = 0, y = 0;
        tSightTraceOutput output;
        output.outLevel = &level;
        output.outX = &x;
        output.outY = &y;
        EXPECT_FLOAT_EQ(Along(2, 20, output), c.expected) << c.x << " " << c.crouching;
        EXPECT_EQ(level, 0);
        EXPECT_EQ(x, c.x);
    }
}

TEST_F(VisionTraceTest, LookingDownGainsTenPercentALevelUpToThirtyAndAFloorStopsTheLine)
{
    struct Case
    {
        int32_t from, to;
        float expected;
    };
    // Each level down adds a tenth, so 3 to 0 gives 1.3. Looking up or along one level adds
    // nothing.
    const Case cases[] = {{3, 0, 1.3f}, {1, 0, 1.1f}, {0, 2, 1.0f}, {2, 2, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(grid.TraceSight(c.from, 2, 2, c.to, 20, 20, {}, false, nullptr, false), c.expected)
            << c.from << " to " << c.to;

    // From level 1 down to 0 the line crosses at its middle, (11, 11).
    grid.Cell(1, 11, 11).hasFloor = 1;
    std::vector<tSightTraceStep> blocks;
    tSightTraceOutput output;
    output.blocks = &blocks;
    EXPECT_FLOAT_EQ(grid.TraceSight(1, 2, 2, 0, 20, 20, output, false, nullptr, false), 0.0f);
    ASSERT_EQ(blocks.size(), 1u);
    // The floor that stops the line belongs to the upper level, the one being left, so the stop is
    // reported on level 1.
    EXPECT_EQ(blocks[0].level, 1);
    EXPECT_EQ(blocks[0].x, 11);
}

TEST_F(VisionTraceTest, ALineAcrossLevelsKeepsItsCrossingPointOnWideMaps)
{
    CVisionGrid wide(400, 20);
    wide.AddLevel();
    wide.AddLevel();
    EXPECT_FLOAT_EQ(wide.TraceSight(1, 300, 10, 0, 390, 10, {}, false, nullptr, false), 1.1f);
    // The crossing lies halfway, at (300 + 390) / 2 = 345. Were it worked out anywhere else, the
    // line would miss this floor and still return 1.1.
    wide.Cell(1, 345, 10).hasFloor = 1;
    EXPECT_FLOAT_EQ(wide.TraceSight(1, 300, 10, 0, 390, 10, {}, false, nullptr, false), 0.0f);
}

TEST(VisionTraceFogTest, WithFogOnlyObjectsThatTheViewersSideKnowsHideTheLine)
{
    RecordingGroundCombatWindow window;
    window.visionGrid = std::make_unique<CVisionGrid>(30, 30);
    CVisionGrid& grid = *window.visionGrid;
    grid.AddLevel();
    TestCharacter viewer(ICombatObject::kSidePlayer, 0, 0);
    // The viewer stands where the line starts, and it is its side's knowledge that decides which
    // objects count under fog.
    grid.Cell(0, 2, kRow).occupant = &viewer;
    grid.Cell(0, 10, kRow).objectId = 3;
    grid.Cell(0, 10, kRow).sightFactor = 0.5f;
    EXPECT_FLOAT_EQ(grid.TraceSightInLevel(0, 2, kRow, 20, kRow, {}, true, nullptr, false), 1.0f);
    EXPECT_FLOAT_EQ(grid.TraceSightInLevel(0, 2, kRow, 20, kRow, {}, false, nullptr, false), 0.5f);
    // Marks the object's cell as seen; from now on the trace with fog gives the same 0.5 as the
    // one without.
    grid.CellMarks(0, 10, kRow).seenFlags[0] = 1;
    EXPECT_FLOAT_EQ(grid.TraceSightInLevel(0, 2, kRow, 20, kRow, {}, true, nullptr, false), 0.5f);
}

TEST_F(VisionTraceTest, AThrowArcsOverALowWallButStaysUnderALowCeiling)
{
    struct Case
    {
        const char* name;
        bool wall;
        int32_t ceilingLevel;
        int32_t from, to;
        float expected;
    };
    // A ceiling is the floor of the level named, and -1 means none. In the open the throw rises
    // over the wall at x 11; a ceiling on level 1 keeps it low, so the same wall stops it with 0.
    // A throw down a level gains the tenth, but under a ceiling on level 2 it fails with -1.
    const Case cases[] = {
        {"over a low wall", true, -1, 0, 0, 1.0f},
        {"under a ceiling on one level", false, 1, 0, 0, 1.0f},
        {"into a wall under a ceiling", true, 1, 0, 0, 0.0f},
        {"down a level in the open", false, -1, 1, 0, 1.1f},
        {"down a level under a ceiling", false, 2, 1, 0, -1.0f},
    };
    for (const Case& c : cases)
    {
        grid = CVisionGrid(30, 30);
        for (int32_t level = 0; level < 4; ++level)
            grid.AddLevel();
        if (c.wall)
            Object(9, kSolid, 11, 11);
        // The test on ceilingLevel sits in the loop condition, so without a ceiling the loop never
        // starts.
        for (int32_t x = 0; x < 30 && c.ceilingLevel > 0; ++x)
            grid.Cell(static_cast<uint32_t>(c.ceilingLevel), x, kRow).hasFloor = 1;
        EXPECT_FLOAT_EQ(grid.TraceArc(c.from, 2, kRow, c.to, 20, kRow, {}, false, false), c.expected)
            << c.name;
    }
}

TEST_F(VisionTraceTest, AStraightDropIsStoppedByAFloorOnTheWay)
{
    // A drop straight down two levels gives plain 1.0, without the gain for height that a slanting
    // throw gets.
    EXPECT_FLOAT_EQ(grid.TraceArc(2, 5, 5, 0, 5, 5, {}, false, false), 1.0f);
    grid.Cell(1, 5, 5).hasFloor = 1;
    std::vector<tSightTraceStep> blocks;
    tSightTraceOutput output;
    output.blocks = &blocks;
    // A floor in the way of the drop gives -1, not 0, and is reported as the single stop, on its
    // own level.
    EXPECT_FLOAT_EQ(grid.TraceArc(2, 5, 5, 0, 5, 5, output, false, false), -1.0f);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].level, 1);
}

} // namespace
} // namespace VisionTraceTestFile
} // namespace Skarvelans

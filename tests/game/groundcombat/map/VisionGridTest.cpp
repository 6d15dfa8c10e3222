#include "game/campaign/SaveFile.h"
#include "game/groundcombat/map/CVisionGrid.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace Skarvelans
{
namespace VisionGridTestFile
{
namespace
{

constexpr int32_t kSize = 21;
constexpr int32_t kViewer = 10;
constexpr double kAllRound = 2.0 * std::numbers::pi;

class VisionGridTest : public ::testing::Test
{
protected:
    VisionGridTest() { grid.AddLevel(); }

    bool View(int32_t facing, int32_t cone, double range)
    {
        grid.AdvanceStamp();
        return grid.ComputeFieldOfView(kViewer, kViewer, facing, cone, 0, -1, range, 0.0, kAllRound, 0);
    }
    bool Seen(int32_t dx, int32_t dy) const { return grid.IsVisible(0, kViewer + dx, kViewer + dy); }

    CVisionGrid grid{kSize, kSize};
};

TEST_F(VisionGridTest, AViewerSeesOnlyWithinItsConeAndOneDegreeBeyondItsHalfWidth)
{
    struct Case
    {
        int32_t cone, facing, dx, dy;
        bool seen;
    };
    // Facing is counter-clockwise from +x with y growing downward, so (5, 0) lies at 0 degrees.
    const Case cases[] = {
        {360, 0, -5, 0, true}, {360, 90, 0, 5, true}, {100, 51, 5, 0, true},    {100, 52, 5, 0, false},
        {90, 0, 5, 0, true},   {90, 46, 5, 0, true},  {90, 47, 5, 0, false},    {90, 90, 0, -5, true},
        {90, 90, 0, 5, false}, {90, 315, 4, 4, true}, {90, 315, -4, -4, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(View(c.facing, c.cone, 8.0));
        EXPECT_EQ(Seen(c.dx, c.dy), c.seen)
            << "cone " << c.cone << " facing " << c.facing << " offset (" << c.dx << ", " << c.dy << ")";
        EXPECT_TRUE(Seen(0, 0));
    }
}

TEST_F(VisionGridTest, RangeZeroMarksOnlyTheViewersOwnSubTile)
{
    ASSERT_TRUE(View(0, 360, 0.0));
    for (int32_t y = 0; y < kSize; ++y)
    {
        for (int32_t x = 0; x < kSize; ++x)
            EXPECT_EQ(grid.IsVisible(0, x, y), x == kViewer && y == kViewer) << x << ", " << y;
    }
}

TEST_F(VisionGridTest, ASubTileReachedByAnOldStampIsNotSeenByAnyLaterOne)
{
    ASSERT_TRUE(View(0, 360, 6.0));
    ASSERT_TRUE(Seen(3, 0));
    // Enough later views, each of the viewer's own sub-tile only, for the stamps to come round twice.
    constexpr int32_t kLaterViews = 600;
    for (int32_t view = 1; view <= kLaterViews; ++view)
    {
        ASSERT_TRUE(View(0, 360, 0.0));
        ASSERT_FALSE(Seen(3, 0)) << "view " << view;
        ASSERT_TRUE(Seen(0, 0)) << "view " << view;
    }
}

TEST_F(VisionGridTest, AllRoundViewReachesEveryOpenSubTileInRangeAndNoneBeyond)
{
    ASSERT_TRUE(View(0, 360, 6.0));
    for (int32_t dy = -kViewer; dy <= kViewer; ++dy)
    {
        for (int32_t dx = -kViewer; dx <= kViewer; ++dx)
            EXPECT_EQ(Seen(dx, dy), dx * dx + dy * dy <= 36) << dx << ", " << dy;
    }
}

TEST_F(VisionGridTest, AWallIsSeenButWhatLiesBehindItIsNot)
{
    // A wall one sub-tile thick three sub-tiles east of the viewer, from four above to four below; the
    // viewer's own object never blocks, so the wall is another object.
    constexpr int32_t kWallObject = 7;
    for (int32_t dy = -4; dy <= 4; ++dy)
    {
        grid.Cell(0, kViewer + 3, kViewer + dy).openness = 0.5f;
        grid.Cell(0, kViewer + 3, kViewer + dy).objectId = kWallObject;
    }
    ASSERT_TRUE(View(0, 360, 8.0));
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        EXPECT_TRUE(Seen(3, dy)) << dy;
        EXPECT_FALSE(Seen(4, dy)) << dy;
        EXPECT_FALSE(Seen(6, dy)) << dy;
    }
    EXPECT_TRUE(Seen(-6, 0));
    EXPECT_TRUE(Seen(0, 6));
}

TEST_F(VisionGridTest, EachFieldOfViewSeesTheCellsAsTheyWereChangedSinceTheLast)
{
    // Steps in order, each changing the three sub-tiles three east of the viewer (or, for the last, every
    // sub-tile but the viewer's) after the field of view before it.
    constexpr int32_t kWallObject = 7;
    struct Step
    {
        const char* change;
        float openness;
        int32_t objectId;
        uint8_t denseCloud;
        bool everyCell;
        bool seenBehind;
    };
    const Step steps[] = {
        {"open", 1.0f, 0, 0, false, true},
        {"a wall", 0.5f, kWallObject, 0, false, false},
        {"the viewer's own object", 0.5f, 0, 0, false, true},
        {"a dense cloud", 1.0f, kWallObject, 1, false, false},
        {"the cloud gone", 1.0f, kWallObject, 0, false, true},
        {"walls everywhere", 0.5f, kWallObject, 0, true, false},
    };
    for (const Step& step : steps)
    {
        for (int32_t y = 0; y < kSize; ++y)
        {
            for (int32_t x = 0; x < kSize; ++x)
            {
                const bool wall = step.everyCell ? (x != kViewer || y != kViewer)
                                                 : x == kViewer + 3 && y >= kViewer - 1 && y <= kViewer + 1;
                if (!wall)
                    continue;
                tVisionCell& cell = grid.Cell(0, x, y);
                cell.openness = step.openness;
                cell.objectId = step.objectId;
                cell.denseCloud = step.denseCloud;
            }
        }
        // Marks written apart from the sight fields leave them as they are.
        grid.CellMarks(0, kViewer + 2, kViewer).seenFlags[0] = 1;
        ASSERT_TRUE(View(0, 360, 8.0));
        EXPECT_EQ(Seen(5, 0), step.seenBehind) << step.change;
        EXPECT_TRUE(Seen(1, 0)) << step.change;
    }
}

TEST_F(VisionGridTest, InsideABuildingTheLevelBelowIsSeenOnlyWhereNoFloorClosesIt)
{
    constexpr int32_t kBuilding = 1;
    grid.AddLevel();
    for (uint32_t level = 0; level < 2; ++level)
    {
        for (int32_t y = 0; y < kSize; ++y)
        {
            for (int32_t x = 0; x < kSize; ++x)
                grid.Cell(level, x, y).interiorId = kBuilding;
        }
    }
    grid.Cell(1, kViewer + 3, kViewer).hasFloor = 1;
    grid.AdvanceStamp();
    // Own level first, then the one below, with one stamp.
    ASSERT_TRUE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 360, 1, kBuilding, 6.0, 0.0, kAllRound, 1));
    ASSERT_TRUE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 360, 1, kBuilding, 6.0, 0.0, kAllRound, 0));
    EXPECT_TRUE(grid.IsVisible(1, kViewer + 3, kViewer));
    EXPECT_FALSE(grid.IsVisible(0, kViewer + 3, kViewer));
    EXPECT_TRUE(grid.IsVisible(0, kViewer, kViewer + 3));
    EXPECT_FALSE(grid.IsVisible(0, kViewer, kViewer));
    EXPECT_FALSE(grid.IsVisible(0, kViewer, kViewer + 7));
}

// The walks over a viewer's square look for stamped sub-tiles only within these bounds: one left outside
// would go unseen.
TEST_F(VisionGridTest, TheStampedTilesHoldEverySubTileThePassesOfAStampReached)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    auto expectInside = [this](const char* what)
    {
        const CVisionGrid::tTileBounds bounds = grid.StampedTiles(0);
        int32_t reached = 0;
        for (int32_t y = 0; y < kSize; ++y)
        {
            for (int32_t x = 0; x < kSize; ++x)
            {
                if (!grid.IsVisible(0, x, y))
                    continue;
                ++reached;
                EXPECT_TRUE(x / kSub >= bounds.left && x / kSub <= bounds.right && y / kSub >= bounds.top &&
                            y / kSub <= bounds.bottom)
                    << what << ": sub-tile (" << x << ", " << y << ") lies outside the stamped tiles";
            }
        }
        return reached;
    };
    // Before any stamp every sub-tile counts as reached.
    EXPECT_EQ(expectInside("no stamp yet"), kSize * kSize);
    for (const int32_t facing : {0, 45, 90, 180, 270, 315})
    {
        ASSERT_TRUE(View(facing, 90, 8.0));
        EXPECT_GT(expectInside("one pass"), 1);
    }
    // Two passes of one stamp facing apart: the bounds join both.
    grid.AdvanceStamp();
    ASSERT_TRUE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 90, 0, -1, 8.0, 0.0, kAllRound, 0));
    ASSERT_TRUE(grid.ComputeFieldOfView(kViewer, kViewer, 180, 90, 0, -1, 8.0, 0.0, kAllRound, 0));
    EXPECT_TRUE(Seen(5, 0) && Seen(-5, 0));
    expectInside("two passes");
    // A new stamp that reached nothing leaves no tile to look at.
    grid.AdvanceStamp();
    const CVisionGrid::tTileBounds none = grid.StampedTiles(0);
    EXPECT_GT(none.left, none.right);
}

// Where every sub-tile a view takes passes the light, the view is stamped from what it marks on open ground,
// and elsewhere from it up to the nearest shut sub-tiles, with only what lies beyond them flooded cell by
// cell. The reference grid's cells are all shut but belong to the viewer's own object, as the sub-tiles of a
// viewer's cell do: they pass the light on its level and, from outdoors, on the others as open cells do, but
// are no open ground, so each of its views runs the whole pass.
TEST(VisionGridOpenGroundTest, AViewOverOpenGroundMarksWhatTheWholePassMarksAtTheEdgesAndBesideWalls)
{
    constexpr int32_t kSide = 42;
    constexpr int32_t kLevels = 2;
    constexpr int32_t kWallObject = 7;
    struct tPosition
    {
        int32_t x, y;
    };
    const tPosition positions[] = {{0, 0}, {41, 41}, {0, 20}, {21, 21}, {39, 2}, {12, 41}};
    struct tLimits
    {
        int32_t facing, cone;
        double from, to;
    };
    const tLimits limits[] = {{0, 90, 0.0, kAllRound},    {45, 100, 0.0, kAllRound},  {135, 270, 0.0, kAllRound},
                              {270, 90, 0.0, kAllRound},  {313, 180, 0.0, kAllRound}, {0, 360, 0.0, kAllRound},
                              {0, 360, 1.0, 2.5},         {0, 360, -0.5, 0.7},        {0, 360, 5.5, 7.0}};
    enum class tLayout
    {
        kOpen,
        kWallAndPost,
        // Posts strewn over the whole grid, some on the rows and columns of the viewers, none where one stands.
        kPosts,
    };
    auto shut = [](tLayout layout, int32_t x, int32_t y)
    {
        if (layout == tLayout::kWallAndPost)
            return (x == 30 && y >= 5 && y <= 20) || (x == 8 && y == 35);
        if (layout == tLayout::kPosts)
            return (x * 7 + y * 3) % 23 == 5 || (x == 21 && y == 26) || (x == 15 && y == 21) ||
                   (x == 3 && y == 20) || (x == 39 && y == 9);
        return false;
    };
    for (const tLayout layout : {tLayout::kOpen, tLayout::kWallAndPost, tLayout::kPosts})
    {
        CVisionGrid open(kSide, kSide);
        CVisionGrid reference(kSide, kSide);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            open.AddLevel();
            reference.AddLevel();
            for (int32_t y = 0; y < kSide; ++y)
            {
                for (int32_t x = 0; x < kSide; ++x)
                {
                    reference.Cell(static_cast<uint32_t>(level), x, y).openness = 0.0f;
                    // A wall across the middle of the east side and a post by the south-west corner, or posts
                    // all over.
                    if (!shut(layout, x, y))
                        continue;
                    for (CVisionGrid* grid : {&open, &reference})
                    {
                        grid->Cell(static_cast<uint32_t>(level), x, y).openness = 0.5f;
                        grid->Cell(static_cast<uint32_t>(level), x, y).objectId = kWallObject;
                    }
                }
            }
        }
        for (const tPosition& at : positions)
        {
            for (const tLimits& limit : limits)
            {
                for (const double range : {0.0, 7.5, 24.0})
                {
                    for (uint32_t viewerLevel = 0; viewerLevel < kLevels; ++viewerLevel)
                    {
                        for (CVisionGrid* grid : {&open, &reference})
                        {
                            grid->AdvanceStamp();
                            for (uint32_t scanned = 0; scanned < kLevels; ++scanned)
                                ASSERT_TRUE(grid->ComputeFieldOfView(at.x, at.y, limit.facing, limit.cone,
                                                                     viewerLevel, -1, range, limit.from, limit.to,
                                                                     scanned));
                        }
                        for (uint32_t scanned = 0; scanned < kLevels; ++scanned)
                        {
                            const std::string what = "layout " + std::to_string(static_cast<int32_t>(layout)) +
                                                     " viewer (" +
                                                     std::to_string(at.x) + ", " + std::to_string(at.y) +
                                                     ") facing " + std::to_string(limit.facing) + " cone " +
                                                     std::to_string(limit.cone) + " from " +
                                                     std::to_string(limit.from) + " range " +
                                                     std::to_string(range) + " levels " +
                                                     std::to_string(viewerLevel) + " to " + std::to_string(scanned);
                            for (int32_t y = 0; y < kSide; ++y)
                            {
                                for (int32_t x = 0; x < kSide; ++x)
                                    ASSERT_EQ(open.IsVisible(scanned, x, y), reference.IsVisible(scanned, x, y))
                                        << what << " at (" << x << ", " << y << ")";
                            }
                            const CVisionGrid::tTileBounds openBounds = open.StampedTiles(scanned);
                            const CVisionGrid::tTileBounds referenceBounds = reference.StampedTiles(scanned);
                            EXPECT_TRUE(openBounds.left == referenceBounds.left &&
                                        openBounds.top == referenceBounds.top &&
                                        openBounds.right == referenceBounds.right &&
                                        openBounds.bottom == referenceBounds.bottom)
                                << what;
                        }
                    }
                }
            }
        }
    }
}

// From inside a building, the building's cells on the level below are seen only as the levels around see
// them, even where all the rest of that level is open ground; beyond the view's reach they change nothing.
TEST_F(VisionGridTest, FromInsideABuildingItsCellsOnOpenGroundBelowAreSeenOnlyWhereNoFloorClosesThem)
{
    constexpr int32_t kBuilding = 1;
    constexpr double kRange = 6.0;
    grid.AddLevel();
    grid.Cell(1, kViewer, kViewer).interiorId = kBuilding;
    grid.Cell(1, kViewer + 3, kViewer).hasFloor = 1;
    auto viewBelow = [this]
    {
        grid.AdvanceStamp();
        EXPECT_TRUE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 360, 1, kBuilding, kRange, 0.0, kAllRound, 1));
        EXPECT_TRUE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 360, 1, kBuilding, kRange, 0.0, kAllRound, 0));
    };
    grid.Cell(0, kViewer + 3, kViewer).interiorId = kBuilding;
    viewBelow();
    EXPECT_FALSE(grid.IsVisible(0, kViewer + 3, kViewer));
    EXPECT_TRUE(grid.IsVisible(0, kViewer + 3, kViewer + 1));
    EXPECT_TRUE(grid.IsVisible(0, kViewer, kViewer + 3));

    grid.Cell(0, kViewer + 3, kViewer).interiorId = -1;
    grid.Cell(0, kViewer + 9, kViewer).interiorId = kBuilding;
    viewBelow();
    EXPECT_TRUE(grid.IsVisible(0, kViewer + 3, kViewer));
    EXPECT_FALSE(grid.IsVisible(0, kViewer + 9, kViewer));
}

TEST_F(VisionGridTest, AMissingLevelOrAViewerOffTheGridMarksNothing)
{
    grid.AdvanceStamp();
    EXPECT_FALSE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 360, 0, -1, 5.0, 0.0, kAllRound, 1));
    EXPECT_FALSE(grid.ComputeFieldOfView(kViewer, kViewer, 0, 360, 1, -1, 5.0, 0.0, kAllRound, 0));
    EXPECT_FALSE(grid.ComputeFieldOfView(kSize, kViewer, 0, 360, 0, -1, 5.0, 0.0, kAllRound, 0));
    EXPECT_FALSE(grid.ComputeFieldOfView(-1, kViewer, 0, 360, 0, -1, 5.0, 0.0, kAllRound, 0));
    EXPECT_FALSE(Seen(0, 0));
}

TEST_F(VisionGridTest, SeenFlagsRoundTripAndOldSavesRestoreNone)
{
    grid.AddLevel();
    grid.CellMarks(0, 2, 3).seenFlags[0] = 1;
    grid.CellMarks(1, 20, 20).seenFlags[9] = 1;
    grid.CellMarks(1, 0, 0).seenFlags[3] = 1;
    SaveFile out;
    out.OpenMemoryForWriting();
    grid.Save(out);
    const std::vector<uint8_t> bytes = out.GetMemoryBytes();
    ASSERT_EQ(bytes.size(), 2u * kSize * kSize * 2);

    CVisionGrid copy(kSize, kSize);
    copy.AddLevel();
    copy.AddLevel();
    SaveFile in;
    in.OpenMemoryForReading(bytes, 75);
    ASSERT_TRUE(copy.Load(in));
    EXPECT_TRUE(copy.GetExploredFlag(0, 3, 2));
    EXPECT_TRUE(copy.GetOtherSideFlag(1, 0, 0));
    EXPECT_EQ(copy.CellMarks(1, 20, 20).seenFlags[9], 1);
    EXPECT_FALSE(copy.GetExploredFlag(0, 2, 3));

    CVisionGrid old(kSize, kSize);
    old.AddLevel();
    old.AddLevel();
    SaveFile oldIn;
    oldIn.OpenMemoryForReading(bytes, 50);
    ASSERT_TRUE(old.Load(oldIn));
    EXPECT_FALSE(old.GetExploredFlag(0, 3, 2));
    EXPECT_EQ(oldIn.BytesLeft(), bytes.size());
}

TEST_F(VisionGridTest, AShortSeenFlagRecordFailsTheLoadAndChangesNoFlag)
{
    grid.CellMarks(0, 2, 3).seenFlags[0] = 1;
    SaveFile out;
    out.OpenMemoryForWriting();
    grid.Save(out);
    std::vector<uint8_t> bytes = out.GetMemoryBytes();
    bytes.pop_back();

    CVisionGrid copy(kSize, kSize);
    copy.AddLevel();
    copy.CellMarks(0, 5, 5).seenFlags[0] = 1;
    SaveFile in;
    in.OpenMemoryForReading(bytes, 75);
    EXPECT_FALSE(copy.Load(in));
    EXPECT_TRUE(copy.GetExploredFlag(0, 5, 5));
    EXPECT_FALSE(copy.GetExploredFlag(0, 3, 2));
}

} // namespace
} // namespace VisionGridTestFile
} // namespace Skarvelans

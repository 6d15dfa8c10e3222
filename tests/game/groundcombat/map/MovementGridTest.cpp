/*
 * Checks the movement grid's rules on small levels: which sides and obstacles stop a mover, when a
 * target is closed off, and how links, doors, occupants and save records behave. Each test builds
 * a floored, explored grid and then alters just the cells it is about, so a changed answer comes
 * from those cells. In the side arrays index 0 is the obstacle in the cell itself, 1 faces +x, 2
 * faces -y, 3 faces -x and 4 faces +y.
 */
#include "game/campaign/SaveFile.h"
#include "tests/game/groundcombat/map/MovementGridFixture.h"

namespace Skarvelans
{
namespace MovementGridTestFile
{
namespace
{

TEST_F(MovementGridTest, EachMoverKindPassesCrushesOrIsStoppedByEachSideClass)
{
    Build(8, 8);
    enum Outcome
    {
        Pass,
        Crush,
        Stop
    };
    struct Case
    {
        const char* mover;
        bool hovering, vehicle, heavy, restricted;
        // Indexed by side class minus one, so a heavy mover at class 3 reads entry 2, Crush, and
        // at class 4 reads entry 3, Stop.
        std::array<Outcome, 4> byClass;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, {Pass, Stop, Stop, Stop}},
        {"hovering", true, false, false, false, {Pass, Pass, Stop, Stop}},
        {"heavy", false, false, true, false, {Crush, Crush, Crush, Stop}},
        {"vehicle", false, true, false, false, {Crush, Crush, Stop, Stop}},
        {"hovering vehicle", true, true, false, false, {Pass, Pass, Stop, Stop}},
        {"restricted AI", false, false, false, true, {Stop, Stop, Stop, Stop}},
    };
    for (const Case& c : cases)
    {
        for (int32_t sideClass = 1; sideClass <= 4; ++sideClass)
        {
            // An inner side of the two-cell rectangle, and a wall on its outer face that is never looked at.
            Cell(2, 2).sideValue[1] = sideClass;
            // Class 4 stops every mover in the table, so if the step looked at this face, all the
            // Pass and Crush results would turn into Stop.
            Cell(3, 2).sideValue[1] = 4;
            // Made anew for each case, since a side left over from an earlier one would turn a
            // Pass into a Crush.
            std::vector<tCrushedSide> crossings;
            const bool blocked =
                grid->TestStep(c.hovering, c.vehicle, 0, 3, 2, 2, 2, c.heavy, c.restricted, {}, crossings);
            const Outcome outcome = blocked ? Stop : crossings.empty() ? Pass : Crush;
            EXPECT_EQ(outcome, c.byClass[static_cast<size_t>(sideClass - 1)]) << c.mover << " class " << sideClass;
        }
    }
    std::vector<tCrushedSide> crossings;
    Cell(2, 2).sideValue[1] = 1;
    // The entry reads (level, x, y, side) and names the side set just above. A vehicle crushes
    // class 1 in the table, but with this side already in the crossed list the step is free and
    // adds nothing.
    const std::vector<tCrushedSide> crossed{{0, 2, 2, 1}};
    EXPECT_FALSE(grid->TestStep(false, true, 0, 2, 2, 3, 2, false, false, crossed, crossings));
    EXPECT_TRUE(crossings.empty()) << "a side crossed already is not counted again";
}

TEST_F(MovementGridTest, OnlyVehiclesCrushTheObstacleInTheCellItself)
{
    Build(8, 8);
    Cell(3, 2).sideValue[0] = 2;
    std::vector<tCrushedSide> crossings;
    EXPECT_TRUE(grid->TestStep(false, false, 0, 2, 2, 3, 2, true, false, {}, crossings)) << "heavy soldier";
    EXPECT_FALSE(grid->TestStep(false, true, 0, 2, 2, 3, 2, false, false, {}, crossings)) << "vehicle";
    // Both calls share the vector, so a size of 1 also shows that the blocked heavy soldier added
    // no entry.
    ASSERT_EQ(crossings.size(), 1u);
    EXPECT_EQ(crossings[0], (tCrushedSide{0, 3, 2, 0}));

    TestCharacter heavy(ICombatObject::kSidePlayer, 2, 2);
    heavy.Wear(true, false, false);
    EXPECT_FALSE(Find(heavy, 0, 3, 2)) << "the target itself is blocked for the heavy soldier";
    EXPECT_TRUE(Find(TestVehicle(ICombatObject::kSidePlayer, 2, 2), 0, 3, 2));
}

TEST_F(MovementGridTest, TheMoverFlagsComeFromArmourAbilitiesAndTheAI)
{
    Build(4, 4);
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    soldier.Wear(false, true, true);
    tUnitMoveFlags flags = CMovementGrid::GetUnitMoveFlags(&soldier);
    EXPECT_TRUE(flags.jumpPack && flags.hovering);
    EXPECT_FALSE(flags.heavy || flags.teleportation);

    TestCharacter alien(ICombatObject::kSideAI, 0, 0);
    // The capitals show that matching an ability does not depend on its case, and "superheavy" is
    // enough to set the heavy flag.
    alien.stats.abilities = "Regenerate, superheavy, TELEPORTATION, jetpack";
    alien.Wear(false, false, true);
    // This object is not handed to GetUnitMoveFlags, yet its hovering field changes the alien's
    // answer below, so it must be in scope during those calls.
    RecordingAIControl ai;
    flags = CMovementGrid::GetUnitMoveFlags(&alien);
    EXPECT_TRUE(flags.heavy && flags.teleportation && flags.jumpPack);
    EXPECT_FALSE(flags.hovering) << "an AI unit hovers by its AI properties, not its armour";
    ai.hovering = 1;
    EXPECT_TRUE(CMovementGrid::GetUnitMoveFlags(&alien).hovering);
    const TestVehicle hoverTank(ICombatObject::kSidePlayer, 0, 0, true);
    EXPECT_TRUE(CMovementGrid::GetUnitMoveFlags(&hoverTank).hovering);
    EXPECT_FALSE(CMovementGrid::GetUnitMoveFlags(nullptr).heavy);
}

TEST_F(MovementGridTest, ATargetWalledOnFourSidesFailsAtOnceUnlessASideOpensOnUnexploredGround)
{
    Build(8, 8);
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 1);
    for (int32_t side = 1; side <= 4; ++side)
        Cell(4, 4).sideValue[static_cast<size_t>(side)] = 2;
    EXPECT_TRUE(grid->IsTargetBlocked(false, false, 0, 4, 4, false, false, &soldier));
    EXPECT_FALSE(grid->IsTargetBlocked(false, false, 0, 4, 4, true, false, &soldier)) << "a heavy unit crushes";

    // Walls seen from the neighbours close the ways in too; one neighbour the player has not explored
    // leaves its way open.
    Cell(4, 4).sideValue.fill(0);
    // Three neighbours close the way with the side that faces the target. The fourth, (4, 3), does
    // it with an obstacle in its own cell, index 0.
    Cell(5, 4).sideValue[3] = 2;
    Cell(3, 4).sideValue[1] = 2;
    Cell(4, 5).sideValue[2] = 2;
    Cell(4, 3).sideValue[0] = 2;
    EXPECT_TRUE(grid->IsTargetBlocked(false, false, 0, 4, 4, false, false, &soldier));
    // The arguments are (level, y, x), so this hides (4, 3). The other three ways stay shut, which
    // shows that one open way is enough to unblock the target.
    map->GetCell(0, 3, 4).flags[0] = 0;
    EXPECT_FALSE(grid->IsTargetBlocked(false, false, 0, 4, 4, false, false, &soldier));
}

TEST_F(MovementGridTest, LinksWallInTheirStretchOnlyWhenGivenUpward)
{
    Build(10, 10, 2);
    EXPECT_FALSE(grid->AddLink(0, 1, 1, 2, 1, 1, 6)) << "no level 2";
    // Here y falls from 9 to 3 and column 5 keeps its empty sides. The next link's y rises from 3
    // to 5, and it puts class 4 on both x faces of column 2, end rows included.
    ASSERT_TRUE(grid->AddLink(0, 5, 9, 1, 5, 3, 6));
    for (int32_t y = 0; y < 10; ++y)
        EXPECT_EQ(Cell(5, y).sideValue, (std::array<int32_t, 9>{})) << y;
    ASSERT_TRUE(grid->AddLink(0, 2, 3, 1, 2, 5, 6));
    for (int32_t y = 3; y <= 5; ++y)
        EXPECT_TRUE(Cell(2, y).sideValue[1] == 4 && Cell(2, y).sideValue[3] == 4) << y;
    // One AddLink call can be found from both ends, each leading to the other. RemoveLink takes
    // away just the end it is given, so the one on level 0 remains.
    ASSERT_NE(grid->FindLinkAt(1, 2, 5), nullptr);
    EXPECT_EQ(grid->FindLinkAt(1, 2, 5)->targetLevel, 0);
    grid->RemoveLink(1, 2, 5);
    EXPECT_EQ(grid->FindLinkAt(1, 2, 5), nullptr);
    EXPECT_NE(grid->FindLinkAt(0, 2, 3), nullptr);
}

TEST_F(MovementGridTest, ALevelWiderThanCoordinateBytesIsRefused)
{
    Build(4, 4);
    EXPECT_EQ(grid->AddLevel(256, 10), nullptr);
    EXPECT_EQ(grid->AddLevel(10, 256), nullptr);
    EXPECT_NE(grid->AddLevel(255, 255), nullptr);
    // One level from Build and the 255 x 255 one; the refused calls leave nothing behind.
    EXPECT_EQ(grid->GetLevelCount(), 2);
}

TEST_F(MovementGridTest, TheSaveRecordRoundTripsWithEscapeCellsOnlyInTheFinalMission)
{
    // The checks below use missionKind as a truth value, so they need kTilesetFinalMission to be
    // nonzero.
    for (int32_t missionKind : {0, CCombatWindow::kTilesetFinalMission})
    {
        window->tilesetIndex = missionKind;
        Build(6, 6, 2);
        grid->AddLink(0, 1, 1, 1, 2, 2, 7);
        grid->GetLevel(1)->SetCellLink(3, 4, 0, 5, 5);
        Cell(2, 3, 1).escapeCell = 1;
        SaveFile out;
        out.OpenMemoryForWriting();
        grid->Save(out);
        const std::vector<uint8_t> bytes = out.GetMemoryBytes();
        // The link counts twice, once for each end, at 10 bytes each, and the cell link takes
        // another 10. That makes 34 bytes, or 41 in the final mission, where the escape cell adds
        // 7.
        EXPECT_EQ(bytes.size(), missionKind ? 4u + 2 * 10 + 10 + 7 : 4u + 2 * 10 + 10) << missionKind;

        CMovementGrid loaded(window.get(), map.get());
        // The levels must exist before Load, which fills the grid's own levels and drops entries
        // for those it lacks.
        loaded.AddLevel(6, 6);
        loaded.AddLevel(6, 6);
        SaveFile in;
        in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        ASSERT_TRUE(loaded.Load(in));
        EXPECT_EQ(in.BytesLeft(), 0u);
        ASSERT_NE(loaded.FindLinkAt(1, 2, 2), nullptr);
        EXPECT_EQ(loaded.FindLinkAt(1, 2, 2)->cost, 7);
        int32_t level = 0, x = 0, y = 0;
        ASSERT_TRUE(loaded.GetCellPathInfo(3, 4, *loaded.GetLevel(1), level, x, y));
        EXPECT_EQ(std::make_tuple(level, x, y), std::make_tuple(0, 5, 5));
        EXPECT_EQ(loaded.GetLevel(1)->Cell(2, 3).escapeCell, missionKind ? 1 : 0);

        // A battle with one level drops what belongs to the other; a cut record is refused.
        CMovementGrid smaller(window.get(), map.get());
        smaller.AddLevel(6, 6);
        SaveFile again;
        again.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        ASSERT_TRUE(smaller.Load(again));
        // Both ends of the link name level 1, one as its place and one as its target, so neither
        // survives, though the load itself succeeds.
        EXPECT_TRUE(smaller.GetLinks(0).empty());
        CMovementGrid cut(window.get(), map.get());
        cut.AddLevel(6, 6);
        SaveFile shortened;
        // The grid has one level, like the smaller one that loaded the full record, so the refusal
        // comes from the two missing bytes alone.
        shortened.OpenMemoryForReading(std::vector<uint8_t>(bytes.begin(), bytes.end() - 2), SAVE_FILE_VERSION);
        EXPECT_FALSE(cut.Load(shortened));
    }
}

TEST_F(MovementGridTest, AreaAndCellQueriesRespectOccupantsFloorsAndTheLevel)
{
    Build(6, 6);
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 1);
    TestCharacter other(ICombatObject::kSideAI, 3, 3);
    Cell(3, 3).occupant = &other;
    EXPECT_TRUE(grid->CanUnitFit(&soldier, 0, 2, 2));
    EXPECT_FALSE(grid->CanUnitFit(&soldier, 0, 3, 3));
    EXPECT_FALSE(grid->CanUnitFit(&soldier, 0, 6, 2));
    EXPECT_FALSE(grid->CanEnterCell(0, 2, 3, 3, 3, &soldier));
    Cell(2, 2).hasFloor = 0;
    EXPECT_FALSE(grid->CanEnterCell(0, 1, 2, 2, 2, &soldier));
    // This side of (1, 2) faces (1, 1). CanMoveBetween still says yes across it, while
    // CanEnterCell refuses, so the two are not interchangeable.
    Cell(1, 2).sideValue[2] = 2;
    EXPECT_TRUE(grid->CanMoveBetween(0, 1, 1, 1, 2));
    EXPECT_FALSE(grid->CanEnterCell(0, 1, 1, 1, 2, &soldier));
    // The level is the middle argument here, between the two coordinates.
    EXPECT_FALSE(grid->IsUnexploredFor(1, 0, 1, &soldier));
    map->GetCell(0, 1, 1).flags[0] = 0;
    EXPECT_TRUE(grid->IsUnexploredFor(1, 0, 1, &soldier));
    EXPECT_FALSE(grid->IsUnexploredFor(1, 0, 1, &other)) << "only the player's side explores";
}

TEST_F(MovementGridTest, ADoorSpansAMoveOnlyWhenItCoversTheWholeFront)
{
    Build(6, 6);
    int32_t value = 0;
    uint8_t playerOnly = 0;
    Cell(2, 2).doorValue[1] = 1;
    EXPECT_TRUE(grid->FindSpanningWall(0, 2, 2, 3, 2, value, playerOnly));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(grid->FindSpanningWall(0, 2, 1, 2, 2, value, playerOnly)) << "a move along y";
    // A unit two tiles wide needs the door on both rows.
    EXPECT_FALSE(grid->FindSpanningWall(0, 1, 2, 3, 3, value, playerOnly));
    // The move spans rows 2 and 3. With the door on (2, 2) alone row 3 was uncovered; this second
    // piece completes the front.
    Cell(2, 3).doorValue[1] = 1;
    EXPECT_TRUE(grid->FindSpanningWall(0, 1, 2, 3, 3, value, playerOnly));
}

} // namespace
} // namespace MovementGridTestFile
} // namespace Skarvelans

/*
 * Checks the state of the battle cursor through its sprites and texts, without reading pixels. The
 * tests place units in the movement grid, set cell flags, the selected unit or the mouse position,
 * call one of the cursor's methods and then look at which sprites are visible, where they stand
 * and what they say. BlockingWindow replaces the window's line-blocking test with a table, so that
 * a test decides which objects stop a line of fire. The markers, crosshairs, line tiles and area
 * tiles are separate groups of sprites, and several tests check that hiding one group leaves
 * another as it was.
 */
#include "engine/render/TTexture.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "tests/game/groundcombat/combatwindow/CursorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Skarvelans
{
namespace CursorStateTestFile
{
namespace
{

using KW50::TPoint;
using Markers = std::vector<int32_t>;

// The window whose line-blocking test finds the objects of its table, every one across the middle sub-tile.
class BlockingWindow : public RecordingGroundCombatWindow
{
public:
    bool TestTileBlockingPath(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                              std::vector<tBlockingObject>& objects) override
    {
        // Both outputs are emptied before the lookup, so a tile without an entry returns false
        // with nothing left over from an earlier call.
        ResetSubTileBlock(block);
        objects.clear();
        const auto found = blockers.find({x, y, level});
        if (found == blockers.end())
            return false;
        for (CTileSprite* sprite : found->second)
        {
            // A blocker is stored as an index into objects, so it is taken before the sprite is
            // appended: the first sprite gets 0, the second 1. Index(1, 1) is the middle of the
            // tile's three by three sub-tiles.
            block[tSubTileBlock::Index(1, 1)].blockers.push_back(static_cast<int32_t>(objects.size()));
            objects.push_back(tBlockingObject{sprite});
        }
        return true;
    }
    // The key is x, y, level in that order. The sprites are not owned here and must live as long
    // as the cursor may ask about their tile.
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<CTileSprite*>> blockers;
};

class CursorStateTest : public CursorTest
{
protected:
    void SetUp() override
    {
        StartBattle(false);
        StartCursor();
    }
    std::unique_ptr<RecordingGroundCombatWindow> MakeWindow() override
    {
        // Every test of this fixture therefore has a BlockingWindow, which is what makes the
        // static_cast in the wall test valid.
        return std::make_unique<BlockingWindow>();
    }
    // The pictures of the cursor's first accuracy tiles: "prop", "block", "empty", or "" when hidden.
    std::vector<std::string> LineTilePictures(size_t count) const
    {
        std::vector<std::string> names;
        // Bounded by the pool as well as by count, so asking for more tiles than exist gives a
        // shorter list, which then fails the comparison.
        for (size_t k = 0; k < count && k < cursor->lineTiles.size(); ++k)
        {
            const CTileSprite& sprite = *cursor->lineTiles[k];
            const std::string name = sprite.GetImage() ? sprite.GetImage()->GetName().CStr() : "";
            std::string kind;
            for (const char* stem : {"prop", "block", "empty"})
            {
                // A hidden sprite keeps its last picture, so visibility is asked too; without that
                // an old tile would be reported as shown.
                if (sprite.IsVisible() && name.find(std::string("accuracy") + stem) != std::string::npos)
                    kind = stem;
            }
            names.push_back(kind);
        }
        return names;
    }
    // A trace point on level 0. The coordinates are in sub-tiles; pass is 0 where the line is
    // stopped, and remaining is the share of accuracy left, from 1 down.
    static CCursorState::tTracePoint Point(int32_t subX, int32_t subY, float pass, float remaining)
    {
        return CCursorState::tTracePoint{0, subX, subY, pass, remaining};
    }
};

TEST_F(CursorStateTest, TheMarkerSaysWhoStandsOnASeenCellAndIsNeutralWhereTheCellIsUnseen)
{
    TestCharacter soldier(ICombatObject::kSidePlayer, 3, 4);
    TestCharacter alien(ICombatObject::kSidePlayer, 6, 4);
    alien.human = false;
    Stand(soldier);
    Stand(alien);
    // Depths count from the map's highest base layer, which the fixture sets to kBase.
    const int32_t ground = kBase + CCursorState::kGroundMarkerDepth;
    const int32_t raised = kBase + CCursorState::kRaisedDepth;
    const int32_t unseen = kBase + CCursorState::kUnseenMarkerDepth;
    const struct
    {
        const char* name;
        TPoint tile;
        bool seen;
        bool shown;
        Markers visible;
        int32_t groundDepth;
        int32_t raisedDepth;
    } cases[] = {
        {"friend", {3, 4}, true, true, {CCursorState::kCircleFriendly, CCursorState::kRaisedCircleFriendly},
         ground, raised},
        {"enemy", {6, 4}, true, true, {CCursorState::kCircleEnemy, CCursorState::kRaisedCircleEnemy}, ground, raised},
        {"empty", {5, 5}, true, true, {CCursorState::kCircleNeutral}, ground, raised},
        {"enemy out of sight", {6, 4}, true, false, {CCursorState::kCircleNeutral}, ground, raised},
        {"enemy on an unseen cell", {6, 4}, false, false, {CCursorState::kCircleNeutral}, unseen, unseen},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // GetCell takes the level, then y, then x, the reverse of the order in TPoint.
        tMapCell& cell = map->GetCell(0, c.tile.y, c.tile.x);
        // The two flags act separately. Clearing flags[2] alone hides the enemy but leaves the
        // marker depths as they were; clearing flags[0] as well moves both ground and raised
        // markers to the unseen depth.
        cell.flags[0] = c.seen ? 1 : 0;
        cell.flags[2] = c.shown ? 1 : 0;
        cursor->MoveMarkers(0, c.tile);
        EXPECT_EQ(VisibleMarkers(0), c.visible);
        EXPECT_EQ(Marker(0, CCursorState::kCircleNeutral).tile, c.tile);
        EXPECT_EQ(Marker(0, CCursorState::kCircleNeutral).GetDepth(), c.groundDepth);
        EXPECT_EQ(Marker(0, CCursorState::kRaisedCircleEnemy).GetDepth(), c.raisedDepth);
        // Three rows share tile (6, 4), so the cell is put back to seen for the next one.
        cell.flags[0] = 1;
        cell.flags[2] = 1;
    }
}

TEST_F(CursorStateTest, AClosedUfoHidesTheUnitInside)
{
    TestCharacter alien(ICombatObject::kSidePlayer, 6, 4);
    alien.human = false;
    Stand(alien);
    // The arguments are level, y, x and the interior's number, so this is the alien's tile (6, 4).
    map->SetInterior(0, 4, 6, 1);
    CInteriorArea* area = map->FindInterior(1);
    ASSERT_NE(area, nullptr);
    area->isUfo = 1;
    for (const bool closed : {true, false})
    {
        // Nothing else changes between the two passes, so the neutral circle of the first can only
        // come from the closed flag. Opening the UFO brings back the enemy circle and its raised
        // copy.
        area->ufoClosed = closed ? 1 : 0;
        cursor->MoveMarkers(0, TPoint(6, 4));
        const Markers expected = closed ? Markers{CCursorState::kCircleNeutral}
                                        : Markers{CCursorState::kCircleEnemy, CCursorState::kRaisedCircleEnemy};
        EXPECT_EQ(VisibleMarkers(0), expected);
    }
}

TEST_F(CursorStateTest, RaisedMarkersStandOverTheHeadByTheSelectionCircleOffset)
{
    cursor->MoveMarkers(1, TPoint(2, 3));
    const CTileSprite& ground = Marker(1, CCursorState::kCircleEnemy);
    const CTileSprite& raised = Marker(1, CCursorState::kRaisedCircleEnemy);
    EXPECT_EQ(raised.drawOffset.y, CConfig::kDefaultSelectionCircleYOffset);
    // Row 2 of the transform holds the translation. The raised marker differs from the ground
    // marker in y alone, by the offset that also stands in drawOffset.
    EXPECT_EQ(raised.spec.transform.row[2].y, ground.spec.transform.row[2].y + CConfig::kDefaultSelectionCircleYOffset);
    EXPECT_EQ(raised.spec.transform.row[2].x, ground.spec.transform.row[2].x);
}

TEST_F(CursorStateTest, WithTheCameraOnLevelTwoTheMarkerShowsOnLevelsUpToTwo)
{
    // The mouse over tile (4, 5) of level 2.
    window->viewedLevel = 2;
    // Goes from the tile through the map and the camera to the mouse position, so SetMarkerLevel
    // has to undo both steps to arrive at (4, 5) again.
    const KW50::TVec2 shown = map->TileToScreen(2, 4, 5) * window->GetCameraTransform().transform;
    game.mouseX = static_cast<int32_t>(shown.x);
    game.mouseY = static_cast<int32_t>(shown.y);
    cursor->SetMarkerLevel(2);
    for (int32_t level = 0; level < kLevels; ++level)
    {
        SCOPED_TRACE(level);
        // The tile is set on all four levels, also on level 3, where the marker stays hidden; only
        // visibility depends on the limit.
        EXPECT_EQ(Marker(level, CCursorState::kCircleNeutral).tile, TPoint(4, 5));
        EXPECT_EQ(VisibleMarkers(level), level <= 2 ? Markers{CCursorState::kCircleNeutral} : Markers{});
    }
    // A level the map lacks changes nothing.
    cursor->SetMarkerLevel(kLevels);
    // kLevels is 4 while the last level is 3, so the call is refused and the limit stays at 2.
    EXPECT_EQ(cursor->markerLevelLimit, 2);
    cursor->ShowMarkers(false);
    for (int32_t level = 0; level < kLevels; ++level)
        EXPECT_EQ(VisibleMarkers(level), Markers{});
}

TEST_F(CursorStateTest, AVehicleUnderTheMouseGetsTheSquareOnItsOwnTileUnlessItIsSelected)
{
    // The vehicle covers tiles (4, 4) to (5, 5), so the mouse tile used below is its far corner
    // and not the tile it is registered under.
    TestVehicle tank(ICombatObject::kSidePlayer, 4, 4);
    Stand(tank);
    for (const bool selected : {false, true})
    {
        SCOPED_TRACE(selected);
        side.selectedUnit = selected ? &tank : nullptr;
        cursor->MoveMarkers(0, TPoint(5, 5));
        // An unselected vehicle draws the marker to its own tile (4, 4). A selected one leaves it
        // under the mouse at (5, 5), with the same friendly squares in both cases.
        EXPECT_EQ(Marker(0, CCursorState::kSquareFriendly).tile, selected ? TPoint(5, 5) : TPoint(4, 4));
        EXPECT_EQ(VisibleMarkers(0), (Markers{CCursorState::kSquareFriendly, CCursorState::kRaisedSquareFriendly}));
    }
    // The vehicle is a local of this test while side belongs to the fixture, so the pointer is
    // cleared before the vehicle goes away.
    side.selectedUnit = nullptr;
    // Off the vehicle the default shape holds.
    cursor->defaultShape = CCursorState::kShapeSquare;
    cursor->MoveMarkers(0, TPoint(8, 8));
    EXPECT_EQ(VisibleMarkers(0), Markers{CCursorState::kSquareNeutral});
}

TEST_F(CursorStateTest, TheHitChanceIsRedUpToTheLowestChanceAndABurstCountsItsShots)
{
    // The fixture sets minChance to 30, and the limit itself still counts as low: 30 is red, 31 is
    // not. Three shots add " x 3" to the text, and 0 shots add nothing.
    const struct
    {
        int32_t value;
        int32_t shots;
        std::string text;
        float green;
    } cases[] = {
        {30, 0, Expand("Cursor.HitPercent", 30), 0.0f},
        {31, 0, Expand("Cursor.HitPercent", 31), 1.0f},
        {12, 3, Expand("Cursor.HitPercent", 12) + " x 3", 0.0f},
        {75, 3, Expand("Cursor.HitPercent", 75) + " x 3", 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        cursor->SetAccuracy(c.value, true, c.shots);
        EXPECT_EQ(TextOf(*cursor->accuracyText), Outlined(c.text));
        // Green alone tells the two colours apart: 0 for red, 1 for the normal text.
        EXPECT_EQ(cursor->accuracyText->GetGraphic().GetColor().g, c.green);
    }
    // The expected texts above come from the same string table as the cursor's, so a missing label
    // could match itself. This line ties one of them to a literal.
    EXPECT_NE(Expand("Cursor.HitPercent", 30).find("30%"), std::string::npos);
}

TEST_F(CursorStateTest, TextsOfNegativeValuesAreEmptyAndActionPointsShortOfTheCostRed)
{
    TestCharacter soldier(ICombatObject::kSidePlayer, 3, 4);
    // With 20 action points a cost of 21 is red, while a cost of exactly 20 is still affordable.
    soldier.ap = 20;
    side.selectedUnit = &soldier;
    cursor->SetTimeUnits(21);
    EXPECT_EQ(TextOf(*cursor->tuText), Outlined(Expand("Cursor.TU", 21)));
    EXPECT_EQ(cursor->tuText->GetGraphic().GetColor().g, 0.0f);
    cursor->SetTimeUnits(20);
    EXPECT_EQ(cursor->tuText->GetGraphic().GetColor().g, 1.0f);
    // One call fills two texts: the gain of 7 goes into the text otherwise used for accuracy, and
    // "(12/19)" into the health text.
    cursor->SetHealPreview(7, 12, 19);
    EXPECT_EQ(TextOf(*cursor->accuracyText), Outlined(Expand("Cursor.HpIncrement", 7)));
    EXPECT_EQ(TextOf(*cursor->healthText), Outlined("(12/19)"));
    cursor->SetTimeUnits(-1);
    cursor->SetAccuracy(-1, true, 0);
    cursor->SetHealth(-1, 0);
    // Empty means the outline markup around no text, so the comparison is with Outlined("") and
    // not with a bare empty string.
    for (const KW50::TTextSprite* text : {cursor->tuText.get(), cursor->accuracyText.get(), cursor->healthText.get()})
        EXPECT_EQ(TextOf(*text), Outlined(""));
    side.selectedUnit = nullptr;
}

TEST_F(CursorStateTest, TheCrosshairOfTheKindShowsValidOrNot)
{
    // Indexes into the fire (0 to 3), black fire (4 to 7) and single crosshairs (8 on).
    auto shown = [&]
    {
        std::vector<int32_t> visible;
        for (int32_t i = 0; i < CCursorState::kSizeCount; ++i)
        {
            if (cursor->fireCrosshairs[static_cast<size_t>(i)]->IsVisible())
                visible.push_back(i);
            if (cursor->fireCrosshairsBlack[static_cast<size_t>(i)]->IsVisible())
                visible.push_back(4 + i);
        }
        for (int32_t i = 0; i < CCursorState::kSingleCrosshairCount; ++i)
        {
            if (cursor->singleCrosshairs[static_cast<size_t>(i)]->IsVisible())
                visible.push_back(8 + i);
        }
        std::sort(visible.begin(), visible.end());
        return visible;
    };
    // Size matters for the fire crosshair only: a valid one of size 2 is picture 2, an invalid one
    // of size 3 is black picture 4 + 3 = 7. The single crosshairs come in pairs, valid first:
    // burst is 8 or 9, and an invalid explosive is 17. The heal row passes size 1 and still gets
    // 12, the valid picture of its pair.
    const struct
    {
        bool visible;
        bool valid;
        int32_t size;
        int32_t kind;
        std::vector<int32_t> shown;
    } cases[] = {
        {true, true, 2, CCursorState::kCrosshairFire, {2}},
        {true, false, 3, CCursorState::kCrosshairFire, {7}},
        {true, true, 0, CCursorState::kCrosshairBurst, {8}},
        {true, false, 0, CCursorState::kCrosshairBurst, {9}},
        {true, true, 1, CCursorState::kCrosshairHeal, {12}},
        {true, false, 0, CCursorState::kCrosshairExplosive, {17}},
        {true, true, 0, CCursorState::kCrosshairInvalid, {18}},
        {false, true, 0, CCursorState::kCrosshairFire, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " valid " << c.valid << " size " << c.size);
        cursor->ShowCrosshair(c.visible, c.valid, c.size, c.kind);
        EXPECT_EQ(shown(), c.shown);
        // The action point text appears and disappears together with the crosshair, whether the
        // target is valid or not.
        EXPECT_EQ(cursor->tuText->IsVisible(), c.visible);
    }
    // A refused shot keeps only the last four pictures.
    cursor->ShowCrosshair(true, true, 0, CCursorState::kCrosshairFire);
    cursor->HideFixedCrosshairs();
    EXPECT_EQ(shown(), std::vector<int32_t>{});
    cursor->ShowCrosshair(true, false, 0, CCursorState::kCrosshairGrenade);
    cursor->HideFixedCrosshairs();
    // The invalid grenade crosshair is one of those that HideFixedCrosshairs leaves alone, unlike
    // the fire crosshair before it.
    EXPECT_EQ(shown(), std::vector<int32_t>{15});
}

TEST_F(CursorStateTest, CrosshairsAndTextsFollowTheTileAndTheOffset)
{
    cursor->PlaceCrosshair(1, TPoint(3, 2), true, TPoint(5, -12));
    // The expected positions are built from the map's own tile point, so the checks below measure
    // nothing but the offset and the distance of each text.
    const KW50::TVec2 tile = map->TileToScreen(1, 3, 2);
    for (const CTileSprite* sprite : {cursor->fireCrosshairs[0].get(), cursor->singleCrosshairs[0].get()})
    {
        EXPECT_EQ(sprite->level, 1);
        EXPECT_EQ(sprite->tile, TPoint(3, 2));
        EXPECT_EQ(sprite->spec.transform.row[2].x, tile.x + 5.0f);
        EXPECT_EQ(sprite->spec.transform.row[2].y, tile.y - 12.0f);
    }
    // The 35 is the offset's 5 plus 30, the distance of the texts to the right of the crosshair.
    // Upwards the action point text is 51 away and the health text 21, so they stand 30 pixels
    // apart.
    EXPECT_EQ(cursor->tuText->spec.transform.row[2].x, tile.x + 35.0f);
    EXPECT_EQ(cursor->tuText->spec.transform.row[2].y, tile.y - 12.0f - 51.0f);
    EXPECT_EQ(cursor->healthText->spec.transform.row[2].y, tile.y - 12.0f - 21.0f);
}

TEST_F(CursorStateTest, TheLineOfFireShowsItsTilesAndLabelsItsLosses)
{
    const std::string prop = "prop";
    const std::string block = "block";
    const std::string empty = "empty";
    // The labels give the accuracy lost since the start of the line, not the loss at each point:
    // 0.7 left reads 30%, 0.4 left reads 60%. The last two points of the losses row both have 0.4
    // left, and the first of them gets the blocking label. With range 0 the first tile still has
    // the empty picture, and the tiles after it have the prop picture even though no accuracy is
    // lost.
    const struct
    {
        const char* name;
        std::vector<CCursorState::tTracePoint> trace;
        int32_t range;
        std::vector<std::string> pictures;
        std::vector<std::string> labels;
    } cases[] = {
        {"never below 1.0", {Point(4, 4, 1.0f, 1.0f), Point(7, 4, 1.0f, 1.0f), Point(10, 4, 1.0f, 1.0f)}, 20,
         {empty, empty, empty}, {}},
        {"beyond the range", {Point(4, 4, 1.0f, 1.0f), Point(7, 4, 1.0f, 1.0f), Point(10, 4, 0.0f, 1.0f)}, 0,
         {empty, prop, prop}, {}},
        {"losses",
         {Point(4, 4, 1.0f, 1.0f), Point(7, 4, 1.0f, 0.7f), Point(10, 4, 1.0f, 0.4f), Point(13, 4, 0.0f, 0.4f)},
         20, {empty, prop, prop, block}, {"30%", Expand("Cursor.Block", 60), "60%"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cursor->ShowLineOfFire(c.trace, c.range, TPoint(1, 1));
        EXPECT_EQ(LineTilePictures(c.trace.size()), c.pictures);
        std::vector<std::string> labels;
        for (const auto& label : cursor->lossLabels)
            labels.push_back(TextOf(*label));
        std::vector<std::string> expected;
        for (const std::string& text : c.labels)
            expected.push_back(Outlined(text));
        EXPECT_EQ(labels, expected);
        EXPECT_TRUE(cursor->tintedObjects.empty());
        // The integer division by three turns sub-tiles into tiles: 13 / 3 puts the last point of
        // the losses row on tile 4.
        for (size_t k = 0; k < c.trace.size(); ++k)
            EXPECT_EQ(cursor->lineTiles[k]->tile, TPoint(c.trace[k].subX / 3, c.trace[k].subY / 3));
        // The line tiles are a pool that may be longer than the trace, so whatever lies past its
        // end has to be hidden.
        for (size_t k = c.trace.size(); k < cursor->lineTiles.size(); ++k)
            EXPECT_FALSE(cursor->lineTiles[k]->IsVisible());
    }
    // The worst point's label is the blocking colour, the others grey and faded; each sits right of its
    // sub-tile's point by half a tile.
    const KW50::TTextSprite& worst = *cursor->lossLabels[1];
    EXPECT_EQ(worst.GetGraphic().GetColor().g, 0.2f);
    EXPECT_EQ(cursor->lossLabels[0]->spec.alpha, 0.6f);
    // The second label belongs to sub-tile (10, 4), the third point of the trace, since the first
    // point loses nothing and has no label.
    const KW50::TVec2 at = map->SubTileToScreen(0, 10, 4);
    EXPECT_EQ(worst.spec.transform.row[2].x, at.x + map->halfTileWidth);
    EXPECT_EQ(worst.spec.transform.row[2].y, at.y);
}

TEST_F(CursorStateTest, TheObjectsStoppingTheLineAtItsWorstPointTurnRedUntilTheCrosshairHides)
{
    // A wall standing across the middle sub-tiles of tile (3, 1), and a floor under it.
    auto wall = CreateBareTileSprite(map, CTileSprite::kKindMapTile, kBase + 2, 0, TPoint(3, 1), false, nullptr);
    auto floor = CreateBareTileSprite(map, CTileSprite::kKindMapTile, kBase, 0, TPoint(3, 1), false, nullptr);
    // The cursor asks about tile (3, 1) on level 0, which holds sub-tile (10, 4), the worst point
    // of the trace below. Both sprites are entered in the same middle sub-tile, so the cursor
    // itself has to tell them apart.
    static_cast<BlockingWindow&>(*window).blockers[{3, 1, 0}] = {wall.get(), floor.get()};
    // Marked before the line of fire, to show at the end that hiding the crosshair does not clear
    // the area.
    cursor->MarkAreaTiles({{0, TPoint(6, 6)}, {0, TPoint(6, 7)}});
    cursor->ShowLineOfFire({Point(7, 4, 1.0f, 0.9f), Point(10, 4, 1.0f, 0.5f)}, 20, TPoint(1, 1));
    EXPECT_EQ(wall->spec.colour.g, 0.2f);
    // The floor lies at the base layer kBase and keeps its colour, while the wall two layers above
    // is tinted, although the window reports both as blockers.
    EXPECT_EQ(floor->spec.colour.g, 1.0f);
    ASSERT_EQ(cursor->tintedObjects.size(), 1u);
    EXPECT_EQ(cursor->lossLabels.size(), 2u);

    // Hiding the crosshair also ends the line of fire: the wall gets its colour back, the list of
    // tinted objects and the labels are emptied and the line tiles are hidden.
    cursor->ShowCrosshair(false, false, 0, 0);
    EXPECT_EQ(wall->spec.colour.g, 1.0f);
    EXPECT_TRUE(cursor->tintedObjects.empty());
    EXPECT_TRUE(cursor->lossLabels.empty());
    EXPECT_FALSE(cursor->lineTiles[0]->IsVisible());
    EXPECT_TRUE(cursor->IsAreaTile(0, TPoint(6, 7)));
    EXPECT_TRUE(cursor->areaTiles[1]->IsVisible());
}

TEST_F(CursorStateTest, AreaTilesReuseTheirPoolAndAnEmptyAreaHidesThem)
{
    // Three tiles fill the pool; the second call needs one. The pool keeps its size of three, the
    // first sprite is moved to the new tile and the others are hidden.
    cursor->MarkAreaTiles({{0, TPoint(1, 1)}, {1, TPoint(2, 2)}, {0, TPoint(3, 3)}});
    cursor->MarkAreaTiles({{2, TPoint(4, 4)}});
    ASSERT_EQ(cursor->areaTiles.size(), 3u);
    EXPECT_TRUE(cursor->IsAreaTile(2, TPoint(4, 4)));
    // The new area replaces the old one and does not add to it, so a tile from the first call no
    // longer counts.
    EXPECT_FALSE(cursor->IsAreaTile(1, TPoint(2, 2)));
    EXPECT_TRUE(cursor->areaTiles[0]->IsVisible());
    EXPECT_FALSE(cursor->areaTiles[1]->IsVisible());
    EXPECT_EQ(cursor->areaTiles[0]->GetDepth(), kBase + CCursorState::kTileDepth);
    EXPECT_EQ(cursor->areaTiles[0]->kind, CTileSprite::kKindCursor);
    // An empty list is the way to clear the area: the sprites are hidden and IsAreaTile forgets
    // the last tile as well.
    cursor->MarkAreaTiles({});
    EXPECT_FALSE(cursor->areaTiles[0]->IsVisible());
    EXPECT_FALSE(cursor->IsAreaTile(2, TPoint(4, 4)));
}

} // namespace
} // namespace CursorStateTestFile
} // namespace Skarvelans

/*
 * Checks how a window's requested position and size become pixels inside its parent. PlaceAxis is
 * driven directly by two tables, one for the encoding and one for phases and values that are
 * already set; the fixture's tests then send Lua descriptions through TWindowStyle into
 * PlaceWindow. An axis that cannot be resolved in the first phase is left for the second, which
 * comes after the children. A child's rectangle carries over from one Place call to the next, so
 * the order of calls within a test matters.
 */
#include "engine/ui/WindowPlacement.h"

#include "engine/ui/TLuaTable.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowStyle.h"
#include "tests/support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace KW50
{
namespace WindowPlacementTestFile
{
namespace
{

// One row of the encoding table: pos, size, align and parentSize go in, left and width are
// expected out, and what labels a failure.
struct PlacementCase
{
    const char* what;
    int32_t pos;
    int32_t size;
    int32_t align; // the horizontal bits
    int32_t parentSize;
    int32_t left;
    int32_t width;
};

// One axis of a window that has neither position nor size yet, placed in its parent.
TEST(WindowPlacementTest, TheEncodingResolvesAgainstTheParent)
{
    // Around kPlaceCentre a position is a shift from the middle, just below kPlaceMax a distance
    // from the far edge. Centred, 100 in 500 starts at (500 - 100) / 2 = 200. A size just below
    // kPlaceMax names the far end of the span: from 10 with kPlaceMax - 10 it runs to 490 and is
    // 480 wide. A centred span loses its shift on both sides: 500 - 100 - 2 * 10 = 380, starting
    // at (500 - 380) / 2 + 10 = 70. A negative size runs backwards: 300 with -100 covers 200 to
    // 300.
    const PlacementCase cases[] = {
        {"an offset", 30, 100, 0, 500, 30, 100},
        {"a negative offset", -20, 100, 0, 500, -20, 100},
        {"centred", kPlaceCentre, 100, 0, 500, 200, 100},
        {"centred and shifted", kPlaceCentre + 10, 100, 0, 500, 210, 100},
        {"centred and shifted back", kPlaceCentre - 10, 100, 0, 500, 190, 100},
        {"from the far edge", kPlaceMax - 10, 100, 0, 500, 490, 100},
        {"from the far edge, right-aligned", kPlaceMax - 10, 100, kAlignRight, 500, 390, 100},
        {"an offset, centre-aligned", 250, 100, kAlignHorizontalCentre, 500, 200, 100},
        {"an offset, right-aligned", 250, 100, kAlignRight, 500, 150, 100},
        {"stretched", 10, kPlaceMax - 10, 0, 500, 10, 480},
        {"a negative size", 300, -100, 0, 500, 200, 100},
        {"a negative size from the far edge", kPlaceMax - 10, -100, 0, 500, 390, 100},
        {"a centred span", kPlaceCentre, kPlaceMax - 100, 0, 500, 50, 400},
        {"a centred span shifted", kPlaceCentre + 10, kPlaceMax - 100, 0, 500, 70, 380},
        {"a centred span shifted back", kPlaceCentre - 10, kPlaceMax - 100, 0, 500, 50, 380},
        {"a span from the far edge", kPlaceMax - 300, kPlaceMax - 20, 0, 500, 200, 280},
        {"a negative stretched span", kPlaceCentre, -(kPlaceMax - 100), 0, 500, 50, 400},
        {"a negative stretch from an offset", 400, -(kPlaceMax - 50), 0, 500, 50, 350},
    };
    for (const PlacementCase& c : cases)
    {
        TAxisRequest request;
        request.pos = c.pos;
        request.size = c.size;
        // Alignment decides which point of the window the position names. With 250 and a width of
        // 100, the middle there gives a left of 200, the right edge there gives 150.
        request.centre = (c.align & kAlignHorizontalCentre) != 0;
        request.end = (c.align & kAlignRight) != 0;
        TAxisSituation situation;
        situation.hasParent = true;
        situation.parentSize = c.parentSize;
        // No row expects -1, so an output that PlaceAxis left untouched would fail the comparison.
        int32_t left = -1;
        int32_t width = -1;
        ASSERT_TRUE(PlaceAxis(kPlacementPhasePostChildren, request, situation, left, width)) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
    }
}

// One row of the phase table; currentPos and currentSize are what the window already has, with 0
// for not set, and placed is the expected return value.
struct PhaseCase
{
    const char* what;
    int32_t phase;
    int32_t pos;
    int32_t size;
    bool centre;
    bool hasParent;
    int32_t parentSize;
    int32_t currentPos;
    int32_t currentSize;
    bool placed;
    int32_t left;
    int32_t width;
};

TEST(WindowPlacementTest, WhatIsAlreadySetStaysAndWhatNeedsSizesWaits)
{
    // A non-zero current value wins over the request: 50 stays although 300 is asked for. Centring
    // needs both a width and a parent width, so without either the axis waits; once fitted to 120
    // it starts at (500 - 120) / 2 = 190. Without a parent, 250 centre-aligned still becomes 250 -
    // 50 = 200, but an anchor comes back as a plain number.
    const PhaseCase cases[] = {
        {"a position set by code stays", 0, 300, 100, false, true, 500, 50, 0, true, 50, 100},
        {"a size set by code stays", 0, 30, 100, false, true, 500, 0, 70, true, 30, 70},
        {"centred without a size waits for phase 1", 0, kPlaceCentre, 0, false, true, 500, 0, 0, false, 0, 0},
        {"centre-aligned without a size waits", 0, 30, 0, true, true, 500, 0, 0, false, 0, 0},
        {"centred with its fitted size in phase 1", 1, kPlaceCentre, 120, false, true, 500, 0, 120, true, 190,
         120},
        {"a parent of width 0: centred waits", 1, kPlaceCentre, 100, false, true, 0, 0, 0, false, 0, 0},
        {"a parent of width 0: an offset is placed", 0, 30, 100, false, true, 0, 0, 0, true, 30, 100},
        {"without a parent only alignment applies", 1, 250, 100, true, false, 0, 0, 0, true, 200, 100},
        {"without a parent the encoding stays", 1, kPlaceCentre, 100, false, false, 0, 0, 0, true,
         kPlaceCentre, 100},
    };
    for (const PhaseCase& c : cases)
    {
        TAxisRequest request;
        request.pos = c.pos;
        request.size = c.size;
        request.centre = c.centre;
        TAxisSituation situation;
        situation.hasParent = c.hasParent;
        situation.parentSize = c.parentSize;
        situation.currentPos = c.currentPos;
        situation.currentSize = c.currentSize;
        int32_t left = 0;
        int32_t width = 0;
        EXPECT_EQ(PlaceAxis(c.phase, request, situation, left, width), c.placed) << c.what;
        // A waiting axis has no result to compare, and the zeros in its row are fillers.
        if (!c.placed)
            continue;
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
    }
}

// Windows placed from descriptions, in a parent 500 wide and 300 high.
class WindowDescriptionPlacementTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The anchors as the screen scripts name them.
        Run("kCenter = 80000; kMax = 160000");
        // The unequal sides expose a mix-up of the axes: centring 100 gives 200 across but would
        // give 100 down.
        m_parent.SetSize(500, 300);
        m_child = new TWindow;
        m_parent.AddChild(m_child, false);
    }

    // Places the child from the description in the phase.
    void Place(const std::string& description, int32_t phase)
    {
        // Going through a Lua global lets the script work out the anchors, so kMax - 10 arrives as
        // 159990.
        Run("description = " + description);
        // Declared before the style that is built on it, so the table is destroyed last.
        std::unique_ptr<TLuaTable> table(m_script.GetGlobalTable("description"));
        ASSERT_NE(table, nullptr);
        TWindowStyle style(table.get());
        PlaceWindow(*m_child, style, phase);
    }

    TWindow m_parent;
    TWindow* m_child = nullptr;
};

TEST_F(WindowDescriptionPlacementTest, BothAxesArePlaced)
{
    // The 8 in align makes y name the bottom edge: 300 - 10 - 50 = 240, where 290 would be the top
    // without it. The horizontal axis is unaffected.
    Place("{ x = kCenter, w = 100, y = kMax - 10, h = 50, align = 8 }", kPlacementPhaseInit);
    EXPECT_EQ(m_child->GetRect().left, 200);
    EXPECT_EQ(m_child->GetRect().top, 240);
    EXPECT_EQ(m_child->GetWidth(), 100);
    EXPECT_EQ(m_child->GetHeight(), 50);
}

TEST_F(WindowDescriptionPlacementTest, APositionSetByCodeIsKept)
{
    m_child->SetPosition(50, 0);
    // The left edge is already 50, so x = 300 is ignored, while the unset width is still taken
    // from the description.
    Place("{ x = 300, w = 100, h = 20 }", kPlacementPhaseInit);
    EXPECT_EQ(m_child->GetRect().left, 50);
    EXPECT_EQ(m_child->GetWidth(), 100);
}

TEST_F(WindowDescriptionPlacementTest, ACentredWindowWithoutWidthIsPlacedOnceFitted)
{
    const std::string description = "{ x = kCenter, y = 20, fit = true }";
    Place(description, kPlacementPhaseInit);
    EXPECT_EQ(m_child->GetRect().left, 0) << "no position in phase 0";
    auto* grandchild = new TWindow;
    grandchild->SetSize(120, 40);
    m_child->AddChild(grandchild, false);
    // Fitting has to come between the two phases: it gives the child the width 120 that centring
    // was waiting for, hence (500 - 120) / 2 = 190.
    m_child->FitToChildren();
    Place(description, kPlacementPhasePostChildren);
    EXPECT_EQ(m_child->GetRect().left, 190);
    EXPECT_EQ(m_child->GetWidth(), 120);
    EXPECT_EQ(m_child->GetRect().top, 20);
}

TEST_F(WindowDescriptionPlacementTest, AParentWithoutWidthLeavesACentredWindowAtZero)
{
    m_parent.SetSize(0, 300);
    // Neither phase may centre against a width of 0, which would put the window at (0 - 100) / 2 =
    // -50.
    Place("{ x = kCenter, w = 100 }", kPlacementPhaseInit);
    Place("{ x = kCenter, w = 100 }", kPlacementPhasePostChildren);
    EXPECT_EQ(m_child->GetRect().left, 0);
}

} // namespace
} // namespace WindowPlacementTestFile
} // namespace KW50

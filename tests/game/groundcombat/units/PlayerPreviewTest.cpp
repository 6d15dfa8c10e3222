/*
 * Tests how the player's side turns an aimed tile, object or unit into what the cursor shows. The
 * fixture arms Ana and runs the real preview against a recording cursor, so most tests compare the
 * text of its calls, while a few read side's state or a sprite's colour directly. The tests build
 * on each other in subject: first the sub-tile and pixel aimed at, then the hover highlight, and
 * finally whole previews for a shot, a throw and a heal. The recorded calls pile up until they are
 * cleared, so ArmAna or an explicit clear has to come before the action under test.
 */
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace PlayerPreviewTestFile
{
namespace
{

using KW50::TPoint;
using Calls = std::vector<std::string>;

// The player's side with its real preview: Ana aims from (1, 1) at tiles of the 12 x 10 map.
class PlayerPreviewTest : public PlayerSideTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already use side, config and
        // window.
        PlayerSideTest::SetUp();
        side.realPreview = true;
        config->aimHighlightColor = KW50::TColor{0.5f, 1.0f, 0.25f, 1.0f};
        // Sub-tiles are three to a tile in each direction, so the grid is 36 x 30, and tile (11,
        // 9) has its centre at sub-tile (34, 28).
        window.visionGrid = std::make_unique<CVisionGrid>(12 * 3, 10 * 3);
        window.visionGrid->AddLevel();
        side.SelectUnit(&ana);
    }

    // A map object of one state with the orientation and cover flag, drawn on the layer at the tile.
    std::shared_ptr<CTileSprite> MakeObject(int32_t layer, const TPoint& tile, int32_t orientation, bool cover)
    {
        auto definition = std::make_unique<CSpectre>("crate", "crate.png", 1, 1);
        tSpectreState state;
        state.orientation = orientation;
        state.isCover = cover;
        definition->AddState("default", state);
        auto sprite = std::make_shared<CTileSprite>(layer, CTileSprite::kKindMapTile);
        // The sprite keeps a bare pointer, so the definition has to outlive it. Moving the
        // unique_ptr into definitions below leaves the address unchanged and keeps the object
        // alive as long as the fixture.
        sprite->definition = definition.get();
        sprite->tile = tile;
        definitions.push_back(std::move(definition));
        return sprite;
    }
    // Arms Ana's primary hand with the weapon and forgets the cursor's calls so far.
    void ArmAna(const char* weapon, int32_t rounds = 10)
    {
        // The primary hand is slot 1 for Hold and ArmHand, but index 0 in singleShotMode.
        ana.Hold(1, weapon, rounds);
        side.ArmHand(1, false);
        cursor->calls.clear();
    }
    std::vector<std::unique_ptr<CSpectre>> definitions;
};

// The offset is counted in sub-tiles from the tile's upper corner. For the crate on (4, 7) that
// corner is (12, 21), so orientation 5 with offset (2, 0) gives (14, 21). Orientation 9 gives the
// centre, just as 0 does.
TEST_F(PlayerPreviewTest, AnObjectIsAimedAtTheSubTileItsOrientationFaces)
{
    const struct
    {
        int32_t orientation;
        TPoint offset;
    } cases[] = {{0, {1, 1}}, {1, {1, 2}}, {2, {0, 1}}, {3, {1, 0}}, {4, {2, 1}},
                 {5, {2, 0}}, {6, {2, 2}}, {7, {0, 2}}, {8, {0, 0}}, {9, {1, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        const auto crate = MakeObject(5, TPoint(4, 7), c.orientation, false);
        // The tile passed in is (9, 9) on purpose: the result must come from the object's own
        // tile, or it would start at (27, 27).
        EXPECT_EQ(CPlayerControl::GetTargetSubTile(TPoint(9, 9), crate.get()),
                  TPoint(12 + c.offset.x, 21 + c.offset.y));
    }
    // Without an object the tile's centre; an object without a definition counts as orientation 0.
    EXPECT_EQ(CPlayerControl::GetTargetSubTile(TPoint(2, 3), nullptr), TPoint(7, 10));
    // The bare sprite stands on (1, 1), so the centre is 1 * 3 + 1 = 4 on both axes, again
    // regardless of the tile passed in.
    const auto bare = std::make_shared<CTileSprite>(5, CTileSprite::kKindMapTile);
    bare->tile = TPoint(1, 1);
    EXPECT_EQ(CPlayerControl::GetTargetSubTile(TPoint(2, 3), bare.get()), TPoint(4, 4));
}

// For map objects the offset is the chosen height in the image, relative to the sprite's position,
// plus half the crosshair's height. Five sixths down is 50 + 50 = 100, which is 0 from the sprite
// and 10 with the crosshair; half way down is 80, so -20 + 10 = -10. The two unit rows leave the
// crosshair's height out: 0 for the standing unit and 60 * 4 / 5 = 48 for the mark.
TEST_F(PlayerPreviewTest, TheAimPointLiesOnTheObjectByItsKindLayerAndCover)
{
    // The image spans 40 x 60 pixels from (100, 50); the sprite stands at (120, 100); the crosshair image
    // is 20 pixels high.
    const struct
    {
        const char* name;
        int32_t layer;
        int32_t kind;
        bool definition;
        bool cover;
        bool down;
        TPoint offset;
    } cases[] = {
        {"a floor of a base layer: five sixths down", 0, 0, true, false, false, {0, 10}},
        {"a cover object: three quarters down", 5, 0, true, true, false, {0, 5}},
        {"another object: half way down", 5, 0, true, false, false, {0, -10}},
        {"an object without definition: its top", 5, 0, false, false, false, {0, -40}},
        {"a standing unit: its position", 3, 2, false, false, false, {0, 0}},
        {"a unit's mark over a soldier who is down: four fifths lower", 3, 1, false, false, true, {0, 48}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The kind column counts only for rows without a definition, since MakeObject builds a map
        // tile whatever the row says.
        auto sprite = c.definition ? MakeObject(c.layer, ana.tile, 0, c.cover)
                                   : std::make_shared<CTileSprite>(c.layer, c.kind);
        sprite->tile = ana.tile;
        sprite->screenRect = KW50::TRect(100, 50, 140, 110);
        sprite->screenPos = KW50::TVec2(120.0f, 100.0f);
        // The state is written for each row, so a soldier who is down in one row cannot affect
        // another.
        ana.state = c.down ? ICombatObject::kStateDown : ICombatObject::kStateIdle;
        EXPECT_EQ(side.GetTargetAimPoint(*sprite), c.offset);
    }
}

TEST_F(PlayerPreviewTest, AClearedHoverTargetIsWhiteAgainOrTintedInsideTheMarkedArea)
{
    for (const bool inArea : {false, true})
    {
        SCOPED_TRACE(inArea);
        const auto crate = MakeObject(5, TPoint(4, 4), 0, false);
        // The crate starts in the highlight colour, so the red and blue checks fail if clearing
        // leaves the colour alone.
        crate->spec.colour = config->aimHighlightColor;
        cursor->areaTiles.clear();
        if (inArea)
            cursor->areaTiles.push_back({0, TPoint(4, 4)});
        side.hoverTarget = crate;
        side.hoverTargetSeen = crate;
        side.ClearHoverTarget();
        // Inside the area the tint keeps red at 1 and lowers green and blue to 0.2; outside it all
        // three are 1, which is plain white.
        const float expected = inArea ? 0.2f : 1.0f;
        EXPECT_EQ(crate->spec.colour.r, 1.0f);
        EXPECT_EQ(crate->spec.colour.g, expected);
        EXPECT_EQ(crate->spec.colour.b, expected);
        EXPECT_EQ(crate->spec.colour.a, 1.0f);
        EXPECT_FALSE(side.hoverTarget);
        EXPECT_FALSE(side.hoverTargetSeen);
    }
}

TEST_F(PlayerPreviewTest, AimingAtAHoveredEnemyHighlightsTheUnitOrPutsTheCrosshairOnTheEmptyTile)
{
    ArmAna("weapon.rifle");
    side.cursorFlags = CPlayerControl::kCursorAutoAim | CPlayerControl::kCursorAimingAtHover;
    ben.sprite = std::make_shared<CTileSprite>(3, 2);
    ben.sprite->tile = ben.tile;
    ben.sprite->screenPos = KW50::TVec2(300.0f, 200.0f);

    // The trailing "0 0" in the expected call is the aim offset of a standing unit, as in the aim
    // point test. The call for an empty tile further down carries no offset.
    side.UpdateHoverTarget(ben.tile, 0, TPoint(5, 5));
    EXPECT_EQ(side.hoverTarget, ben.sprite);
    EXPECT_EQ(ben.sprite->spec.colour.r, 0.5f);
    EXPECT_EQ(ben.sprite->spec.colour.b, 0.25f);
    EXPECT_EQ(cursor->calls, Calls{"PlaceCrosshair(0, 4, 1, 0 0)"});

    cursor->calls.clear();
    // Moving on to a tile with nobody on it must also undo the old highlight, so Ben's blue goes
    // from 0.25 back to 1.
    side.UpdateHoverTarget(TPoint(7, 7), 0, TPoint(5, 5));
    EXPECT_FALSE(side.hoverTarget);
    EXPECT_EQ(ben.sprite->spec.colour.b, 1.0f);
    EXPECT_EQ(cursor->calls, Calls{"PlaceCrosshair(0, 7, 7)"});
}

TEST_F(PlayerPreviewTest, OutsideAimModeThePreviewOnlyResetsTheAimDisplay)
{
    // Ana is selected but no hand was armed, so the side is not in aim mode and even a valid tile
    // yields just the reset.
    side.BuildAttackPreview(0, kMouseTile, TPoint(16, 16));
    EXPECT_EQ(cursor->calls, Calls{"ResetAimDisplay()"});
}

TEST_F(PlayerPreviewTest, ABurstShowsItsHitChanceWithTheShotCount)
{
    ArmAna("weapon.rifle");
    for (const bool burst : {false, true})
    {
        SCOPED_TRACE(burst);
        // A flag of 0 means burst and 1 means single shot. It is set directly here, so the preview
        // has to be refreshed for the cursor to show it.
        ana.singleShotMode[0] = burst ? 0 : 1;
        cursor->calls.clear();
        side.RefreshAttackPreviewAtMouse();
        // Searching with rfind from position 0 matches the prefix alone. The percentage itself is
        // left open, so the test does not depend on the hit formula, only on whether " x 3"
        // follows it.
        const auto accuracy = std::find_if(cursor->calls.begin(), cursor->calls.end(), [](const std::string& call)
                                           { return call.rfind("SetAccuracy(", 0) == 0; });
        ASSERT_NE(accuracy, cursor->calls.end());
        EXPECT_EQ(accuracy->find(" x 3)") != std::string::npos, burst) << *accuracy;
        EXPECT_EQ(side.previewBlocked, 0);
        EXPECT_NE(std::find(cursor->calls.begin(), cursor->calls.end(),
                            "ShowCrosshair(true, improper, 0, " + std::to_string(burst ? 1 : 0) + ")"),
                  cursor->calls.end());
    }
}

TEST_F(PlayerPreviewTest, AGrenadeBeyondThrowingRangeIsRefusedAndWithinItShowsItsArea)
{
    ArmAna("weapon.grenade.frag");
    // The second point is the centre sub-tile of the first: 11 * 3 + 1 = 34 and 9 * 3 + 1 = 28.
    side.BuildAttackPreview(0, TPoint(11, 9), TPoint(34, 28));
    // The whole list is compared, so a refused throw may show no crosshair: both figures become -1
    // and the trace, fixed crosshairs and area tiles go. Aim mode stays on, which lets the player
    // choose a nearer tile.
    EXPECT_EQ(cursor->calls, (Calls{"SetAccuracy(-1)", "SetTimeUnits(-1)", "ClearTrace()", "HideFixedCrosshairs()",
                                    "HideAreaTiles()"}));
    EXPECT_EQ(side.mode, CPlayerControl::kModeAim);

    cursor->calls.clear();
    side.BuildAttackPreview(0, TPoint(4, 4), TPoint(13, 13));
    EXPECT_NE(std::find(cursor->calls.begin(), cursor->calls.end(), "ShowCrosshair(true, improper, 0, 4)"),
              cursor->calls.end());
    const bool centreMarked = std::any_of(cursor->areaTiles.begin(), cursor->areaTiles.end(),
                                          [](const CCursorState::tAreaTile& area)
                                          { return area.level == 0 && area.tile == TPoint(4, 4); });
    EXPECT_TRUE(centreMarked);
}

TEST_F(PlayerPreviewTest, AMedkitOverAWoundedSoldierJumpsToTheHighestLevelOncePerPatient)
{
    ben.tile = TPoint(2, 1);
    ben.hitPoints = 20;
    ben.bleedingWounds = 1;
    tMapCell& cell = window.battleMap->GetCell(0, 1, 2);
    cell.flags[0] = cell.flags[2] = 1;
    // Ben's tile was written directly, so the occupied tiles are set again before the preview
    // looks for a unit there. The same is done after the tank is moved.
    window.OccupyUnitTiles();
    ana.pathCost = 0;
    ArmAna("weapon.medkit", 20);
    const int32_t highest = side.GetMaxAimLevel(ben.tile, 0);
    // The level must be above 1, or the later step down to level 1 could not be told apart from
    // the jump to the highest.
    ASSERT_GT(highest, 1);

    side.BuildAttackPreview(0, ben.tile, TPoint(7, 4));
    EXPECT_EQ(side.aimLevel, highest);
    // The remembered patient is what limits the jump to once: a preview on the same unit keeps the
    // chosen level, and a different unit replaces it.
    EXPECT_EQ(side.aimTargetUnit, &ben);
    EXPECT_NE(std::find(cursor->calls.begin(), cursor->calls.end(), "ShowCrosshair(true, proper, " +
                                                                        std::to_string(highest) + ", 3)"),
              cursor->calls.end());
    // The wound takes one medkit step (5 points) of the heal before the hit points grow.
    const auto heal = std::find_if(cursor->calls.begin(), cursor->calls.end(), [](const std::string& call)
                                   { return call.rfind("SetHealPreview(", 0) == 0; });
    ASSERT_NE(heal, cursor->calls.end());
    int gain = 0;
    int before = 0;
    int after = 0;
    ASSERT_EQ(std::sscanf(heal->c_str(), "SetHealPreview(%d, %d, %d)", &gain, &before, &after), 3);
    EXPECT_GT(gain, 5);
    EXPECT_EQ(before, 20);
    // With a gain of 25, for example, the result is 20 + 25 - 5 = 40; with a gain of 40 it would
    // be 55 and is capped at 50.
    EXPECT_EQ(after, std::min(50, 20 + gain - 5));
    // A level the player wheeled down to stays while the cursor stays on the patient.
    side.aimLevel = 1;
    side.BuildAttackPreview(0, ben.tile, TPoint(7, 4));
    EXPECT_EQ(side.aimLevel, 1);
    // Another patient offers its own highest level.
    tank.tile = TPoint(3, 3);
    tank.hitPoints = 10;
    window.OccupyUnitTiles();
    side.BuildAttackPreview(0, tank.tile, TPoint(10, 10));
    EXPECT_EQ(side.aimTargetUnit, &tank);
}

} // namespace
} // namespace PlayerPreviewTestFile
} // namespace Skarvelans

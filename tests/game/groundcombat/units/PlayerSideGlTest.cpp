#include "engine/foundation/TClock.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TTextGraphic.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"
#include "tests/game/groundcombat/units/WalkFixture.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace PlayerSideGlTestFile
{
namespace
{

using KW50::TPoint;

constexpr const char* kFigureSet = "units/skarvelan/none/soldier";
constexpr float kFrame = 0.05f;
constexpr int32_t kFrameMilliseconds = 50;
constexpr int32_t kFacingPlusX = 3;

// A soldier of the squad whose shots are sure to hit, so that a fired shot shows where it lands.
class SureSoldier : public CHumanCharacter
{
public:
    SureSoldier(CCombatWindow* window, const TPoint& at) : CHumanCharacter(window, kSidePlayer)
    {
        tile = at;
        ap = maxAP = 100;
        hitPoints = maxHitPoints = 50;
        facing = targetFacing = kFacingPlusX;
    }
    float GetChanceToHit(const tWeaponProps*, int32_t, int32_t, const TPoint&, bool, int32_t) override
    {
        return 100.0f;
    }
};

// The pixels where two frames differ, and the box around them.
struct tFrameChange
{
    std::vector<TPoint> pixels;
    KW50::TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool Contains(const TPoint& at) const
    {
        return std::find(pixels.begin(), pixels.end(), at) != pixels.end();
    }
};

// The player's side on the shipped barnyard, drawn on the OpenGL device: Ana (sure shot, rifle of the
// shipped table) on (1, 9), Ben on (2, 5) beside the barn's door, a tank on (0, 11) and an alien on (8, 9),
// Ana and the alien drawn as figures of the shipped soldier set. The camera sits at the map's origin, so a
// window point is a map point; the viewed level is the ground.
class PlayerSideGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        if (!window)
            return;
        // Even a sure shot misses now and then (the rules cap every chance below certainty): a fixed draw
        // makes the shots of these tests land the same way on every run.
        window->GetRandom().Seed(1);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
        window->visionGrid = std::make_unique<CVisionGrid>(map->width * 3, map->height * 3);
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
        {
            tMoveLevel* cells = window->movementGrid->AddLevel(map->width, map->height);
            window->visionGrid->AddLevel();
            for (int32_t y = 0; y < map->height; ++y)
            {
                for (int32_t x = 0; x < map->width; ++x)
                {
                    cells->Cell(x, y).hasFloor = level == 0 ? 1 : 0;
                    map->GetCell(level, y, x).flags[0] = 1;
                }
            }
        }
        SeeTheGround();

        side = std::make_unique<RecordingPlayerControl>(window.get());
        side->realPreview = true;
        clock = KW50::TClock::Create();
        for (ICombatObject* unit : std::initializer_list<ICombatObject*>{&ana, &ben, &tank})
            unit->combatWindow = window.get();
        rifle = new CWeapon(KW50::str("weapon.rifle"));
        rifle->ammoCount = 10;
        ana.handItems[1] = rifle;
        Dress(ana, true);
        alien.combatWindow = window.get();
        alien.human = false;
        alien.hitPoints = alien.maxHitPoints = 100;
        Dress(alien, false);
        alien.SetOccupiedTiles(0, alien.tile, true);
        ben.SetOccupiedTiles(0, ben.tile, true);
        tank.tile = TPoint(0, 11);
        tank.SetOccupiedTiles(0, tank.tile, true);
        side->units = {&ana, &ben, &tank};
        side->characters = {&ana, &ben};
        side->vehicles = {&tank};
        window->units = {&ana, &ben, &tank, &alien};
        side->SelectUnit(&ana);
    }
    void TearDown() override
    {
        if (window)
        {
            window->objectTree->ReleaseChildren();
            window->units.clear();
            side->units.clear();
            side.reset();
            // The items' sprites need the definitions that go with the base fixture.
            for (ICharacter* soldier : std::initializer_list<ICharacter*>{&ana, &ben, &alien})
            {
                for (IItem*& item : soldier->handItems)
                {
                    delete item;
                    item = nullptr;
                }
            }
            for (ICombatObject* unit : std::initializer_list<ICombatObject*>{&ana, &ben, &tank, &alien})
            {
                unit->overlaySprites.clear();
                unit->sprite.reset();
                unit->combatWindow = nullptr;
            }
        }
        weapons.reset();
        ShippedBarnyardBattleGlTest::TearDown();
    }

    // The window point over the middle of a tile of level 0.
    TPoint Over(const TPoint& tile) const
    {
        const KW50::TVec2 middle = map->TileToScreen(0, tile.x, tile.y);
        return TPoint(static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y));
    }

    // Gives the character a figure of the shipped set on the units' layer, standing idle facing +x (all its
    // animations loaded when it is to walk: no loader thread runs here).
    void Dress(ICharacter& unit, bool walks)
    {
        CSpectre* definition = spectres->Get(kFigureSet);
        ASSERT_NE(definition, nullptr);
        unit.sprite = CreateTileSprite(map, &unit, definition, kUnitBody,
                                       map->maxBaseLayer + kUnitLayerOffset, 0, unit.tile, true);
        unit.sprite->SetClock(clock);
        const KW50::str idle = unit.GetAnimationName(ICharacter::kAnimationIdle, kFacingPlusX);
        if (walks)
        {
            for (const auto& [name, file] : definition->GetDefaultState()->anims)
                unit.sprite->GetAnimation(name);
        }
        else
        {
            unit.sprite->GetAnimation(idle);
        }
        float dt = 0.0f;
        unit.PlayCharacterAnimation(idle, kFacingPlusX, dt);
        unit.pathCursor = unit.sprite->screenPos;
        unit.SetOccupiedTiles(0, unit.tile, true);
    }

    // The frame with the map point `at` in the middle of the screen.
    std::vector<uint32_t> Frame(const KW50::TVec2& at) const
    {
        return DrawMap(*map, at, KW50::TVec2(kWidth / 2.0f, kHeight / 2.0f));
    }
    std::vector<uint32_t> FrameAt(const TPoint& tile) const
    {
        return Frame(map->TileToScreen(0, tile.x, tile.y));
    }
    static tFrameChange Change(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
    {
        tFrameChange change;
        for (int32_t y = 0; y < kHeight; ++y)
        {
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const size_t i = static_cast<size_t>(y * kWidth + x);
                if ((before.at(i) & 0xFFFFFFu) == (after.at(i) & 0xFFFFFFu))
                    continue;
                change.pixels.emplace_back(x, y);
                change.box =
                    KW50::TRect(std::min(change.box.left, x), std::min(change.box.top, y),
                                std::max(change.box.right, x + 1), std::max(change.box.bottom, y + 1));
            }
        }
        return change;
    }
    static uint32_t Pixel(const std::vector<uint32_t>& frame, const TPoint& at)
    {
        return frame.at(static_cast<size_t>(at.y * kWidth + at.x)) & 0xFFFFFFu;
    }
    // Runs the frames of a unit's update until it is idle; false when it never gets there.
    bool RunUntilIdle(ICharacter& unit)
    {
        int32_t elapsed = 0;
        for (int32_t frame = 0; frame < 400; ++frame)
        {
            if (unit.state == ICombatObject::kStateIdle)
                return true;
            unit.Update(kFrame);
            elapsed += kFrameMilliseconds;
            clock->Reset(elapsed);
            if (unit.sprite)
                unit.sprite->UpdateAnimation();
        }
        return false;
    }

    static constexpr int32_t kUnitBody = 2;
    static constexpr int32_t kUnitLayerOffset = 3;
    static constexpr KW50::TVec2 kScreenMiddle{kWidth / 2.0f, kHeight / 2.0f};

    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<RecordingPlayerControl> side;
    std::shared_ptr<KW50::TClock> clock;
    CWeapon* rifle = nullptr;
    SureSoldier ana{nullptr, TPoint(1, 9)};
    SureSoldier ben{nullptr, TPoint(2, 5)};
    DriveTestVehicle tank{nullptr, ICombatObject::kSidePlayer};
    AimingCharacter alien{ICombatObject::kSideAI, 8, 9};
};

TEST_F(PlayerSideGlTest, ATwoClickWalkShowsThePointsLeftBesideTheLastMarkerAndTheSoldierWalksThere)
{
    ASSERT_NE(window, nullptr);
    const TPoint target(4, 10);
    side->OnMouseDown(Over(target));
    ASSERT_FALSE(ana.overlaySprites.empty()) << "the path's markers";
    ASSERT_TRUE(side->pathCostSprite->IsVisible());
    EXPECT_EQ(side->pathCostSprite->tile, target);

    // The label alone: the frame with it against the frame without it.
    const std::vector<uint32_t> labelled = FrameAt(target);
    side->pathCostSprite->KW50::TSprite::SetVisible(false);
    const std::vector<uint32_t> bare = FrameAt(target);
    side->pathCostSprite->KW50::TSprite::SetVisible(true);
    const tFrameChange label = Change(bare, labelled);
    ASSERT_FALSE(label.pixels.empty());
    // Centred four pixels left of the marker's middle, within the tile.
    const float middleX = (label.box.left + label.box.right) / 2.0f;
    const float middleY = (label.box.top + label.box.bottom) / 2.0f;
    EXPECT_NEAR(middleX, kScreenMiddle.x - 4.0f, 4.0f);
    EXPECT_NEAR(middleY, kScreenMiddle.y, 6.0f);
    EXPECT_LE(label.box.right - label.box.left, static_cast<int32_t>(map->tileWidth));
    // White text in a black outline.
    bool white = false;
    bool black = false;
    for (const TPoint& at : label.pixels)
    {
        white = white || Pixel(labelled, at) == 0xFFFFFFu;
        black = black || Pixel(labelled, at) == 0u;
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);

    side->OnMouseDown(Over(target));
    ASSERT_EQ(ana.state, ICombatObject::kStateMoving);
    EXPECT_TRUE(RunUntilIdle(ana));
    EXPECT_EQ(ana.tile, target);
    EXPECT_EQ(window->movementGrid->GetOccupant(0, target), &ana);
    EXPECT_FALSE(side->pathCostSprite->IsVisible()) << "the label goes with the path";
}

TEST_F(PlayerSideGlTest, HoveringTheAlienAimsAtItAndAClickFiresTheRifleIntoIt)
{
    ASSERT_NE(window, nullptr);
    side->OnMouseMove(Over(alien.tile));
    ASSERT_EQ(side->mode, CPlayerControl::kModeAim);
    EXPECT_EQ(side->hoverTarget, alien.sprite);
    EXPECT_EQ(side->previewBlocked, 0);

    side->OnMouseDown(Over(alien.tile));
    ASSERT_EQ(ana.state, ICombatObject::kStateFiring);
    EXPECT_TRUE(RunUntilIdle(ana));
    EXPECT_EQ(rifle->ammoCount, 9) << "a single shot";
    for (int32_t frame = 0; frame < 400 && alien.projectileHits.empty(); ++frame)
        window->objectTree->Update(kFrame);
    EXPECT_FALSE(alien.projectileHits.empty()) << "the shot reached the alien";

    // Off the alien the cursor leaves aim mode.
    side->OnMouseMove(Over(TPoint(5, 11)));
    EXPECT_EQ(side->mode, CPlayerControl::kModeMove);
}

TEST_F(PlayerSideGlTest, AnArmedRiflePicksTheAlienByItsPixelsAndHighlightsIt)
{
    ASSERT_NE(window, nullptr);
    side->OnPrimaryWeaponButton(false);
    ASSERT_EQ(side->mode, CPlayerControl::kModeAim);
    // The figure's drawn box on the screen, which the camera at the origin leaves in map points.
    KW50::TRect figure;
    alien.sprite->GetBounds(figure, window->GetCameraTransform(), 0);
    ASSERT_GT(figure.bottom - figure.top, 10);
    const TPoint body((figure.left + figure.right) / 2, (figure.top * 2 + figure.bottom * 3) / 5);
    const TPoint corner(figure.left + 1, figure.top + 1);

    side->OnMouseMove(body);
    ASSERT_EQ(side->hoverTarget, alien.sprite);
    const KW50::TColor highlight = config->aimHighlightColor;
    EXPECT_EQ(alien.sprite->spec.colour.g, highlight.g);
    EXPECT_EQ(alien.sprite->spec.colour.b, highlight.b);

    // The figure's clear corner lets the pick through to the ground, and the figure is white again.
    side->OnMouseMove(corner);
    EXPECT_NE(side->hoverTarget, alien.sprite);
    EXPECT_EQ(alien.sprite->spec.colour.g, 1.0f);
}

TEST_F(PlayerSideGlTest, TheRightButtonOverTheBarnDoorTurnsBenAndOpensIt)
{
    ASSERT_NE(window, nullptr);
    const TPoint doorTile(3, 5);
    std::shared_ptr<CTileSprite> door;
    for (const auto& sprite : map->GetCell(0, doorTile.y, doorTile.x).sprites)
    {
        if (sprite && sprite->definition && sprite->definition->GetState("open"))
            door = sprite;
    }
    ASSERT_NE(door, nullptr);
    // Ben, beside it, sees the door and has explored its tile.
    door->SetStateInView(true);
    for (int32_t sx = 0; sx < 3; ++sx)
        for (int32_t sy = 0; sy < 3; ++sy)
            window->visionGrid->CellMarks(0, 3 * doorTile.x + sx, 3 * doorTile.y + sy).seenFlags[0] = 1;
    ben.facing = ben.targetFacing = 0;
    side->SelectUnit(&ben);

    const std::vector<uint32_t> closed = FrameAt(doorTile);
    // A point of the door's picture, low on it: the wall piece stands a level high, and the barn's roof
    // rests on its top.
    std::optional<TPoint> onDoor;
    const KW50::TDrawSpec camera = window->GetCameraTransform();
    for (int32_t y = door->screenRect.bottom - 1; y >= door->screenRect.top && !onDoor; --y)
        for (int32_t x = door->screenRect.left; x < door->screenRect.right && !onDoor; ++x)
            if (door->HitTest(TPoint(x, y), camera, 10, 0))
                onDoor = TPoint(x, y);
    ASSERT_TRUE(onDoor.has_value());
    side->OnMouseEvent(*onDoor, CPlayerControl::kMouseRightButton);
    EXPECT_EQ(ben.targetFacing, kFacingPlusX);
    EXPECT_STREQ(door->GetStateName(0).CStr(), "open");
    const tFrameChange opened = Change(closed, FrameAt(doorTile));
    ASSERT_FALSE(opened.pixels.empty()) << "the open door is drawn";
    // The change is the door's own picture, on its tile.
    EXPECT_GE(opened.box.left, static_cast<int32_t>(kScreenMiddle.x - map->tileWidth));
    EXPECT_LE(opened.box.right, static_cast<int32_t>(kScreenMiddle.x + map->tileWidth));
}

TEST_F(PlayerSideGlTest, HoveringBesideTheCrateShowsItsCoverIndicatorOnTheTileAndOpenGroundShowsNone)
{
    ASSERT_NE(window, nullptr);
    // The crate stands on (9, 2); the movement grid closes the side between it and (8, 2).
    const TPoint beside(8, 2);
    tMoveLevel& cells = *window->movementGrid->GetLevel(0);
    cells.Cell(8, 2).sideValue[1] = 1;
    cells.Cell(9, 2).sideValue[3] = 1;

    const std::vector<uint32_t> before = FrameAt(beside);
    side->OnMouseMove(Over(beside));
    const tFrameChange shown = Change(before, FrameAt(beside));
    ASSERT_FALSE(shown.pixels.empty());
    const float half = map->tileWidth / 2.0f;
    EXPECT_GE(shown.box.left, static_cast<int32_t>(kScreenMiddle.x - half));
    EXPECT_LE(shown.box.right, static_cast<int32_t>(kScreenMiddle.x + half));
    std::vector<std::string> visible;
    for (size_t d = 0; d < side->coverIndicators.size(); ++d)
        for (size_t k = 0; k < side->coverIndicators[d].size(); ++k)
            if (side->coverIndicators[d][k]->IsVisible())
                visible.push_back(side->coverIndicators[d][k]->definition->GetId().CStr());
    EXPECT_FALSE(visible.empty());

    side->OnMouseMove(Over(TPoint(5, 10)));
    EXPECT_TRUE(Change(before, FrameAt(beside)).pixels.empty()) << "the indicators are gone";
}

TEST_F(PlayerSideGlTest, DeploymentMarksTheZoneAndPlacesTheSelectedSoldierOnlyInsideIt)
{
    ASSERT_NE(window, nullptr);
    window->deploymentPhase = 1;
    // Columns 4 to 6 and rows 9 to 11 lie inside.
    window->deployZone = {4, 8, 4, 4};
    const KW50::TVec2 zoneMiddle = map->TileToScreen(0, 5, 10);
    const std::vector<uint32_t> before = Frame(zoneMiddle);
    side->CreateDeployMarkers();
    const std::vector<uint32_t> marked = Frame(zoneMiddle);
    const tFrameChange marks = Change(before, marked);
    ASSERT_FALSE(marks.pixels.empty());
    const auto onScreen = [&](const TPoint& tile)
    {
        const KW50::TVec2 point = map->TileToScreen(0, tile.x, tile.y);
        return TPoint(static_cast<int32_t>(point.x - zoneMiddle.x + kScreenMiddle.x),
                      static_cast<int32_t>(point.y - zoneMiddle.y + kScreenMiddle.y));
    };
    for (int32_t y = 9; y <= 11; ++y)
    {
        for (int32_t x = 4; x <= 6; ++x)
        {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_TRUE(marks.Contains(onScreen(TPoint(x, y))));
        }
    }
    for (const TPoint& outside : {TPoint(7, 10), TPoint(5, 8), TPoint(3, 10)})
        EXPECT_FALSE(marks.Contains(onScreen(outside)));

    side->OnMouseDown(Over(TPoint(2, 11)));
    EXPECT_EQ(ana.tile, TPoint(1, 9)) << "outside the zone";
    side->OnMouseDown(Over(TPoint(5, 10)));
    EXPECT_EQ(ana.tile, TPoint(5, 10));
    EXPECT_EQ(window->movementGrid->GetOccupant(0, TPoint(5, 10)), &ana);
    EXPECT_EQ(window->movementGrid->GetOccupant(0, TPoint(1, 9)), nullptr);
    // Her figure stands on the marked tile now, its feet on the tile's middle.
    const tFrameChange placed = Change(marked, Frame(zoneMiddle));
    ASSERT_FALSE(placed.pixels.empty());
    EXPECT_NEAR((placed.box.left + placed.box.right) / 2.0f, kScreenMiddle.x, 8.0f);
    EXPECT_NEAR(static_cast<float>(placed.box.bottom), kScreenMiddle.y, 12.0f);
    side->RemoveDeployMarkers();
}

TEST_F(PlayerSideGlTest, RealMouseMovesCarryTheMarkerAndShowTheDoorIconOverTheDoorBenCanOpen)
{
    ASSERT_NE(window, nullptr);
    const TPoint doorTile(3, 5);
    std::shared_ptr<CTileSprite> door;
    for (const auto& sprite : map->GetCell(0, doorTile.y, doorTile.x).sprites)
    {
        if (sprite && sprite->definition && sprite->definition->GetState("open"))
            door = sprite;
    }
    ASSERT_NE(door, nullptr);
    door->SetStateInView(true);
    for (int32_t sx = 0; sx < 3; ++sx)
        for (int32_t sy = 0; sy < 3; ++sy)
            window->visionGrid->CellMarks(0, 3 * doorTile.x + sx, 3 * doorTile.y + sy).seenFlags[0] = 1;
    side->SelectUnit(&ben);
    // The battle window fills the screen under the cursor window, the door's tile left of the middle.
    const KW50::TVec2 middle = map->TileToScreen(0, doorTile.x, doorTile.y);
    window->cameraX = kWidth / 4 - static_cast<int32_t>(middle.x);
    window->cameraY = kHeight / 2 - static_cast<int32_t>(middle.y);
    window->SetSize(kWidth, kHeight);
    m_screen->AddChild(window.get(), true);
    auto* custom = new TCustomCursor;
    m_manager->AddTrackedWindow(custom);
    window->cursor = custom;
    auto move = [&](const TPoint& point)
    {
        KW50::TPlatformEvent event;
        event.type = KW50::kEventMouseMove;
        event.x = point.x;
        event.y = point.y;
        m_manager->DispatchEvent(&event);
    };

    // A point of the door's picture, then a tile three columns on, right of the door's picture.
    const KW50::TDrawSpec camera = window->GetCameraTransform();
    std::optional<TPoint> onDoor;
    for (int32_t y = 0; y < kHeight && !onDoor; ++y)
        for (int32_t x = 0; x < kWidth && !onDoor; ++x)
            if (door->HitTest(TPoint(x, y), camera, 10, 0))
                onDoor = TPoint(x, y);
    ASSERT_TRUE(onDoor.has_value());
    move(*onDoor);
    EXPECT_TRUE(custom->doorIcon->IsVisible());
    EXPECT_EQ(custom->mousePosition.x, static_cast<float>(onDoor->x));
    KW50::TPoint under;
    int32_t level = 0;
    ASSERT_TRUE(window->ScreenToTile(false, *onDoor, under, level));
    const CTileSprite& marker = *side->cursor->levelMarkers[0].sprites[CCursorState::kCircleNeutral];
    EXPECT_EQ(marker.tile, under);

    const TPoint open = window->TileToWindowPoint(TPoint(6, 5), 0);
    move(open);
    EXPECT_FALSE(custom->doorIcon->IsVisible());
    EXPECT_EQ(marker.tile, TPoint(6, 5));
    EXPECT_TRUE(marker.IsVisible());

    window->cursor = nullptr;
    m_manager->RemoveTrackedWindow(custom);
    delete custom;
    m_screen->RemoveChild(window.get());
}

} // namespace
} // namespace PlayerSideGlTestFile
} // namespace Skarvelans

#include "engine/foundation/TClock.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/game/groundcombat/units/WalkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace CharacterWalkGlTestFile
{
namespace
{

constexpr int32_t kSize = 8;
constexpr int32_t kMoveAP = 4;
constexpr int32_t kMoveAPDiagonal = 6;
constexpr int32_t kTurnAP = 1;
constexpr int32_t kDoorOpenAP = 3;
constexpr int32_t kExtraVaultAP = 2;
constexpr int32_t kStairsCost = 8;
constexpr int32_t kStartAP = 100;
constexpr float kFrameSeconds = 0.05f;
constexpr int32_t kFrameMilliseconds = 50;
constexpr int32_t kFacingPlusX = 3;
constexpr char kSoldierSet[] = "units/skarvelan/none/soldier";

// The fixture map, written cell by cell. Level 0: the corridor of row 0 from (0, 0) to (5, 0), a door
// between (1, 0) and (2, 0), a low obstacle with a vault mark between (3, 0) and (4, 0), and (5, 1), the
// foot of the stairs that climb along column 5 to (5, 4) of level 1. Level 1: (5, 4), the teleporter pad
// (6, 4) whose exit is (6, 6), and (7, 6), the target.
class CharacterWalkGlTest : public ShippedBarnyardGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardGlTest::SetUp();
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->moveAP = kMoveAP;
        config->moveAPDiagonal = kMoveAPDiagonal;
        config->turnAP = kTurnAP;
        config->kneeledTurnAP = 2 * kTurnAP;
        config->doorOpenAP = kDoorOpenAP;
        config->extraVaultAP = kExtraVaultAP;
        config->moveSpeed = 200.0f;
        config->stairsMoveSpeed = 120.0f;
        config->vaultMoveSpeed = 80.0f;
        config->teleportersDelay = 0.2f;

        window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        for (int32_t level = 0; level < 2; ++level)
        {
            window.battleMap->AddLevel();
            window.movementGrid->AddLevel(kSize, kSize);
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x)
                    window.battleMap->GetCell(level, y, x).flags[0] = 1;
        }
        const std::vector<std::pair<int32_t, KW50::TPoint>> floors = {
            {0, {0, 0}}, {0, {1, 0}}, {0, {2, 0}}, {0, {3, 0}}, {0, {4, 0}}, {0, {5, 0}},
            {0, {5, 1}}, {1, {5, 4}}, {1, {6, 4}}, {1, {6, 6}}, {1, {7, 6}}};
        for (const auto& [level, at] : floors)
            Cell(level, at).hasFloor = 1;
        Cell(0, {1, 0}).doorValue[1] = tMoveCell::kDoorClosed;
        Cell(0, {4, 0}).vaultable[2] = 1;
        Cell(0, {4, 0}).sideValue[3] = 1;
        window.movementGrid->AddLink(0, 5, 1, 1, 5, 4, kStairsCost);
        window.movementGrid->GetLevel(1)->SetCellLink(4, 6, 1, 6, 6);
        // The door between (1, 0) and (2, 0), found from the tile it opens into.
        doorDefinition = std::make_unique<CSpectre>("door", "door", 1, 1);
        doorDefinition->AddState("default", tSpectreState{});
        doorDefinition->AddState("open", tSpectreState{});
        CreateTileSprite(window.battleMap.get(), nullptr, doorDefinition.get(), CTileSprite::kKindMapTile, 1, 0,
                         {2, 0}, false);
        window.ExploreTile(0, {2, 0});

        CSpectre* definition = spectres->Get(kSoldierSet);
        ASSERT_NE(definition, nullptr);
        soldier.combatWindow = &window;
        soldier.ap = soldier.maxAP = kStartAP;
        soldier.hitPoints = soldier.maxHitPoints = 100;
        soldier.SetFacing(kFacingPlusX);
        soldier.sprite =
            CreateTileSprite(window.battleMap.get(), &soldier, definition, 1, 2, 0, soldier.tile, true);
        clock = KW50::TClock::Create();
        soldier.sprite->SetClock(clock);
        // No loader thread runs here: every animation of the set is loaded before the walk.
        for (const auto& [name, file] : definition->GetDefaultState()->anims)
            soldier.sprite->GetAnimation(name);
        float dt = 0.0f;
        soldier.PlayCharacterAnimation(soldier.GetAnimationName(ICharacter::kAnimationIdle, kFacingPlusX),
                                       kFacingPlusX, dt);
        soldier.pathCursor = soldier.sprite->screenPos;
        soldier.SetOccupiedTiles(0, soldier.tile, true);
    }
    void TearDown() override
    {
        soldier.sprite.reset();
        window.battleMap.reset();
        config.reset();
        ShippedBarnyardGlTest::TearDown();
    }
    tMoveCell& Cell(int32_t level, const KW50::TPoint& at)
    {
        return window.movementGrid->GetLevel(level)->Cell(at.x, at.y);
    }
    // The frame drawn with the tile of the level in the middle, and the count of lit pixels in the box
    // where a figure standing on that tile is drawn.
    int32_t FigurePixelsAt(int32_t level, const KW50::TPoint& at)
    {
        const KW50::TVec2 on(kWidth / 2.0f, kHeight / 2.0f + 20.0f);
        const std::vector<uint32_t> frame =
            DrawMap(*window.battleMap, window.battleMap->TileToScreen(level, at.x, at.y), on);
        int32_t lit = 0;
        for (int32_t y = static_cast<int32_t>(on.y) - 50; y < static_cast<int32_t>(on.y) + 4; ++y)
            for (int32_t x = static_cast<int32_t>(on.x) - 16; x < static_cast<int32_t>(on.x) + 16; ++x)
                if ((frame.at(static_cast<size_t>(y * kWidth + x)) & 0xFFFFFFu) != 0)
                    ++lit;
        return lit;
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CSpectre> doorDefinition;
    RecordingGroundCombatWindow window;
    RecordingPlayerControl player;
    TestCharacter soldier{ICombatObject::kSidePlayer, 0, 0};
    std::shared_ptr<KW50::TClock> clock;
};

TEST_F(CharacterWalkGlTest, ASoldierWalksThroughADoorOverAnObstacleUpStairsAndThroughATeleporterToHisTarget)
{
    constexpr int32_t kFigurePixels = 60;
    EXPECT_GT(FigurePixelsAt(0, {0, 0}), kFigurePixels);
    EXPECT_EQ(FigurePixelsAt(1, {7, 6}), 0);

    soldier.SetMoveTarget(1, {7, 6}, false, false);
    ASSERT_EQ(soldier.state, ICombatObject::kStateMoving);
    // The planned path in walking order, with its stored step costs.
    std::vector<std::string> planned;
    int32_t storedCosts = 0;
    for (auto segment = soldier.path.rbegin(); segment != soldier.path.rend(); ++segment)
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
        {
            planned.push_back(std::to_string(segment->level) + ":" + std::to_string(step->x) + "," +
                              std::to_string(step->y));
            storedCosts += step->cost;
        }
    EXPECT_EQ(planned, (std::vector<std::string>{"0:0,0", "0:1,0", "0:2,0", "0:3,0", "0:4,0", "0:5,0", "0:5,1",
                                                 "1:5,4", "1:6,4", "1:6,6", "1:7,6"}));

    std::vector<int32_t> segmentKinds;
    const tMovementSegment* lastRunning = nullptr;
    KW50::TVec2 lastTarget;
    int32_t lastKind = -1;
    int32_t turnSteps = 0;
    int32_t frames = 0;
    int32_t elapsed = 0;
    bool doorOrdered = false;
    while (soldier.state != ICombatObject::kStateIdle && frames < 2000)
    {
        const int32_t facing = soldier.facing;
        WalkFrame(soldier, kFrameSeconds);
        if (soldier.facing != facing)
            ++turnSteps;
        if (!soldier.actionQueue.empty())
        {
            const tMovementSegment& running = soldier.actionQueue.back();
            if (&running != lastRunning || !(running.target == lastTarget) || running.kind != lastKind)
                segmentKinds.push_back(running.kind);
            lastRunning = &running;
            lastTarget = running.target;
            lastKind = running.kind;
        }
        if (soldier.pendingDoorOpen && !doorOrdered)
        {
            doorOrdered = true;
            EXPECT_EQ(soldier.moveTargetTile, KW50::TPoint(2, 0));
            EXPECT_EQ(soldier.tile, KW50::TPoint(1, 0));
        }
        // The animations advance as drawing would advance them.
        elapsed += kFrameMilliseconds;
        clock->Reset(elapsed);
        soldier.sprite->UpdateAnimation();
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    EXPECT_EQ(soldier.level, 1);
    EXPECT_EQ(soldier.tile, KW50::TPoint(7, 6));
    EXPECT_TRUE(soldier.path.empty());
    EXPECT_TRUE(soldier.actionQueue.empty());
    EXPECT_TRUE(doorOrdered);
    EXPECT_EQ(segmentKinds, (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 6, 0}));
    // Every stored step cost, the door's opening left to its order, the stairs' link paid on top, and a
    // point per facing turned (down the stairs' column and back along the upper row).
    EXPECT_EQ(turnSteps, 4);
    EXPECT_EQ(soldier.ap, kStartAP - storedCosts + kDoorOpenAP - kStairsCost - turnSteps * kTurnAP);
    EXPECT_EQ(window.movementGrid->GetLevel(1)->Cell(7, 6).occupant, &soldier);
    EXPECT_EQ(window.movementGrid->GetLevel(0)->Cell(0, 0).occupant, nullptr);
    // The view followed the soldier up the stairs.
    EXPECT_EQ(window.viewedLevel, 1);

    EXPECT_GT(FigurePixelsAt(1, {7, 6}), kFigurePixels);
    EXPECT_EQ(FigurePixelsAt(0, {0, 0}), 0);
}

// The vault's landing waits for its animation, which only drawing or the unit itself advances. Nothing
// draws here: in view, the clock runs and the vault lands once the animation has played; out of view, the
// clock stands still and nobody waits for it.
TEST_F(CharacterWalkGlTest, AVaultNobodyDrawsLandsInViewOnceItsAnimationPlayedAndOutOfViewAtOnce)
{
    constexpr int32_t kMostFrames = 400;
    for (const bool inView : {true, false})
    {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        window.battleMap->viewedLevel = 0;
        for (int32_t x = 0; x < kSize; ++x)
            window.battleMap->GetCell(0, 0, x).flags[2] = inView ? 1 : 0;
        soldier.SetMoveTarget(0, {5, 0}, false, false);
        ASSERT_EQ(soldier.state, ICombatObject::kStateMoving);
        bool vaulted = false;
        int32_t frames = 0;
        int32_t elapsed = 0;
        while (soldier.state != ICombatObject::kStateIdle && frames < kMostFrames)
        {
            WalkFrame(soldier, kFrameSeconds);
            vaulted = vaulted || (!soldier.actionQueue.empty() &&
                                  soldier.actionQueue.back().kind == ICharacter::kSegmentVault);
            if (inView)
            {
                elapsed += kFrameMilliseconds;
                clock->Reset(elapsed);
            }
            ++frames;
        }
        EXPECT_TRUE(vaulted);
        EXPECT_LT(frames, kMostFrames);
        EXPECT_EQ(soldier.tile, KW50::TPoint(5, 0));
        EXPECT_TRUE(soldier.path.empty());
        EXPECT_TRUE(soldier.actionQueue.empty());

        // Back to the start for the next case.
        soldier.SetOccupiedTiles(0, soldier.tile, false);
        soldier.SetPosition(0, {0, 0});
        soldier.SetOccupiedTiles(0, soldier.tile, true);
        soldier.pathCursor = soldier.sprite->screenPos;
        soldier.SetFacing(kFacingPlusX);
        soldier.ap = kStartAP;
        Cell(0, {1, 0}).doorValue[1] = tMoveCell::kDoorClosed;
    }
}

} // namespace
} // namespace CharacterWalkGlTestFile
} // namespace Skarvelans

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/shell/GameShell.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace VehicleUnitGlTestFile
{
namespace
{

constexpr const char* kType = "VEHICLE.RAMPART";
constexpr const char* kWeaponName = "vweapon.warden.howitzer";
constexpr int32_t kFacingPlusX = 3;

// The bundled howitzer carrier, two tiles wide, on the bundled barnyard with a movement grid of open,
// floored cells.
class VehicleUnitGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        if (HasFatalFailure())
            return;
        config->moveAP = 4;
        config->moveAPDiagonal = 6;
        weaponTable = std::make_unique<CVehicleWeaponManager>("assets/vehicleweapons_gc.xml");
        map->viewedLevel = 0;
        SeeTheGround();
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
        tMoveLevel* cells = window->movementGrid->AddLevel(map->width, map->height);
        for (int32_t y = 0; y < map->height; ++y)
            for (int32_t x = 0; x < map->width; ++x)
                cells->Cell(x, y).hasFloor = 1;
    }
    void TearDown() override
    {
        GetGameShell().autosaveRequested = false;
        vehicles.clear();
        weaponTable.reset();
        ShippedBarnyardBattleGlTest::TearDown();
    }

    // A howitzer carrier of the player's side standing on the tile, facing +x, its footprint taken.
    CVehicle& Place(const KW50::TPoint& at)
    {
        tVehicleStats stats;
        stats.baseHitPoints = 60;
        stats.size = 2;
        stats.heavyStat = 1;
        auto made = std::make_unique<CVehicle>(window.get(), VehicleSpriteSetName(kType, kWeaponName),
                                               KW50::str("Rampart"), ICombatObject::kSidePlayer, stats);
        CVehicle& vehicle = *made;
        vehicles.push_back(std::move(made));
        vehicle.typeName = kType;
        vehicle.SetFacing(kFacingPlusX);
        vehicle.tile = at;
        vehicle.sprite->MoveToTile(0, vehicle.AnchorTile(at));
        vehicle.CreateShadow();
        // The pictures the tests show are loaded at once, not on the background loader, whose state earlier
        // tests of the program may have changed.
        for (int32_t frameFacing : {vehicle.facing, kFacingPlusX})
        {
            vehicle.sprite->GetAnimation(CVehicle::IdleAnimationName(frameFacing));
            vehicle.sprite->GetAnimation(CVehicle::DeathAnimationName(frameFacing));
            vehicle.shadowSprite->GetAnimation(CVehicle::ShadowAnimationName(frameFacing));
        }
        vehicle.SetWeapon(0, kWeaponName);
        vehicle.SetOccupiedTiles(0, at, true);
        vehicle.pathCursor = map->TileToScreen(0, at.x, at.y);
        vehicle.PlayIdleAnimation();
        return vehicle;
    }
    // Frames until the animation the vehicle waits for has come off the background loader, which takes the
    // machine's time: a generous wall-clock patience, not a count of frames.
    static void Settle(CVehicle& vehicle)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;)
        {
            vehicle.Update(0.0f);
            if (vehicle.pendingAnimation.IsEmpty())
                return;
            if (std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the animation " << vehicle.pendingAnimation.CStr() << " never loaded";
    }
    // Steps the map until no effect stands on the tile and the three next to it that the hull covers.
    void WaitForEffectsToEnd(const KW50::TPoint& at)
    {
        auto effectShown = [this, &at]()
        {
            for (const KW50::TPoint& cell : {at, KW50::TPoint(at.x + 1, at.y), KW50::TPoint(at.x, at.y + 1),
                                             KW50::TPoint(at.x + 1, at.y + 1)})
                for (const TTileSpriteHandle& sprite : map->GetCell(0, cell.y, cell.x).sprites)
                    if (sprite->kind == CTileSprite::kKindEffect)
                        return true;
            return false;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (effectShown())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                ADD_FAILURE() << "an effect on the hull never ended";
                return;
            }
            map->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<uint32_t> Draw(const KW50::TPoint& at)
    {
        return DrawMap(*map, map->TileToScreen(0, at.x, at.y), KW50::TVec2(kWidth / 2.0f, kHeight / 2.0f));
    }
    // The cells of the map whose occupant is the unit, as "x,y" in row order.
    std::vector<std::string> OccupiedBy(const ICombatObject* unit) const
    {
        std::vector<std::string> cells;
        const tMoveLevel* grid = window->movementGrid->GetLevel(0);
        for (int32_t y = 0; y < map->height; ++y)
            for (int32_t x = 0; x < map->width; ++x)
                if (grid->Cell(x, y).occupant == unit)
                    cells.push_back(std::to_string(x) + "," + std::to_string(y));
        return cells;
    }

    std::unique_ptr<CVehicleWeaponManager> weaponTable;
    std::vector<std::unique_ptr<CVehicle>> vehicles;
};

uint8_t Channel(uint32_t pixel, int32_t shift)
{
    return static_cast<uint8_t>((pixel >> shift) & 0xFFu);
}

// A burnt pixel: dark and colourless.
bool IsSoot(uint32_t pixel)
{
    const int32_t r = Channel(pixel, 16);
    const int32_t g = Channel(pixel, 8);
    const int32_t b = Channel(pixel, 0);
    return r < 90 && g < 90 && b < 90 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
}

TEST_F(VehicleUnitGlTest, AShotDownVehicleLeavesABurntWreckThatHoldsItsTiles)
{
    // In the open yard in front of the barn, whose walls and roof would hide a wreck inside it.
    const KW50::TPoint at(9, 9);
    const std::vector<uint32_t> empty = Draw(at);
    CVehicle& vehicle = Place(at);
    ASSERT_NE(vehicle.sprite->definition, nullptr) << "the bundled body of the type and its gun";
    ASSERT_NE(vehicle.shadowSprite->definition, nullptr);
    ASSERT_NE(vehicle.weapons[0], nullptr);
    Settle(vehicle);
    const std::vector<uint32_t> standing = Draw(at);

    // Where the vehicle and its shadow stand the picture changed.
    std::vector<size_t> hull;
    for (size_t i = 0; i < empty.size(); ++i)
        if (empty[i] != standing[i])
            hull.push_back(i);
    ASSERT_GT(hull.size(), 200u) << "the hull covers a good part of two tiles";
    auto sootShare = [&hull](const std::vector<uint32_t>& frame)
    {
        size_t soot = 0;
        for (size_t i : hull)
            soot += IsSoot(frame[i]) ? 1 : 0;
        return static_cast<double>(soot) / static_cast<double>(hull.size());
    };
    const double standingSoot = sootShare(standing);

    TestCharacter shooter{ICombatObject::kSideAI, 12, 6};
    shooter.human = false;
    EXPECT_TRUE(vehicle.TakeDamage(60, &shooter));
    Settle(vehicle);
    EXPECT_EQ(vehicle.state, CVehicle::kStateWreck);
    EXPECT_EQ(vehicle.hitPoints, 60);
    EXPECT_STREQ(vehicle.sprite->animationName.CStr(), "death_EK");
    EXPECT_TRUE(vehicle.sprite->IsVisible());
    // The explosion's flash runs on the clock and covers the hull while it lasts: how much of it a draw
    // catches depends on the machine's speed, so the wreck is judged once it has burnt out.
    WaitForEffectsToEnd(at);
    // The standing carrier's tracks and shadow are dark already (about a third of its pixels); the wreck
    // blackens most of the rest but for its fire's glow.
    EXPECT_GT(sootShare(Draw(at)), standingSoot + 0.2) << "the burnt-out hull where the vehicle stood";
    EXPECT_EQ(OccupiedBy(&vehicle), (std::vector<std::string>{"9,9", "10,9", "9,10", "10,10"}));

    // Destroying the wreck clears the ground.
    EXPECT_TRUE(vehicle.TakeDamage(60, &shooter));
    EXPECT_EQ(vehicle.state, CVehicle::kStateGone);
    EXPECT_TRUE(OccupiedBy(&vehicle).empty());
    // Only the explosion's flash is left where it stood.
    EXPECT_FALSE(vehicle.sprite->IsVisible());
    EXPECT_FALSE(vehicle.shadowSprite->IsVisible());
    EXPECT_LT(sootShare(Draw(at)), 0.1);
}

TEST_F(VehicleUnitGlTest, AVehicleSavedMidDriveIsLoadedOnTheSameMapWithItsStepAndBothFootprints)
{
    CVehicle& driving = Place({4, 9});
    ASSERT_TRUE(window->movementGrid->FindPathForUnit(&driving, 0, 5, 9, 0, 8, 9, false, false));
    window->movementGrid->GetPath(driving.path, false);
    driving.state = CVehicle::kStateMoving;
    driving.stepping = 1;
    driving.stepPhase = 1;
    driving.enteringLevel = 0;
    driving.enteringTile = {5, 9};
    driving.SetOccupiedTiles(0, {5, 9}, true);
    driving.leavingLevel = 0;
    driving.leavingTile = {4, 9};
    driving.placedOnMap = 0;
    const KW50::TVec2 from = map->TileToScreen(0, 4, 9);
    const KW50::TVec2 to = map->TileToScreen(0, 5, 9);
    driving.stepTarget = to;
    driving.stepPosition = KW50::TVec2((from.x + to.x) / 2.0f, (from.y + to.y) / 2.0f);
    driving.pathCursor = driving.stepPosition;
    driving.sprite->SetScreenPosition(KW50::TVec2(
        driving.stepPosition.x, driving.stepPosition.y - static_cast<float>(driving.SpriteLift())));
    driving.weapons[0]->ammoCount = 1;

    SaveFile out;
    out.OpenMemoryForWriting();
    driving.Save(out);
    const std::vector<std::string> held = OccupiedBy(&driving);
    ASSERT_EQ(held.size(), 6u);
    driving.SetOccupiedTiles(0, {4, 9}, false);
    driving.SetOccupiedTiles(0, {5, 9}, false);

    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    in.Skip(sizeof(uint32_t));
    vehicles.push_back(std::make_unique<CVehicle>(window.get(), ICombatObject::kSidePlayer));
    CVehicle& loaded = *vehicles.back();
    ASSERT_TRUE(loaded.Load(in));
    loaded.AfterLoad();

    EXPECT_EQ(loaded.state, CVehicle::kStateMoving);
    EXPECT_EQ(loaded.stepPhase, 1);
    EXPECT_EQ(loaded.stepPosition, driving.stepPosition);
    EXPECT_EQ(loaded.stepTarget, to);
    EXPECT_EQ(loaded.path.size(), driving.path.size());
    EXPECT_EQ(loaded.sprite->definition, driving.sprite->definition);
    EXPECT_EQ(loaded.sprite->screenPos, driving.sprite->screenPos);
    ASSERT_NE(loaded.shadowSprite, nullptr);
    EXPECT_EQ(loaded.shadowSprite->definition, driving.shadowSprite->definition);
    ASSERT_NE(loaded.weapons[0], nullptr);
    EXPECT_EQ(loaded.weapons[0]->ammoCount, 1);
    EXPECT_EQ(loaded.placedOnMap, 0);
    EXPECT_EQ(OccupiedBy(&loaded), held);
}

} // namespace
} // namespace VehicleUnitGlTestFile
} // namespace Skarvelans

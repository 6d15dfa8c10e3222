/*
 * Checks the objects a combat window makes for a battle: the map, the grids, the AI blackboard and
 * the catalogues, and also the names of the tilesets. CreateGrids() gets its blackboard through a
 * replaceable maker function, and the tests install one that writes each requested size to a
 * global list. The maker, the blackboard and the catalogues are reached through global state, so
 * the tests compare what the window owns with what the global accessors return. The maker has to
 * be set before CreateGrids() and taken back after each test.
 */
#include "game/groundcombat/ai/CreateAIBlackboard.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace CombatWindowGridsTestFile
{
namespace
{

// The blackboards made while a test runs, as "width x height".
std::vector<std::string> g_madeBlackboards;

// Installed as a plain function pointer, so it can carry no state of its own and records through
// the global list. Ownership of the blackboard passes to the caller.
std::unique_ptr<AIBlackboard> MakeRecordingBlackboard(int32_t width, int32_t height)
{
    g_madeBlackboards.push_back(std::to_string(width) + "x" + std::to_string(height));
    return std::make_unique<RecordingBlackboard>(width, height);
}

class CombatWindowGridsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_madeBlackboards.clear();
        SetAIBlackboardMaker(&MakeRecordingBlackboard);
    }
    // Null brings back the AI's own maker; without this, later tests would go on getting recording
    // blackboards.
    void TearDown() override { SetAIBlackboardMaker(nullptr); }

    RecordingGroundCombatWindow window;
};

TEST_F(CombatWindowGridsTest, TheGridsAreMadeAfreshForTheMapSizeWithoutLevels)
{
    const struct
    {
        int32_t width;
        // One map is wider than high and the other higher than wide, so a swap of the two sizes
        // would show.
        int32_t height;
    } cases[] = {{12, 9}, {5, 40}};
    // Grows by one entry a round, just as the global list does, which is not emptied in between.
    // After the second round both must hold 12x9 and 5x40, so a call that made no blackboard or
    // two would fail.
    std::vector<std::string> made;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        window.CreateGrids(c.width, c.height);
        made.push_back(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_NE(window.battleMap, nullptr);
        ASSERT_NE(window.movementGrid, nullptr);
        ASSERT_NE(window.visionGrid, nullptr);
        ASSERT_NE(window.aiBlackboard, nullptr);
        EXPECT_EQ(window.battleMap->width, c.width);
        EXPECT_EQ(window.battleMap->height, c.height);
        EXPECT_EQ(window.battleMap->owner, &window);
        // The vision grid is three times as fine in each direction: a map of 12 x 9 tiles has 36 x
        // 27 vision cells.
        EXPECT_EQ(window.visionGrid->GetWidth(), 3 * c.width);
        EXPECT_EQ(window.visionGrid->GetHeight(), 3 * c.height);
        EXPECT_EQ(window.battleMap->GetLevelCount(), 0);
        EXPECT_EQ(window.movementGrid->GetLevelCount(), 0);
        EXPECT_EQ(window.visionGrid->GetLevelCount(), 0u);
        EXPECT_EQ(window.aiBlackboard->levelCount, 0);
        // In the second round this shows that the instance has moved on to the new blackboard and
        // does not stay with the replaced one.
        EXPECT_EQ(AIBlackboard::GetInstance(), window.aiBlackboard.get());
        EXPECT_EQ(g_madeBlackboards, made);

        // A level on every grid, which the next size must not keep.
        window.battleMap->AddLevel();
        window.movementGrid->AddLevel(c.width, c.height);
        window.visionGrid->AddLevel();
        window.aiBlackboard->AddLevel();
        // The cast relies on the maker installed in SetUp(). The count belongs to this blackboard
        // alone, so it is 1 again in the second round.
        EXPECT_EQ(static_cast<RecordingBlackboard&>(*window.aiBlackboard).addedLevels, 1);
    }
}

TEST_F(CombatWindowGridsTest, WithoutATestMakerTheBlackboardIsTheAIsOwnOfTheMapSize)
{
    SetAIBlackboardMaker(nullptr);
    window.CreateGrids(7, 6);
    ASSERT_NE(window.aiBlackboard, nullptr);
    // The cast gives null for an object of another type, which shows that the recording maker was
    // not used.
    EXPECT_EQ(dynamic_cast<RecordingBlackboard*>(window.aiBlackboard.get()), nullptr);
    EXPECT_EQ(window.aiBlackboard->width, 7);
    EXPECT_EQ(window.aiBlackboard->height, 6);
    EXPECT_TRUE(g_madeBlackboards.empty());
}

// A world whose only battle table is a weapons table of one rifle.
class CombatWindowCataloguesTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        // Written here so that the table exists before the test has the catalogues read it.
        WriteAsset("weapons_gc.xml", R"(<Weapons><Weapon name="weapon.rifle" bulletType="bullet">
            <props range="8" hands="2" clipSize="20"/><Ammos><Ammo name="ammo.rifle" damage="50"/></Ammos>
            </Weapon></Weapons>)");
    }
};

TEST_F(CombatWindowCataloguesTest, TheCataloguesAreTheWindowsAndGoWithIt)
{
    {
        // Lives in a scope of its own, so that the checks after it see what the window's
        // destruction leaves behind.
        RecordingGroundCombatWindow battle;
        battle.CreateCatalogues();
        // Made again, the new catalogues are the instances.
        battle.CreateCatalogues();
        // Two null pointers would compare equal below, so the weapon manager is first shown to
        // exist.
        ASSERT_NE(battle.weaponManager, nullptr);
        EXPECT_EQ(CWeaponManager::GetInstance(), battle.weaponManager.get());
        EXPECT_EQ(CVehicleWeaponManager::GetInstance(), battle.vehicleWeaponManager.get());
        EXPECT_EQ(CArmourManager::GetInstance(), battle.armourManager.get());
        EXPECT_EQ(CVehicleProps::GetInstance(), battle.vehicleProps.get());
        EXPECT_EQ(CCorpseManager::GetInstance(), battle.corpseManager.get());
        EXPECT_EQ(CGasTypeManager::GetInstance(), battle.gasTypeManager.get());
        EXPECT_EQ(CMoraleManager::GetInstance(), battle.moraleManager.get());
        // Shows that the second set of catalogues was also filled from the table and not only
        // constructed.
        EXPECT_NE(battle.weaponManager->GetProps(KW50::str("weapon.rifle")), nullptr);
    }
    EXPECT_EQ(CWeaponManager::GetInstance(), nullptr);
    EXPECT_EQ(CVehicleWeaponManager::GetInstance(), nullptr);
    EXPECT_EQ(CArmourManager::GetInstance(), nullptr);
    EXPECT_EQ(CVehicleProps::GetInstance(), nullptr);
    EXPECT_EQ(CCorpseManager::GetInstance(), nullptr);
    EXPECT_EQ(CGasTypeManager::GetInstance(), nullptr);
    EXPECT_EQ(CMoraleManager::GetInstance(), nullptr);
}

TEST(CombatWindowTilesetTest, TheTilesetNamesAreTheControllersTable)
{
    EXPECT_EQ(CCombatWindow::GetTilesetName(1), KW50::str("farm"));
    EXPECT_EQ(CCombatWindow::GetTilesetName(10), KW50::str("finalmission"));
    // An index past the named ones gives an empty name: 10 still has one, 11 does not.
    EXPECT_EQ(CCombatWindow::GetTilesetName(11), KW50::str());
}

} // namespace
} // namespace CombatWindowGridsTestFile
} // namespace Skarvelans

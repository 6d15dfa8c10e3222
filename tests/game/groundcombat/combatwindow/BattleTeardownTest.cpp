#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Skarvelans
{
namespace BattleTeardownTestFile
{
namespace
{

using KW50::str;

// A battle window whose definitions are its own, as a loaded battle's are: the shutdown frees them, and
// the window itself goes later (at the window manager's next deferred step).
class BattleTeardownTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        WriteAsset("tiles/pylon_spectre.xml",
                   "<spectre id=\"pylon\" width=\"1\" height=\"1\"><state id=\"default\" name=\"Pylon\" "
                   "hp=\"50\"/></spectre>");
    }

    // A sprite of the window's own pylon definition.
    static std::shared_ptr<CTileSprite> Pylon()
    {
        auto sprite = std::make_shared<CTileSprite>(1, 0);
        EXPECT_TRUE(sprite->SetSpectre(str("pylon")));
        return sprite;
    }
};

TEST_F(BattleTeardownTest, TheWindowsOwnSpritesAndItemsGoWithTheBattleBeforeItsDefinitions)
{
    struct tCase
    {
        const char* what;
        int32_t tileset;
        std::function<void(CCombatWindow&)> fill;
    };
    const tCase cases[] = {
        {"a base defence's key props", 7,
         [](CCombatWindow& window) { window.keyPropSprites = {Pylon(), Pylon()}; }},
        {"a final mission's barrier and the objects the ravagers damage", 10,
         [](CCombatWindow& window)
         {
             window.finalMissionBarrier = Pylon();
             window.damageOnRavagerObjects = {Pylon()};
         }},
        {"items taken out of play and items an explosion destroyed", 1,
         [](CCombatWindow& window)
         {
             for (auto* list : {&window.discardedItems, &window.destroyedItems})
             {
                 auto item = std::make_unique<COtherItem>();
                 item->groundSprite = Pylon();
                 list->push_back(std::move(item));
             }
         }},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<RecordingGroundCombatWindow>();
        window->tilesetIndex = c.tileset;
        window->loadedSpectres = std::make_unique<CSpectreContainer>();
        c.fill(*window);

        window->CCombatWindow::ShutdownBattle();
        EXPECT_EQ(window->loadedSpectres, nullptr);
        EXPECT_TRUE(window->keyPropSprites.empty() && window->damageOnRavagerObjects.empty() &&
                    window->discardedItems.empty() && window->destroyedItems.empty());
        EXPECT_EQ(window->finalMissionBarrier, nullptr);
        // Under the address sanitizer a sprite left to the window reads its freed definition here.
        window.reset();
    }
}

} // namespace
} // namespace BattleTeardownTestFile
} // namespace Skarvelans

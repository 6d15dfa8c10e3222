/*
 * Checks which units the player's own view shows when it is refreshed on a day map. Each case
 * joins one unit to the battle, runs the refresh and looks at the unit's sprite: a standing
 * soldier must turn visible at full light, while one who is down or has left, and an alien, must
 * be left alone.
 */
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/combatwindow/NightBattleFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace PlayerUnitsViewTestFile
{
namespace
{

using PlayerUnitsViewTest = NightBattleTest;

TEST_F(PlayerUnitsViewTest, ThePlayerSeesItsUnitsStandingInTheBattleInFullLight)
{
    UseMap(kMapWidth, kMapHeight, 1, false);
    const struct
    {
        const char* name;
        int32_t side;
        int32_t state;
        uint8_t left;
        bool shown;
    } cases[] = {
        {"a soldier standing", ICombatObject::kSidePlayer, ICombatObject::kStateIdle, 0, true},
        {"a soldier down, shown by the ground", ICombatObject::kSidePlayer, ICombatObject::kStateDown, 0, false},
        {"a soldier who left the battlefield", ICombatObject::kSidePlayer, ICombatObject::kStateIdle, 1, false},
        {"an alien", ICombatObject::kSideAI, ICombatObject::kStateIdle, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter unit(c.side, 3, 3);
        unit.state = c.state;
        unit.leftBattlefield = c.left;
        unit.sprite = CreateBareTileSprite(map.get(), 3, 5, 0, {3, 3}, true, nullptr);
        // Starting hidden and dark means that a visible, lit sprite can only be the work of the
        // refresh.
        unit.sprite->SetVisible(false);
        unit.sprite->SetBrightness(0.0f);
        Join(unit);
        window->CCombatWindow::RefreshPlayerUnitsView();
        EXPECT_EQ(unit.sprite->IsVisible(), c.shown);
        EXPECT_FLOAT_EQ(unit.sprite->lightLevel, c.shown ? kFull : 0.0f);
        // The lists hold plain pointers to a unit that dies with this pass of the loop, so they
        // must be emptied before the next one.
        player.units.clear();
        ai.units.clear();
        window->units.clear();
    }
}

} // namespace
} // namespace PlayerUnitsViewTestFile
} // namespace Skarvelans

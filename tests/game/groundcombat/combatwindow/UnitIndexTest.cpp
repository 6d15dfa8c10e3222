/*
 * Checks how a battle numbers its units across both sides: the player control's list comes first
 * and the AI control's follows, so three player units and two AI units take indices 0 to 4. The
 * qualified calls run the base window's own lookups without virtual dispatch.
 */
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{
namespace UnitIndexTestFile
{
namespace
{

TEST(UnitIndexTest, ThePlayersUnitsComeFirstThenTheAIsAndAnythingElseIsNone)
{
    RecordingGroundCombatWindow window;
    RecordingPlayerControl player;
    RecordingAIControl ai;
    TestCharacter a(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter b(ICombatObject::kSidePlayer, 1, 0);
    TestVehicle c(ICombatObject::kSidePlayer, 2, 0);
    TestCharacter d(ICombatObject::kSideAI, 3, 0);
    TestCharacter e(ICombatObject::kSideAI, 4, 0);
    // Left out of both controls' lists, so it has no index although its side is the AI's.
    TestCharacter stranger(ICombatObject::kSideAI, 5, 0);
    player.units = {&a, &b, &c};
    ai.units = {&d, &e};

    CCombatWindow& core = window;
    EXPECT_EQ(core.CCombatWindow::GetAllUnits(), (std::vector<ICombatObject*>{&a, &b, &c, &d, &e}));
    const std::pair<ICombatObject*, int32_t> indices[] = {{&a, 0}, {&c, 2},         {&d, 3},
                                                          {&e, 4}, {&stranger, -1}, {nullptr, -1}};
    for (const auto& [unit, index] : indices)
        EXPECT_EQ(core.CCombatWindow::GetPlayerUnitIndex(unit), index);
    // The way back from index to unit: 5 is one past the last of five units and -1 lies below the
    // first.
    for (const auto& [index, unit] :
         {std::pair<int32_t, ICombatObject*>{0, &a}, {2, &c}, {3, &d}, {4, &e}, {5, nullptr}, {-1, nullptr}})
        EXPECT_EQ(core.CCombatWindow::GetUnitByIndex(index), unit) << index;
}

} // namespace
} // namespace UnitIndexTestFile
} // namespace Skarvelans

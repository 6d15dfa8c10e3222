/*
 * Checks how a charge's timer is set, changed and cleared, by the Lua function SetTimer and by a
 * right click on the dialog. Each case gives the selected soldier's charge, action points and
 * reserve known values, acts, then compares the timer and the points left. The charge belongs to
 * the fixture and the soldier's hand only points to it, which matters for the order of the
 * teardown.
 */
#include "game/groundcombat/combatwindow/TimerDialog.h"
#include "engine/ui/TWindowScript.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/shell/DialogScripts.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Skarvelans
{
namespace TimerDialogTestFile
{
namespace
{

using KW50::str;

constexpr int32_t kArmingAP = 8;
constexpr int32_t kUnarmingAP = 6;
// What GetTimer answers for a charge without a timer on the battle's turn.
constexpr int32_t kNone = -100;

// The turn battle with a soldier selected who holds a charge in the active hand, arming costs of 8 and 6
// points and the shipped timer dialog.
class TimerDialogTest : public TurnBattleTest
{
protected:
    void SetUp() override
    {
        TurnBattleTest::SetUp();
        AddFile(CCombatWindow::kTimerDialogScript,
                ReadWholeFile(RepositoryPath(std::string("assets/") + CCombatWindow::kTimerDialogScript))
                    .value_or(""));
        CConfig::GetInstance()->explosiveArmingAP = kArmingAP;
        CConfig::GetInstance()->explosiveUnarmingAP = kUnarmingAP;
        // Later than turn 1, so that SetUpCharge can clear a timer on an earlier turn and come
        // back.
        Window()->turnNumber = 3;
        m_soldier = std::make_unique<CHumanCharacter>(Window(), ICombatObject::kSidePlayer);
        m_soldier->handItems[static_cast<size_t>(m_soldier->activeHandSlot)] = &m_charge;
        m_player.selectedUnit = m_soldier.get();
    }
    void TearDown() override
    {
        // The hand holds the address of a fixture member, and m_player that of the soldier. Both
        // let go before the soldier is destroyed, because the base TearDown still has the battle
        // to end.
        m_soldier->handItems = {};
        m_player.selectedUnit = nullptr;
        m_soldier.reset();
        TurnBattleTest::TearDown();
    }
    void OpenDialog()
    {
        ASSERT_TRUE(DisplayDialogScript(str(CCombatWindow::kTimerDialogScript)));
        Pump();
        m_dialog = dynamic_cast<TimerDialog*>(FindOnScreen("timerDialogWnd"));
        ASSERT_NE(m_dialog, nullptr);
    }
    bool DialogOpen() const { return FindOnScreen(TimerDialog::kLayerName) != nullptr; }
    // The charge's timer as set (turns), or a cleared one as it stands on an earlier turn.
    void SetUpCharge(int32_t timer, int32_t ap, int32_t reserved)
    {
        if (timer == kNone)
        {
            Window()->turnNumber = 1;
            m_charge.SetTimer(TimerDialog::kNoTimer);
            Window()->turnNumber = 3;
        }
        else
        {
            m_charge.SetTimer(timer);
        }
        m_soldier->ap = ap;
        m_soldier->reservedAP = reserved;
    }
    // Every negative answer reads as kNone, so the cases need not know which one a cleared timer
    // gives.
    int32_t Timer() const { return m_charge.GetTimer() < 0 ? kNone : m_charge.GetTimer(); }
    void CallSetTimer(const char* argument) const
    {
        // The argument goes into the Lua source as written: 3.7 arrives as a number and 'later',
        // with its quotes, as a string. A refused change must give 0 here as well.
        ASSERT_EQ(m_manager->GetScript()->DoLuaString(str::Format("SetTimer(%s)", argument)), 0);
    }

    CWeapon m_charge{IItem::kKindExplosive};
    std::unique_ptr<CHumanCharacter> m_soldier;
    TimerDialog* m_dialog = nullptr;
};

TEST_F(TimerDialogTest, SetTimerPaysForAChangeOutOfThePointsAboveTheReserveAndTakesTheIntegerPart)
{
    // With 13 points and 5 reserved exactly 8 are free, so arming goes through and leaves the 5.
    // Disarming costs 6, so 5 points leave the timer at 3. The integer part of -0.5 is 0, which
    // arms the charge for 8 points, while -1 clears it.
    const struct
    {
        int32_t timer;
        int32_t ap;
        int32_t reserved;
        const char* argument;
        int32_t timerAfter;
        int32_t apAfter;
    } cases[] = {
        {kNone, 20, 0, "3", 3, 20 - kArmingAP},
        {3, 20, 0, "3", 3, 20},         // the timer it has costs nothing
        {3, 20, 0, "3.7", 3, 20},       // nor does the same whole number
        {kNone, 12, 5, "3", kNone, 12}, // 8 points, but only 7 above the reserve
        {kNone, 13, 5, "3", 3, 5},
        {kNone, 20, 0, "2.9", 2, 12},
        {kNone, 20, 0, "-0.5", 0, 12},
        {kNone, 20, 0, "'later'", 0, 12}, // no number reads 0
        {kNone, 20, 0, "1e30", 1000000, 12},
        {3, 20, 0, "-1", kNone, 20 - kUnarmingAP},
        {kNone, 20, 0, "-1", kNone, 20}, // a charge without a timer is not disarmed again
        {3, 5, 0, "-1", 3, 5},
    };
    OpenDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.timer) + " SetTimer(" + c.argument + ")");
        SetUpCharge(c.timer, c.ap, c.reserved);
        CallSetTimer(c.argument);
        EXPECT_EQ(Timer(), c.timerAfter);
        EXPECT_EQ(m_soldier->ap, c.apAfter);
    }
    EXPECT_TRUE(DialogOpen()) << "the buttons' script closes the dialog, not SetTimer";
}

TEST_F(TimerDialogTest, ARightClickDisarmsWhereThePointsAllowAndClosesTheDialogInAnyCase)
{
    // With 5 points, one short of the cost, the timer stays at 2 and nothing is paid, yet the
    // dialog still closes.
    const struct
    {
        int32_t timer;
        int32_t ap;
        int32_t timerAfter;
        int32_t apAfter;
    } cases[] = {
        {2, 20, kNone, 20 - kUnarmingAP},
        {2, kUnarmingAP - 1, 2, kUnarmingAP - 1},
        {kNone, 20, kNone, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.timer) + " with " + std::to_string(c.ap));
        // The right click of the case before closed the dialog, so each case opens its own.
        OpenDialog();
        SetUpCharge(c.timer, c.ap, 0);
        EXPECT_FALSE(m_dialog->OnMouseEvent(KW50::TPoint(4, 4), 0)) << "a released right button does nothing";
        // Enter, Escape, space and a digit: the dialog claims none of them and stays open.
        for (const int8_t key : {int8_t{13}, int8_t{27}, int8_t{' '}, int8_t{'3'}})
            EXPECT_FALSE(m_dialog->OnKeyDown(key, 0));
        EXPECT_TRUE(DialogOpen());
        EXPECT_TRUE(m_dialog->OnMouseEvent(KW50::TPoint(4, 4), 1));
        Pump();
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(Timer(), c.timerAfter);
        EXPECT_EQ(m_soldier->ap, c.apAfter);
    }
}

TEST_F(TimerDialogTest, SetTimerKeepsNoDialogAndLeavesAVehicleOrAnEmptyHandAlone)
{
    OpenDialog();
    m_manager->DoPopModal(str(TimerDialog::kLayerName));
    Pump();
    ASSERT_FALSE(DialogOpen());
    // The closed dialog is not needed: the selected soldier's charge is set.
    SetUpCharge(kNone, 20, 0);
    CallSetTimer("2");
    EXPECT_EQ(Timer(), 2);

    // The charge stays in the soldier's hand meanwhile, so a timer still at 2 shows that SetTimer
    // goes by the selected unit.
    TestVehicle vehicle{ICombatObject::kSidePlayer, 2, 2};
    m_player.selectedUnit = &vehicle;
    CallSetTimer("4");
    EXPECT_EQ(Timer(), 2);
    m_player.selectedUnit = m_soldier.get();
    m_soldier->handItems = {};
    CallSetTimer("4");
    // The 12 points left are 20 less the one arming with 2; the calls since then took nothing.
    EXPECT_EQ(m_soldier->ap, 20 - kArmingAP);
    m_player.selectedUnit = nullptr;
    CallSetTimer("4");
    EXPECT_EQ(Timer(), 2);
}

TEST(TimerDialogWithoutBattleTest, SetTimerWithoutABattleDoesNothing)
{
    // No fixture has started a battle here, so the function is called directly and not through the
    // script.
    EXPECT_FALSE(TimerDialog::SetTimer(2));
}

} // namespace
} // namespace TimerDialogTestFile
} // namespace Skarvelans

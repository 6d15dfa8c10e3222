/*
 * Drives a held push button and a double-click label with time that the tests move by hand, so
 * results do not depend on the speed of the machine. RunFrames advances the fixture's clock and
 * posts an update message per frame; the button turns these into clicks, which TimedAction notes
 * with the clock's value. The label reads a millisecond source instead, which the last test swaps
 * for its own counter. That test also changes shared globals and puts them back at its end.
 */
#include "engine/foundation/EngineTime.h"
#include "game/basescreens/ManagementBar.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Soldier.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/DoubleClickLabel.h"
#include "game/widgets/RCButton.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/shell/ShellTestFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace RepeatButtonAndLabelTestFile
{
namespace
{

using namespace KW50;

// Held at file level because the millisecond source is a plain function, which cannot carry state
// of its own. The test moves it forward and never resets it.
int32_t g_labelNow = 0;
int32_t LabelNow()
{
    return g_labelNow;
}

// Notes each click's time and whether the right button pressed.
class TimedAction : public TButton::Action
{
public:
    TimedAction(const float* now, std::vector<std::string>* heard) : m_now(now), m_heard(heard) {}
    void Execute(TButton* button) override
    {
        const bool right = static_cast<RCButton*>(button)->rightPressed;
        m_heard->push_back(std::to_string(std::lround(*m_now * 1000.0f)) + (right ? "R" : ""));
    }

private:
    const float* m_now;
    std::vector<std::string>* m_heard;
};

class RepeatButtonTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_page = PushModal("page", TRect(0, 0, kWidth, kHeight));
        button = Add(m_page, new RCButton);
        button->SetSize(40, 20);
        button->SetPosition(100, 100);
        button->SetAction(new TimedAction(&m_now, &clicks));
    }
    // Frames of the length until the time is reached.
    void RunFrames(float until, float frame)
    {
        // The small allowance absorbs the rounding that builds up in the summed float; without it
        // the last frame due at the limit could be dropped.
        while (m_now + frame <= until + 1e-4f)
        {
            // The clock moves before the message goes out, so a click is stamped with the end of
            // the frame that brought it.
            m_now += frame;
            m_manager->PostMessage(new UpdateMessage(frame));
            m_manager->ProcessMessages();
        }
    }

    TModalWindow* m_page = nullptr;
    RCButton* button = nullptr;
    float m_now = 0.0f;
    std::vector<std::string> clicks;
};

// Each wait is 0.95 of the one before: 0.5, then 0.475, then 0.45125, which puts the clicks at
// 500, 975 and 1426 milliseconds.
TEST_F(RepeatButtonTest, HoldingRepeatsTheClickFasterAndFasterDownToATenthOfASecond)
{
    Send(kEventLeftDown, 110, 110);
    RunFrames(1.5f, 0.001f);
    // Milliseconds, each within the one-millisecond frame that carried it.
    const int expected[] = {500, 975, 1426};
    ASSERT_EQ(clicks.size(), 3u);
    for (size_t i = 0; i < clicks.size(); ++i)
        EXPECT_NEAR(std::stoi(clicks[i]), expected[i], 1) << i;
    // Past the floor every repeat comes a tenth of a second apart.
    for (int i = 0; i < 200; ++i)
        button->AdvanceRepeat(0.1f);
    // At 0.95 a click the wait falls from 0.5 to the floor after 32 clicks, some 8 seconds; the
    // 200 steps above add 20 seconds.
    EXPECT_NEAR(button->repeatInterval, 0.1f, 1e-6f);
    clicks.clear();
    Send(kEventLeftUp, 110, 110);
    EXPECT_EQ(clicks, std::vector<std::string>{std::to_string(std::lround(m_now * 1000.0f))})
        << "the release over the button adds the ordinary click";
    UpdateGeoscape(0.0f);
    RunFrames(m_now + 2.0f, 0.5f);
    EXPECT_EQ(clicks.size(), 1u) << "no repeats once let go";
}

TEST_F(RepeatButtonTest, ALongFrameBringsEveryRepeatDueInItAndTheRightButtonIsReadable)
{
    Send(kEventOtherButton, 110, 110, kButtonRightDown);
    RunFrames(2.0f, 2.0f);
    // Due at 0.5, 0.975, 1.42625, 1.8549...: four clicks in the one frame.
    EXPECT_EQ(clicks, (std::vector<std::string>{"2000R", "2000R", "2000R", "2000R"}));
    Send(kEventOtherButton, 110, 110, kButtonRightUp);
    EXPECT_FALSE(button->rightPressed);
}

TEST_F(RepeatButtonTest, AReleaseOutsideTheButtonStopsTheRepeats)
{
    Send(kEventLeftDown, 110, 110);
    RunFrames(0.6f, 0.1f);
    EXPECT_EQ(clicks.size(), 1u);
    // The button spans 100 to 140 by 100 to 120, so this release misses it: it ends the hold but
    // adds no click.
    Send(kEventLeftUp, 600, 400);
    EXPECT_FALSE(button->held);
    RunFrames(3.0f, 0.1f);
    EXPECT_EQ(clicks.size(), 1u);
}

// A management bar that notes when it is asked to open the equipment screen.
class RecordingBar : public ManagementBar
{
public:
    void OnSoldierEquipSelected() override { ++opened; }
    int32_t opened = 0;
};

class StubUnit : public TestCharacter
{
public:
    StubUnit() : TestCharacter(ICombatObject::kSidePlayer, 0, 0) { freeAP = 17; }
};

TEST_F(RepeatButtonTest, TwoQuickPressesOnAFitSoldiersLabelOpenHisEquipment)
{
    const TMillisecondSource previous = SetMillisecondSource(&LabelNow);
    RecordingBar bar;
    Soldier soldier;
    soldier.resilience = 40;
    StubUnit unit;
    soldier.battleUnit = &unit;
    DoubleClickLabel label;
    label.owner = &bar;
    struct Case
    {
        int32_t gap;
        int32_t hitPoints;
        bool opens;
    };
    // A gap of 150 counts as a double click and 250 does not; 20 hit points, half the resilience
    // of 40, are enough and 19 are not.
    const Case cases[] = {{150, 40, true}, {250, 40, false}, {150, 19, false}, {150, 20, true}};
    for (const Case& c : cases)
    {
        soldier.recoveringHitPoints = c.hitPoints;
        label.soldier = &soldier;
        bar.opened = 0;
        SoldierToEquip = nullptr;
        // A full second parts the cases, or the first press here could pair with the last one of
        // the case before.
        g_labelNow += 1000;
        EXPECT_FALSE(label.OnMouseDown(TPoint(1, 1))) << "the row below still sees the press";
        g_labelNow += c.gap;
        EXPECT_FALSE(label.OnMouseDown(TPoint(1, 1)));
        EXPECT_EQ(bar.opened, c.opens ? 1 : 0) << c.gap << " " << c.hitPoints;
        EXPECT_EQ(SoldierToEquip, c.opens ? &soldier : nullptr);
    }
    // In a battle the soldier takes his unit's action points along.
    EquipInGroundCombat = true;
    g_labelNow += 1000;
    label.OnMouseDown(TPoint(1, 1));
    label.OnMouseDown(TPoint(1, 1));
    EXPECT_EQ(soldier.battleActionPoints, 17);
    // Without a soldier nothing opens.
    label.soldier = nullptr;
    bar.opened = 0;
    g_labelNow += 1000;
    label.OnMouseDown(TPoint(1, 1));
    label.OnMouseDown(TPoint(1, 1));
    EXPECT_EQ(bar.opened, 0);
    // The checks in this test are EXPECTs, which carry on after a failure, so the globals are put
    // back even then.
    EquipInGroundCombat = false;
    SoldierToEquip = nullptr;
    SetMillisecondSource(previous);
}

} // namespace
} // namespace RepeatButtonAndLabelTestFile
} // namespace Skarvelans

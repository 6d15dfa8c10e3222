/*
 * Checks the windows that lie over a running battle: the one that plays queued reaction shots, the
 * panic message, and the shared step that moves the battle on beneath them. The fixture keeps its
 * own millisecond clock and hands it to the reaction-fire window through Frame, so queue order,
 * waiting and the closing countdown are exact. Shots are recognised by the queue getting shorter,
 * and a shooter stays busy until the test sets it idle. The panic message is driven by clicks and
 * keys instead, and judged by the player control's message state and timer.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TAnimatedSprite.h"
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/units/HasPath.h"
#include "game/shell/DialogScripts.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleOverlayWindowsTestFile
{
namespace
{

using KW50::str;

// A unit that stands still whatever its state: the battle step leaves it alone.
class ReactingUnit : public TestCharacter
{
public:
    explicit ReactingUnit(const char* unitName) : TestCharacter(kSideAI, 5, 5)
    {
        name = unitName;
        human = false;
    }
    void Update(float) override {}
};

// The turn battle with the shipped reaction-fire and panic scripts; the tests drive the windows' frames
// with their own clock.
class BattleOverlayWindowsTest : public TurnBattleTest
{
protected:
    void SetUp() override
    {
        TurnBattleTest::SetUp();
        for (const char* script : {CCombatWindow::kReactionFireScript, CPanickingFleeingMsg::kScript})
            AddFile(script, ReadWholeFile(RepositoryPath(std::string("assets/") + script)).value_or(""));
        // The units are not the base fixture's soldiers, so they are tied to the battle here.
        for (ReactingUnit& unit : m_units)
            unit.combatWindow = Window();
    }
    // Opens the reaction-fire window as a unit that decides to react does.
    CReactionFireWnd* OpenReactionFire()
    {
        Window()->ShowReactionFirePrompt(true);
        Pump();
        return Window()->reactionFireWnd;
    }
    // The frame m_nowMs milliseconds later; false when the window closed itself. A unit taken from the queue
    // is noted as having fired, and stays in the firing state until the test lets it go.
    bool Frame(CReactionFireWnd& window, uint32_t milliseconds)
    {
        m_nowMs += milliseconds;
        // The queue length before the step is the only record of whether Advance took a unit.
        const size_t waiting = window.pendingShooters.size();
        const bool open = window.Advance(m_nowMs);
        // The open result is tested first, so the queue of a window that has closed itself is not
        // read.
        if (open && window.pendingShooters.size() < waiting && window.currentShooter)
        {
            m_shots.push_back(window.currentShooter->name.CStr());
            // Set by hand because Update does nothing here; it makes the next Advance see a
            // shooter that is still busy.
            window.currentShooter->state = ICombatObject::kStateFiring;
        }
        Pump();
        return open;
    }
    bool ReactionFireOpen() const { return FindOnScreen(CCombatWindow::kReactionFireWindow) != nullptr; }

    std::vector<std::string> m_shots;
    // The first two do the shooting; the third stands in for the unit whose movement provokes
    // them.
    std::array<ReactingUnit, 3> m_units{
        {ReactingUnit("first"), ReactingUnit("second"), ReactingUnit("mover")}};
    uint32_t m_nowMs = 0;
};

// Follows two shooters through one window, with a queued duplicate, a shot in flight and a playing
// effect along the way, and traces the countdown to the close.
TEST_F(BattleOverlayWindowsTest, QueuedUnitsFireOncePerCalmMomentAndTheWindowClosesASecondAfterTheLastShot)
{
    CReactionFireWnd* window = OpenReactionFire();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetFlags() & KW50::TWindow::kFlagVisible) << "nothing shows before the first shot";
    ReactingUnit& first = m_units[0];
    ReactingUnit& second = m_units[1];
    window->QueueShooter(&first);
    window->QueueShooter(&second);
    // Queued again while its first entry still waits; the shot list below shows that this adds no
    // third shot.
    window->QueueShooter(&first);
    // Puts the window on the test's clock, so the first frame measures a gap of 16 ms. The other
    // tests that call Frame do the same after opening.
    window->lastTickMs = m_nowMs;

    ASSERT_TRUE(Frame(*window, 16));
    EXPECT_EQ(m_shots, std::vector<std::string>{"first"});
    EXPECT_TRUE(window->GetFlags() & KW50::TWindow::kFlagVisible);
    // The shooter still fires: the next waits.
    ASSERT_TRUE(Frame(*window, 16));
    EXPECT_EQ(m_shots.size(), 1u);
    first.state = ICombatObject::kStateIdle;
    // A shot in flight or an effect that plays holds everything, the countdown too.
    Window()->shotInProgress = 1;
    // Nearly a second passes here, yet the second unit neither fires nor is dropped from the
    // queue.
    ASSERT_TRUE(Frame(*window, 900));
    EXPECT_EQ(m_shots.size(), 1u);
    Window()->shotInProgress = 0;
    ASSERT_TRUE(Frame(*window, 16));
    EXPECT_EQ(m_shots, (std::vector<std::string>{"first", "second"})) << "the unit queued twice fired once";
    second.state = ICombatObject::kStateIdle;

    // The second shot set the delay to 1 second. These 600 ms leave 0.4, the 900 ms under the
    // effect take nothing, and the next 300 ms leave 0.1, which the last 100 ms use up.
    ASSERT_TRUE(Frame(*window, 600));
    Window()->timedEffects.push_back({std::make_shared<KW50::TAnimatedSprite>(), 0.0f});
    ASSERT_TRUE(Frame(*window, 900));
    Window()->timedEffects.clear();
    ASSERT_TRUE(Frame(*window, 300));
    EXPECT_NEAR(window->closeDelay, 0.1f, 1e-4f) << "only the calm frames count down";
    EXPECT_FALSE(Frame(*window, 100));
    EXPECT_FALSE(ReactionFireOpen());
    EXPECT_EQ(Window()->reactionFireWnd, nullptr);
    EXPECT_EQ(m_shots.size(), 2u);
}

// Separates the first pass, which ignores what the selected unit is doing, from later ones, which
// hold until that unit is idle and has no path left.
TEST_F(BattleOverlayWindowsTest,
       TheFirstPassFiresAtOnceWhileLaterPassesWaitForTheMoverAndAnEmptyQueueClosesAtRest)
{
    ReactingUnit& shooter = m_units[0];
    ReactingUnit& mover = m_units[2];
    // The mover, stopped in mid-step, is the selected unit the window watches.
    m_player.selectedUnit = &mover;
    mover.path = {tPathSegment{0, {tPathStep{3, 3, 4}, tPathStep{4, 4, 0}}}};
    // Without a remaining path the first shot would prove nothing about ignoring a busy mover.
    ASSERT_TRUE(HasPath(mover));
    CReactionFireWnd* window = OpenReactionFire();
    ASSERT_NE(window, nullptr);
    window->QueueShooter(&shooter);
    window->lastTickMs = m_nowMs;
    ASSERT_TRUE(Frame(*window, 16));
    EXPECT_EQ(m_shots.size(), 1u) << "the first shot does not wait for the mover";

    shooter.state = ICombatObject::kStateIdle;
    // The window has already fired once, so this entry belongs to a later pass.
    window->QueueShooter(&shooter);
    // Each row gives the mover a single reason to be busy, either a path left to walk while idle
    // or an active state without a path, so each reason is shown to hold the shot by itself.
    const struct
    {
        int32_t state;
        bool hasPath;
    } busy[] = {{ICombatObject::kStateIdle, true},
                {ICombatObject::kStateTurning, false},
                {ICombatObject::kStateFiring, false},
                {ICharacter::kStateFiringAlt, false}};
    for (const auto& b : busy)
    {
        SCOPED_TRACE(b.state);
        mover.state = b.state;
        mover.path.clear();
        if (b.hasPath)
            mover.path = {tPathSegment{0, {tPathStep{3, 3, 4}}}};
        ASSERT_TRUE(Frame(*window, 16));
        EXPECT_EQ(m_shots.size(), 1u) << "later passes wait for the mover";
    }
    mover.state = ICombatObject::kStateIdle;
    mover.path.clear();
    ASSERT_TRUE(Frame(*window, 16));
    EXPECT_EQ(m_shots.size(), 2u);
    shooter.state = ICombatObject::kStateIdle;
    m_player.selectedUnit = &m_soldiers[0];
    // One millisecond of the 1 second delay remains after this frame, and the next frame of 2 ms
    // passes it.
    ASSERT_TRUE(Frame(*window, 999));
    EXPECT_FALSE(Frame(*window, 2));

    // A window with nothing queued closes on the first calm frame: its countdown starts at 0.
    window = OpenReactionFire();
    ASSERT_NE(window, nullptr);
    window->lastTickMs = m_nowMs;
    EXPECT_FALSE(Frame(*window, 16));
    EXPECT_FALSE(ReactionFireOpen());
}

// Closes an empty reaction-fire window twice, once with the selected unit down and once with it
// standing, and compares the selection and the camera afterwards.
TEST_F(BattleOverlayWindowsTest, AtTheCloseADownedSelectedUnitGivesWayToTheNextAndASurvivorGetsTheCamera)
{
    // A map large enough for the camera to move.
    Window()->battleMap = std::make_unique<CBattleMap>(60, 60, Window());
    Window()->battleMap->AddLevel();
    TestCharacter& selected = m_soldiers[0];
    // The camera position reached from this point is recorded as the one expected after the close.
    selected.pathCursor = Window()->battleMap->TileToScreen(0, 40, 30);
    Window()->UpdateCamera(selected.pathCursor);
    const KW50::TPoint centred(Window()->cameraX, Window()->cameraY);
    for (const bool downed : {true, false})
    {
        SCOPED_TRACE(downed ? "downed" : "standing");
        m_player.selectedUnit = &selected;
        selected.state = downed ? ICombatObject::kStateDown : ICombatObject::kStateIdle;
        Window()->cameraX = 0;
        Window()->cameraY = 0;
        Window()->UpdateCamera(Window()->battleMap->TileToScreen(0, 1, 1));
        const KW50::TPoint away(Window()->cameraX, Window()->cameraY);
        // The camera must really have left the unit, or finding it centred later would not show
        // that the close moved it.
        ASSERT_NE(away, centred);
        CReactionFireWnd* window = OpenReactionFire();
        ASSERT_NE(window, nullptr);
        window->lastTickMs = m_nowMs;
        ASSERT_FALSE(Frame(*window, 16));
        EXPECT_EQ(m_player.selectedUnit, downed ? static_cast<ICombatObject*>(&m_soldiers[1]) : &selected);
        if (!downed)
        {
            EXPECT_EQ(KW50::TPoint(Window()->cameraX, Window()->cameraY), centred);
        }
    }
    selected.state = ICombatObject::kStateIdle;
}

// Covers a plain gap, a gap cut to the limit and a clock that wrapped. The last tick is an in-out
// argument that the step brings up to the current time.
TEST_F(BattleOverlayWindowsTest, AFrameMovesTheBattleOnByTheClocksGapButNeverMoreThanASecond)
{
    const struct
    {
        uint32_t last;
        uint32_t now;
        float seconds;
    } cases[] = {
        {1000, 1250, 0.25f},
        {1000, 7000, 1.0f},
        // A clock that wrapped still gives the gap.
        {0xFFFFFF00u, 0x100u, 0.512f},
    };
    // In the wrapped row, 0x100 minus 0xFFFFFF00 in unsigned 32-bit arithmetic is 0x200, or 512
    // ms.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.now);
        uint32_t last = c.last;
        EXPECT_NEAR(StepBattleUnderWindow(last, c.now), c.seconds, 1e-4f);
        // Holds for the capped row too: of its 6 seconds, the 5 beyond the limit are dropped and
        // not carried into the next frame.
        EXPECT_EQ(last, c.now);
    }
}

// Opens the panic message as a modal script, checks where its box sits, then sends it a click or
// key in several message states.
TEST_F(BattleOverlayWindowsTest, AClickOrEnterOrSpaceEndsThePanicMessageAndTheBoxSitsJustAboveTheHud)
{
    ASSERT_TRUE(DoModalScript(str(CPanickingFleeingMsg::kScript)));
    Pump();
    auto* message = dynamic_cast<CPanickingFleeingMsg*>(FindOnScreen(CPanickingFleeingMsg::kWindowName));
    ASSERT_NE(message, nullptr);
    const KW50::TWindow* picture = message->FindChild(str(CPanickingFleeingMsg::kPictureName), -1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetScreenRectCopy().bottom, 420 - kMessageGapLargeHud);
    EXPECT_NE(picture->FindChild(str(CPanickingFleeingMsg::kTextName), 1), nullptr)
        << "the text moves with it";

    constexpr int32_t kShown = CPlayerControl::kMessagePanicShown;
    constexpr int32_t kPause = CPlayerControl::kMessagePanicPause;
    constexpr int32_t kChoose = CPlayerControl::kMessageChoose;
    constexpr int32_t kBleedPause = CPlayerControl::kMessageBleedingPause;
    // Key 0 is a click.
    constexpr int8_t kClick = 0;
    constexpr int8_t kEnter = KW50::kKeyEnter;
    // Skipping clears the timer in each state, but only the two panic states move on to choosing;
    // the bleeding pause keeps its state. The 'x' row shows that another key changes neither.
    const struct
    {
        int8_t key;
        int32_t state;
        int32_t stateAfter;
        bool skipped;
    } cases[] = {
        {kClick, kShown, kChoose, true},
        {kClick, kPause, kChoose, true},
        {kClick, kBleedPause, kBleedPause, true},
        {kEnter, kShown, kChoose, true},
        {' ', kPause, kChoose, true},
        {'x', kShown, kShown, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + " in " + std::to_string(c.state));
        m_player.messageState = c.state;
        // Starts above zero so that a cleared timer can be told from an untouched one.
        m_player.messageTimer = 2.0f;
        if (c.key == kClick)
            EXPECT_TRUE(message->OnMouseDown(KW50::TPoint(5, 5)));
        else
            EXPECT_FALSE(message->OnKeyDown(c.key, 0)) << "keys are passed on";
        EXPECT_EQ(m_player.messageState, c.stateAfter);
        EXPECT_EQ(m_player.messageTimer, c.skipped ? 0.0f : 2.0f);
    }
    // The last row leaves the panic message shown, so the state returns to idle before the layer
    // is popped.
    m_player.messageState = CPlayerControl::kMessageIdle;
    m_manager->DoPopModal(str(CPanickingFleeingMsg::kLayerName));
    Pump();
}

} // namespace
} // namespace BattleOverlayWindowsTestFile
} // namespace Skarvelans

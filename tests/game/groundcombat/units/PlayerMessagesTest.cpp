#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

namespace Skarvelans
{
namespace
{

using Events = std::vector<std::string>;

// The message sequence of the player's side under the shipped screen script, with the real Lua host and
// window manager: four soldiers of the squad (Ana, Ben, Cid, Dee) stand on a 12 x 10 map, the bleeding
// wounds cost 5 hit points each, the dread message stays up for 2 seconds, and the labels have the tests'
// own texts. Frames are an eighth of a second.
class PlayerMessagesTest : public ShellScriptTest
{
protected:
    static constexpr float kFrame = 0.125f;

    void SetUp() override
    {
        ShellScriptTest::SetUp();
        m_manager->AddWindowType(CPanickingFleeingMsg::kTypeName, &CPanickingFleeingMsg::Create);
        AddFile("test/panic-strings.xml",
                "<Workbook>\n" + StringRow("GC.PanicMessages.Panic", "Panic %1%") +
                    StringRow("GC.PanicMessages.Flee", "Flee %1%") +
                    StringRow("GC.PanicMessages.Bezerk", "Berserk %1%") +
                    StringRow("GC.PanicMessages.BleedingOneWound", "Bleeding %1% loses %2%") +
                    StringRow("GC.PanicMessages.BleedingSeveralWounds", "Bleeding %1% from %2% loses %3%") +
                    StringRow("GC.PsionicAttackMsg.Dread", "Dread %1%") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/panic-strings.xml"));
        config->bleedingWoundHpLossPerTurn = 5;
        ai.dread.messageDuration = 2.0f;
        window.battleMap = std::make_unique<CBattleMap>(12, 10, &window);
        window.battleMap->AddLevel();
        side.combatWindow = &window;
        const char* names[] = {"Ana", "Ben", "Cid", "Dee"};
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            TestCharacter& soldier = soldiers[i];
            soldier.name = names[i];
            soldier.combatWindow = &window;
            soldier.tile = KW50::TPoint(static_cast<int32_t>(i) + 1, 2);
            soldier.ap = soldier.maxAP = 60;
            soldier.hitPoints = soldier.maxHitPoints = 50;
            side.units.push_back(&soldier);
            side.characters.push_back(&soldier);
        }
        window.units = side.units;
    }
    void TearDown() override
    {
        window.battleMap.reset();
        ShellScriptTest::TearDown();
    }

    KW50::TWindow* MessageWindow() const
    {
        return m_screen->FindChild(KW50::str(CPanickingFleeingMsg::kWindowName),
                                   KW50::TWindow::kUnlimitedDepth);
    }
    // Runs frames until the sequence is idle again (at most until the test's clock reaches the seconds),
    // noting each time the message window shows a text or hides, as "seconds text" or "seconds hidden",
    // with the test's clock; a shown text is followed by the hit points of the soldier then selected.
    Events Run(float untilSeconds = 30.0f)
    {
        Events events;
        while (side.messageState != CPlayerControl::kMessageIdle && m_frames * kFrame < untilSeconds)
        {
            ++m_frames;
            side.UpdateMessages(kFrame);
            const KW50::TWindow* message = MessageWindow();
            const bool shown = message && (message->GetFlags() & KW50::TWindow::kFlagVisible);
            const KW50::TWindow* label =
                message ? message->FindChild(KW50::str(CPanickingFleeingMsg::kTextName), 1) : nullptr;
            const std::string text = label ? static_cast<const ScalingText*>(label)->GetText().CStr() : "";
            char seconds[16];
            std::snprintf(seconds, sizeof(seconds), "%.3f ", static_cast<double>(m_frames * kFrame));
            // The window opens before its first text.
            if (shown && !text.empty() && (!m_shown || text != m_text))
                events.push_back(seconds + text + " hp " + std::to_string(side.selectedUnit->hitPoints));
            else if (!shown && m_shown)
                events.push_back(seconds + std::string("hidden"));
            m_shown = shown && !text.empty();
            m_text = text;
        }
        return events;
    }

    std::unique_ptr<CConfig> config =
        std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    RecordingAIControl ai;
    RecordingGroundCombatWindow window;
    RecordingHud hud;
    PanelGroundCombat groundCombat;
    RecordingPlayerControl side;
    std::array<TestCharacter, 4> soldiers{
        TestCharacter{ICombatObject::kSidePlayer, 0, 0}, TestCharacter{ICombatObject::kSidePlayer, 0, 0},
        TestCharacter{ICombatObject::kSidePlayer, 0, 0}, TestCharacter{ICombatObject::kSidePlayer, 0, 0}};
    TestCharacter& ana = soldiers[0];
    TestCharacter& ben = soldiers[1];
    TestCharacter& cid = soldiers[2];
    TestCharacter& dee = soldiers[3];
    // The test's clock in frames, and the message window as last seen.
    int32_t m_frames = 0;
    bool m_shown = false;
    std::string m_text;
};

TEST_F(PlayerMessagesTest, EachSoldierIsReportedInTurnForItsTimeWithItsPauseAndTheLayerGoesAtTheEnd)
{
    ana.panickingThisTurn = 1;
    ben.panickingThisTurn = 1;
    cid.bleedingWounds = 2;
    dee.dreaded = 1;
    side.messageState = CPlayerControl::kMessageChoose;
    const std::string screen = TopModal();

    // On screen 3 s, then 0.6 s of pause after a panic message and 0.5 s after the others (the pauses end
    // on the first frame past them), a frame to choose the next soldier and one to show it. The dread
    // message is shown as it is chosen and stays up for its own duration. The bleeding is taken as its
    // message appears.
    EXPECT_EQ(Run(), (Events{"0.250 Panic Ana hp 50", "3.250 hidden", "4.125 Panic Ben hp 50", "7.125 hidden",
                             "8.000 Bleeding Cid from 2 loses 10 hp 40", "11.000 hidden",
                             "11.625 Dread Dee hp 50", "13.625 hidden"}));
    EXPECT_EQ(TopModal(), screen);
    EXPECT_EQ(side.messageWindow, nullptr);
}

TEST_F(PlayerMessagesTest, AWoundIsToldWithTheLossOfOneWound)
{
    cid.bleedingWounds = 1;
    side.messageState = CPlayerControl::kMessageChoose;
    const Events events = Run();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "0.250 Bleeding Cid loses 5 hp 45");
}

TEST_F(PlayerMessagesTest, AFleeingSoldierIsReportedEveryTurnAndEndsItsFlightWithoutActionPoints)
{
    for (const char* turn : {"first turn", "second turn"})
    {
        m_frames = 0;
        m_shown = false;
        ben.fleeState = ICharacter::kFleeing;
        ben.ap = 60;
        // The flight walk lasts while the soldier has a path.
        ben.path.resize(2);
        side.messageState = CPlayerControl::kMessageChoose;
        EXPECT_EQ(Run(3.5f), (Events{"0.250 Flee Ben hp 50", "3.250 hidden"})) << turn;
        EXPECT_EQ(side.messageState, CPlayerControl::kMessageFleeing) << turn;
        EXPECT_EQ(ben.ap, 60) << turn;
        ben.path.clear();
        side.UpdateMessages(kFrame);
        EXPECT_EQ(ben.ap, 0) << turn;
        Run();
        EXPECT_EQ(side.messageState, CPlayerControl::kMessageIdle) << turn;
    }
}

TEST_F(PlayerMessagesTest, ASoldierFallingDuringAFlightMessageCutsItShortButNotDuringItsBleeding)
{
    // Ana falls at 1 s; the pause after her bleeding message is cut short, the message itself is not.
    struct Case
    {
        const char* name;
        std::function<void()> arm;
        TestCharacter* falls;
        Events events;
    };
    const Case cases[] = {
        {"flight",
         [this] { ana.fleeState = ICharacter::kFleeing; },
         &ana,
         {"0.250 Flee Ana hp 50", "1.250 Panic Ben hp 50", "4.250 hidden"}},
        {"bleeding",
         [this] { ana.bleedingWounds = 1; },
         &ana,
         {"0.250 Bleeding Ana loses 5 hp 45", "3.250 hidden", "3.500 Panic Ben hp 50", "6.500 hidden"}},
    };
    for (const Case& c : cases)
    {
        for (TestCharacter& soldier : soldiers)
        {
            soldier.outOfAction = false;
            soldier.panicMessageShown = 0;
            soldier.bleedingMessageShown = 0;
        }
        side.SelectUnit(nullptr);
        m_frames = 0;
        m_shown = false;
        c.arm();
        ben.panickingThisTurn = 1;
        side.messageState = CPlayerControl::kMessageChoose;
        Events events = Run(1.0f);
        c.falls->outOfAction = true;
        const Events rest = Run();
        events.insert(events.end(), rest.begin(), rest.end());
        EXPECT_EQ(events, c.events) << c.name;
        ana.fleeState = 0;
        ana.bleedingWounds = 0;
    }
}

TEST_F(PlayerMessagesTest, WithoutTheMessageWindowTheSequenceEndsAtOnceAndNoReactionIsPlayed)
{
    // The script makes its window of another class.
    m_manager->AddWindowType(
        CPanickingFleeingMsg::kTypeName, +[]() { return new KW50::TWindow; });
    cid.bleedingWounds = 1;
    side.messageState = CPlayerControl::kMessageChoose;
    const std::string screen = TopModal();
    side.UpdateMessages(kFrame);
    EXPECT_EQ(side.messageState, CPlayerControl::kMessageIdle);
    EXPECT_EQ(side.messageWindow, nullptr);
    EXPECT_EQ(TopModal(), screen);
    EXPECT_EQ(cid.hitPoints, 50);
}

} // namespace
} // namespace Skarvelans

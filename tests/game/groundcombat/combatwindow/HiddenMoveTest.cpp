/*
 * Drives the window that covers the screen while the AI side takes its turn, frame by frame on the
 * fixture's clock. The player's end-turn event opens it, and its first frame starts the aliens'
 * turn unless armed charges have to go off first. While an alien acts, the window raises or drops
 * its cover and changes the battle sound volume and the camera setting with it. Once the window
 * has closed, MoveWindow() answers null and a saved pointer must not be used, so the loops that
 * may see it close ask before each frame.
 */
#include "engine/foundation/FileTable.h"
#include "engine/sound/TSoundManager.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/combatwindow/CAIMoveWindow.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace HiddenMoveTestFile
{
namespace
{

using KW50::str;
using KW50::TSoundManager;

// A charge armed on the ground that goes off when the window sets it off, noting the test clock's time.
class NotingCharge : public IItem
{
public:
    // Keeps the clock and the list by reference, so Detonate reads the time of the blast and not
    // that of construction. Window, clock and list must outlive the charge.
    NotingCharge(CCombatWindow& window, const uint32_t& clock, std::vector<uint32_t>& times)
        : m_window(window), m_clock(clock), m_times(times)
    {
        kind = kKindExplosive;
    }
    bool Detonate(ICombatObject*) override
    {
        // A charge that goes off leaves the armed list.
        m_window.RemoveArmedExplosive(this);
        // Times are appended in the order of the blasts, so the difference of two neighbours is
        // the gap between them.
        m_times.push_back(m_clock);
        return true;
    }

private:
    CCombatWindow& m_window;
    const uint32_t& m_clock;
    std::vector<uint32_t>& m_times;
};

// An alien that notes each start of its turn.
class TurnStartNotingAlien : public TestCharacter
{
public:
    TurnStartNotingAlien() : TestCharacter(ICombatObject::kSideAI, 5, 5) { human = false; }
    void OnTurnStart() override { ++turnStarts; }
    // Set back to 0 before each pass of the test, so it counts the starts of one opening of the
    // window.
    int32_t turnStarts = 0;
};

// Puts the master and group-1 volumes back as they were.
class ScopedVolumes
{
public:
    // Reads both volumes on construction, so it must be made before a test changes either of them.
    explicit ScopedVolumes(TSoundManager& sound)
        : m_sound(sound), m_master(sound.GetVolume(TSoundManager::kMasterGroup)),
          m_group(sound.GetGroupVolume(CAIMoveWindow::kBattleSoundGroup))
    {
    }
    // Runs after a failed ASSERT too, since that returns from the test body, so later tests meet
    // the volumes they expect.
    ~ScopedVolumes()
    {
        m_sound.SetMasterVolume(m_master);
        m_sound.SetVolume(CAIMoveWindow::kBattleSoundGroup, m_group);
    }

private:
    TSoundManager& m_sound;
    float m_master;
    float m_group;
};

// Adds the steps that these tests share: opening the window, asking whether the cover is up, and
// putting the alien in or out of the player's view.
class HiddenMoveTest : public TurnBattleTest
{
protected:
    // Opens the window as the end of the player's turn does and runs its first frame.
    CAIMoveWindow* OpenAndStart()
    {
        // The window is looked up after Pump, which lets the end-turn event take effect first.
        Window()->GUIEventHandler("end_turn");
        Pump();
        CAIMoveWindow* move = MoveWindow();
        // A window that did not open is handed on as null, so that the caller's ASSERT reports it
        // instead of a crash here.
        if (move)
            MoveFrame(move);
        return move;
    }
    static bool CoverShown(const CAIMoveWindow& move)
    {
        // A missing cover window counts as no cover, and so does one that exists but is hidden.
        return move.coverWindow && (move.coverWindow->GetFlags() & KW50::TWindow::kFlagVisible) != 0;
    }
    // The player sees the alien's tile, or not.
    void SetAlienSeen(bool seen)
    {
        // Cells are addressed by level, row and column, so y comes before x. The window reacts to
        // the change in its next frame.
        Window()->battleMap->GetCell(m_alien.level, m_alien.tile.y, m_alien.tile.x).flags[2] = seen ? 1 : 0;
    }
};

TEST_F(HiddenMoveTest, WithNothingPendingTheAliensMoveAtOnceAndTheWindowClosesASecondAfterThem)
{
    CAIMoveWindow* move = OpenAndStart();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->phase, CAIMoveWindow::kPhaseAITurn) << "the first frame starts the aliens' turn";
    EXPECT_EQ(Window()->aiTurnRunning, 1);
    EXPECT_EQ(Window()->aiMoveWindow, move);
    EXPECT_TRUE(GetGameShell().autosaveRequested) << "an ironman campaign saves as the aliens' turn begins";
    const KW50::TWindow* message = move->FindChild(str(CAIMoveWindow::kMessageName), -1);
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetFlags() & KW50::TWindow::kFlagVisible, 0u);

    // The frame limit makes a turn that gets stuck fail at the ASSERT below instead of hanging the
    // test.
    for (int32_t frame = 0; frame < kMaxTurnFrames && MoveWindow() && move->phase == CAIMoveWindow::kPhaseAITurn;
         ++frame)
        MoveFrame(move);
    ASSERT_FALSE(AITurn::GetInstance()->IsRunning());
    // Read after the last frame of the aliens' phase, so the second's pause is measured from here.
    const uint32_t aliensDone = m_clockMs;
    while (MoveWindow() && m_clockMs < aliensDone + 1000)
        MoveFrame(move);
    EXPECT_NE(MoveWindow(), nullptr) << "a second's pause follows the aliens' turn";
    // A few spare frames let the window notice that the second is over, since the clock moves in
    // whole frames.
    for (int32_t frame = 0; frame < 5 && MoveWindow(); ++frame)
        MoveFrame(move);
    EXPECT_EQ(MoveWindow(), nullptr);
    // The new turn number and the cleared window pointer are checked after this Pump, which
    // handles what the closing window left to do.
    Pump();
    EXPECT_EQ(Window()->turnNumber, 2);
    EXPECT_EQ(Window()->aiTurnRunning, 0);
    EXPECT_EQ(Window()->aiMoveWindow, nullptr);
    EXPECT_EQ(Window()->cameraFollowsShots, 1);
}

TEST_F(HiddenMoveTest, ArmedChargesGoOffOneAndAHalfSecondsApartEachOnTheBattlefield)
{
    std::vector<uint32_t> times;
    for (int32_t i = 0; i < 3; ++i)
        Window()->armedExplosives.push_back(new NotingCharge(*Window(), m_clockMs, times));
    CAIMoveWindow* move = OpenAndStart();
    ASSERT_NE(move, nullptr);
    std::vector<bool> shown;
    for (int32_t frame = 0; frame < kMaxTurnFrames && MoveWindow() && times.size() < 3; ++frame)
    {
        // The count before the frame tells whether a charge went off during it, and the cover is
        // then read in that same frame.
        const size_t before = times.size();
        MoveFrame(move);
        if (times.size() > before)
            shown.push_back(!CoverShown(*move));
    }
    ASSERT_EQ(times.size(), 3u);
    // Unsigned milliseconds compared exactly: with the first blast at t, the others come at t +
    // 1500 and t + 3000. The blasts fall on frames, so a fixture frame step that does not divide
    // 1500 would break this.
    EXPECT_EQ(times[1] - times[0], 1500u);
    EXPECT_EQ(times[2] - times[1], 1500u);
    // One entry is added per frame with a blast, so three entries also show that no two charges
    // shared a frame.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(Window()->armedExplosives.empty());
    // The loop stops at the third blast, so the rest of the turn still has to run before the turn
    // number can go up.
    ASSERT_TRUE(RunAITurn());
    EXPECT_EQ(Window()->turnNumber, 2);
}

TEST_F(HiddenMoveTest, TheTilesetsOwnCoverIsPreferredAndOnlyWellNamedPicturesServe)
{
    for (const char* name : {"pics/cover1.png", "pics/cover9.png", "pics/cover_town3.jpeg"})
        AddFile(name, "picture");
    struct tCase
    {
        const char* tileset;
        const char* chosen;
    };
    // The town has a picture of its own, which must win over the general one. The farm has none
    // and falls back to cover1, and cover9 must not turn up for either.
    const tCase cases[] = {{"town", "pics/cover_town3.jpeg"}, {"farm", "pics/cover1.png"}};
    for (const tCase& c : cases)
    {
        // The choice may draw on the platform's random numbers, so one seed proves little. Over
        // twenty seeds, a second picture let into the draw would very likely show up.
        for (uint32_t seed = 1; seed <= 20; ++seed)
        {
            KW50::PlatformSrand(seed);
            EXPECT_EQ(std::string(CAIMoveWindow::ChooseBackground(str("pics/cover"), str(c.tileset)).CStr()),
                      c.chosen)
                << c.tileset << " seed " << seed;
        }
    }
    EXPECT_EQ(CAIMoveWindow::ChooseBackground(str("pics/none"), str("farm")), str()) << "nothing to choose";
}

TEST_F(HiddenMoveTest, ASeenAlienIsWatchedAndAHiddenOneMovesBehindTheCoverWithTheSoundsTurnedDown)
{
    // The platform deletes a sound manager made here with itself; the volumes are put back.
    if (!TSoundManager::GetInstance())
        new TSoundManager;
    TSoundManager* sound = TSoundManager::GetInstance();
    // Made before the first volume change below, so that it keeps the values from before the test.
    const ScopedVolumes kept(*sound);
    CConfig::GetInstance()->aiTurnSoundVolumeMul = 0.25f;
    AITurn* turn = AITurn::GetInstance();
    ASSERT_NE(turn, nullptr);

    // A player who muted every sound still gets the effects back at their own volume after the turn.
    for (const float masterVolume : {1.0f, 0.0f})
    {
        SCOPED_TRACE(masterVolume);
        sound->SetMasterVolume(masterVolume);
        sound->SetVolume(CAIMoveWindow::kBattleSoundGroup, 0.75f);
        CAIMoveWindow* move = OpenAndStart();
        ASSERT_NE(move, nullptr);
        // Quiet from the first frame. The expected 0.25 is the setting itself and not 0.75 x 0.25,
        // and it is the same with the master at 0, so the group's volume is read apart from the
        // master's.
        EXPECT_FLOAT_EQ(sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup), 0.25f);

        // The alien acts for as long as the test likes.
        turn->holdActingUnitForTests = true;
        turn->state = AITurn::kStateRunning;
        turn->currentIndex = 0;
        struct tStep
        {
            bool seen;
            bool reactionPrompt;
            bool cover;
            float volume;
        };
        // The last step repeats the first, to show that the window goes back behind the cover
        // after it has been dropped.
        const tStep steps[] = {
            {false, false, true, 0.25f}, // unseen: behind the cover, quietly
            {true, false, false, 0.75f}, // seen: watched on the battlefield
            {false, true, false, 0.75f}, // unseen but a soldier's reaction shot is asked for
            {false, false, true, 0.25f},
        };
        for (const tStep& step : steps)
        {
            SCOPED_TRACE(std::to_string(step.seen) + " " + std::to_string(step.reactionPrompt));
            SetAlienSeen(step.seen);
            Window()->reactionPromptShown = step.reactionPrompt ? 1 : 0;
            MoveFrame(move);
            EXPECT_EQ(CoverShown(*move), step.cover);
            EXPECT_FLOAT_EQ(sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup), step.volume);
            // The camera setting is the opposite of the cover: shots are not followed while the
            // cover is up.
            EXPECT_EQ(Window()->cameraFollowsShots, step.cover ? 0 : 1);
        }
        // Prompt and hold are both lifted before the turn runs on, otherwise they would reach into
        // the rest of this turn and the next pass.
        Window()->reactionPromptShown = 0;
        turn->holdActingUnitForTests = false;
        ASSERT_TRUE(RunAITurn());
        const float after = sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup);
        // A volume worked out by dividing by a master of 0 can come to 0/0, which is not a number,
        // so this is checked by itself before the value.
        EXPECT_FALSE(std::isnan(after));
        EXPECT_FLOAT_EQ(after, 0.75f);
    }
}

TEST_F(HiddenMoveTest, TheAISidesTurnStartWaitsWhileASavedBattleIsStillBeingRestored)
{
    TurnStartNotingAlien alien;
    alien.combatWindow = Window();
    // The list gets a pointer to a local object, which is why it is taken out again at the end of
    // the test.
    m_ai.units.push_back(&alien);
    for (const bool restoring : {true, false})
    {
        SCOPED_TRACE(restoring);
        alien.turnStarts = 0;
        m_game.justLoaded = restoring;
        ASSERT_NE(OpenAndStart(), nullptr);
        // Checked before RunAITurn, so it covers what the window's opening and first frame did and
        // nothing later.
        EXPECT_EQ(alien.turnStarts, restoring ? 0 : 1);
        EXPECT_NE(AITurn::GetInstance()->state, AITurn::kStateIdle) << "the turn driver begins in both";
        ASSERT_TRUE(RunAITurn());
    }
    m_game.justLoaded = false;
    m_ai.units.pop_back();
}

} // namespace
} // namespace HiddenMoveTestFile
} // namespace Skarvelans

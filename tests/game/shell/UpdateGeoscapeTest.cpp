/*
 * Checks what one UpdateGeoscape call does with a frame's seconds: it caps them at one and passes
 * them to the campaign clock and an update message, or to the battle when one is running. The same
 * call serves the autosave request, the cue timers and the deferred lists of windows, watchers and
 * listeners. The tests prepare the shared GameShell record, run a frame, then read that record or
 * the Seen() entries, which TakeSeen empties. As the record outlives a test, the fixtures put back
 * what they change before the window system is torn down.
 */
#include "game/campaign/SoundDefinition.h"
#include "game/geoscape/Cue.h"
#include "tests/game/shell/ShellTestFixture.h"

#include <algorithm>
#include <memory>

namespace Skarvelans
{
namespace UpdateGeoscapeTestFile
{
namespace
{

using namespace KW50;

// The campaign runs at one game minute per second, so the clock's minutes show the time it was given.
class UpdateGeoscapeTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GameShell& shell = GetGameShell();
        // Kept for TearDown, because the shell's campaign is shared with other tests. The ready
        // flag needs no copy, since ShellTest::TearDown clears it.
        m_speedFactor = shell.game.speedFactor;
        shell.game.speedFactor = 1.0f;
        shell.game.ready = true;
        // The shell's campaign has no base, so its first update would end it and lock time; taken as
        // already ended, its clock runs whichever test ran before.
        m_endReason = shell.game.endReason;
        m_timeLocked = shell.game.timeLocked;
        shell.game.endReason = Game::kEndEradicated;
        shell.game.timeLocked = false;
    }
    void TearDown() override
    {
        GetGameShell().game.endReason = m_endReason;
        GetGameShell().game.timeLocked = m_timeLocked;
        GetGameShell().game.speedFactor = m_speedFactor;
        ShellTest::TearDown();
    }

    static float ClockMinutes() { return GetGameShell().game.clock.minutes; }
    // Keeps the entries that begin with the prefix, in their order. The search is held to position
    // 0, so "update" does not match "battle:update 1.000000".
    static std::vector<std::string> Filter(const std::vector<std::string>& seen, const std::string& prefix)
    {
        std::vector<std::string> kept;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(kept),
                     [&prefix](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
        return kept;
    }
    // Builds the text GameMessageListener records; std::to_string writes six decimals, so 0.25
    // becomes "update 0.250000".
    static std::string Update(float seconds) { return "update " + std::to_string(seconds); }

private:
    float m_speedFactor = 0.0f;
    int32_t m_endReason = Game::kCampaignGoesOn;
    bool m_timeLocked = false;
};

// --- time ---

TEST_F(UpdateGeoscapeTest, AFrameAdvancesTheCampaignAndTheWindowsByAtMostOneSecond)
{
    struct TimeCase
    {
        float frame;
        float given;
    };
    // The rows lie above, on and below the limit: 3 seconds are cut to 1, while 1 and 0.25 pass
    // unchanged.
    const TimeCase cases[] = {{3.0f, 1.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}};
    for (const TimeCase& item : cases)
    {
        SCOPED_TRACE(item.frame);
        // The rows share one clock; without the reset the second row would read 2 minutes instead
        // of 1.
        GetGameShell().game.clock.Reset();
        UpdateGeoscape(item.frame);
        EXPECT_FLOAT_EQ(ClockMinutes(), item.given);
        EXPECT_EQ(Filter(TakeSeen(), "update"), std::vector<std::string>{Update(item.given)});
    }
}

// A campaign without a base has nothing to autosave, but the request is served all the same.
TEST_F(UpdateGeoscapeTest, AnAutosaveRequestIsServedAtTheNextFrame)
{
    GameShell& shell = GetGameShell();
    ASSERT_TRUE(shell.game.corporation.bases.empty());
    shell.autosaveRequested = true;
    UpdateGeoscape(0.25f);
    EXPECT_FALSE(shell.autosaveRequested);
}

TEST_F(UpdateGeoscapeTest, TheAirCombatScreenStopsTimeButItsWindowsStillFollowTheFrames)
{
    TWindow* airCombat = Add(m_screen, new TWindow);
    airCombat->SetName("aircombat");
    UpdateGeoscape(0.5f);
    EXPECT_FLOAT_EQ(ClockMinutes(), 0.0f);
    EXPECT_EQ(Filter(TakeSeen(), "update"), std::vector<std::string>{Update(0.5f)});

    // Hiding the window is enough to let time run again. The clock still stood at 0, so this frame
    // alone brings it to 0.5.
    airCombat->SetVisible(false);
    UpdateGeoscape(0.5f);
    EXPECT_FLOAT_EQ(ClockMinutes(), 0.5f);
}

TEST_F(UpdateGeoscapeTest, ABattleGetsTheFrameInsteadOfTheCampaign)
{
    battle.state = GroundCombatInterface::kStateRunning;
    // The cap applies to battles too, so the battle is given 1 second of these 3.
    UpdateGeoscape(3.0f);
    EXPECT_FLOAT_EQ(ClockMinutes(), 0.0f);
    const std::vector<std::string> seen = TakeSeen();
    EXPECT_EQ(Filter(seen, "battle:"), std::vector<std::string>{"battle:update " + std::to_string(1.0f)});
    EXPECT_TRUE(Filter(seen, "update").empty()) << "no update message during a battle";
}

// --- the "Message" sound ---

TEST_F(UpdateGeoscapeTest, TheMessageSoundPlaysOnceWhenADialogOpensOnTheGeoscape)
{
    GameShell& shell = GetGameShell();
    struct MessageCase
    {
        const char* name;
        bool openAtStart;
        bool battleEnds;
        std::vector<std::string> cues;
    };
    // The cue needs a dialog that opens within the frame and no battle at the end of it. The first
    // row meets both; in the second the battle is still running, and in the third the dialog was
    // open before the frame began.
    const MessageCase cases[] = {
        {"opened in the frame its battle ended", false, true, {"cue:Message"}},
        {"opened during a battle", false, false, {}},
        {"already open", true, true, {}},
    };
    for (const MessageCase& item : cases)
    {
        SCOPED_TRACE(item.name);
        shell.dialogOpen = item.openAtStart;
        battle.state = GroundCombatInterface::kStateRunning;
        // RecordingBattle calls this from its Update, so the dialog opens in the middle of the
        // frame. It holds a reference to the current row and is therefore cleared before the row
        // ends.
        battle.onUpdate = [this, &shell, &item]
        {
            shell.dialogOpen = true;
            if (item.battleEnds)
                battle.state = GroundCombatInterface::kStateInactive;
        };
        UpdateGeoscape(0.1f);
        // Without the hook the second frame opens nothing new, which shows that a dialog left open
        // does not sound again.
        battle.onUpdate = nullptr;
        UpdateGeoscape(0.1f);
        EXPECT_EQ(Filter(TakeSeen(), "cue:"), item.cues);
        battle.state = GroundCombatInterface::kStateInactive;
        shell.dialogOpen = false;
    }
}

// --- deferred changes ---

// A parent that records the removal of its children.
class RecordingParent : public TProbeWindow
{
public:
    using TProbeWindow::TProbeWindow;
    // Records the name before passing the call on, while the child is sure to exist.
    bool RemoveChild(TWindow* child) override
    {
        Seen().push_back("parent:remove " + std::string(child->GetName().CStr()));
        return TProbeWindow::RemoveChild(child);
    }
};

// A listener that counts its deletions and records what the update had done by then.
class DeletedListener : public TMessageListener
{
public:
    // Both arguments are kept as references, so they must outlive the listener. The destructor
    // thus sees whether the window is gone at that moment, not when the listener was made.
    DeletedListener(int& deletions, const bool& windowDestroyed)
        : m_deletions(deletions), m_windowDestroyed(windowDestroyed)
    {
    }
    ~DeletedListener() override
    {
        // The deletion happens inside UpdateGeoscape, so the empty checks below tell which lists
        // had already been worked off.
        ++m_deletions;
        const GameShell& shell = GetGameShell();
        Seen().push_back(std::string("listener deleted:") +
                         (shell.deferredDeletes.empty() ? " deletes done" : "") +
                         (shell.deferredWatcherRemovals.empty() ? " watchers done" : "") +
                         (m_windowDestroyed ? " window gone" : " window waiting"));
    }
    bool OnMessage(TMessage*) override { return false; }

private:
    int& m_deletions;
    const bool& m_windowDestroyed;
};

TEST_F(UpdateGeoscapeTest, TheDeferredListsAreAppliedInOrderAndEachWindowDiesOnce)
{
    GameShell& shell = GetGameShell();
    bool childDestroyed = false;
    bool parentlessDestroyed = false;
    auto* parent = Add(m_screen, new RecordingParent("parent"));
    auto* child = Add(parent, new TProbeWindow("child", TRect(), &childDestroyed));
    auto* parentless = new TProbeWindow("parentless", TRect(), &parentlessDestroyed);
    // The watcher's rectangle starts at 600,400, far from the press at 5,5, so it can hear that
    // press only as a watcher.
    auto* watcher = Add(m_screen, new TProbeWindow("watcher", TRect(600, 400, 640, 480)));
    m_manager->AddEventWatcher(watcher);
    Dispatch(kEventLeftDown, 5, 5);
    ASSERT_FALSE(Filter(TakeSeen(), "watcher:").empty()) << "a watcher hears every press";
    int deletions = 0;
    auto* deleted = new DeletedListener(deletions, childDestroyed);
    auto* kept = new TRecordingListener;
    m_manager->AddMessageListener(deleted);
    m_manager->AddMessageListener(kept);

    // The child is listed twice on purpose: the first entry takes it out of its parent, and the
    // second must not destroy it again.
    shell.deferredDeletes = {child, parentless, child};
    shell.deferredWatcherRemovals = {watcher};
    // The flag says whether the listener is deleted or only unregistered. The list also holds a
    // null entry and a repeated one, and neither may do harm.
    shell.deferredListenerRemovals = {{deleted, true}, {nullptr, true}, {kept, false}, {deleted, true}};
    // Throws away what the preparation recorded, so the checks below see only the work of the
    // update.
    TakeSeen();

    UpdateGeoscape(0.01f);

    const std::vector<std::string> seen = TakeSeen();
    EXPECT_EQ(Filter(seen, "parent:"), std::vector<std::string>{"parent:remove child"})
        << "only a window that still has a parent is taken out of it";
    // The child has left its parent but still exists when the listener dies. It is destroyed later
    // in the same call, as the childDestroyed check shows.
    EXPECT_EQ(Filter(seen, "listener deleted"),
              std::vector<std::string>{"listener deleted: deletes done watchers done window waiting"});
    EXPECT_EQ(deletions, 1) << "a listener listed twice is deleted once";
    EXPECT_TRUE(childDestroyed);
    EXPECT_TRUE(parentlessDestroyed);
    EXPECT_EQ(CountInLog("SafeDestroyWindow twice"), 1) << "the second request only logs";
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_TRUE(shell.deferredDeletes.empty());
    EXPECT_TRUE(shell.deferredWatcherRemovals.empty());
    EXPECT_TRUE(shell.deferredListenerRemovals.empty());

    // A false result means the manager no longer knew this listener. Its flag was false, so the
    // test still owns it and deletes it.
    EXPECT_FALSE(m_manager->RemoveMessageListener(kept)) << "unregistered";
    delete kept;
    Dispatch(kEventLeftDown, 5, 5);
    EXPECT_TRUE(Filter(TakeSeen(), "watcher:").empty()) << "no longer a watcher";
}

// --- music-cue timers ---

// Cues made while no sounds table exists know no sound; a served timer plays the cue's next tune, which
// looks its name up in the table given afterwards.
class CueTimerTest : public UpdateGeoscapeTest
{
protected:
    void SetUp() override
    {
        UpdateGeoscapeTest::SetUp();
        m_previousTable = GetCueSoundTable();
        // The cues below must be made without a table so that their record index starts below
        // zero; Served() takes an index of zero or more as proof that a tune was asked for.
        SetCueSoundTable(nullptr);
        for (const char* name : {"first", "second", "third", "fourth"})
            m_cues.push_back(std::make_unique<Cue>(str(name), 0.0f));
        for (const auto& cue : m_cues)
        {
            SoundDefinition sound;
            sound.name = cue->GetName();
            m_sounds.push_back(sound);
        }
    }
    void TearDown() override
    {
        SetCueSoundTable(m_previousTable);
        // The timers point to cues owned by this fixture, so the list is emptied before those cues
        // go.
        GetGameShell().musicCues.clear();
        UpdateGeoscapeTest::TearDown();
    }

    Cue* At(size_t index) const { return m_cues[index].get(); }
    // The cues whose next tune has been asked for, by name.
    std::string Served() const
    {
        std::string served;
        // The names come in the order the cues were made, not the order they were served. Each
        // pointer is read, so no cue may have been reset before.
        for (const auto& cue : m_cues)
            served += cue->GetRecordIndex() >= 0 ? std::string(cue->GetName().CStr()) + " " : "";
        return served;
    }
    // Lists the timers in queue order with the seconds left, for example "third 1.500000 ". It
    // reads each timer's cue, so a timer without one must not be in the list.
    std::string Waiting() const
    {
        std::string waiting;
        for (const GameShell::CueTimer& timer : GetGameShell().musicCues)
            waiting += std::string(timer.cue->GetName().CStr()) + " " + std::to_string(timer.seconds) + " ";
        return waiting;
    }
    void ServeWithTable(float seconds)
    {
        // The table is in place only for this one frame, so a served cue can find its name in it.
        SetCueSoundTable(&m_sounds);
        UpdateGeoscape(seconds);
        SetCueSoundTable(nullptr);
    }

    std::vector<std::unique_ptr<Cue>> m_cues;
    std::vector<SoundDefinition> m_sounds;
    const std::vector<SoundDefinition>* m_previousTable = nullptr;
};

TEST_F(CueTimerTest, ATimerIsServedInTheFrameThatReachesIt)
{
    QueueCueTimer(At(0), 0.5f);
    // The first frame leaves 0.25 of the 0.5 seconds. The second brings the timer to exactly zero,
    // which already counts as expired.
    ServeWithTable(0.25f);
    EXPECT_EQ(Served(), "");
    ServeWithTable(0.25f);
    EXPECT_EQ(Served(), "first ");
    EXPECT_EQ(Waiting(), "");
}

TEST_F(CueTimerTest, TimersThatExpireTogetherAreAllServedInThatFrameAlsoDuringABattle)
{
    battle.state = GroundCombatInterface::kStateRunning;
    QueueCueTimer(At(0), 0.1f);
    QueueCueTimer(At(1), 0.3f);
    QueueCueTimer(At(2), 2.0f);
    // This timer equals the frame length and expires with the 0.1 and 0.3 ones, while the third
    // keeps 2.0 - 0.5 = 1.5. Expired timers stand next to each other and on both sides of a
    // waiting one, so taking one out must not skip its neighbour.
    QueueCueTimer(At(3), 0.5f);
    ServeWithTable(0.5f);
    EXPECT_EQ(Served(), "first second fourth ");
    EXPECT_EQ(Waiting(), "third " + std::to_string(1.5f) + " ");

    // A long frame counts as one second.
    ServeWithTable(3.0f);
    // Only 1 of the 3 seconds is taken off: 1.5 - 1.0 = 0.5. Uncapped, the timer would have
    // expired.
    EXPECT_EQ(Waiting(), "third " + std::to_string(0.5f) + " ");
}

TEST_F(CueTimerTest, RemovingACuesTimersKeepsTheOthers)
{
    QueueCueTimer(At(0), 1.0f);
    QueueCueTimer(At(1), 2.0f);
    QueueCueTimer(At(0), 3.0f);
    // A null cue must leave no timer, since Waiting() below would read its name.
    QueueCueTimer(nullptr, 0.1f);
    // Both timers of the first cue go, although the second cue's timer stands between them.
    RemoveCueTimers(At(0));
    EXPECT_EQ(Waiting(), "second " + std::to_string(2.0f) + " ");
}

TEST_F(CueTimerTest, ADestroyedCueLeavesNoTimerBehind)
{
    QueueCueTimer(At(0), 1.0f);
    QueueCueTimer(At(1), 2.0f);
    QueueCueTimer(At(0), 3.0f);
    // Destroying the cue must take out both its timers, as a later frame would otherwise use a
    // pointer to a dead cue.
    m_cues[0].reset();
    EXPECT_EQ(Waiting(), "second " + std::to_string(2.0f) + " ");
}

} // namespace
} // namespace UpdateGeoscapeTestFile
} // namespace Skarvelans

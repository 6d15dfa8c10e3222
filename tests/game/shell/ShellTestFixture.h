#pragma once

#include "engine/foundation/TMutex.h"
#include "game/groundcombat/controller/CombatWindowInterface.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/MouseMoveMessage.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ShellFlags.h"
#include "game/shell/UpdateMessage.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/support/TempFolder.h"

#include <functional>
#include <string>

namespace Skarvelans
{

// A battle controller that records what the shell asks of it into Seen() as "battle:<call>"; its state is
// whatever the test sets. onUpdate runs inside Update, after the call is recorded.
class RecordingBattle : public GroundCombatInterface
{
public:
    bool Init(const char*) override { return Record("init"); }
    bool HandleEvent(const KW50::TPlatformEvent& event) override
    {
        return Record("event " + std::to_string(event.type));
    }
    void OnFrame() override
    {
        Record("frame");
        if (onFrame)
            onFrame();
    }
    void Update(float seconds) override
    {
        Record("update " + std::to_string(seconds));
        if (onUpdate)
            onUpdate();
    }
    void Shutdown() override { Record("shutdown"); }
    int32_t GetState() const override { return state; }
    void Start(GroundMissionInfo* mission, bool skipBattle) override
    {
        startedWith = mission;
        Record(skipBattle ? "start skipping" : "start");
    }
    void End() override { Record("end"); }
    void RefreshUnitEquipment(Soldier*) override {}
    void Save(SaveFile*) override {}
    void StartFromSave(GroundMissionInfo*, SaveFile*) override {}
    bool SaveLists(SaveFile*) override { return true; }
    bool LoadLists(SaveFile*) override { return true; }
    void ClearLists() override {}

    int32_t state = kStateInactive;
    GroundMissionInfo* startedWith = nullptr;
    std::function<void()> onUpdate;
    std::function<void()> onFrame;

private:
    bool Record(const std::string& call)
    {
        KW50::Seen().push_back("battle:" + call);
        return true;
    }
};

// The battle window as the shell sees it while a battle loads.
class RecordingCombatWindow : public CombatWindowInterface
{
public:
    bool IsLoading() const override { return loading; }
    KW50::TMutex& GetBattleMutex() override { return mutex; }

    bool loading = false;
    KW50::TMutex mutex;
};

// Records the game's messages as "keyboard <key> down|up <ctrl><shift><alt>", "mousemove x,y" and
// "update <seconds>"; other messages pass by.
class GameMessageListener : public KW50::TMessageListener
{
public:
    bool OnMessage(KW50::TMessage* message) override
    {
        switch (message->GetType())
        {
        case KeyboardMessage::kType:
        {
            const auto* key = static_cast<KeyboardMessage*>(message);
            KW50::Seen().push_back("keyboard " + std::to_string(key->key) + (key->down ? " down " : " up ") +
                                   std::to_string(key->ctrl) + std::to_string(key->shift) +
                                   std::to_string(key->alt));
            break;
        }
        case MouseMoveMessage::kType:
        {
            const auto* move = static_cast<MouseMoveMessage*>(message);
            KW50::Seen().push_back("mousemove " + std::to_string(move->x) + "," + std::to_string(move->y));
            break;
        }
        case UpdateMessage::kType:
            KW50::Seen().push_back("update " + std::to_string(static_cast<UpdateMessage*>(message)->elapsed));
            break;
        default:
            break;
        }
        return false;
    }
};

// The window system on the null renderer with the program's application record driven through the engine
// callbacks: a recording battle in place of the controller, a recording combat window, the shell's cues
// heard as "cue:<name>" and the game's messages recorded by a listener. Everything the tests change in the
// record is put back afterwards.
class ShellTest : public KW50::WindowSystemTest
{
protected:
    void SetUp() override
    {
        KW50::WindowSystemTest::SetUp();
        GameShell& shell = GetGameShell();
        m_programBattle = shell.groundCombat;
        shell.groundCombat = &battle;
        // Every test starts with no dialog open, whatever an earlier fixture left.
        shell.dialogOpen = false;
        m_previousPlayer = SetShellCuePlayer(&HearCue);
        m_manager->AddMessageListener(new GameMessageListener);
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.groundCombat = m_programBattle;
        SetShellCuePlayer(m_previousPlayer);
        CombatWindowInterface::SetInstance(nullptr);
        shell.dialogOpen = false;
        shell.autosaveRequested = false;
        shell.battleStartState = 0;
        shell.mousePositionX = 0;
        shell.mousePositionY = 0;
        shell.cursorOwner = nullptr;
        // A disclaimer still tracked goes with the window manager.
        shell.disclaimerImage = nullptr;
        shell.tooltip = nullptr;
        shell.tooltipHideRequested = false;
        shell.deferredDeletes.clear();
        shell.deferredWatcherRemovals.clear();
        shell.deferredListenerRemovals.clear();
        shell.musicCues.clear();
        shell.game.ready = false;
        shell.game.clock.Reset();
        g_keyCaptureFlag = false;
        g_shiftHeld = false;
        g_controlHeld = false;
        g_clickInvalid = false;
        KW50::WindowSystemTest::TearDown();
    }

    static void HearCue(const KW50::str& name, float)
    {
        KW50::Seen().push_back(std::string("cue:") + name.CStr());
    }

    // One platform event through the game's input callback.
    static void Send(int32_t type, int32_t x = 0, int32_t y = 0, int32_t param = 0, int32_t modifiers = 0)
    {
        const KW50::TPlatformEvent event = Event(type, x, y, param, modifiers);
        EXPECT_TRUE(OnEngineMessage(&event));
    }
    static void PressKey(int32_t key, int32_t modifiers = 0)
    {
        Send(KW50::kEventKeyDown, 0, 0, key, modifiers);
    }
    static void ReleaseKey(int32_t key) { Send(KW50::kEventKeyUp, 0, 0, key); }

    // What was recorded since the last call, and a fresh record.
    static std::vector<std::string> TakeSeen()
    {
        std::vector<std::string> seen;
        seen.swap(KW50::Seen());
        return seen;
    }

    RecordingBattle battle;
    ScopedDataHome dataHome;

private:
    GroundCombatInterface* m_programBattle = nullptr;
    ShellCuePlayer m_previousPlayer = nullptr;
};

} // namespace Skarvelans

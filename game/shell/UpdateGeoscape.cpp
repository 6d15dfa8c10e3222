#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/Cue.h"
#include "game/geoscape/EarthView.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/Autosave.h"
#include "game/shell/GameShell.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/IsAirCombatVisible.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ServeNotifications.h"
#include "game/shell/ShowExplanatoryTooltip.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/Tooltip.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A frame never advances the game by more than a second.
constexpr float kLongestFrameSeconds = 1.0f;
constexpr char kMessageCue[] = "Message";

int32_t BattleState(const GameShell& shell)
{
    return shell.groundCombat ? shell.groundCombat->GetState() : GroundCombatInterface::kStateInactive;
}

// An autosave asked for since the last update is made now; a failed one has said so, and is not retried.
void ServeAutosaveRequest(GameShell& shell)
{
    if (!shell.autosaveRequested)
        return;
    Autosave(shell.game);
    shell.autosaveRequested = false;
}

// The shared tooltip counts the time it has been asked for, and shows once that is long enough.
void UpdateTooltip(GameShell& shell, float seconds)
{
    if (shell.tooltip)
        shell.tooltip->AddTime(seconds);
}

// During a battle, the first waiting explanatory tooltip is shown (and leaves its queue) while no dialog
// is open.
void ShowNextExplanatoryTooltip(GameShell& shell)
{
    if (shell.explanatoryTooltips.empty() || shell.dialogOpen)
        return;
    const GameShell::TextTriple next = shell.explanatoryTooltips.front();
    shell.explanatoryTooltips.pop_front();
    ShowExplanatoryTooltip(next.title, next.text, next.script, true);
}

// A newly opened dialog takes the mouse from the Earth view: a drag in progress ends.
void ResetEarthViewInput()
{
    if (EarthView* view = FindEarthView())
        view->SetPressed(0);
}

// A tooltip whose removal was asked for is destroyed; its destructor makes the shell forget it.
void DestroyRequestedTooltip(GameShell& shell)
{
    if (!shell.tooltipHideRequested)
        return;
    delete shell.tooltip;
    shell.tooltip = nullptr;
    shell.tooltipHideRequested = false;
}

void ApplyDeferredWatcherRemovals(GameShell& shell, TWindowManager* manager)
{
    while (!shell.deferredWatcherRemovals.empty())
    {
        TWindow* window = shell.deferredWatcherRemovals.front();
        shell.deferredWatcherRemovals.erase(shell.deferredWatcherRemovals.begin());
        manager->RemoveEventWatcher(window);
    }
}

void ApplyDeferredListenerRemovals(GameShell& shell, TWindowManager* manager)
{
    auto& removals = shell.deferredListenerRemovals;
    while (!removals.empty())
    {
        const GameShell::ListenerRemoval removal = removals.front();
        removals.erase(removals.begin());
        manager->RemoveMessageListener(removal.listener);
        if (!removal.destroy || !removal.listener)
            continue;
        // A listener listed again must not be deleted a second time: its later entries only unregister.
        for (GameShell::ListenerRemoval& later : removals)
        {
            if (later.listener == removal.listener)
                later.destroy = false;
        }
        delete removal.listener;
    }
}

// Counts the music-cue timers down; an expired one starts its cue's next tune and leaves the list.
void ServeCueTimers(GameShell& shell, float seconds)
{
    auto& timers = shell.musicCues;
    for (size_t index = 0; index < timers.size();)
    {
        timers[index].seconds -= seconds;
        if (timers[index].seconds > 0.0f)
        {
            ++index;
            continue;
        }
        Cue* cue = timers[index].cue;
        timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(index));
        cue->PlayNextTune(kCueStart);
    }
}

} // namespace

// Windows that code inside the dispatch asked to destroy: each is taken out of its parent and handed to
// safe destruction. A window listed twice is handed over twice, and the window manager destroys it once.
void ApplyDeferredDeletes(GameShell& shell, TWindowManager* manager)
{
    while (!shell.deferredDeletes.empty())
    {
        TWindow* window = shell.deferredDeletes.front();
        shell.deferredDeletes.erase(shell.deferredDeletes.begin());
        if (!window)
            continue;
        if (TWindow* parent = window->GetParent())
            parent->RemoveChild(window);
        manager->SafeDestroyWindow(window);
    }
}

void UpdateGeoscape(float seconds)
{
    GameShell& shell = GetGameShell();
    TWindowManager* manager = GetWindowManager();

    // The start picture has been drawn: the requested battle begins.
    if (shell.battleStartState == GameShell::kBattleStartDrawn)
    {
        shell.battleStartState = GameShell::kBattleStartNone;
        if (shell.groundCombat)
            shell.groundCombat->Start(&shell.pendingMission, false);
    }

    ServeAutosaveRequest(shell);

    const float dt = seconds < kLongestFrameSeconds ? seconds : kLongestFrameSeconds;
    const bool dialogWasOpen = shell.dialogOpen;

    UpdateTooltip(shell, dt);

    if (BattleState(shell) != GroundCombatInterface::kStateInactive)
    {
        shell.groundCombat->Update(dt);
        if (BattleState(shell) == GroundCombatInterface::kStateFinished)
            ReturnFromBattle(shell);
        ShowNextExplanatoryTooltip(shell);
    }

    // Back on the geoscape (also in the frame whose battle has just ended).
    if (BattleState(shell) == GroundCombatInterface::kStateInactive)
    {
        ServeNotifications(shell);
        if (!dialogWasOpen && shell.dialogOpen)
        {
            PlayShellCue(str(kMessageCue), kCueStart);
            ResetEarthViewInput();
        }
    }

    if (manager)
    {
        ApplyDeferredDeletes(shell, manager);
        ApplyDeferredWatcherRemovals(shell, manager);
        ApplyDeferredListenerRemovals(shell, manager);
    }

    if (BattleState(shell) == GroundCombatInterface::kStateInactive)
    {
        // The air-combat screen stops campaign time; its windows still follow the frames.
        if (!IsAirCombatVisible())
            shell.game.Update(dt);
        if (manager)
            manager->PostMessage(new UpdateMessage(dt));
    }

    DestroyRequestedTooltip(shell);

    if (manager)
        manager->Update();

    ServeCueTimers(shell, dt);
}

void QueueCueTimer(Cue* cue, float seconds)
{
    // A timer without a cue would have nothing to play.
    if (!cue)
        return;
    GetGameShell().musicCues.push_back(GameShell::CueTimer{cue, seconds});
}

void RemoveCueTimers(Cue* cue)
{
    std::erase_if(GetGameShell().musicCues,
                  [cue](const GameShell::CueTimer& timer) { return timer.cue == cue; });
}

} // namespace Skarvelans

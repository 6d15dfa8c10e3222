/*
 * Plays queued reaction shots one at a time over a running battle. Update hands the clock to
 * Advance, which steps the battle, waits while IsBattleBusy holds, then either fires the next of
 * pendingShooters or runs down closeDelay until Finish ends the sequence. The combat window keeps
 * a pointer to this window and a prompt flag, and the destructor clears both if the pointer is
 * still this one.
 */
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"

#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr int32_t kReactionUpdateMs = 16;
constexpr int32_t kReactionUpdateMode = 1;

void ResetMovieInput()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetMovieInputFlag(false);
}

// A unit still firing (either of the two firing states).
bool IsFiring(const ICombatObject& unit)
{
    return unit.state == ICombatObject::kStateFiring || unit.state == ICharacter::kStateFiringAlt;
}

// The alien acting in the aliens' turn, else the player's selected unit; null when there is none.
ICombatObject* WatchedUnit(const CCombatWindow* window)
{
    if (window && window->aiTurnRunning)
    {
        const CAIControl* ai = CAIControl::GetInstance();
        // A missing AI or turn gives -1, which fails the range test below; so does an index of 3
        // with 3 units. In these cases nobody is watched.
        const int32_t index = ai && ai->turn ? ai->turn->currentIndex : -1;
        return index >= 0 && static_cast<size_t>(index) < ai->units.size()
                   ? ai->units[static_cast<size_t>(index)]
                   : nullptr;
    }
    const CPlayerControl* player = CPlayerControl::GetInstance();
    return player ? player->selectedUnit : nullptr;
}

} // namespace

CReactionFireWnd::CReactionFireWnd()
{
    ResetMovieInput();
}

CReactionFireWnd::~CReactionFireWnd()
{
    ResetMovieInput();
    // A layer taken down by anything but the window's own close leaves the battle no pointer to it.
    if (CCombatWindow* window = CCombatWindow::GetInstance(); window && window->reactionFireWnd == this)
    {
        window->reactionFireWnd = nullptr;
        window->reactionPromptShown = 0;
    }
}

KW50::TWindow* CReactionFireWnd::Create()
{
    return new CReactionFireWnd;
}

KW50::TWindow::TTypeTag CReactionFireWnd::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CReactionFireWnd::Create);
}

const char* CReactionFireWnd::GetClassName() const
{
    return "CReactionFireWnd";
}

bool CReactionFireWnd::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CReactionFireWnd::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CReactionFireWnd::Init(KW50::TWindowStyle& style)
{
    TWindow::Init(style);
    RunAnimTask(kReactionUpdateMs, kReactionUpdateMode);
}

void CReactionFireWnd::PostChildrenInit(KW50::TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    // The clock starts after the children are set up, so the first step does not count the time
    // spent building them.
    lastTickMs = BattleWindowClockMs();
}

bool CReactionFireWnd::Update()
{
    return Advance(BattleWindowClockMs());
}

void CReactionFireWnd::QueueShooter(ICombatObject* unit)
{
    // Only waiting units count as duplicates: one already taken out as currentShooter can be
    // queued again.
    if (unit && std::find(pendingShooters.begin(), pendingShooters.end(), unit) == pendingShooters.end())
        pendingShooters.push_back(unit);
}

bool CReactionFireWnd::IsBattleBusy() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    // Only the watched unit is exempt on the first pass; a timed effect or a shot in progress
    // still delays the first reaction.
    if (!startPending)
    {
        const ICombatObject* watched = WatchedUnit(window);
        if (watched && (watched->IsTurning() || IsFiring(*watched) || watched->HasPath()))
            return true;
    }
    if (window && (!window->timedEffects.empty() || window->shotInProgress))
        return true;
    return currentShooter && IsFiring(*currentShooter);
}

bool CReactionFireWnd::Advance(uint32_t nowMs)
{
    // The battle is stepped before the busy check, because it has to go on while this window waits
    // for it to come to rest.
    const float seconds = StepBattleUnderWindow(lastTickMs, nowMs);
    if (IsBattleBusy())
        return true;
    if (!pendingShooters.empty())
    {
        currentShooter = pendingShooters.front();
        // The unit leaves the queue before it fires: its shot may queue it again, and QueueShooter
        // would drop that as a duplicate if it were still listed.
        pendingShooters.erase(pendingShooters.begin());
        // Only characters queue themselves; the shot queues its shooter again when it could fire.
        if (auto* shooter = dynamic_cast<ICharacter*>(currentShooter))
            shooter->ExecuteReactionFire();
        SetFlags(GetFlags() | kFlagVisible);
        // Each shot restarts the full delay. At 0.016 s a step, 1.0 s is used up on the 63rd quiet
        // frame after it.
        closeDelay = kCloseDelaySeconds;
        startPending = 0;
        return true;
    }
    currentShooter = nullptr;
    startPending = 0;
    // Busy frames return earlier, so only time at rest is subtracted. If no shooter was ever
    // queued, closeDelay is still 0 and the first quiet frame closes the window.
    closeDelay -= seconds;
    if (closeDelay > 0.0f)
        return true;
    // Finish can take this window's layer down, so no member may be touched after it.
    Finish();
    return false;
}

void CReactionFireWnd::Finish()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (ICombatObject* selected = player ? player->selectedUnit : nullptr)
    {
        if (selected->IsDown())
            player->SelectNextUnit(false, true);
        else if (window)
            window->UpdateCamera(selected->pathCursor);
    }
    // The combat window, when there is one, ends its own prompt; otherwise the layer is popped by
    // name.
    if (window)
        window->ShowReactionFirePrompt(false);
    else if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->DoPopModal(KW50::str(CCombatWindow::kReactionFireLayer));
}

} // namespace Skarvelans

#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"

#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/model/Airplane.h"
#include "game/model/Corporation.h"

namespace Skarvelans
{

namespace
{

constexpr int32_t kEndCombatUpdateMs = 16;
constexpr int32_t kEndCombatUpdateMode = 1;

void ClearMovieInputFlag()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetMovieInputFlag(false);
}

} // namespace

MissionEndTallies& GetMissionEndTallies()
{
    static MissionEndTallies tallies;
    return tallies;
}

CEndCombatWindow::CEndCombatWindow()
{
    ClearMovieInputFlag();
}

CEndCombatWindow::~CEndCombatWindow()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    // At program exit the window manager destroys an open debriefing after the battle is gone: only a
    // running battle takes the result.
    CGroundCombat* ground = CGroundCombat::GetInstance();
    if (ground && ground->GetState() == GroundCombatInterface::kStateRunning)
        ground->OnDebriefingClosed(MissionWon(), MissionAborted());
    if (window && window->cursor)
        window->cursor->SetFlags(window->cursor->GetFlags() & ~kFlagVisible);
    ClearMovieInputFlag();
}

KW50::TWindow* CEndCombatWindow::Create()
{
    return new CEndCombatWindow;
}

KW50::TWindow::TTypeTag CEndCombatWindow::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CEndCombatWindow::Create);
}

const char* CEndCombatWindow::GetClassName() const
{
    return "CEndCombatWindow";
}

bool CEndCombatWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool CEndCombatWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CEndCombatWindow::Init(KW50::TWindowStyle& style)
{
    RunAnimTask(kEndCombatUpdateMs, kEndCombatUpdateMode);
    if (KW50::TModalWindow* layer = FindModalAncestor())
        layer->SetFocusChild(this);
    GSDialog::Init(style);
}

void CEndCombatWindow::PostChildrenInit(KW50::TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
}

bool CEndCombatWindow::Update()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->Invalidate();
    return true;
}

bool CEndCombatWindow::OnMouseDown(const KW50::TPoint&)
{
    return true;
}

bool CEndCombatWindow::OnKeyDown(int8_t, int32_t)
{
    return false;
}

bool CEndCombatWindow::MissionWon() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window && window->won != 0;
}

bool CEndCombatWindow::MissionAborted() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window && window->endedByPlayer != 0;
}

int32_t CEndCombatWindow::TilesetIndex() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->tilesetIndex : 0;
}

Base* CEndCombatWindow::FindSquadBase()
{
    const CGroundCombat* ground = CGroundCombat::GetInstance();
    const GroundMissionInfo* mission = ground ? ground->GetMission() : nullptr;
    Game* game = GetCurrentGame();
    if (!mission || !mission->craft || !game)
        return nullptr;
    return game->corporation.FindBase(mission->craft->GetOwnName());
}

KW50::TMersenneTwister* CEndCombatWindow::GetBattleRandom()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? &window->GetRandom() : nullptr;
}

} // namespace Skarvelans

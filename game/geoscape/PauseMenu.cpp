/*
 * Runs the pause menu and the lock it puts on geoscape time. The constructor takes the lock and
 * counts the menu as open, and the destructor undoes both, so the menu's lifetime is the length of
 * the pause. The handlers bound for Lua act on the shared game shell or open further dialogs.
 * Closing goes through the window manager, by the modal window's name.
 */
#include "game/geoscape/PauseMenu.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/shell/Autosave.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kPauseMenuClassName[] = "PauseMenu";
constexpr char kPauseSaveButton[] = "save";
constexpr char kMainMenuScript[] = "scripts/mainmenu.lua";
constexpr char kSoldiersLeavingScript[] = "scripts/soldierLeavingDialog.lua";

} // namespace

PauseMenu::PauseMenu()
{
    BindLuaMember("QuitButton", this, &PauseMenu::QuitButton, m_luaBindings);
    BindLuaMember("SaveGame", this, &PauseMenu::SaveGame, m_luaBindings);
    BindLuaMember("LoadGame", this, &PauseMenu::LoadGame, m_luaBindings);
    BindLuaMember("AbortButton", this, &PauseMenu::AbortButton, m_luaBindings);
    BindLuaMember("GCObjectives", this, &PauseMenu::GCObjectives, m_luaBindings);
    GameShell& shell = GetGameShell();
    // Remembered before locking, since the destructor goes by it: a menu that found time locked
    // leaves it locked.
    m_timeWasLocked = shell.game.timeLocked;
    if (!m_timeWasLocked)
        shell.game.LockTime();
    ++shell.pauseMenusOpen;
}

// The counter falls in every case, matching the constructor, but the lock is lifted only if this
// menu is still answerable for it; QuitButton gives that up.
PauseMenu::~PauseMenu()
{
    GameShell& shell = GetGameShell();
    --shell.pauseMenusOpen;
    if (!m_timeWasLocked)
        shell.game.UnlockTime();
}

TWindow* PauseMenu::Create()
{
    return new PauseMenu;
}

TWindow::TTypeTag PauseMenu::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&PauseMenu::Create);
}

const char* PauseMenu::GetClassName() const
{
    return kPauseMenuClassName;
}

bool PauseMenu::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool PauseMenu::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void PauseMenu::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    // Only the shown bit is cleared, and the button's other flags stay as they were.
    if (GetGameShell().game.ironman)
    {
        if (TWindow* save = FindChild(str(kPauseSaveButton), kUnlimitedDepth))
            save->SetFlags(save->GetFlags() & ~kFlagShown);
    }
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(this);
}

// Escape counts as handled even when there is no window manager to close the menu.
bool PauseMenu::OnKeyDown(int8_t key, int32_t)
{
    if (key != kKeyEscape)
        return false;
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(str(kModalName));
    return true;
}

// The order matters. The autosave needs the campaign still running, and the lock flag must be set
// before the menu is closed, because the destructor reads it. After closing, only the local
// reference to the game is used, so EndGame does not depend on the menu still existing.
void PauseMenu::QuitButton()
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    if (game.ironman)
    {
        // An ironman campaign is left only as it stands; a pending autosave has just been written.
        Autosave(game);
        shell.autosaveRequested = false;
    }
    // The ended campaign's snapshot comes back with time locked; that lock is not this menu's to lift.
    m_timeWasLocked = true;
    // Closed first: the main menu opens above where the pause menu was.
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(str(kModalName));
    game.EndGame(Game::kEndQuit, str(kMainMenuScript));
}

// Only opens the dialog; nothing about the battle is changed here.
void PauseMenu::AbortButton()
{
    DisplayDialogScript(str(kSoldiersLeavingScript));
}

// Outside a battle, with no combat window, the button does nothing.
void PauseMenu::GCObjectives()
{
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->ShowObjectives();
}

} // namespace Skarvelans

/*
 * Presents the research unlock notices and picks the next step of the notice chain when it is
 * destroyed. PostChildrenInit takes the new names and fills the list, and OpenResearch hands
 * m_chainOnClose to the call that opens the research tab. The destructor reads that flag before it
 * goes on.
 */
#include "game/basescreens/UnlockedResearchesDialog.h"

#include "engine/ui/LuaMemberBinding.h"
#include "game/basescreens/ListUnlockedProjects.h"
#include "game/basescreens/UnlockedManufacturesDialog.h"
#include "game/model/TakeNewResearchNames.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"

#include <vector>

using namespace KW50;

namespace Skarvelans
{

UnlockedResearchesDialog::UnlockedResearchesDialog()
{
    BindLuaMember("OpenResearch", this, &UnlockedResearchesDialog::OpenResearch, m_luaBindings);
}

UnlockedResearchesDialog::~UnlockedResearchesDialog()
{
    if (!m_chainOnClose || !MayChainOnClose())
        return;
    GameShell& shell = GetGameShell();
    // Exactly one of the two branches runs: the manufacture dialog calls MessageBoxClosed from its
    // own destructor, so calling it here as well would continue the chain while that notice is
    // still open.
    if (shell.game.corporation.HasPendingUnlockNotices())
        DisplayDialogScript(str(UnlockedManufacturesDialog::kScript));
    else
        MessageBoxClosed(shell);
}

TWindow* UnlockedResearchesDialog::Create()
{
    return new UnlockedResearchesDialog;
}

TWindow::TTypeTag UnlockedResearchesDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&UnlockedResearchesDialog::Create);
}

const char* UnlockedResearchesDialog::GetClassName() const
{
    return "UnlockedResearchesDialog";
}

bool UnlockedResearchesDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool UnlockedResearchesDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void UnlockedResearchesDialog::PostChildrenInit(TWindowStyle& style)
{
    std::vector<str> names;
    TakeNewResearchNames(GetGameShell().game.corporation, names);
    ListUnlockedProjects(*this, "researchesList", DisplayNames(names));
    GSDialog::PostChildrenInit(style);
}

void UnlockedResearchesDialog::OpenResearch()
{
    OpenFirstBaseAtTab(GetGameShell(), "research", m_chainOnClose);
}

} // namespace Skarvelans

/*
 * Presents the manufacture unlock notices and passes control on when the window is destroyed.
 * PostChildrenInit takes the names from the corporation and fills the list, while OpenManufactures
 * hands m_chainOnClose to the call that opens the workshop tab. The destructor reads that flag to
 * decide whether to report the message box as closed.
 */
#include "game/basescreens/UnlockedManufacturesDialog.h"

#include "engine/ui/LuaMemberBinding.h"
#include "game/basescreens/ListUnlockedProjects.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/GameShell.h"

#include <vector>

using namespace KW50;

namespace Skarvelans
{

UnlockedManufacturesDialog::UnlockedManufacturesDialog()
{
    BindLuaMember("OpenManufactures", this, &UnlockedManufacturesDialog::OpenManufactures, m_luaBindings);
}

UnlockedManufacturesDialog::~UnlockedManufacturesDialog()
{
    if (m_chainOnClose && MayChainOnClose())
        MessageBoxClosed(GetGameShell());
}

TWindow* UnlockedManufacturesDialog::Create()
{
    return new UnlockedManufacturesDialog;
}

TWindow::TTypeTag UnlockedManufacturesDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&UnlockedManufacturesDialog::Create);
}

const char* UnlockedManufacturesDialog::GetClassName() const
{
    return "UnlockedManufacturesDialog";
}

bool UnlockedManufacturesDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool UnlockedManufacturesDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void UnlockedManufacturesDialog::PostChildrenInit(TWindowStyle& style)
{
    std::vector<str> names;
    GetGameShell().game.corporation.TakeUnlockNotices(names);
    ListUnlockedProjects(*this, "manufacturesList", DisplayNames(names));
    // Comes after the list is filled, so the base class works on the finished rows.
    GSDialog::PostChildrenInit(style);
}

void UnlockedManufacturesDialog::OpenManufactures()
{
    OpenFirstBaseAtTab(GetGameShell(), "workshop", m_chainOnClose);
}

} // namespace Skarvelans

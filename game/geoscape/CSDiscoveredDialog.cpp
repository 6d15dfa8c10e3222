/*
 * Gives the notice's script a function that leads from the found crash site to the intercept
 * dialog. The constructor binds the Lua name to DeployStrikeTeam, which looks up the craft at the
 * moment of the call and not when the notice opens.
 */
#include "game/geoscape/CSDiscoveredDialog.h"

#include "engine/ui/LuaMemberBinding.h"
#include "game/geoscape/CrashDiscovery.h"
#include "game/shell/NotificationFunctions.h"

using namespace KW50;

namespace Skarvelans
{

CSDiscoveredDialog::CSDiscoveredDialog()
{
    // The name must match the one the dialog's script calls; the binding is recorded in
    // m_luaBindings, a member of this dialog.
    BindLuaMember("DeployStrikeTeam", this, &CSDiscoveredDialog::DeployStrikeTeam, m_luaBindings);
}

CSDiscoveredDialog::~CSDiscoveredDialog() = default;

TWindow* CSDiscoveredDialog::Create()
{
    return new CSDiscoveredDialog;
}

TWindow::TTypeTag CSDiscoveredDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CSDiscoveredDialog::Create);
}

const char* CSDiscoveredDialog::GetClassName() const
{
    return "CSDiscoveredDialog";
}

bool CSDiscoveredDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool CSDiscoveredDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CSDiscoveredDialog::DeployStrikeTeam()
{
    // A site that expired while the notice was open has nothing left to send a team to.
    if (const Airplane* craft = GetCrashDiscoveryAirplane())
        ShowInterceptDialog(craft);
}

} // namespace Skarvelans

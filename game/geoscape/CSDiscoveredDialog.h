#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// The notice of a crash site found: its Lua global "DeployStrikeTeam" opens the intercept dialog for the
// crashed craft the notice is about, when that craft is still there.
class CSDiscoveredDialog : public GSDialog
{
public:
    CSDiscoveredDialog();
    ~CSDiscoveredDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    void DeployStrikeTeam();

private:
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans

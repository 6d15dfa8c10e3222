#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/ListControl.h"

#include <utility>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Base;

// Chooses the dropship that flies the final mission: every aircraft with soldier seats is listed, base by
// base; an empty one is greyed and cannot be chosen. Geoscape time is locked while it is open. Its Lua
// global "FinalMissionStart" cancels with 0 and starts with any other value.
class FinalMissionDialog : public GSDialog, public ListControl::SelectionListener
{
public:
    FinalMissionDialog();
    ~FinalMissionDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Lists the dropships, disables "launch" and locks time.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // "launch" is enabled while a row is selected.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;

    void FinalMissionStart(int32_t choice);

    const std::vector<std::pair<Airplane*, Base*>>& GetDropships() const { return m_dropships; }

private:
    std::vector<std::pair<Airplane*, Base*>> m_dropships;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans

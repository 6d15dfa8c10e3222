#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/ListControl.h"

namespace Skarvelans
{

class Base;
class ManagementBar;

// Moves what the open management screen offers (the equipment screens' soldier, vehicle or aircraft, or
// the personnel screen's checked soldiers) from its base to another base of the organisation. "baselist"
// lists every base; one that cannot take what moves is grey and disabled, and "relocateok" waits for
// another base than the origin. Its Lua global "Relocate" starts the move; the script closes the dialog.
class RelocateDialog : public GSDialog, public ListControl::SelectionListener
{
public:
    // The screens it serves, by their window names in the management screen's content area.
    static constexpr char kVehicleScreen[] = "vequipview";
    static constexpr char kAircraftScreen[] = "aequipview";
    static constexpr char kSoldierScreen[] = "sequipview";
    static constexpr char kPersonnelScreen[] = "personnelview";

    // Binds "Relocate" to this dialog.
    RelocateDialog();
    ~RelocateDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Lists the bases with their availability, listens to the list and disables "relocateok".
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // "relocateok" takes input only for a base other than the origin.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;

    // Sends what the first of the served screens shows to the selected base and refreshes that screen.
    // Nothing moves without another base selected, or when the screen has nothing of the base's own
    // selected (no soldier, or a display copy of a craft on its way or being built).
    void Relocate();

private:
    // Whether the base can take what the screens of the bar offer to move.
    static bool CanReceive(const Base& base, const ManagementBar& bar);
    void EnableConfirm(bool enabled);

    KW50::str m_currentBaseName;
    KW50::str m_selectedBaseName;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans

#pragma once

#include "game/widgets/GSDialog.h"
#include "game/widgets/ListControl.h"

namespace Skarvelans
{

class CBattleMap;
class ICombatObject;

// The question before the squad leaves a battle: it lists every soldier and vehicle of the player that
// stands outside the landing zone and would be left behind. Its screen script lays it out with the list
// "unitlist" and the text "NoUnitsOutside", and its confirm button calls the Lua function
// "OnConfirmSoldierLeaving" with true, which ends the battle as left by the player.
class SoldiersLeavingDialog : public GSDialog, public ListControl::SelectionListener
{
public:
    static constexpr const char* kTypeName = "SoldiersLeavingDialog";
    static constexpr const char* kConfirmFunction = "OnConfirmSoldierLeaving";
    static constexpr const char* kUnitList = "unitlist";
    static constexpr const char* kNobodyOutside = "NoUnitsOutside";
    // "unitlist" is looked for no deeper than this under the dialog.
    static constexpr int32_t kUnitListDepth = 3;

    // Binds "OnConfirmSoldierLeaving" (again, for every dialog made).
    SoldiersLeavingDialog();
    ~SoldiersLeavingDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The frame, then one row per soldier and then per vehicle outside the landing zone, each group in
    // roster order; with any row "NoUnitsOutside" is hidden. Without "unitlist" nothing is listed.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // A click leaves no row selected.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;

    // The Lua function: a true argument makes the squad leave the running battle. It reaches the battle
    // through the combat window, never through a dialog, so a call after the dialog has closed is safe;
    // without a battle window, while the battle loads and once the battle is over it does nothing.
    static void OnConfirmSoldierLeaving(bool confirm);

    // Whether the unit stands outside the landing zone: no cell under it (a vehicle's whole footprint)
    // carries a spawn point or a vehicle point (CBattleMap::IsInLandingZone). A unit that has left the
    // battlefield, or stands on no cell of the map, is not outside.
    static bool IsOutsideLandingZone(const ICombatObject& unit, const CBattleMap& map);

private:
    void AddUnitRow(ListControl& list, const ICombatObject& unit);
};

} // namespace Skarvelans

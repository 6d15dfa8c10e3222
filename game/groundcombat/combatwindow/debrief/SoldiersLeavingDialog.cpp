/*
 * Shows, before a battle is left, which of the player's units would stay behind, and passes the
 * answer back to the battle. PostChildrenInit walks the player's soldiers and vehicles,
 * IsOutsideLandingZone picks those to name and AddUnitRow turns each into a row. The dialog is
 * also the list's selection listener, from PostChildrenInit until its destructor takes it off
 * again. The answer comes in separately, through a static function bound to Lua that looks the
 * combat window up afresh.
 */
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingDialog.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingItem.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/model/Soldier.h"
#include "game/shell/InitGame.h"
#include "game/shell/ScreenLayout.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A row is this much narrower than the list's rows, and this tall before the interface scale.
constexpr int32_t kLeavingRowInset = 5;
constexpr float kLeavingRowHeight = 32.0f;

} // namespace

SoldiersLeavingDialog::SoldiersLeavingDialog()
{
    BindLuaFunction(GetBindingLuaState(), kConfirmFunction, &SoldiersLeavingDialog::OnConfirmSoldierLeaving);
}

SoldiersLeavingDialog::~SoldiersLeavingDialog()
{
    // The list outlives this part of the dialog for a moment; it must not call a listener that is gone.
    if (ListControl* list = CastToListControl(FindChild(str(kUnitList), kUnitListDepth));
        list && list->GetListener() == this)
        list->SetListener(nullptr);
}

TWindow* SoldiersLeavingDialog::Create()
{
    return new SoldiersLeavingDialog;
}

TWindow::TTypeTag SoldiersLeavingDialog::GetCreateFn()
{
    // The address of Create doubles as the type's tag, which IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&SoldiersLeavingDialog::Create);
}

const char* SoldiersLeavingDialog::GetClassName() const
{
    return kTypeName;
}

bool SoldiersLeavingDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool SoldiersLeavingDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SoldiersLeavingDialog::PostChildrenInit(TWindowStyle& style)
{
    // The frame is initialised first, so the early returns below leave out rows but never the
    // frame.
    GSDialog::PostChildrenInit(style);
    TWindow* found = FindChild(str(kUnitList), kUnitListDepth);
    if (!found)
        return;
    ListControl* list = CastToListControl(found);
    if (!list)
    {
        LogWrite("SoldiersLeavingDialog: \"unitlist\" is no list; the units left behind are not listed.");
        return;
    }
    // The listener is set before the battle is looked up, so clicks are undone even when the next
    // check returns without adding rows.
    list->SetListener(this);
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const CCombatWindow* window = CCombatWindow::GetInstance();
    if (!player || !window || !window->battleMap)
        return;
    int32_t added = 0;
    for (const ICharacter* soldier : player->characters)
    {
        if (soldier && IsOutsideLandingZone(*soldier, *window->battleMap))
        {
            AddUnitRow(*list, *soldier);
            ++added;
        }
    }
    for (const ICombatObject* vehicle : player->vehicles)
    {
        if (vehicle && IsOutsideLandingZone(*vehicle, *window->battleMap))
        {
            AddUnitRow(*list, *vehicle);
            ++added;
        }
    }
    // With no row the text keeps the visibility it already had.
    if (added == 0)
        return;
    if (TWindow* nobody = FindChild(str(kNobodyOutside), kUnlimitedDepth))
        nobody->SetFlags(nobody->GetFlags() & ~kFlagVisible);
}

void SoldiersLeavingDialog::OnSelectionChanged(const str& name, ListControl* list)
{
    if (list)
        list->DeselectItem(name);
}

void SoldiersLeavingDialog::OnConfirmSoldierLeaving(bool confirm)
{
    if (!confirm)
        return;
    CCombatWindow* window = CCombatWindow::GetInstance();
    // A second debriefing, or one over a battle still being built, would settle the battle twice.
    if (!window || window->IsLoading() || window->battleOver)
        return;
    window->AbortMission();
}

bool SoldiersLeavingDialog::IsOutsideLandingZone(const ICombatObject& unit, const CBattleMap& map)
{
    // IsInside is tested before the landing zone, so the lookup below is given only a tile that
    // lies on the map.
    if (unit.leftBattlefield || !map.IsInside(unit.level, unit.tile.x, unit.tile.y))
        return false;
    return !map.IsInLandingZone(unit.level, unit.tile, unit.GetSize());
}

void SoldiersLeavingDialog::AddUnitRow(ListControl& list, const ICombatObject& unit)
{
    auto* row = new SoldiersLeavingItem;
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    // A unit that is no ICharacter, or one without a soldier record, goes by its own name.
    row->SetName(character && character->soldier ? character->soldier->GetName() : unit.name);
    // The height is rounded down to whole pixels: at a scale of 1.2 the 32 becomes 38.4 and the
    // row 38 high.
    row->SetSize(list.GetItemWidth() - kLeavingRowInset,
                 static_cast<int32_t>(std::floor(kLeavingRowHeight * GetScreenLayout().screenScaleY)));
    list.AddChild(row, true);
    // Build comes last because it reads the row's height and its columns' positions and widths.
    row->Build(unit, list);
}

} // namespace Skarvelans

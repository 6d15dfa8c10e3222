/*
 * Moves the vehicle, aircraft or soldiers of the open management screen from its base to one
 * picked from a list. PostChildrenInit fills the list and records the origin's name,
 * OnSelectionChanged records the picked name and switches the confirm window, and the Lua-bound
 * Relocate carries out the move. The management bar is looked up anew for the list and for the
 * move, so between them the dialog keeps two base names and no pointers to bases. Whether to
 * confirm and whether to move are both decided by comparing those names.
 */
#include "game/geoscape/RelocateDialog.h"

#include "engine/ui/LuaMemberBinding.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/PersonnelView.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/equipment/VehicleEquipView.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRelocateBaseList[] = "baselist";
constexpr char kRelocateConfirm[] = "relocateok";
const TColor kUnavailableBaseColour{0.5f, 0.5f, 0.5f, 1.0f};

} // namespace

RelocateDialog::RelocateDialog()
{
    BindLuaMember("Relocate", this, &RelocateDialog::Relocate, m_luaBindings);
}

RelocateDialog::~RelocateDialog() = default;

TWindow* RelocateDialog::Create()
{
    return new RelocateDialog;
}

// The address of Create doubles as the type tag that IsKindOf compares.
TWindow::TTypeTag RelocateDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&RelocateDialog::Create);
}

const char* RelocateDialog::GetClassName() const
{
    return "RelocateDialog";
}

bool RelocateDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool RelocateDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Every served screen found in the bar's host adds its own demand, and one failed demand refuses
// the base. The vehicle, soldier and aircraft screens need one free place; the personnel screen
// needs RelocationSoldierCount, so with a count of 3 a base with 2 free living places is refused
// and one with 3 passes.
bool RelocateDialog::CanReceive(const Base& base, const ManagementBar& bar)
{
    if (bar.FindInScreenHost(kVehicleScreen) && base.GetFreeGarageSpace() < 1)
        return false;
    if (bar.FindInScreenHost(kSoldierScreen) && base.GetFreeLivingSpace() < 1)
        return false;
    if (bar.FindInScreenHost(kAircraftScreen) && base.GetFreeHangarSpace() < 1)
        return false;
    return !(bar.FindInScreenHost(kPersonnelScreen) && base.GetFreeLivingSpace() < RelocationSoldierCount);
}

void RelocateDialog::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    const ManagementBar* bar = FindOpenManagementBar();
    ListControl* list = CastToListControl(FindChild(kRelocateBaseList, kUnlimitedDepth));
    if (bar && bar->base && list)
    {
        for (const Base* base : GetGameShell().game.corporation.bases)
        {
            if (!base)
                continue;
            // The origin stays listed but greyed out; it is ruled out before its free space is
            // looked at.
            const bool available = base != bar->base && CanReceive(*base, *bar);
            // Base names are the player's: shown as typed, never looked up in the string table.
            list->AddItem(-1, base->name, base->name, false, false, true,
                          available ? nullptr : &kUnavailableBaseColour, !available, -1);
        }
        m_currentBaseName = bar->base->name;
        list->SetListener(this);
    }
    // Runs even when no bar, base or list was found, so the confirm window starts off in each
    // case.
    EnableConfirm(false);
}

void RelocateDialog::OnSelectionChanged(const str& name, ListControl*)
{
    EnableConfirm(name != m_currentBaseName);
    m_selectedBaseName = name;
}

void RelocateDialog::EnableConfirm(bool enabled)
{
    if (TWindow* confirm = FindChild(kRelocateConfirm, kUnlimitedDepth))
        confirm->SetFlags(enabled ? confirm->GetFlags() | kFlagShown : confirm->GetFlags() & ~kFlagShown);
}

void RelocateDialog::Relocate()
{
    ManagementBar* bar = FindOpenManagementBar();
    Base* origin = bar ? bar->base : nullptr;
    // The name is empty until a first selection, and picking the origin stores its name too, so
    // both are refused here.
    if (!origin || m_selectedBaseName.IsEmpty() || m_selectedBaseName == m_currentBaseName)
        return;
    const str& destination = m_selectedBaseName;
    if (VehicleEquipView* screen = CastToVehicleEquipView(bar->FindScreenInHost(kVehicleScreen)))
    {
        Vehicle* vehicle = screen->GetSelectedVehicle();
        if (!vehicle)
            return;
        origin->RelocateVehicle(destination, vehicle);
        screen->RefreshVehicleList();
        screen->ShowVehicle(0);
    }
    else if (AirplaneEquipView* screen = CastToAirplaneEquipView(bar->FindScreenInHost(kAircraftScreen)))
    {
        Airplane* airplane = screen->GetSelectedAirplane();
        if (!airplane)
            return;
        origin->TransferAirplane(airplane, destination);
        screen->RefreshAirplaneList(screen->IsInterceptorsMode());
    }
    else if (SoldierEquipView* screen = CastToSoldierEquipView(bar->FindScreenInHost(kSoldierScreen)))
    {
        Soldier* soldier = screen->GetSelectedSoldier();
        if (!soldier)
            return;
        origin->RelocateSoldier(destination, soldier);
        const int32_t shown = screen->RefreshSoldierList();
        // A negative result gives no row to select, so the view is built for index -1 instead.
        if (shown < 0)
            screen->BuildUI(-1);
        else
            screen->SelectSoldierRow(shown);
        screen->UpdateNavigationButtons();
    }
    else if (PersonnelView* screen = CastToPersonnelView(bar->FindScreenInHost(kPersonnelScreen)))
    {
        // All checked soldiers move first, so the roster and living space are refreshed once.
        for (Soldier* soldier : screen->GetCheckedSoldiers())
            origin->RelocateSoldier(destination, soldier);
        screen->RefreshRoster();
        screen->RefreshLivingSpace();
    }
}

} // namespace Skarvelans

#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ComboBox.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class Base;
class Vehicle;
class VehicleWeapon;

// The vehicle tab of the management screen: a sideways-scrolling row of six slots over one list of the
// base's vehicles, the vehicles on their way to it and those its workshop still builds, and the detail
// area of the selected one (stats, callsign, aircraft, weapon), with decommission and purchase. The
// vehicles that are not yet the base's are display copies the screen owns; they are in no registry and
// never saved. The Lua functions its layout calls are bound to the last screen made and do nothing once
// it is gone.
class VehicleEquipView : public KW50::TWindow,
                         public ClearingTextEdit::OnChangeListener,
                         public ComboBox::SelectionListener,
                         public ConfirmDialogListener
{
public:
    static constexpr int32_t kSlotCount = 6;
    static constexpr char kUnassigned[] = "unassigned";
    static constexpr char kDecommissionLabel[] = "DecommissionVehicleConf";
    static constexpr char kBuyLabel[] = "BuyVehicleConf";

    VehicleEquipView();
    ~VehicleEquipView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Fills the combo boxes, refreshes the list, presses the first slot and shows "vehicleOfInterest".
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // The callsign edit.
    void OnTextChanged(const KW50::str& text) override;
    void OnEditEnded() override;
    void OnEnterPressed() override;
    // The aircraft and weapon combo boxes.
    void OnSelectionChanged(const KW50::str& name, ComboBox* box) override;
    // The decommission and purchase questions' answers.
    void OnConfirm(const KW50::str& id, bool ok, int32_t tag) override;

    // --- Lua functions of the layout ---
    void OnPrevVehiclePressed();
    void OnNextVehiclePressed();
    void OnDecommissionVehiclePressed();
    void OnChangeVehicleCallsign();
    // A slot outside 0..5 is ignored.
    void OnVehicleButtonPressed(int32_t slot);
    // By one, within the offsets that keep the row filled.
    void ScrollList(bool left);

    // --- The list ---
    // The base of the management screen around the screen; null outside one.
    Base* GetBase() const;
    // Rebuilds the display copies and fills the slot row.
    void RefreshVehicleList();
    // Selects the list index and fills the detail area; an index outside the list empties it.
    void ShowVehicle(int32_t index);
    // The base's vehicle at the selected index; null when it is none (a display copy, or no vehicle).
    Vehicle* GetSelectedVehicle() const;
    int32_t GetSelectedIndex() const { return m_selected; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    // Base vehicles, then those on their way, then those being built.
    int32_t GetListSize() const;
    // The vehicle at the list index; null outside the list.
    Vehicle* GetVehicleAt(int32_t index) const;
    const std::vector<std::unique_ptr<Vehicle>>& GetProvisionalVehicles() const { return m_provisional; }

    // --- Changes ---
    void OnCallsignEntered(const KW50::str& text);
    void OnCallsignCancelled();
    // Moves the selected base vehicle to the aircraft of that name or, with kUnassigned, off its aircraft.
    void AssignToAircraft(const KW50::str& key);
    void ShowWeaponImage(const VehicleWeapon* weapon);
    // Pays for a vehicle of the type at the index of the campaign's table and orders it with the delivery.
    void BuyVehicle(int32_t typeIndex);

private:
    int32_t GetSlotCount(const Base& base) const;
    void BuildProvisionalVehicles(const Base& base);
    void FillSlot(int32_t slot, const Base& base);
    void ResetDetails();
    void ShowDetails(const Vehicle& vehicle, bool provisional);
    void OfferAircraft(const Vehicle& vehicle);
    void OfferWeapons(const Vehicle& vehicle);
    void ChangeWeapon(const KW50::str& key);
    void SwitchVehicle(int32_t step);
    void OpenBuyPanel(int32_t slot);
    void Decommission(int32_t index);

    int32_t m_selected = 0;
    int32_t m_scrollOffset = 0;
    std::vector<std::unique_ptr<Vehicle>> m_provisional;
    KW50::TLuaBindingScope m_bindings;
};

// The window when it is a VehicleEquipView, else null, also for null.
VehicleEquipView* CastToVehicleEquipView(KW50::TWindow* window);

// A display copy of a vehicle of the type: made like any vehicle, then released as DisplayCopyScope does
// so that no save can list it. Null for a type the campaign does not know.
std::unique_ptr<Vehicle> MakeDisplayVehicle(const KW50::str& typeName, float buildTimeLeft, float buildTime);

} // namespace Skarvelans

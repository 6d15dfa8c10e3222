#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ListControl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Skarvelans
{

class AircraftWeapon;
class Airplane;
class Base;
class Draggable;
template <class T>
class DisplayCopyScope;

// The aircraft tab of the management screen: the craft of the base in one of two modes (interceptors, or
// dropships with troop places), with the craft still in production or on their way and a purchase row
// while the hangars have room; the selected craft's picture, status, bars and statistics; callsign
// editing and decommissioning. The craft in production or delivery are display copies that the screen
// owns and rebuilds at every refresh; they never enter the aircraft registry, so no save writes them.
// Every child is looked up by name and a missing one is passed over. The Lua functions its layout calls
// are bound to the last screen made and do nothing once it is gone.
class AirplaneEquipView : public KW50::TWindow,
                          public ListControl::SelectionListener,
                          public ConfirmDialogListener,
                          public ClearingTextEdit::OnChangeListener
{
public:
    // The window name of the purchase row and the prefix of a display copy's row.
    static constexpr char kPurchaseRow[] = "empty";
    static constexpr char kProvisionalPrefix[] = "construction_";
    static constexpr char kDecommissionLabel[] = "DecommissionVehicleConf";
    // The type whose decommission gives no money back.
    static constexpr char kNoRefundType[] = "airplane.human.lancer";
    // The Lua global naming a craft the screen opens on; consumed at start.
    static constexpr char kAirplaneOfInterest[] = "airplaneOfInterest";

    AirplaneEquipView();
    ~AirplaneEquipView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // The aircraft list's selection.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;
    // The decommission question's answer.
    void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) override;
    // The callsign edit.
    void OnTextChanged(const KW50::str& text) override;
    void OnEditEnded() override;
    void OnEnterPressed() override;

    // --- Lua functions of the layout ---
    void OnPrevVehiclePressed();
    void OnNextVehiclePressed();
    void OnDecommissionVehiclePressed();
    void OnChangeVehicleCallsign();
    void OnInterceptorsPressed();
    void OnDropshipsPressed();
    void ScrollTroops(bool left);

    // The base of the management screen that holds this one; null outside it.
    Base* GetBase() const;
    // Rebuilds the display copies and the rows of one mode and selects the first row.
    void RefreshAirplaneList(bool interceptors);
    // The craft of a row: a base craft by its key, a display copy by "construction_<index>"; null for
    // anything else, an index outside the copies included.
    Airplane* FindAirplaneForRow(const KW50::str& name) const;
    // Fills the detail area for the craft, or empties it for null.
    void ShowAirplane(Airplane* airplane);
    // Only the row of the name is drawn as selected.
    void ShowSelectionHighlight(const KW50::str& name);
    // The base craft of the selected row; null for a display copy, the purchase row or no selection.
    Airplane* GetSelectedAirplane() const;
    // Whether the "interceptors" toggle is on (also when the layout has none).
    bool IsInterceptorsMode() const;
    const std::vector<std::unique_ptr<Airplane>>& GetProvisionalAirplanes() const { return m_provisional; }

    // Pays for a craft of the type at the index and orders it to the base; without the money the event
    // log says so and nothing changes.
    void BuyAirplane(int32_t typeIndex);

    // --- Callsign and decommission ---
    // The name becomes the craft's key, so one that another craft or a row already answers to is refused
    // with the "Invalid" cue and the old one stays. The crew keeps its place aboard under the new key.
    void OnCallsignEntered(const KW50::str& text);
    void OnCallsignCancelled();
    void OnDecommissionConfirmed(const KW50::str& label, bool yes);
    // True when the typed name may become the craft's key.
    bool IsCallsignFree(const Airplane& airplane, const KW50::str& text) const;

    // Puts the weapon on the selected craft's hardpoint at the index with a full clip: the old weapon goes
    // back to the stores and the new one comes out of them.
    void SwapWeapon(int32_t index, const AircraftWeapon& weapon);

    // A soldier or vehicle picked up from the grid or the strip becomes the selected unit, and the strip
    // scrolls so that it shows it.
    virtual void SelectBoardingUnit(Draggable* unit);
    // Fills the troop strip's cards from the selected craft's bay, from the troop scroll on, and shows the
    // scroll buttons that have somewhere to go.
    void RefreshTroopStrip();
    // Builds the boarding grid again from the selected craft's bay after a drop.
    void RebuildBoardingGrid();
    int32_t GetTroopScroll() const { return m_troopScroll; }
    Draggable* GetSelectedBoardingUnit() const { return m_selectedUnit; }

private:
    void BindScriptFunctions();
    void SwitchAirplane(bool next);
    void SetMode(bool interceptors);
    void ClearDetails();
    void ShowStatistics(const Airplane& airplane);
    // Classes, places, fills and shows the four hardpoints over the craft's picture.
    void ShowHardpoints(const Airplane& airplane, bool inProduction, bool arriving);
    // The boarding grid over the craft's picture and the troop strip under it.
    void ShowTroops(Airplane& airplane, bool inProduction);
    void AddProductionCopies(const Base& base, DisplayCopyScope<Airplane>& copies);
    // Keeps the display copy, released from the registry that saves walk.
    void KeepProvisional(Airplane* airplane, DisplayCopyScope<Airplane>& copies);

    int32_t m_troopScroll = 0;
    Draggable* m_selectedUnit = nullptr;
    std::vector<std::unique_ptr<Airplane>> m_provisional;
    KW50::TLuaBindingScope m_bindings;
};

// The window when it is an AirplaneEquipView, else null, also for null.
AirplaneEquipView* CastToAirplaneEquipView(KW50::TWindow* window);
// The nearest ancestor of the window that is an AirplaneEquipView, or null.
AirplaneEquipView* FindAirplaneEquipViewAbove(KW50::TWindow* window);

} // namespace Skarvelans

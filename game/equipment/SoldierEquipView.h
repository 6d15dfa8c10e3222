#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/model/EquipmentSet.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/ListControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Armour;
class Base;
class Equipable;
class NonUniformScaledImage;
class Soldier;

// The soldier equipment screen: the shown soldier's hands, belt, backpack and (in a battle) the ground,
// the stores beside them, the soldier list, callsign editing and dismissal. Every child is looked up by
// name and a missing one is passed over, so a layout may leave any of them out. The Lua functions its
// layout calls are bound to the last screen made and do nothing once it is gone.
class SoldierEquipView : public KW50::TWindow,
                         public ListControl::SelectionListener,
                         public ConfirmDialogListener,
                         public ClearingTextEdit::OnChangeListener,
                         public ComboBox::SelectionListener,
                         public DragSource::DoubleClickHandler
{
public:
    // How the screen reaches the items lying on the ground beside a soldier in a battle.
    class Interface
    {
    public:
        struct GroundItem
        {
            std::shared_ptr<Equipable> item;
            int32_t x = 0;
            int32_t y = 0;
        };
        virtual ~Interface() = default;
        virtual void GetGroundItems(Soldier* soldier, std::vector<GroundItem>& items) = 0;
        virtual void TakeGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                                    int32_t y) = 0;
        virtual void DropGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                                    int32_t y) = 0;
        virtual void RefreshGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                                       int32_t y) = 0;
    };

    // A ground of its own for a screen opened in a battle that no combat window serves: one shotgun at
    // cell (1, 1), or nothing when the rules tables have no shotgun.
    class TestInterface : public Interface
    {
    public:
        TestInterface();
        void GetGroundItems(Soldier* soldier, std::vector<GroundItem>& items) override;
        void TakeGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                            int32_t y) override;
        void DropGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                            int32_t y) override;
        void RefreshGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                               int32_t y) override;

    private:
        std::vector<GroundItem> m_items;
    };

    // The item places: the grids of the belt and the backpack, and the battle's ground.
    static constexpr int32_t kBelt = 0;
    static constexpr int32_t kBackpack = 1;
    static constexpr int32_t kGround = 2;
    // The assignment filter of the soldiers who sit in no aircraft.
    static constexpr char kUnassigned[] = "unassigned";
    static constexpr char kDismissLabel[] = "DismissSoldierConf";
    // Wheel notches closer together than this switch the soldier once.
    static constexpr int32_t kWheelPauseMs = 500;
    // The places of the kit snapshot, each with its move cost in a battle.
    static constexpr int32_t kSnapshotGround = 0;
    static constexpr int32_t kSnapshotHands = 1;
    static constexpr int32_t kSnapshotBackpack = 2;
    static constexpr int32_t kSnapshotBelt = 3;
    // The ground grid's rows in a battle.
    static constexpr int32_t kGroundRows = 6;

    SoldierEquipView();
    ~SoldierEquipView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The wheel switches soldiers.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // The soldier list's selection.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;
    // The dismissal question's answer.
    void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) override;
    // The callsign edit.
    void OnTextChanged(const KW50::str& text) override;
    void OnEditEnded() override;
    void OnEnterPressed() override;
    // The armour and aircraft combo boxes.
    void OnSelectionChanged(const KW50::str& name, ComboBox* box) override;
    // A double click on a stock item equips a copy of it.
    bool OnDoubleClick(DragSource* source, Draggable* object) override;

    // --- Lua functions of the layout ---
    void OnPrevSoldierPressed();
    void OnNextSoldierPressed();
    void OnDissmissSoldierPressed();
    void OnWeaponsPressed();
    void OnEquipmentPressed();
    void OnBallisticsPressed();
    void OnLasersPressed();
    void OnPlasmasPressed();
    void OnMAGsPressed();
    void OnChangeCallsign();
    void OnGrenadesPressed();
    void OnRocketsPressed();
    void OnOtherPressed();
    void OnBackToBattle();
    void RoleClicked();
    void EquipLoadout();
    void EditLoadout();
    void ChangeLoadout();

    // --- The soldier source and the selection ---
    // The base whose soldiers and stores the screen shows; null outside the management screen.
    Base* GetBase() const;
    int32_t GetSoldierCount() const;
    Soldier* GetSoldierAt(int32_t index) const;
    // The index of the selected "soldierlist" row; -1 for none.
    int32_t GetSelectedSoldierIndex() const;
    Soldier* GetSelectedSoldier() const;
    void SelectSoldierRow(int32_t index);
    void UpdateNavigationButtons();
    bool IsBaseDefence() const;
    // Refills the soldier list and restores a selection; the index of the first listed soldier or of the
    // focus soldier, -1 for none.
    virtual int32_t RefreshSoldierList();
    void SetAssignmentFilter(const KW50::str& name);
    const KW50::str& GetAssignmentFilter() const { return m_assignmentFilter; }
    // Brings every child into line with the soldier at the index; for no soldier when negative.
    virtual void BuildUI(int32_t index);

    // --- Callsign and dismissal ---
    void OnCallsignEntered(const KW50::str& text);
    void OnCallsignCancelled();
    void OnDismissConfirmed(const KW50::str& label, bool yes, int32_t tag);

    // --- Stock lists ---
    void FillWeaponList(int32_t category);
    void FillEquipmentList(int32_t category);

    // --- Equipping ---
    // Puts the item at the cell of the place, or with a null item takes away the item at that cell.
    virtual bool PutInBelt(const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    virtual bool PutInBackpack(const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    virtual bool SetGroundItem(const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    // True when an item of the size fits at the cell of the place without overlapping another.
    virtual bool IsCellFree(int32_t place, const KW50::TPoint& size, const KW50::TPoint& cell);
    static bool IsKitCellFree(const std::vector<SlotItem>& grid, bool belt, const KW50::TPoint& size,
                              const KW50::TPoint& cell);
    // The first cell of the belt or backpack, row by row, that the predicate takes; (-1, -1) for none.
    static KW50::TPoint ScanKitCells(bool belt, const KW50::TPoint& size,
                                     const std::function<bool(const KW50::TPoint&)>& free);
    // The first cell of the belt (else the backpack) where an item of the size fits; (-1, -1) for none.
    virtual KW50::TPoint FindFreeCell(bool belt, const KW50::TPoint& size);
    // The same for a belt or backpack of a kit that no screen shows (a kit being made).
    static KW50::TPoint FindFreeKitCell(const std::vector<SlotItem>& grid, bool belt, const KW50::TPoint& size);
    // Whether the soldier can pay the cost and the moves made so far; always true outside a battle.
    virtual bool HasEnoughAP(int32_t extra);
    virtual void SpendAP(int32_t amount);
    // The snapshot of the soldier's kit (and of the kit the moves are measured against) taken when a drag
    // begins, and the return to it.
    virtual void SaveKit();
    virtual void RestoreKit();
    // A two-handed weapon fills both hands; emptying one of its hands empties both.
    virtual bool SetHandItem(bool primary, const std::shared_ptr<Equipable>& item);
    // A copy of the item in that hand (or of a two-handed weapon held in the other); null for none.
    virtual std::shared_ptr<Equipable> GetHandItem(bool primary);
    bool IsHandOccupied(bool primary, bool twoHanded) const;
    // Gives one of the item (and the clip of a loaded weapon) back to the base's stores.
    virtual void ReturnToStock(const Equipable& item);
    // The item changed in place (a weapon's clip).
    virtual void RefreshGroundItem(const Equipable& item);
    virtual bool SetArmour(Armour* armour);
    // In a battle: charges the shown soldier the action points of the item moves made since his kit was
    // last taken (never below 0, his battle unit too), and takes his kit again as the one later moves are
    // measured against.
    virtual void ApplyItemMoveCost();
    // Switches a battle's screen to the focus soldier: the soldier shown so far is charged, the focus
    // soldier's points come from his battle unit, his kit is taken and the screen is built for him.
    virtual void RebuildForSoldier();

    // --- Action points of item moves in a battle ---
    // The configured cost of moving an item to the snapshot place; 0 outside a battle, without a
    // configuration or for another place.
    static int32_t GetDragAPCost(int32_t place);
    // The item's name; a weapon, grenade, explosive or shield adds "|", its loaded ammunition and "|" and
    // its rounds, so that a reload or an unload is another item.
    static KW50::str MakeItemKey(const Equipable& item);
    // Records the focus soldier's kit as the one later moves are measured against.
    void TakeKitSnapshot();
    // The action points of the focus soldier's item moves since the snapshot; 0 outside a battle.
    int32_t GetItemMoveCost() const;
    // The snapshot entry of the old item (at its place) is replaced by the new item's; without an old item,
    // or when the snapshot has none of it, the new item enters at the belt or the backpack.
    void ReplaceSnapshotEntry(const Equipable* oldItem, const Equipable& newItem, bool toBelt);
    // A clip that a reload used up leaves the snapshot: it went into the weapon, which the reload's own
    // cost pays for, not onto the ground.
    void ForgetSnapshotEntry(const Equipable& item);
    // The focus soldier's action points become his battle unit's.
    void SyncFocusSoldierAP();
    // In a battle: the first free belt cell for the item, else the first free backpack cell, else nothing;
    // false when it found no room.
    bool AutoPlaceItem(const std::shared_ptr<Equipable>& item);
    // Equips a copy of the stock item on the shown soldier: hands, else belt or backpack.
    void OnItemDoubleClicked(DragSource* source, Equipable* item);

    // --- Roles, loadouts and armour ---
    // The selected soldier takes the role (a loadout's name) and is equipped from it.
    void SetRole(const KW50::str& name);
    // Lists every armour the organisation can have, with the base's stock of the limited ones.
    void FillArmourCombo();

    // --- Aircraft assignment ---
    // One entry per troop carrier of the base and one for the soldiers in none.
    void RefreshAssignmentList();
    // Moves the selected soldier onto the aircraft of that name, or off his aircraft for kUnassigned.
    void AssignToAircraft(const KW50::str& name);

private:
    // The places a stock item can be equipped into beside the grids.
    static constexpr int32_t kRightHand = 3;
    static constexpr int32_t kLeftHand = 4;

    template <class T>
    T* Child(const char* name) const;
    void BindScriptFunctions();
    // In a battle other than a base defence the soldiers are the carrier's passengers.
    bool IsSquadFromCarrier() const;
    // The picture behind the screen in the management screen, sized to the width of the screen's parent.
    void AddBackground();
    void SwitchSoldier(bool next);
    // Empties the hands and grids without touching the soldier.
    void ClearKit();
    // The item windows of the soldier's hands, belt and backpack.
    void ShowKit(const Soldier& soldier, bool inTransfer);
    void ShowHand(bool primary, const Soldier& soldier, bool inTransfer);
    // The window of an item of a grid, named "item<row>_<column>:" and the item's name, over its cells.
    DragSource* AddGridItem(KW50::TWindow& grid, const KW50::TWindow& cell, int32_t x, int32_t y,
                            const std::shared_ptr<Equipable>& item);
    // The rounds of a weapon, or the rocket it is loaded with, over its window.
    void AddItemOverlay(const Equipable& item, KW50::TWindow& window, float alpha);
    void ShowTechButtons();
    void ShowStockCategory(const char* filterShown, const char* filterHidden, const char* button);
    void FillStockList(int32_t category, bool weapons);
    bool PutInGrid(int32_t place, const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    // Outside a battle the soldier's template follows every change of his kit.
    void KitChanged(Soldier& soldier);
    // Equips a copy of the stock item at the place and takes it from the source's stores.
    void TakeFromStockInto(DragSource* source, const Equipable& item, int32_t place, const KW50::TPoint& cell);
    // Roles: the piece of BuildUI they own.
    void ShowRole(const Soldier& soldier);
    // Puts the soldier's kit back in the stores and equips him from his role's loadout; false, with
    // nothing changed, when the organisation has no loadout of his role.
    bool EquipFromRole(Soldier& soldier, Base& base);
    // Assignment: the aircraft list of the first layout and the piece of BuildUI it owns.
    void FillAssignCombo();
    void ShowAssignment(const Soldier& soldier, bool inTransfer);
    // Battles: the ground's cells, made once, and its items for the soldier.
    void BuildGroundGrid();
    void ShowGround(Soldier& soldier);
    // The kit's items with their snapshot places: the hands first, then the belt and the backpack.
    static std::vector<std::pair<KW50::str, int32_t>> ListKit(const Soldier& soldier);
    int32_t MoveCostSinceSnapshot(const Soldier& soldier) const;

    KW50::str m_assignmentFilter;
    EquipmentSet m_savedKit;
    NonUniformScaledImage* m_background = nullptr;
    std::vector<std::pair<KW50::str, int32_t>> m_kitSnapshot;
    std::vector<std::pair<KW50::str, int32_t>> m_savedKitSnapshot;
    // The soldier whose kit the snapshot holds: the one charged when the screen switches or closes.
    Soldier* m_snapshotSoldier = nullptr;
    // The screen's own ground when it had to make one; unregistered when the screen goes.
    std::unique_ptr<TestInterface> m_testInterface;
    int32_t m_lastWheelMs = 0;
    bool m_wheelSeen = false;
    KW50::TLuaBindingScope m_bindings;

    // --- The soldier panel: name, pictures, figure, statistics, medals, injury and load (SoldierEquipPanel.cpp) ---
public:
    // The number of medal places; the places are the children "medal1" to "medal9".
    static constexpr int32_t kMedalPlaces = 9;
    // The place (1 to kMedalPlaces) that shows a medal of the type; 0 for a type shown nowhere.
    static int32_t GetMedalPlace(int32_t medal);
    // The carried weight against the capacity and the action points it leaves, for the soldier at the
    // index; all zero for none or for a soldier in transfer.
    void UpdateWeightAndAP(int32_t index);

private:
    // Fills the panel from the soldier; changes nothing of him.
    void ShowSoldierPanel(const Soldier& soldier);
    void ShowNameAndPictures(const Soldier& soldier);
    void ShowFigure(const Soldier& soldier);
    void ShowStats(const Soldier& soldier);
    void ShowMedals(const Soldier& soldier);
    void ShowInjury(const Soldier& soldier);
    void ResetWeightDisplay();
    void FillWeightDisplay(const Soldier& soldier);
};

// Searched by name anywhere below the screen; ListControl through its own cast.
template <class T>
T* SoldierEquipView::Child(const char* name) const
{
    KW50::TWindow* window = FindChild(KW50::str(name), kUnlimitedDepth);
    if constexpr (std::is_same_v<T, KW50::TWindow>)
        return window;
    else if constexpr (std::is_same_v<T, ListControl>)
        return CastToListControl(window);
    else
        return dynamic_cast<T*>(window);
}


// The window when it is a SoldierEquipView, else null, also for null.
SoldierEquipView* CastToSoldierEquipView(KW50::TWindow* window);
// The soldier equipment screen under the window manager's root ("sequipview"), or null.
SoldierEquipView* FindSoldierEquipView();

// The soldier the equipment screen opens with; set by a double click on a soldier's row.
inline Soldier* SoldierToEquip = nullptr;
// The equipment screens equip soldiers for a battle that is running.
inline bool EquipInGroundCombat = false;
// The craft that carried the squad into that battle; null outside a battle.
inline Airplane* combatCarrier = nullptr;
// The squad of a battle that made its soldiers without the carrier's boarding list (a level set-up's),
// which the screen then lists instead; empty otherwise.
inline std::vector<Soldier*> combatSetupSquad;
// The ground's items in a battle; null until the combat window registers.
inline SoldierEquipView::Interface* EquipGroundInterface = nullptr;
// The last soldier equipment screen made; null once it is destroyed.
inline SoldierEquipView* CurrentSoldierEquipView = nullptr;
// The sizes the soldier equipment screen measures when it lays itself out: pixels per inventory cell
// and the size at which dragged armour is drawn.
struct InventoryCellSizes
{
    float cellScale = 1.0f;
    float armourWidth = 1.0f;
    float armourHeight = 1.0f;
};
inline InventoryCellSizes InventoryCellScale;

} // namespace Skarvelans

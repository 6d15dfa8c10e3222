/*
 * Runs the screen on which soldiers are picked, renamed, dismissed and equipped, at a base or for
 * a ground battle. PostChildrenInit sets the windows up once; after that script callbacks, lists,
 * combo boxes, keys and the mouse wheel drive it, and changes of soldier end in BuildUI, which
 * blanks the kit and shows what the soldier's state allows. GetSoldierCount and GetSoldierAt hide
 * where the soldiers come from, and a soldier is known by his index there, which his list row
 * carries as its name. The shared EquipInGroundCombat and SoldierToEquip decide between the two
 * modes throughout.
 */
#include "game/equipment/SoldierEquipView.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/WrapArithmetic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/equipment/AircraftSlot.h"
#include "game/equipment/SoldierListMenuItem.h"
#include "game/equipment/WeaponSlot.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Armour.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/HotkeyMatches.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kSoldierList[] = "soldierlist";
constexpr char kCallsignEdit[] = "callsignedit";
constexpr char kSoldierName[] = "soldiername";
constexpr char kRoleEditor[] = "roleeditor";
constexpr char kWeaponList[] = "weaponlist";
constexpr char kDefendersGlobal[] = "EquipDefenders";
// The picture whose proportions the background behind the screen takes; the pictures of the soldiers'
// aircraft that later fill it are drawn to the same proportions.
constexpr char kBackgroundMeasure[] = "ui_screens/ui_soldierequip/carrack";
constexpr char kLeaveInventoryKey[] = "GCInventory";
// A soldier below this share of his hit points is healing and is not listed.
constexpr float kListedHealthShare = 0.5f;
// The seats a vehicle takes in an aircraft's troop bay.
constexpr int32_t kSeatsPerVehicle = 4;
constexpr char kPlaceholderText[] = "          -";
const TColor kDeadColour{1.0f, 0.0f, 0.0f, 0.5f};
const TColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Shown exactly while a soldier is.
constexpr const char* kSoldierParts[] = {
    "soldierimage",  "soldiername",    "soldiercallsign", "soldierrankimage", "soldierrolebutton",
    "soldierrolename", "assigncombo",  "assigntext",      "armourbackpiece",  "soldierface",
    "soldierhands",  "soldiershadow",  "soldierarmour",
    // The soldier panel's own parts.
    "soldiernamex",  "dottedLabelsCtr", "medals",
};
// Enabled exactly while a soldier is shown.
constexpr const char* kSoldierControls[] = {"primary",          "secondary",         "backpack",
                                            "belt",             "armourcombo",       "prevsoldierbutton",
                                            "nextsoldierbutton", "soldierdismissbutton", "relocatebutton"};
// Hidden until the soldier's state shows them.
constexpr const char* kKitParts[] = {
    "weaponselect", "backpack",         "belt",           "primweaponframe", "secondaryweaponframe",
    "carriedweight", "carriedweightText", "apafterpen",   "apafterpenText",  "hideme1",
    "hideme2",      "itemmovecost",     "armourcombo",    "percentComplete", "armourcombolabel",
    "roleboxlabel", "soldierrolebox",   "assignment",     "soldierinfo",     "injurylab",
    "injuryprog",
};
// Shown for a soldier who is not in transfer.
constexpr const char* kPresentParts[] = {
    "backpack",   "belt",           "primweaponframe", "secondaryweaponframe", "carriedweight",
    "carriedweightText", "apafterpen", "apafterpenText", "itemmovecost",       "hideme1",
    "hideme2",    "armourcombolabel", "roleboxlabel",  "soldierrolebox",
};
// PostChildrenInit hides these once outside a battle. BuildUI does not touch them, so a name added
// to its tables as well could bring one back.
constexpr const char* kCombatOnlyParts[] = {"backtobattle", "gcstats", "moveitemcost"};

// List rows are named after a soldier's index, "12" for soldier 12, and placeholder rows after a
// negative number. Everything below zero, an empty selection included, therefore means that no
// soldier is meant.
int32_t RowIndex(const str& name)
{
    return name.IsEmpty() ? -1 : std::atoi(name.CStr());
}

// The soldier sits in an aircraft of the base that is flying: he is not at the base.
bool IsAwayInFlight(const Soldier& soldier, const Base* base)
{
    if (!base || soldier.aircraftName.IsEmpty())
        return false;
    // The aircraft is matched by name. A soldier whose aircraft stands on the ground, or is not
    // among this base's aircraft, does not count as away.
    for (const Airplane* airplane : base->airplanes)
        if (airplane->GetName() == soldier.aircraftName)
            return GetGameShell().game.flightControl.HasFlight(airplane);
    return false;
}

} // namespace

// The newest screen takes over the shared pointer, which is why the destructor gives it up only if
// it still points here.
SoldierEquipView::SoldierEquipView()
{
    CurrentSoldierEquipView = this;
    BindScriptFunctions();
}

SoldierEquipView::~SoldierEquipView()
{
    // The screen that went is no longer the one other screens may refresh.
    if (CurrentSoldierEquipView == this)
        CurrentSoldierEquipView = nullptr;
    // Withdrawn only if it is this screen's own, and while the object still lives: m_testInterface
    // is destroyed after this body has run, and the shared pointer would then dangle.
    if (m_testInterface && EquipGroundInterface == m_testInterface.get())
        EquipGroundInterface = nullptr;
    // A confirm box may outlast the screen, and its answer would otherwise be sent to a deleted
    // listener.
    if (GetGameShell().confirmListener == this)
        GetGameShell().confirmListener = nullptr;
}

TWindow* SoldierEquipView::Create()
{
    return new SoldierEquipView;
}

// The address of Create serves as the class's type tag. It is only compared in IsKindOf, so it has
// to be the same function here and there.
TWindow::TTypeTag SoldierEquipView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierEquipView::Create);
}

const char* SoldierEquipView::GetClassName() const
{
    return "SoldierEquipView";
}

bool SoldierEquipView::IsKindOf(TTypeTag tag) const
{
    // The parent class answers for its own tags, so a cast to TWindow's type succeeds too.
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool SoldierEquipView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SoldierEquipView::BindScriptFunctions()
{
    // The strings are the names the scripts call, so their spelling must stay as the scripts have
    // it, whatever the C++ methods are called. Each binding also holds this screen's address.
    const TLuaBindingScope& scope = m_bindings;
    BindLuaMember("OnPrevSoldierPressed", this, &SoldierEquipView::OnPrevSoldierPressed, scope);
    BindLuaMember("OnNextSoldierPressed", this, &SoldierEquipView::OnNextSoldierPressed, scope);
    BindLuaMember("OnDissmissSoldierPressed", this, &SoldierEquipView::OnDissmissSoldierPressed, scope);
    BindLuaMember("OnWeaponsPressed", this, &SoldierEquipView::OnWeaponsPressed, scope);
    BindLuaMember("OnEquipmentPressed", this, &SoldierEquipView::OnEquipmentPressed, scope);
    BindLuaMember("OnBallisticsPressed", this, &SoldierEquipView::OnBallisticsPressed, scope);
    BindLuaMember("OnLasersPressed", this, &SoldierEquipView::OnLasersPressed, scope);
    BindLuaMember("OnPlasmasPressed", this, &SoldierEquipView::OnPlasmasPressed, scope);
    BindLuaMember("OnMAGsPressed", this, &SoldierEquipView::OnMAGsPressed, scope);
    BindLuaMember("OnChangeCallsign", this, &SoldierEquipView::OnChangeCallsign, scope);
    BindLuaMember("OnGrenadesPressed", this, &SoldierEquipView::OnGrenadesPressed, scope);
    BindLuaMember("OnRocketsPressed", this, &SoldierEquipView::OnRocketsPressed, scope);
    BindLuaMember("OnOtherPressed", this, &SoldierEquipView::OnOtherPressed, scope);
    BindLuaMember("OnBackToBattle", this, &SoldierEquipView::OnBackToBattle, scope);
    BindLuaMember("RoleClicked", this, &SoldierEquipView::RoleClicked, scope);
    BindLuaMember("EquipLoadout", this, &SoldierEquipView::EquipLoadout, scope);
    BindLuaMember("EditLoadout", this, &SoldierEquipView::EditLoadout, scope);
    BindLuaMember("ChangeLoadout", this, &SoldierEquipView::ChangeLoadout, scope);
}

void SoldierEquipView::AddBackground()
{
    TWindow* parent = GetParent();
    if (!parent)
        return;
    // The height follows from the parent's width and the picture's proportions: a parent 1920 wide
    // and a picture of 1024 by 512 give 960. Without a picture, or with one of no width, the
    // height stays 0 and the division is avoided.
    const std::shared_ptr<TTexture> measure = GetModTexture(str(kBackgroundMeasure));
    const int32_t width = parent->GetWidth();
    int32_t height = 0;
    if (measure && measure->GetWidth() > 0)
        height = static_cast<int32_t>(std::floor(static_cast<float>(width) * static_cast<float>(measure->GetHeight()) /
                                                 static_cast<float>(measure->GetWidth())));
    else
        LogWrite(str("SoldierEquipView: the background picture ") + kBackgroundMeasure +
                 " is missing; the background stays empty");
    // The parent owns the picture and deletes it with its other children. It goes to the back of the
    // parent's children, which is drawn first: at the front it would cover the screen.
    auto* background = new NonUniformScaledImage;
    background->SetSize(width, height);
    parent->AddChild(background, true);
    background->Reorder(kReorderToBack);
    m_background = background;
}

// The order matters in the second half: the grids and cell sizes are prepared first, then the
// combo boxes and lists are filled, then the starting filter is selected in them. Setting the
// filter comes after that because it refills the soldier list and builds the screen from all of
// it.
void SoldierEquipView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (!EquipInGroundCombat)
        AddBackground();
    if (TModalWindow* modal = FindModalAncestor())
        modal->SetFocusChild(this);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(this);
    // Only when nobody has installed an interface does the screen supply its own; one that is
    // already there is left alone and is not the destructor's to remove.
    if (EquipInGroundCombat && !EquipGroundInterface)
    {
        m_testInterface = std::make_unique<TestInterface>();
        EquipGroundInterface = m_testInterface.get();
    }

    // Taken from the windows as laid out, so the shared scale fits the present screen size. It is
    // set before the first BuildUI below shows a kit. A missing window leaves the former value.
    if (const TWindow* armour = Child<TWindow>("soldierarmour"))
    {
        InventoryCellScale.armourWidth = static_cast<float>(armour->GetWidth());
        InventoryCellScale.armourHeight = static_cast<float>(armour->GetHeight());
    }
    if (const TWindow* cell = Child<TWindow>("slot1_1"))
        InventoryCellScale.cellScale = static_cast<float>(cell->GetWidth());

    if (TWindow* ground = Child<TWindow>("ground"))
        ground->SetVisible(EquipInGroundCombat);
    // The two rows of category buttons share one place: the weapons' row shows until the equipment
    // button is pressed, never both over each other.
    if (TWindow* equipmentRow = Child<TWindow>("equipmentfilter"))
        equipmentRow->SetVisible(false);
    if (EquipInGroundCombat)
        BuildGroundGrid();
    // In a battle a drop on a full hand moves its items within the kit rather than to the stores, and an
    // item lying in a grid takes drops (a clip reloads it).
    for (const char* name : {"primary", "secondary"})
        if (WeaponSlot* hand = CastToWeaponSlot(Child<TWindow>(name)))
            hand->freeSwapping = !EquipInGroundCombat;
    for (const char* name : {"belt", "backpack", "ground"})
        if (InventoryContainer* grid = Child<InventoryContainer>(name))
            grid->itemDropsLocked = !EquipInGroundCombat;
    UpdateNavigationButtons();

    // Opens on the first aircraft that has soldier seats and is not flying. In a battle, or with
    // no such aircraft, the soldiers without an aircraft are chosen.
    str filter(kUnassigned);
    if (const Base* base = EquipInGroundCombat ? nullptr : GetBase())
    {
        const FlightControl& flights = GetGameShell().game.flightControl;
        for (const Airplane* airplane : base->airplanes)
        {
            if (airplane->soldierSeats > 0 && !flights.HasFlight(airplane))
            {
                filter = airplane->GetName();
                break;
            }
        }
    }
    FillAssignCombo();
    RefreshAssignmentList();
    FillArmourCombo();
    if (ListControl* assignments = Child<ListControl>("assignmentlist"))
        assignments->SelectItem(filter);
    SelectAircraftSlotByName(filter);
    SetAssignmentFilter(filter);

    // The kit is recorded while the screen is still being set up, so before the player can move an
    // item.
    if (EquipInGroundCombat)
    {
        TakeKitSnapshot();
        BuildUI(GetSelectedSoldierIndex());
    }
    else
    {
        for (const char* name : kCombatOnlyParts)
            if (TWindow* window = Child<TWindow>(name))
                window->SetVisible(false);
    }
    ShowTechButtons();
}

// Null means that no stores can be reached, and callers have to allow for it. In a base defence
// the carrier goes by the name of the base, which is how the base is found.
Base* SoldierEquipView::GetBase() const
{
    // A base defence equips the base's own soldiers from its stores; other battles are out of their reach.
    if (IsBaseDefence())
        return GetGameShell().game.corporation.FindBase(combatCarrier->GetOwnName());
    if (EquipInGroundCombat)
        return nullptr;
    return FindHostingBase(*this);
}

// Told by the type name of the carrier, so without a carrier a battle is not a base defence.
bool SoldierEquipView::IsBaseDefence() const
{
    return EquipInGroundCombat && combatCarrier && combatCarrier->GetTypeName() == str(kBaseDefenceCraftType);
}

bool SoldierEquipView::IsSquadFromCarrier() const
{
    return EquipInGroundCombat && !IsBaseDefence();
}

// The source is the setup squad if it has anyone, else the carrier's bay, else the base.
// GetSoldierAt chooses in the same order, and the two must change together, as an index is only
// good for the list it was counted in. The bay's size includes vehicles, so an index below the
// count may still yield no soldier.
int32_t SoldierEquipView::GetSoldierCount() const
{
    if (IsSquadFromCarrier() && !combatSetupSquad.empty())
        return static_cast<int32_t>(combatSetupSquad.size());
    if (IsSquadFromCarrier())
        return combatCarrier ? static_cast<int32_t>(combatCarrier->bay.size()) : 0;
    const Base* base = GetBase();
    return base ? static_cast<int32_t>(base->soldiers.size()) : 0;
}

// Gives null for a negative index, so the result of RowIndex can be passed in unchecked, also for
// a placeholder row or an empty selection.
Soldier* SoldierEquipView::GetSoldierAt(int32_t index) const
{
    if (IsSquadFromCarrier() && !combatSetupSquad.empty())
        return index >= 0 && index < GetSoldierCount() ? combatSetupSquad[static_cast<size_t>(index)] : nullptr;
    if (IsSquadFromCarrier())
    {
        // A vehicle's place in the bay holds no soldier.
        Soldier* soldier = nullptr;
        Vehicle* vehicle = nullptr;
        if (combatCarrier && index >= 0)
            combatCarrier->GetEntry(index, soldier, vehicle);
        return soldier;
    }
    const Base* base = GetBase();
    if (!base || index < 0 || index >= static_cast<int32_t>(base->soldiers.size()))
        return nullptr;
    return base->soldiers[static_cast<size_t>(index)];
}

int32_t SoldierEquipView::GetSelectedSoldierIndex() const
{
    // In a battle the soldier being equipped counts, not the row selected in the list. The test of
    // SoldierToEquip keeps a null from matching a vehicle's empty place in the bay. -1 means he is
    // not set or not in the squad.
    if (EquipInGroundCombat)
    {
        for (int32_t index = 0; index < GetSoldierCount(); ++index)
            if (SoldierToEquip && GetSoldierAt(index) == SoldierToEquip)
                return index;
        return -1;
    }
    const ListControl* list = Child<ListControl>(kSoldierList);
    return list ? RowIndex(list->GetSelectedItem()) : -1;
}

Soldier* SoldierEquipView::GetSelectedSoldier() const
{
    if (EquipInGroundCombat)
        return SoldierToEquip;
    return GetSoldierAt(GetSelectedSoldierIndex());
}

void SoldierEquipView::SelectSoldierRow(int32_t index)
{
    if (ListControl* list = Child<ListControl>(kSoldierList))
        list->SelectItem(str::Format("%d", index));
}

// This only switches buttons off, when no soldier is left. BuildUI switches them on again as soon
// as it is given a soldier's index.
void SoldierEquipView::UpdateNavigationButtons()
{
    if (GetSoldierCount() >= 1)
        return;
    SetWindowFlag(Child<TWindow>("prevsoldierbutton"), kFlagShown, false);
    SetWindowFlag(Child<TWindow>("nextsoldierbutton"), kFlagShown, false);
    if (!EquipInGroundCombat)
    {
        SetWindowFlag(Child<TWindow>("soldierdismissbutton"), kFlagShown, false);
        SetWindowFlag(Child<TWindow>("relocatebutton"), kFlagShown, false);
    }
}

void SoldierEquipView::SetAssignmentFilter(const str& name)
{
    m_assignmentFilter = name;
    RefreshSoldierList();
}

// Refills the list for the current filter, picks a row and rebuilds the screen. The result is the
// index of the first soldier listed, or of SoldierToEquip if he is listed, and -1 if there is
// none. It need not be the soldier selected, since an earlier row position is kept where possible.
int32_t SoldierEquipView::RefreshSoldierList()
{
    ListControl* list = Child<ListControl>(kSoldierList);
    if (!list)
        return -1;
    int32_t selected = -1;
    // The fallback to the first soldier's aircraft runs once per refill: with every soldier healing or on
    // his way it would otherwise refill for ever.
    for (bool fallbackTried = false;;)
    {
        TColor injured = kWhite;
        if (TWindowManager* manager = GetWindowManager(); manager && manager->GetScript())
        {
            // The table is handed over to the caller, so the pointer deletes it. Without the
            // script's table injured soldiers are shown in white.
            std::unique_ptr<TLuaTable> table(manager->GetScript()->GetGlobalTable(str("InjuredColor")));
            if (table)
                injured = table->GetColor("color", kWhite);
        }
        // Read before Clear, which empties the list the position belongs to.
        const int32_t previousRow = list->GetSelectedIndex();
        list->Clear();
        list->SetListener(this);

        const Base* base = GetBase();
        int32_t firstListed = -1;
        int32_t rows = 0;
        for (int32_t index = 0; index < GetSoldierCount(); ++index)
        {
            Soldier* soldier = GetSoldierAt(index);
            if (!soldier || (IsBaseDefence() && IsAwayInFlight(*soldier, base)))
                continue;
            if (!EquipInGroundCombat)
            {
                // Soldiers without an aircraft are filtered under kUnassigned, so they form a
                // group like any aircraft's. An empty filter lets everyone through.
                const str aircraft = soldier->aircraftName.IsEmpty() ? str(kUnassigned) : soldier->aircraftName;
                if (m_assignmentFilter.IsNotEmpty() && aircraft != m_assignmentFilter)
                    continue;
                // At least 1, to keep the division below defined. With 50 hit points a soldier at
                // 24 has 0.48 and is left out, while one at 25 has 0.5 and is listed. A dead
                // soldier falls below the share as well, so the marks for the dead further down
                // appear only in a battle.
                const int32_t maximum = std::max(soldier->GetResilience(), 1);
                if (static_cast<float>(soldier->recoveringHitPoints) / static_cast<float>(maximum) <
                        kListedHealthShare ||
                    (base && base->GetHoursToArrive(soldier) > 0))
                    continue;
            }
            str text = EquipInGroundCombat ? str::Format("%d. ", rows + 1) : str();
            text += soldier->GetRankedName();
            if (soldier->loadoutName.IsNotEmpty())
                text += str::Format(" (%s)", soldier->loadoutName.CStr());
            if (soldier->recoveringHitPoints < 1)
                text += str(" ") + FormatLocalizedText(str("SEQ.KIA"));
            // The dead are tested first, because they are below their full hit points too and
            // would otherwise get the colour of the injured.
            TColor colour = list->GetFontColour();
            if (soldier->recoveringHitPoints < 1)
                colour = kDeadColour;
            else if (soldier->recoveringHitPoints < soldier->GetResilience())
                colour = injured;

            auto* row = new SoldierListMenuItem;
            // The index names the soldier and rows is the place in the list; they part as soon as
            // someone is skipped. If soldiers 0 and 2 are left out, soldier 3 gets index 3 at
            // place 1.
            row->SetUp(index, rows++, text, colour, *list);
            if (firstListed < 0)
                firstListed = index;
            if (SoldierToEquip && soldier == SoldierToEquip)
            {
                firstListed = index;
                // Outside a battle he was a one-off request from another screen; in a battle he is the
                // soldier being equipped and stays.
                if (!EquipInGroundCombat)
                    SoldierToEquip = nullptr;
            }
        }

        const Airplane* filtered = nullptr;
        if (base && !EquipInGroundCombat)
            for (const Airplane* airplane : base->airplanes)
                if (airplane->GetName() == m_assignmentFilter)
                    filtered = airplane;
        if (filtered)
        {
            // Worked out before the loop, which raises rows itself. Twelve seats with one vehicle
            // and five soldiers listed leave 12 - 4 - 5 = 3, and the placeholders are numbered -6,
            // -7 and -8: distinct, and below zero so that RowIndex tells them from soldiers. A
            // negative result adds none.
            const int32_t free =
                filtered->soldierSeats - filtered->VehicleEntryCount() * kSeatsPerVehicle - rows;
            for (int32_t seat = 0, placeholder = -rows - 1; seat < free; ++seat, --placeholder)
            {
                auto* row = new SoldierListMenuItem;
                row->SetUp(placeholder, rows++, str(kPlaceholderText), list->GetFontColour(), *list);
            }
        }

        // The place in the list is kept, not the soldier. With five rows and the last one
        // selected, a refill to four rows selects place min(4, 3) = 3.
        if (previousRow >= 0 && rows > 0)
            list->SelectIndex(std::min(previousRow, rows - 1));
        else if (firstListed >= 0)
            list->SelectItem(str::Format("%d", firstListed));
        // The kept place may now hold a placeholder, which must not stay selected because no
        // soldier stands behind it.
        if (RowIndex(list->GetSelectedItem()) < 0 && list->GetSelectedItem().IsNotEmpty())
            list->DeselectItem(list->GetSelectedItem());
        selected = firstListed;

        // A second pass is worth making only when nobody was listed although the base has
        // soldiers. If the first soldier's group is the current filter already, it would only give
        // the same empty list.
        if (firstListed >= 0 || fallbackTried || EquipInGroundCombat || GetSoldierCount() == 0)
            break;
        const Soldier* first = GetSoldierAt(0);
        const str fallback = first && first->aircraftName.IsNotEmpty() ? first->aircraftName : str(kUnassigned);
        if (fallback == m_assignmentFilter)
            break;
        fallbackTried = true;
        // Written directly rather than through SetAssignmentFilter, which would call this method
        // again from inside its own loop.
        m_assignmentFilter = fallback;
        if (ListControl* assignments = Child<ListControl>("assignmentlist"))
            assignments->SelectItem(fallback);
        SelectAircraftSlotByName(fallback);
    }
    // Uses the selection as it now stands, so an empty selection blanks the screen.
    BuildUI(GetSelectedSoldierIndex());
    return selected;
}

void SoldierEquipView::OnSelectionChanged(const str& name, ListControl* list)
{
    if (ListControl* soldiers = Child<ListControl>(kSoldierList); list && list == soldiers)
    {
        // Every row is set, not just the new one, so that the row selected before loses its
        // highlight.
        for (TWindow* row : list->GetRows())
            if (SoldierListMenuItem* item = CastToSoldierListMenuItem(row))
                item->SetHighlighted(row->GetName() == name);
    }
    BuildUI(RowIndex(name));
}

// Moves to the next or previous row that holds a soldier, passing over placeholders and wrapping
// at both ends.
void SoldierEquipView::SwitchSoldier(bool next)
{
    ListControl* list = Child<ListControl>(kSoldierList);
    if (!list)
        return;
    const std::vector<TWindow*> rows = list->GetRows();
    const auto count = static_cast<int32_t>(rows.size());
    if (count == 0)
        return;
    int32_t position = list->GetSelectedIndex();
    // At most one full turn: a list of placeholders alone selects nothing new.
    for (int32_t step = 0; step < count; ++step)
    {
        // In a list of five, next from place 4 gives 0 and previous from place 0 gives 4. With
        // nothing selected, at -1, next gives the first row and previous the last.
        position = next ? (position + 1) % count : (position <= 0 ? count - 1 : position - 1);
        if (RowIndex(rows[static_cast<size_t>(position)]->GetName()) >= 0)
        {
            list->SelectIndex(position);
            OnSelectionChanged(list->GetSelectedItem(), list);
            return;
        }
    }
}

void SoldierEquipView::OnPrevSoldierPressed()
{
    SwitchSoldier(false);
}

void SoldierEquipView::OnNextSoldierPressed()
{
    SwitchSoldier(true);
}

bool SoldierEquipView::OnMouseEvent(const TPoint& point, int32_t kind)
{
    if (kind != kButtonWheelForward && kind != kButtonWheelBackward)
        return TWindow::OnMouseEvent(point, kind);
    // Wrapped differences keep the pause right across the millisecond counter's turn.
    const int32_t now = GetEngineMilliseconds();
    // One fast spin of the wheel would otherwise run through many soldiers. A turn refused here
    // does not store its time, so steady turning does not prolong the pause. m_wheelSeen lets the
    // first turn through, as there is no earlier time to compare with.
    if (m_wheelSeen && WrapSub(now, m_lastWheelMs) < kWheelPauseMs)
        return false;
    m_wheelSeen = true;
    m_lastWheelMs = now;

    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    // The soldier must not change while an item is being dragged, in a battle, or beneath the open
    // role editor. The time was stored above, so a turn refused here starts the pause all the
    // same.
    if (GetGameShell().dragged || EquipInGroundCombat ||
        (root && root->FindChild(str(kRoleEditor), kUnlimitedDepth)))
        return false;
    if (TWindow* weapons = Child<TWindow>(kWeaponList))
    {
        // Over the stock list the wheel is left to the list. The point arrives in this window's
        // coordinates and has to be converted before it is compared with a screen rectangle.
        TPoint screenPoint = point;
        ClientToScreen(screenPoint);
        if (weapons->GetScreenRectCopy().Contains(screenPoint))
            return false;
    }
    // Turning the wheel backward goes down the list, to the next soldier.
    SwitchSoldier(kind == kButtonWheelBackward);
    return true;
}

bool SoldierEquipView::OnKeyDown(int8_t key, int32_t modifiers)
{
    // The order of these tests decides what Escape means: it closes an open drop-down first, then
    // the dialog used for equipping defenders, and only after that does it lead back to the
    // battle. Moving the battle branch up would swallow the first two.
    if (key == kKeyEscape && ComboBox::GetOpenComboBox())
    {
        ComboBox::CloseDropDown();
        return true;
    }
    TWindowManager* manager = GetWindowManager();
    if (key == kKeyEscape && manager && manager->GetScript() &&
        manager->GetScript()->GetGlobalString(str(kDefendersGlobal)) == str("true"))
    {
        manager->DoPopModal(str(ManagementBar::kDialogName));
        return true;
    }
    if (EquipInGroundCombat)
    {
        // In a battle the inventory keeps every key; its own key and Escape lead back to the battle.
        const KeyboardMessage message(key, true, (modifiers & kModControl) != 0, (modifiers & kModShift) != 0,
                                      (modifiers & kModAlt) != 0);
        const HotkeyBinding binding =
            GetHotkeyBinding(GetGameShell().game.GetConfig().keyBindings, FindHotkeyFunction(str(kLeaveInventoryKey)));
        if (key == kKeyEscape || HotkeyMatches(binding, message, false))
            OnBackToBattle();
        return true;
    }
    // Here, outside a battle, the arrows walk through the soldiers; other keys go on to the parent
    // class.
    switch (key)
    {
    case kKeyLeft:
    case kKeyUp:
        OnPrevSoldierPressed();
        return true;
    case kKeyRight:
    case kKeyDown:
        OnNextSoldierPressed();
        return true;
    default:
        return TWindow::OnKeyDown(key, modifiers);
    }
}

// Builds in two stages: everything tied to a soldier is first blanked or hidden, then the parts
// his state allows are shown. It starts afresh for each call, so nothing of the former soldier
// remains. A negative index stops after the first stage.
void SoldierEquipView::BuildUI(int32_t index)
{
    const bool shown = index >= 0;
    for (const char* name : kSoldierParts)
        if (TWindow* window = Child<TWindow>(name))
            window->SetVisible(shown);
    if (TWindow* edit = Child<TWindow>(kCallsignEdit))
        edit->SetVisible(false);
    if (!shown)
        if (ComboBox* armour = Child<ComboBox>("armourcombo"))
            armour->SelectItem(str(Loadout::kDefaultArmour));
    for (const char* name : kSoldierControls)
        SetWindowFlag(Child<TWindow>(name), kFlagShown, shown);
    ClearKit();
    ResetWeightDisplay();
    // Later steps count on this. ShowInjury, for one, returns early for a healthy soldier without
    // hiding the injury label and bar, so those of the soldier before him would stay.
    for (const char* name : kKitParts)
        if (TWindow* window = Child<TWindow>(name))
            window->SetVisible(false);
    if (TWindow* none = Child<TWindow>("noVehicles"))
        none->SetVisible(true);

    Soldier* soldier = shown ? GetSoldierAt(index) : nullptr;
    if (!soldier)
        return;
    const Base* base = GetBase();
    // Zero in a battle or without a base, so the soldier then counts as present.
    const int32_t hours = !EquipInGroundCombat && base ? base->GetHoursToArrive(soldier) : 0;
    const bool inTransfer = hours >= 1;
    // The stock list and the armour choice need a soldier who is at the base. In a battle the kit
    // itself is still shown, but these two stay hidden.
    const bool canReequip = !EquipInGroundCombat && !inTransfer;
    if (canReequip)
    {
        for (const char* name : {"weaponselect", "armourcombo"})
            if (TWindow* window = Child<TWindow>(name))
                window->SetVisible(true);
    }
    if (!inTransfer)
    {
        for (const char* name : kPresentParts)
            if (TWindow* window = Child<TWindow>(name))
                window->SetVisible(true);
    }
    else if (TText* arrival = dynamic_cast<TText*>(Child<TWindow>("percentComplete")))
    {
        arrival->SetVisible(true);
        arrival->SetText(FormatLocalizedText(str("SEQ.HOURSTOARRIVE"), str::Format("%d", hours)));
    }
    for (const char* name : {"assignment", "soldierinfo"})
        if (TWindow* window = Child<TWindow>(name))
            window->SetVisible(true);
    if (TWindow* none = Child<TWindow>("noVehicles"))
        none->SetVisible(false);
    if (TText* nameText = dynamic_cast<TText*>(Child<TWindow>(kSoldierName)))
        nameText->SetText(soldier->GetRankedName());
    ShowRole(*soldier);
    ShowAssignment(*soldier, inTransfer);
    if (ComboBox* armour = Child<ComboBox>("armourcombo"))
        armour->SelectItem(soldier->carried.armour ? soldier->carried.armour->name : str(Loadout::kDefaultArmour));
    // For a soldier in transfer the zeros from ResetWeightDisplay stand, the same rule that
    // UpdateWeightAndAP keeps outside a battle.
    if (!inTransfer)
        FillWeightDisplay(*soldier);
    ShowSoldierPanel(*soldier);
    ShowKit(*soldier, inTransfer);
    if (EquipInGroundCombat)
        ShowGround(*soldier);
}

// Puts the edit box in place of the name. Enter leads to OnCallsignEntered, and ending the edit
// leads to OnCallsignCancelled; both bring the name back and hide the box.
void SoldierEquipView::OnChangeCallsign()
{
    Soldier* soldier = GetSelectedSoldier();
    ClearingTextEdit* edit = Child<ClearingTextEdit>(kCallsignEdit);
    if (!soldier || !edit)
        return;
    if (TWindow* nameText = Child<TWindow>(kSoldierName))
        nameText->SetVisible(false);
    edit->SetVisible(true);
    edit->SetText(soldier->GetCallsign());
    edit->SetListener(this);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(edit);
}

// Nothing follows the typing; the callsign is taken only on Enter.
void SoldierEquipView::OnTextChanged(const str&) {}

void SoldierEquipView::OnEnterPressed()
{
    if (ClearingTextEdit* edit = Child<ClearingTextEdit>(kCallsignEdit))
        OnCallsignEntered(edit->GetText());
}

void SoldierEquipView::OnEditEnded()
{
    OnCallsignCancelled();
}

void SoldierEquipView::OnCallsignEntered(const str& text)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return;
    // The text is stored as typed, an empty one included.
    soldier->callsign = text;
    if (TWindow* nameText = Child<TWindow>(kSoldierName))
    {
        if (TText* label = dynamic_cast<TText*>(nameText))
            label->SetText(soldier->GetRankedName());
        nameText->SetVisible(true);
    }
    if (TWindow* edit = Child<TWindow>(kCallsignEdit))
        edit->SetVisible(false);
    // The rows were built from the ranked names, so the list is refilled after the change.
    RefreshSoldierList();
}

void SoldierEquipView::OnCallsignCancelled()
{
    if (TWindow* nameText = Child<TWindow>(kSoldierName))
        nameText->SetVisible(true);
    if (TWindow* edit = Child<TWindow>(kCallsignEdit))
        edit->SetVisible(false);
    // The hidden edit box must not go on receiving the keys.
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(nullptr);
}

// Only asks the question. The soldier's index goes along with the box and comes back as the tag of
// OnDismissConfirmed, which does the removal.
void SoldierEquipView::OnDissmissSoldierPressed()
{
    const Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return;
    // The soldier's text is the player's own typing: it goes to the box as a value, never as script.
    ShowConfirmBox(str(kDismissLabel), this, GetSelectedSoldierIndex(), soldier->GetRankedName(), str("Yes"),
                   str("No"));
}

void SoldierEquipView::OnConfirm(const str& id, bool ok, int32_t cookie)
{
    OnDismissConfirmed(id, ok, cookie);
}

void SoldierEquipView::OnDismissConfirmed(const str& label, bool yes, int32_t tag)
{
    Base* base = GetBase();
    // The label tells this question from others answered through the same listener. Without a
    // base, as in most battles, there is nowhere to remove the soldier from.
    if (label != str(kDismissLabel) || !yes || !base)
        return;
    Soldier* soldier = GetSoldierAt(tag);
    if (!soldier)
        return;
    base->RemoveSoldier(soldier, false);
    GetGameShell().game.soldierIds.push_back(soldier->id);
    // The indexes after the removed soldier have moved, so the list is refilled before anything is
    // selected by index. -1 means nobody is listed, and the screen is blanked.
    const int32_t selected = RefreshSoldierList();
    if (selected < 0)
        BuildUI(-1);
    else
        SelectSoldierRow(selected);
    // Comes last because it looks at the number of soldiers, which may just have fallen to zero.
    UpdateNavigationButtons();
}

// One listener serves both combo boxes, told apart by their address. The entry's name is the
// armour's name in one and passed on as the choice of aircraft in the other.
void SoldierEquipView::OnSelectionChanged(const str& name, ComboBox* box)
{
    if (box && box == Child<ComboBox>("armourcombo"))
    {
        // The lookup returns the general item type, so the cast also turns away a missing item,
        // and the soldier's armour is then left as it is.
        const std::shared_ptr<Equipable> armour = GetGameShell().game.GetArmour(name);
        if (auto* chosen = dynamic_cast<Armour*>(armour.get()))
            SetArmour(chosen);
        else
            LogWrite(str("SoldierEquipView: there is no armour named ") + name);
    }
    else if (box && box == Child<ComboBox>("assigncombo"))
    {
        AssignToAircraft(name);
    }
}

// The tag test makes the static_cast valid; a null or another kind of window gives null.
SoldierEquipView* CastToSoldierEquipView(TWindow* window)
{
    return window && window->IsKindOf(SoldierEquipView::GetCreateFn())
               ? static_cast<SoldierEquipView*>(window)
               : nullptr;
}

// Searches the whole window tree on each call rather than using CurrentSoldierEquipView. Null when
// there is no screen window or no such view in it, so callers have to test the result.
SoldierEquipView* FindSoldierEquipView()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    return root ? CastToSoldierEquipView(
                      root->FindChild(str(ManagementBar::kSoldierEquipView), TWindow::kUnlimitedDepth))
                : nullptr;
}

} // namespace Skarvelans

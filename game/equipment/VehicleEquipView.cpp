/*
 * Runs the vehicle screen of a base: a scrolling row of garage slots, the chosen vehicle's
 * figures, and the controls for its callsign, weapon, aircraft, purchase and scrapping. One index
 * space runs through it: the base's own vehicles first, then the copies in m_provisional for
 * vehicles on their way or under construction. RefreshVehicleList rebuilds the copies and the row,
 * ShowVehicle fills the details for an index, and callers that need both run them in that order.
 * Callsign, weapon, aircraft and scrapping reach only the base's own vehicles.
 */
#include "game/equipment/VehicleEquipView.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/DisplayCopyScope.h"
#include "game/equipment/VehicleBuyPanel.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/model/VehicleWeapon.h"
#include "game/shell/GameShell.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kAssignCombo[] = "assigncombo";
constexpr char kWeaponSelector[] = "weaponselector";
constexpr char kListHolder[] = "vehiclelistholder";
constexpr char kScrollLeft[] = "scrollleft";
constexpr char kScrollRight[] = "scrollright";
constexpr char kWeaponImage[] = "weaponImage";
constexpr char kVehicleCallsignEdit[] = "callsignedit";
constexpr char kVehicleNameLabel[] = "vehiclename";
constexpr char kVehicleCallsign[] = "vehiclecallsign";
constexpr char kPercentComplete[] = "percentComplete";
constexpr char kVehicleBigImage[] = "bigimage";
constexpr char kSlotNameFormat[] = "vehicleslotname%d";
constexpr char kSlotFormat[] = "vehicleslot%d";
constexpr char kSlotImage[] = "image";
constexpr char kSlotVehicle[] = "vehicle";
constexpr char kEmptyPicture[] = "vehicles/empty";
constexpr char kNoVehiclePicture[] = "uitextures/transparent";
constexpr char kSlotsGlobal[] = "numVehicleSlots";
constexpr char kWidthFunctionCall[] = "return calclistbgwidth()";
// Index of the vehicle to show when the screen opens, set from the script side; zero stands for no
// request.
constexpr char kInterestGlobal[] = "vehicleOfInterest";
constexpr char kInfiniteLabel[] = "Infinite";
constexpr char kNotEnoughMoneyLabel[] = "NotEnoughMoney";
constexpr int32_t kVehicleHoursPerDay = 24;
// A hidden first slot would leave the row nothing to show; the script's width is taken only up to this.
constexpr double kMostListWidth = 100000.0;

// Slot backgrounds fade by state: full for one of the base's own vehicles, a quarter for a
// provisional copy, a twentieth for free garage space and nothing past the garage's end.
const TColor kOpaque{1.0f, 1.0f, 1.0f, 1.0f};
const TColor kProvisionalSlot{1.0f, 1.0f, 1.0f, 0.25f};
const TColor kEmptySlot{1.0f, 1.0f, 1.0f, 0.05f};
const TColor kNoSlot{0.0f, 0.0f, 0.0f, 0.0f};
const TColor kHalfShown{1.0f, 1.0f, 1.0f, 0.5f};
const TColor kBlackText{0.0f, 0.0f, 0.0f, 1.0f};
const TColor kClear{0.0f, 0.0f, 0.0f, 0.0f};
const TColor kSelectedNameText{1.0f, 1.0f, 1.0f, 1.0f};

// Active exactly while a vehicle is shown; the last two only for a complete one.
constexpr const char* kNavigationButtons[] = {"prevsoldierbutton", "nextsoldierbutton"};
constexpr const char* kCompleteButtons[] = {"soldierdismissbutton", "relocatebutton"};

// A stat label and the bar that shows the same number; no bar for the first seven.
struct StatRow
{
    const char* label;
    const char* bar;
    // Called on the shown vehicle. The text goes to the label as it is and through atoi to the
    // bar, so a getter paired with a bar has to start its text with the number.
    str (Vehicle::*text)() const;
};
constexpr StatRow kStats[] = {
    {"statlength", nullptr, &Vehicle::GetLengthText},
    {"statwidth", nullptr, &Vehicle::GetWidthText},
    {"statweight", nullptr, &Vehicle::GetWeightText},
    {"statpower", nullptr, &Vehicle::GetPowerplantText},
    {"statspeed", nullptr, &Vehicle::GetSpeedText},
    {"statmissions", nullptr, &Vehicle::GetMissionsText},
    {"statkills", nullptr, &Vehicle::GetKillsText},
    {"stataps", "statapsp", &Vehicle::GetActionPointsText},
    {"stathps", "stathpsp", &Vehicle::GetHitPointsText},
    {"statfarmour", "statfarmourp", &Vehicle::GetFrontArmourText},
    {"statsarmour", "statsarmourp", &Vehicle::GetSideArmourText},
    {"statrarmour", "statrarmourp", &Vehicle::GetRearArmourText},
    {"stataccuracy", "stataccuracyp", &Vehicle::GetAccuracyText},
    {"statreflexes", "statreflexesp", &Vehicle::GetReflexesText},
};

// Changes only the kFlagShown bit and keeps the window's other flags, while SetShown goes through
// SetVisible. Both skip a null window, so the result of a failed FindChild can be passed straight
// in.
void SetActive(TWindow* window, bool on)
{
    if (window)
        window->SetFlags(on ? window->GetFlags() | TWindow::kFlagShown : window->GetFlags() & ~TWindow::kFlagShown);
}

void SetShown(TWindow* window, bool on)
{
    if (window)
        window->SetVisible(on);
}

// A null window, or one that is not a TText, fails the cast and is left alone.
void SetWindowText(TWindow* window, const str& text)
{
    if (TText* label = dynamic_cast<TText*>(window))
        label->SetText(text);
}

str NameOf(const Vehicle& vehicle)
{
    return vehicle.callsign.IsNotEmpty() ? vehicle.callsign : vehicle.name;
}

// The hours a construction still takes; a line without engineers never finishes.
float ConstructionHours(float work, int32_t engineers)
{
    if (engineers <= 0)
        return std::numeric_limits<float>::infinity();
    // Ten days of work with five engineers take 10 * 24 / 5 = 48 hours.
    return work * static_cast<float>(kVehicleHoursPerDay) / static_cast<float>(engineers);
}

// Whole hours as the screens show them; infinite or vast times read as the infinite text's case.
bool WholeHours(float hours, int32_t& whole)
{
    // As a float the int32_t maximum rounds up to 2147483648, so with >= every value let through
    // from zero up fits the cast below. The finite test also turns away NaN.
    if (!std::isfinite(hours) || hours >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return false;
    whole = static_cast<int32_t>(std::floor(hours));
    return true;
}

// A number a script set, as a list index; false for one that names no whole index.
bool ScriptIndex(double value, int32_t size, int32_t& index)
{
    // The range is tested before the cast, because casting a double that does not fit an int32_t
    // is undefined. With a size of 5, 4.0 gives 4 and 5.0 is refused; a size of 0 refuses
    // everything.
    if (!std::isfinite(value) || value < 0.0 || value >= static_cast<double>(size))
        return false;
    index = static_cast<int32_t>(value);
    return true;
}

// The view now handling a combo box choice, or null. It is shared by all views, so a choice in
// progress in one also holds back the others.
VehicleEquipView* s_comboGuardOwner = nullptr;

} // namespace

// Makes a vehicle for display only, owned by the caller. The scope spans the creation, and the
// finished vehicle is released from it before it is handed out. The result is null when the game
// cannot create the type, so callers have to test it.
std::unique_ptr<Vehicle> MakeDisplayVehicle(const str& typeName, float buildTimeLeft, float buildTime)
{
    DisplayCopyScope<Vehicle> copies(VehicleRegistry());
    std::unique_ptr<Vehicle> vehicle(GetGameShell().game.CreateVehicle(typeName, nullptr, buildTimeLeft, buildTime));
    if (vehicle)
        copies.Release(*vehicle);
    return vehicle;
}

// The strings are the names under which Lua calls these methods, so a rename here needs the same
// rename in the scripts. The bindings are made under m_bindings and point at this view.
VehicleEquipView::VehicleEquipView()
{
    const TLuaBindingScope& scope = m_bindings;
    BindLuaMember("OnPrevVehiclePressed", this, &VehicleEquipView::OnPrevVehiclePressed, scope);
    BindLuaMember("OnNextVehiclePressed", this, &VehicleEquipView::OnNextVehiclePressed, scope);
    BindLuaMember("OnDecommissionVehiclePressed", this, &VehicleEquipView::OnDecommissionVehiclePressed, scope);
    BindLuaMember("OnChangeVehicleCallsign", this, &VehicleEquipView::OnChangeVehicleCallsign, scope);
    BindLuaMember("OnVehicleButtonPressed", this, &VehicleEquipView::OnVehicleButtonPressed, scope);
    BindLuaMember("ScrollList", this, &VehicleEquipView::ScrollList, scope);
}

// The shell keeps a bare pointer to whoever waits for a confirm box. It is cleared here so that a
// late answer does not call a destroyed view, but only if it still points to this one, as another
// listener may have taken its place.
VehicleEquipView::~VehicleEquipView()
{
    if (GetGameShell().confirmListener == this)
        GetGameShell().confirmListener = nullptr;
}

TWindow* VehicleEquipView::Create()
{
    return new VehicleEquipView;
}

// The address of Create serves as the class's type tag; IsKindOf compares with it first and then
// asks the parent class.
TWindow::TTypeTag VehicleEquipView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&VehicleEquipView::Create);
}

const char* VehicleEquipView::GetClassName() const
{
    return "VehicleEquipView";
}

bool VehicleEquipView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool VehicleEquipView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

Base* VehicleEquipView::GetBase() const
{
    return FindHostingBase(*this);
}

// Runs once the child windows exist, since it looks them up by name. The combo box is filled
// before the list is refreshed and a vehicle is shown, because OfferAircraft selects and enables
// entries that must already be there.
void VehicleEquipView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    m_scrollOffset = 0;
    if (ComboBox* combo = FindChildAs<ComboBox>(*this, kAssignCombo))
    {
        // The second argument is the key that SelectItem, SetItemEnabled and the listener work
        // with; the first is the text shown. For aircraft the key is GetName, the same name a
        // vehicle keeps in aircraftName.
        combo->AddItem(str(kUnassigned), str(kUnassigned), false, false, true);
        if (const Base* base = GetBase())
            for (const Airplane* airplane : base->airplanes)
                if (airplane && airplane->soldierSeats > 0)
                    combo->AddItem(airplane->GetDisplayName(), airplane->GetName(), false, false, true);
        combo->SetListener(this);
    }
    SetShown(FindChild(str(kScrollLeft), kUnlimitedDepth), false);
    SetShown(FindChild(str(kScrollRight), kUnlimitedDepth), false);
    ShowWeaponImage(nullptr);
    if (ComboBox* weapons = FindChildAs<ComboBox>(*this, kWeaponSelector))
        weapons->SetListener(this);

    RefreshVehicleList();
    // Takes the same path as a press on the first slot: the first entry is shown if there is one,
    // and otherwise the slot counts as empty and the purchase panel may open.
    OnVehicleButtonPressed(0);
    // Without a vehicle to show, no vehicle's controls are offered.
    if (GetListSize() == 0)
        ResetDetails();

    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    const double interest = script->GetGlobalNumber(str(kInterestGlobal));
    // A request for index 0 cannot be told from no request, but the first entry is already on show
    // by now.
    if (interest == 0.0)
        return;
    // Cleared before the value is used, so that even a bad index is tried once and not again at
    // the next opening.
    script->SetGlobalNumber(str(kInterestGlobal), 0.0);
    int32_t index = 0;
    if (ScriptIndex(interest, GetListSize(), index))
        ShowVehicle(index);
    else
        LogWrite(str::Format("VehicleEquipView: no vehicle %g to show", interest));
}

// Length of the joined list. It depends on m_provisional being current, which RefreshVehicleList
// sees to.
int32_t VehicleEquipView::GetListSize() const
{
    const Base* base = GetBase();
    const size_t own = base ? base->vehicles.size() : 0;
    return static_cast<int32_t>(own + m_provisional.size());
}

// Maps an index of the joined list to a vehicle, or to null outside it. With three own vehicles
// and two copies, index 4 gives m_provisional[1]. A pointer to a copy dies with the next
// RefreshVehicleList, so keep the index rather than the pointer.
Vehicle* VehicleEquipView::GetVehicleAt(int32_t index) const
{
    const Base* base = GetBase();
    if (!base || index < 0)
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    if (at < base->vehicles.size())
        return base->vehicles[at];
    const size_t provisional = at - base->vehicles.size();
    return provisional < m_provisional.size() ? m_provisional[provisional].get() : nullptr;
}

// Null when the selection is a provisional copy. The callsign, weapon, aircraft and decommission
// handlers rely on this to do nothing for a vehicle the base does not have yet.
Vehicle* VehicleEquipView::GetSelectedVehicle() const
{
    const Base* base = GetBase();
    if (!base || m_selected < 0 || static_cast<size_t>(m_selected) >= base->vehicles.size())
        return nullptr;
    return base->vehicles[static_cast<size_t>(m_selected)];
}

// One slot more than the list, as room for the next vehicle, but never beyond the garage or the
// windows there are. Three vehicles want 4 slots in a garage of 8, and 3 in a garage of 3, before
// the cap at kSlotCount.
int32_t VehicleEquipView::GetSlotCount(const Base& base) const
{
    const int32_t wanted = GetListSize() + 1;
    return std::clamp(std::min(wanted, base.garageSpace), 0, kSlotCount);
}

// Rebuilds the copies from scratch: first the incoming vehicles, then one for each unit that the
// vehicle projects still have to deliver. Earlier copies are destroyed at the start.
void VehicleEquipView::BuildProvisionalVehicles(const Base& base)
{
    m_provisional.clear();
    DisplayCopyScope<Vehicle> copies(VehicleRegistry());
    std::vector<Vehicle*> incoming;
    base.ListIncomingVehicles(incoming);
    for (Vehicle* vehicle : incoming)
    {
        copies.Release(*vehicle);
        // From here the unique_ptr owns the vehicle that ListIncomingVehicles put in the list.
        m_provisional.emplace_back(vehicle);
    }
    for (const ManufactureProject& project : base.projects)
    {
        const Manufacture* definition = project.definition;
        if (!definition || definition->category != kVehicleManufactureCategory)
            continue;
        // Full building time of one unit. It is infinite without engineers, and the details then
        // show the infinite text.
        const float perUnit = ConstructionHours(static_cast<float>(definition->unitDays), project.engineers);
        for (int32_t unit = 0; unit < project.quantity - project.done; ++unit)
        {
            // Units are built one after another, so each waits for those before it. With 3 days of
            // work left on the first, 10 days a unit and five engineers, the first is due in 3 *
            // 24 / 5 = 14.4 hours and the second in 13 * 24 / 5 = 62.4.
            const float work = project.work + static_cast<float>(unit) * static_cast<float>(definition->unitDays);
            std::unique_ptr<Vehicle> vehicle =
                MakeDisplayVehicle(definition->producedItem, ConstructionHours(work, project.engineers), perUnit);
            // The remaining units name the same item, so there is no point in trying them.
            if (!vehicle)
                break;
            m_provisional.push_back(std::move(vehicle));
        }
    }
}

// Brings the row of slots and the panels around it in line with the base. It leaves the selection
// and the vehicle's details alone; a caller whose change touches those calls ShowVehicle
// afterwards.
void VehicleEquipView::RefreshVehicleList()
{
    Base* base = GetBase();
    if (!base)
        return;
    BuildProvisionalVehicles(*base);
    const int32_t slots = GetSlotCount(*base);

    if (TWindow* holder = FindChild(str(kListHolder), kUnlimitedDepth))
    {
        holder->SetVisible(base->garageSpace > 0);
        TWindowManager* manager = GetWindowManager();
        TWindowScript* script = manager ? manager->GetScript() : nullptr;
        if (base->garageSpace > 0 && script)
        {
            // The script function is called without arguments, so the slot count has to be in the
            // global before the call.
            script->SetGlobalNumber(str(kSlotsGlobal), slots);
            if (script->DoLuaString(str(kWidthFunctionCall), -1, 1) == 0)
            {
                // Popped before it is judged, so that a rejected width does not stay on the
                // script's stack.
                const double width = script->PopNumber();
                if (std::isfinite(width) && width >= 0.0 && width <= kMostListWidth)
                {
                    // Taken before SetSize, while the old width can still be read. A holder that
                    // grows from 300 to 360 moves its right arrow by 60, which keeps the arrow at
                    // the same distance from the edge.
                    const int32_t change = static_cast<int32_t>(width) - holder->GetWidth();
                    holder->SetSize(static_cast<int32_t>(width), holder->GetHeight());
                    if (TWindow* right = holder->FindChild(str(kScrollRight), kUnlimitedDepth))
                        right->SetPosition(right->GetRect().left + change, right->GetRect().top);
                }
            }
        }
    }

    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        FillSlot(slot, *base);
    const int32_t length = GetListSize();
    // The offset the script can reach stays inside the row, so a list that shrank pulls it back.
    m_scrollOffset = std::clamp(m_scrollOffset, 0, std::max(0, std::min(length + 1, base->garageSpace) - kSlotCount));
    SetShown(FindChild(str(kScrollLeft), kUnlimitedDepth), m_scrollOffset >= 1);
    SetShown(FindChild(str(kScrollRight), kUnlimitedDepth),
             m_scrollOffset + kSlotCount < std::min(length + 1, base->garageSpace));
    // Counts only the base's own vehicles, while the test for the buttons further down counts
    // provisional copies too.
    const bool any = !base->vehicles.empty();
    SetShown(FindChild(str("statpanel"), kUnlimitedDepth), any);
    SetShown(FindChild(str("weaponpanel"), kUnlimitedDepth), any);
    SetShown(FindChild(str("noVehicles"), kUnlimitedDepth), !any);
    SetShown(FindChild(str(kWeaponSelector), kUnlimitedDepth), any);
    SetShown(FindChild(str("assigntext"), kUnlimitedDepth), any);
    // With nothing in the list there is no vehicle to step to, decommission, relocate or seat.
    const bool listed = length > 0;
    for (const char* name : kNavigationButtons)
        SetShown(FindChild(str(name), kUnlimitedDepth), listed);
    for (const char* name : kCompleteButtons)
        SetShown(FindChild(str(name), kUnlimitedDepth), listed);
    SetShown(FindChild(str(kAssignCombo), kUnlimitedDepth), listed);
}

// Fills one slot window from the list entry that the scroll offset puts there. The slot is a
// vehicle, free garage space or nothing, in that order of tests. Slots count from 0 here, but
// their windows are named from 1.
void VehicleEquipView::FillSlot(int32_t slot, const Base& base)
{
    TWindow* name = FindChild(str::Format(kSlotNameFormat, slot + 1), kUnlimitedDepth);
    TWindow* frame = FindChild(str::Format(kSlotFormat, slot + 1), kUnlimitedDepth);
    const int32_t own = static_cast<int32_t>(base.vehicles.size());
    const int32_t length = GetListSize();
    // The row ends one slot after the last vehicle, or at the garage's end if that comes first.
    const bool shown = slot < std::min(length + 1, base.garageSpace);
    SetShown(name, shown);
    SetShown(frame, shown);
    NonUniformScaledImage* back = frame ? FindChildAs<NonUniformScaledImage>(*frame, kSlotImage) : nullptr;
    NonUniformScaledImage* picture = frame ? FindChildAs<NonUniformScaledImage>(*frame, kSlotVehicle) : nullptr;

    const int32_t index = m_scrollOffset + slot;
    if (index < length)
    {
        // Not null: the index is below the list's length and the caller has already found a base.
        const Vehicle* vehicle = GetVehicleAt(index);
        SetWindowText(name, NameOf(*vehicle));
        if (back)
            back->SetTint(index < own ? kOpaque : kProvisionalSlot);
        if (picture)
        {
            picture->SetTexture(vehicle->GetImagePath(true));
            picture->SetTint(kOpaque);
        }
        return;
    }
    const bool empty = index < base.garageSpace;
    SetWindowText(name, FormatLocalizedText(str(empty ? "VEHICLE.EMPTY" : "VEHICLE.NA")));
    if (back)
        back->SetTint(empty ? kEmptySlot : kNoSlot);
    if (picture)
        picture->SetImage(str(empty ? kEmptyPicture : kNoVehiclePicture));
}

// Bound for the script, so the slot number is checked. An entry in the list is shown; a slot past
// its end leads to the purchase panel.
void VehicleEquipView::OnVehicleButtonPressed(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    const int32_t index = slot + m_scrollOffset;
    if (index < GetListSize())
    {
        ShowVehicle(index);
        return;
    }
    OpenBuyPanel(slot);
}

void VehicleEquipView::OpenBuyPanel(int32_t slot)
{
    const Base* base = GetBase();
    // With no buyable type the panel would have no rows, and with no free space a purchase would
    // have nowhere to go.
    if (!base || base->GetFreeGarageSpace() < 1 || CountBuyableVehicleTypes() == 0)
        return;
    // A second press on an empty slot while the panel is up keeps the one panel.
    if (FindChild(str(VehicleBuyPanel::kWindowName), 1))
        return;
    TWindow* anchor = FindChild(str::Format(kSlotFormat, slot + 1), kUnlimitedDepth);
    if (!anchor)
        return;
    // The slot may lie several windows deep, while the panel becomes a direct child of this view.
    // Going through screen coordinates gives the anchor in this view's own system whatever lies
    // between.
    TRect rect = anchor->GetScreenRectCopy();
    TPoint topLeft(rect.left, rect.top);
    TPoint bottomRight(rect.right, rect.bottom);
    ScreenToClient(topLeft);
    ScreenToClient(bottomRight);
    auto* panel = static_cast<VehicleBuyPanel*>(VehicleBuyPanel::Create());
    panel->Build(TRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
    AddChild(panel, true);
}

// Moves the row by one slot and fills it again; at either end the offset stays where it is.
void VehicleEquipView::ScrollList(bool left)
{
    const Base* base = GetBase();
    if (!base)
        return;
    // The highest offset that still fills every slot window. A row three slots longer than
    // kSlotCount can scroll by 3, and one that fits entirely by 0.
    const int32_t last = std::max(0, std::min(GetListSize() + 1, base->garageSpace) - kSlotCount);
    m_scrollOffset = std::clamp(m_scrollOffset + (left ? -1 : 1), 0, last);
    RefreshVehicleList();
}

// Puts the details in the state for no vehicle. ShowVehicle starts from it each time, so
// ShowDetails can stop early for an unfinished vehicle without leaving the previous one's weapons
// or buttons behind.
void VehicleEquipView::ResetDetails()
{
    SetWindowText(FindChild(str(kPercentComplete), kUnlimitedDepth), str());
    if (auto* big = FindChildAs<NonUniformScaledImage>(*this, kVehicleBigImage))
        big->SetImage(str(kNoVehiclePicture));
    SetWindowText(FindChild(str(kVehicleNameLabel), kUnlimitedDepth), str());
    if (auto* edit = FindChildAs<ClearingTextEdit>(*this, kVehicleCallsignEdit))
        edit->SetText(str());
    for (const StatRow& row : kStats)
    {
        if (auto* label = FindChildAs<DottedLabel>(*this, row.label))
            label->SetRightText(str());
        if (auto* bar = row.bar ? FindChildAs<ProgressBar>(*this, row.bar) : nullptr)
            bar->SetValue(0);
    }
    if (ComboBox* weapons = FindChildAs<ComboBox>(*this, kWeaponSelector))
        weapons->Clear();
    for (const char* name : kNavigationButtons)
        SetActive(FindChild(str(name), kUnlimitedDepth), false);
    for (const char* name : kCompleteButtons)
        SetActive(FindChild(str(name), kUnlimitedDepth), false);
    SetShown(FindChild(str(kVehicleCallsign), kUnlimitedDepth), false);
    if (ComboBox* combo = FindChildAs<ComboBox>(*this, kAssignCombo))
    {
        combo->SelectItem(str(kUnassigned));
        SetActive(combo, false);
    }
}

void VehicleEquipView::ShowVehicle(int32_t index)
{
    // Set before the details are filled, because OfferWeapons leads back to ChangeWeapon, which
    // finds its vehicle through m_selected.
    m_selected = index;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (auto* frame = FindChildAs<TiledImage>(*this, str::Format(kSlotFormat, slot + 1).CStr()))
            frame->SetTint(kHalfShown);
        if (auto* name = FindChildAs<ScalingText>(*this, str::Format(kSlotNameFormat, slot + 1).CStr()))
        {
            // An entry scrolled out of the row matches no slot, so no name is highlighted.
            const bool selected = slot == index - m_scrollOffset;
            name->SetBackground(selected ? kBlackText : kClear, 1.0f);
            name->SetColor(selected ? kSelectedNameText : kBlackText);
        }
    }
    ResetDetails();
    const Base* base = GetBase();
    // Null for an index outside the list, such as 0 when the list is empty; the details then stay
    // blank.
    const Vehicle* vehicle = GetVehicleAt(index);
    if (!base || !vehicle)
        return;
    ShowDetails(*vehicle, static_cast<size_t>(index) >= base->vehicles.size());
}

// Fills in what any vehicle can show, and goes on to the aircraft and weapon choices only for a
// complete one of the base's own.
void VehicleEquipView::ShowDetails(const Vehicle& vehicle, bool provisional)
{
    int32_t hours = 0;
    // The status takes the first case that fits. 14.4 hours left reads as 14, while 0.6 counts as
    // 0: a provisional vehicle then shows its hours to arrive, and one of the base's own shows no
    // status.
    const bool timed = WholeHours(vehicle.buildTimeLeft, hours);
    str status;
    if (!timed)
        status = FormatLocalizedText(str(kInfiniteLabel));
    else if (hours >= 1)
        status = FormatLocalizedText(str("AEQ.PERCENTCOMPLETE"), IntToStr(hours));
    else if (provisional)
        status = FormatLocalizedText(str("AEQ.HOURSTOARRIVE"), IntToStr(vehicle.hoursToArrive));
    SetWindowText(FindChild(str(kPercentComplete), kUnlimitedDepth), status);

    if (auto* big = FindChildAs<NonUniformScaledImage>(*this, kVehicleBigImage))
    {
        big->SetTexture(vehicle.GetImagePath(false));
        big->SetTint(vehicle.hoursToArrive > 0 ? kHalfShown : kOpaque);
    }
    SetWindowText(FindChild(str(kVehicleNameLabel), kUnlimitedDepth), NameOf(vehicle));
    for (const StatRow& row : kStats)
    {
        const str text = (vehicle.*row.text)();
        if (auto* label = FindChildAs<DottedLabel>(*this, row.label))
            label->SetRightText(text);
        // The bar takes the number at the start of the label's text: "85" sets 85, and a text
        // without a leading number sets 0.
        if (auto* bar = row.bar ? FindChildAs<ProgressBar>(*this, row.bar) : nullptr)
            bar->SetValue(std::atoi(text.CStr()));
    }
    for (const char* name : kNavigationButtons)
        SetActive(FindChild(str(name), kUnlimitedDepth), true);

    // A copy that is not yet the base's is never complete: what is done to it would be lost with it.
    const bool complete = !provisional && timed && hours == 0 && vehicle.hoursToArrive == 0;
    for (const char* name : kCompleteButtons)
        SetActive(FindChild(str(name), kUnlimitedDepth), complete);
    SetShown(FindChild(str(kVehicleCallsign), kUnlimitedDepth), complete);
    if (!complete)
        return;
    OfferAircraft(vehicle);
    OfferWeapons(vehicle);
}

// Turns the aircraft box on for a complete vehicle and marks the entries it may move to. The
// entries themselves were added in PostChildrenInit.
void VehicleEquipView::OfferAircraft(const Vehicle& vehicle)
{
    ComboBox* combo = FindChildAs<ComboBox>(*this, kAssignCombo);
    const Base* base = GetBase();
    if (!combo || !base)
        return;
    SetActive(combo, true);
    const bool assigned = vehicle.aircraftName.IsNotEmpty();
    combo->SelectItem(assigned ? vehicle.aircraftName : str(kUnassigned));
    // Leaving the aircraft is a choice only for a vehicle that is on one.
    combo->SetItemEnabled(str(kUnassigned), assigned);
    for (const Airplane* airplane : base->airplanes)
    {
        if (!airplane || airplane->soldierSeats <= 0 || airplane->status == Airplane::kTransferring)
            continue;
        const str name = airplane->GetName();
        // The current aircraft is already selected and cannot be chosen again; the others depend
        // on whether they can take this vehicle.
        combo->SetItemEnabled(name, name != vehicle.aircraftName && airplane->CanAddVehicle(&vehicle));
    }
}

// Lists the weapons for a complete vehicle: the type's first one, which is its standard fit, those
// in stock and the one now fitted. ResetDetails has emptied the box before, so nothing is listed
// twice.
void VehicleEquipView::OfferWeapons(const Vehicle& vehicle)
{
    ComboBox* weapons = FindChildAs<ComboBox>(*this, kWeaponSelector);
    const Base* base = GetBase();
    if (!weapons || !base)
        return;
    const Game& game = GetGameShell().game;
    const std::vector<str>& names = vehicle.type.primaryWeapons;
    for (size_t position = 0; position < names.size(); ++position)
    {
        const str& name = names[position];
        const int32_t stock = base->GetItemCount(game.FindItem(name));
        if (position == 0 || stock > 0 || name == vehicle.primaryWeapon)
            // Keyed by the table's name, shown by the string table's: the player reads the weapon, not its key.
            weapons->AddItem(name, name, false, true, stock > 0);
    }
    weapons->SelectItem(vehicle.primaryWeapon);
    // Passes the fitted weapon on as if it had been chosen, which also sets its picture. When no
    // choice is being handled, the details are therefore filled a second time through
    // ChangeWeapon, and the guard stops the round there.
    OnSelectionChanged(vehicle.primaryWeapon, weapons);
}

// Both combo boxes report here and are told apart by window name. The name passed in is the
// entry's key.
void VehicleEquipView::OnSelectionChanged(const str& name, ComboBox* box)
{
    // Handling a choice refreshes the combo boxes, which would report again.
    if (s_comboGuardOwner || !box)
        return;
    // Must be reset on the last line: a return added in between would leave every later choice
    // ignored.
    s_comboGuardOwner = this;
    if (box->GetName() == str(kAssignCombo))
        AssignToAircraft(name);
    else if (box->GetName() == str(kWeaponSelector))
        ChangeWeapon(name);
    s_comboGuardOwner = nullptr;
}

// Swaps the weapon against the base's stock. The type's first weapon is not counted in stores, so
// it is neither returned nor taken.
void VehicleEquipView::ChangeWeapon(const str& key)
{
    Base* base = GetBase();
    Vehicle* vehicle = GetSelectedVehicle();
    if (!base || !vehicle)
        return;
    Game& game = GetGameShell().game;
    const VehicleWeapon* weapon = game.FindVehicleWeapon(key);
    const std::vector<str>& names = vehicle->type.primaryWeapons;
    const str standard = names.empty() ? str() : names.front();
    // Going from the standard weapon to B takes one B; from B to C returns one B and takes one C.
    // Choosing the fitted weapon again returns one and takes one, so showing a vehicle leaves the
    // stock as it was.
    if (vehicle->primaryWeapon != standard)
        base->AddItems(game.FindItem(vehicle->primaryWeapon), 1);
    if (key != standard)
        base->AddItems(game.FindItem(key), -1);
    vehicle->primaryWeapon = key;
    // A key without a weapon record gives null here, and the picture is then blank.
    ShowWeaponImage(weapon);
    const int32_t selected = m_selected;
    RefreshVehicleList();
    ShowVehicle(selected);
}

// Moves the vehicle between aircraft, or off its aircraft for the unassigned key. Its present
// aircraft is left before the new one is tried.
void VehicleEquipView::AssignToAircraft(const str& key)
{
    Base* base = GetBase();
    Vehicle* vehicle = GetSelectedVehicle();
    if (!base || !vehicle || key == vehicle->aircraftName)
        return;
    // A copy, because aircraftName is emptied below and the old name is still needed if the move
    // fails.
    const str previous = vehicle->aircraftName;
    if (previous.IsNotEmpty())
    {
        if (Airplane* airplane = base->FindAirplane(previous))
        {
            airplane->RemoveVehicle(vehicle);
            vehicle->SetSquadNumber(-1);
            vehicle->aircraftName = str();
        }
    }
    Airplane* target = key == str(kUnassigned) ? nullptr : base->FindAirplane(key);
    if (target)
    {
        // On refusal the vehicle goes back to its previous aircraft. The nested call finds
        // aircraftName empty, so it has no earlier aircraft to fall back on and the recursion ends
        // there. If the previous aircraft was not found, the name is unchanged and the nested call
        // returns at once.
        if (target->AddVehicle(vehicle))
            vehicle->aircraftName = key;
        else if (previous.IsNotEmpty())
            AssignToAircraft(previous);
    }
    ShowVehicle(m_selected);
}

void VehicleEquipView::ShowWeaponImage(const VehicleWeapon* weapon)
{
    auto* image = FindChildAs<NonUniformScaledImage>(*this, kWeaponImage);
    if (!image)
        return;
    // Blank first, so that without a weapon the previous picture does not remain.
    image->SetImage(str(kNoVehiclePicture));
    if (weapon)
        image->SetImage(weapon->GetImage());
}

void VehicleEquipView::SwitchVehicle(int32_t step)
{
    const Base* base = GetBase();
    const int32_t total = GetListSize();
    if (!base || base->vehicles.empty() || total <= 0)
        return;
    // Wraps at both ends, provisional copies included. The total is added because the remainder of
    // a negative number is negative in C++: with five entries, a step back from 0 gives (-1 % 5 +
    // 5) % 5 = 4.
    const int32_t next = ((m_selected + step) % total + total) % total;
    ShowVehicle(next);
}

void VehicleEquipView::OnPrevVehiclePressed()
{
    SwitchVehicle(-1);
}

void VehicleEquipView::OnNextVehiclePressed()
{
    SwitchVehicle(1);
}

// Puts the edit box in place of the name label and gives it the focus. The edit then reports to
// this view: Enter stores the text, and the end of editing without it brings the label back.
void VehicleEquipView::OnChangeVehicleCallsign()
{
    const Vehicle* vehicle = GetSelectedVehicle();
    ClearingTextEdit* edit = FindChildAs<ClearingTextEdit>(*this, kVehicleCallsignEdit);
    if (!vehicle || !edit)
        return;
    SetShown(FindChild(str(kVehicleNameLabel), kUnlimitedDepth), false);
    edit->SetVisible(true);
    // Starts from the callsign itself rather than NameOf, so a vehicle without one offers an empty
    // box and not its type name.
    edit->SetText(vehicle->callsign);
    edit->SetListener(this);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(edit);
}

void VehicleEquipView::OnTextChanged(const str&) {}

void VehicleEquipView::OnEnterPressed()
{
    if (ClearingTextEdit* edit = FindChildAs<ClearingTextEdit>(*this, kVehicleCallsignEdit))
        OnCallsignEntered(edit->GetText());
}

void VehicleEquipView::OnEditEnded()
{
    OnCallsignCancelled();
}

void VehicleEquipView::OnCallsignEntered(const str& text)
{
    Vehicle* vehicle = GetSelectedVehicle();
    if (!vehicle)
        return;
    // An empty text is stored as well and takes the callsign away; NameOf then falls back on the
    // vehicle's name.
    vehicle->callsign = text;
    TWindow* name = FindChild(str(kVehicleNameLabel), kUnlimitedDepth);
    SetWindowText(name, NameOf(*vehicle));
    SetShown(name, true);
    SetShown(FindChild(str(kVehicleCallsignEdit), kUnlimitedDepth), false);
    const int32_t selected = m_selected;
    // The slot shows the name too, so the row is filled again before the details.
    RefreshVehicleList();
    ShowVehicle(selected);
}

// Swaps the label back without storing anything and gives up the keyboard focus.
void VehicleEquipView::OnCallsignCancelled()
{
    SetShown(FindChild(str(kVehicleNameLabel), kUnlimitedDepth), true);
    SetShown(FindChild(str(kVehicleCallsignEdit), kUnlimitedDepth), false);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(nullptr);
}

void VehicleEquipView::OnDecommissionVehiclePressed()
{
    const Vehicle* vehicle = GetSelectedVehicle();
    if (!vehicle)
        return;
    // The callsign is the player's own typing: it goes to the box as a value, never as script.
    ShowConfirmBox(str(kDecommissionLabel), this, m_selected, NameOf(*vehicle), str("Yes"), str("No"));
}

// The id tells which question was answered, and with it what the tag means: a list index for
// scrapping, an index in the vehicle type table for a purchase.
void VehicleEquipView::OnConfirm(const str& id, bool ok, int32_t tag)
{
    if (!ok)
        return;
    if (id == str(kDecommissionLabel))
        Decommission(tag);
    else if (id == str(kBuyLabel))
        BuyVehicle(tag);
}

void VehicleEquipView::Decommission(int32_t index)
{
    Base* base = GetBase();
    // Checked against the list as it is now, since the tag was taken when the box was opened.
    // Provisional copies fall outside the range.
    if (!base || index < 0 || static_cast<size_t>(index) >= base->vehicles.size())
        return;
    // No refund: the vehicle is scrapped.
    base->RemoveVehicle(base->vehicles[static_cast<size_t>(index)], true);
    // The list is one shorter, so both the row and the selection return to the start. When the
    // last vehicle is gone, ShowVehicle(0) leaves blank details.
    m_scrollOffset = 0;
    RefreshVehicleList();
    ShowVehicle(0);
}

// Adds a vehicle of the type to the base and takes its price from the corporation's funds. Each
// refusal comes before either change, so a failed purchase alters nothing.
void VehicleEquipView::BuyVehicle(int32_t typeIndex)
{
    Base* base = GetBase();
    Game& game = GetGameShell().game;
    if (!base || typeIndex < 0 || static_cast<size_t>(typeIndex) >= game.vehicleTypes.size())
        return;
    VehicleType& type = game.vehicleTypes[static_cast<size_t>(typeIndex)];
    // The price stands on the stores item that has the same name as the type.
    const Item* item = game.FindItem(type.name);
    if (!item)
    {
        // Without its stores item the vehicle has no price: it is not given away.
        LogWrite(str::Format("VehicleEquipView: vehicle type %s has no item and no price; not bought", type.name.CStr()));
        return;
    }
    const int32_t price = item->sellValue;
    // Funds equal to the price are enough: 500 pays for a vehicle of 500 and leaves 0.
    if (price > game.corporation.funds)
    {
        QueueMessageBox(false, str(kNotEnoughMoneyLabel));
        return;
    }
    base->AddVehicle(&type, true);
    game.corporation.funds -= price;
    RefreshVehicleList();
}

// Tests the type tag before the static_cast, and gives null for a null window or one of another
// class.
VehicleEquipView* CastToVehicleEquipView(TWindow* window)
{
    return window && window->IsKindOf(VehicleEquipView::GetCreateFn()) ? static_cast<VehicleEquipView*>(window)
                                                                        : nullptr;
}

} // namespace Skarvelans

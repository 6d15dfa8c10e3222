/*
 * Runs the aircraft screen of a base: the list of craft, the details of the selected one, and the
 * actions on it. RefreshAirplaneList rebuilds the rows from the base's own craft and from display
 * copies for those on their way or in production; selecting a row leads through OnSelectionChanged
 * to ShowAirplane, which clears the details and fills them again. Display copies belong to
 * m_provisional and last until the next refresh, so pointers to them mustn't be kept across one.
 * Actions work through GetSelectedAirplane, which returns only craft the base really has, and
 * those that change the list end by rebuilding it.
 */
#include "game/equipment/AirplaneEquipView.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/airtraffic/FlightControl.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneListItem.h"
#include "game/equipment/AirplaneWeaponSlot.h"
#include "game/equipment/BoardingSlotContainer.h"
#include "game/equipment/DisplayCopyScope.h"
#include "game/equipment/TroopSlot.h"
#include "game/geoscape/Cue.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/InterceptorDisplay.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/GameShell.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/TooltipRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <climits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kAirplaneList[] = "airplanelist";
constexpr char kInterceptors[] = "interceptors";
constexpr char kDropships[] = "dropships";
constexpr char kBigImage[] = "bigimage";
constexpr char kBoardingGrid[] = "bsc";
constexpr char kVehicleName[] = "vehiclename";
constexpr char kCallsignEditName[] = "callsignedit";
constexpr char kStatusLine[] = "percentComplete";
constexpr char kTransparent[] = "uitextures/transparent";
// Shown for every craft; the screen reads no ammunition level.
constexpr char kAmmoFull[] = "100 %";
constexpr char kPercentSuffix[] = " %";
constexpr char kTakenCallsignCue[] = "Invalid";
constexpr float kTakenCallsignCueStart = 0.0f;
// The soldier screen uses this same word as the key for soldiers without a craft, so
// IsCallsignFree refuses it as a callsign.
constexpr char kUnassignedRow[] = "unassigned";
constexpr char kNotFlyingMessage[] = "DECAB";
constexpr char kNoMoneyMessage[] = "NotEnoughMoney";
constexpr float kFullPercent = 100.0f;
constexpr float kHoursPerDay = 24.0f;
// A craft still on its way, or in flight, is drawn at this strength.
constexpr float kAwayAlpha = 0.5f;

// The design size of the craft pictures, in which the hardpoints' positions are given.
constexpr float kPictureDesignWidth = 1960.0f;
constexpr float kPictureDesignHeight = 985.0f;
// The position in this array is the hardpoint's index on the craft.
constexpr const char* kWeaponSlots[] = {"weaponSlot1", "weaponSlot2", "weaponSlot3", "weaponSlot4"};
constexpr char kTroopWindow[] = "troopwindow";
constexpr char kTroopScrollLeft[] = "scrollleft";
constexpr char kTroopScrollRight[] = "scrollright";
// The window names count from 1, so the first card in view is boardingslot1.
constexpr char kTroopCardFormat[] = "boardingslot%d";
constexpr char kCardTooltip[] = "tooltipRect";
// The troop strip shows this many cards at a time.
constexpr int32_t kTroopCards = 8;
// A unit picked beyond the strip's right end is shown as this card (counted from 0).
constexpr int32_t kPickedCardIndex = 5;
// In the same order as the values array in ShowAirplane: fuel, ammunition, hull.
constexpr const char* kBars[] = {"fuellevelp", "ammolevelp", "healthp"};
constexpr const char* kPercentLabels[] = {"fuellevel", "ammolevel", "health"};
constexpr const char* kStatLabels[] = {"statlength", "statwidth",    "statweight", "statpower",
                                       "statspeed",  "statchassis",  "statmissions", "statkills",
                                       "statthrust", "statturnrate", "stathp",     "statrange"};
// Taking input only while a craft of the base is shown.
constexpr const char* kCraftButtons[] = {"prevsoldierbutton", "nextsoldierbutton", "soldierdismissbutton",
                                         "relocatebutton"};

// A window that stays drawn takes input only with this bit.
void SetTakesInput(TWindow* window, bool on)
{
    if (window)
        window->SetFlags(on ? window->GetFlags() | TWindow::kFlagShown : window->GetFlags() & ~TWindow::kFlagShown);
}

void SetText(TWindow* window, const str& text)
{
    // The cast gives null for a missing window and for one that isn't a text, so callers can pass
    // the result of FindChild unchecked.
    if (TText* label = dynamic_cast<TText*>(window))
        label->SetText(text);
}

str Localized(const char* label, const str& argument)
{
    return FormatLocalizedText(str(label), argument);
}

str Number(int32_t value)
{
    return str::Format("%d", value);
}

int32_t Percent(float part, float whole)
{
    // Rounds down, so 149 of 200 shows as 74 and 100 appears only when nothing is missing. A whole
    // of zero gives 0 instead of a division by zero.
    return whole > 0.0f ? static_cast<int32_t>(std::floor(kFullPercent * part / whole)) : 0;
}

// The name the player reads: the typed callsign, else the craft's own display name.
str ShownName(const Airplane& airplane)
{
    return airplane.callsign.IsNotEmpty() ? airplane.callsign : airplane.GetDisplayName();
}

// A display copy's index, read from the decimal digits after the first "_"; -1 when there are none.
int32_t ProvisionalIndex(const str& name)
{
    const char* text = name.CStr();
    // Looks for the first underscore, so the prefix in front of the number must not contain an
    // earlier one.
    const char* separator = text ? std::strchr(text, '_') : nullptr;
    if (!separator || separator[1] == '\0')
        return -1;
    char* end = nullptr;
    const long index = std::strtol(separator + 1, &end, 10);
    // The whole rest has to be a number: "x_12" gives 12, while "x_1a" leaves end at the letter
    // and gives -1. The upper limit matters where long is wider than 32 bits.
    if (*end != '\0' || index < 0 || index > INT32_MAX)
        return -1;
    return static_cast<int32_t>(index);
}

bool IsInterceptor(const Airplane& airplane)
{
    // A craft with any seat or vehicle slot belongs to the dropship mode. The two modes therefore
    // split the list without overlap.
    return airplane.soldierSeats == 0 && airplane.vehicleSlots == 0;
}

} // namespace

AirplaneEquipView::AirplaneEquipView()
{
    BindScriptFunctions();
}

AirplaneEquipView::~AirplaneEquipView()
{
    // A confirmation box may still be open when the screen goes. Without this its answer would be
    // sent to a destroyed listener.
    if (GetGameShell().confirmListener == this)
        GetGameShell().confirmListener = nullptr;
    // The rows point at the display copies: they go first.
    if (ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth)))
        list->Clear();
}

TWindow* AirplaneEquipView::Create()
{
    return new AirplaneEquipView;
}

TWindow::TTypeTag AirplaneEquipView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneEquipView::Create);
}

const char* AirplaneEquipView::GetClassName() const
{
    return "AirplaneEquipView";
}

bool AirplaneEquipView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneEquipView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void AirplaneEquipView::BindScriptFunctions()
{
    // The strings are the names under which the screen's script calls these methods, so renaming
    // one here breaks the script's call.
    const TLuaBindingScope& scope = m_bindings;
    BindLuaMember("OnPrevVehiclePressed", this, &AirplaneEquipView::OnPrevVehiclePressed, scope);
    BindLuaMember("OnNextVehiclePressed", this, &AirplaneEquipView::OnNextVehiclePressed, scope);
    BindLuaMember("OnDecommissionVehiclePressed", this, &AirplaneEquipView::OnDecommissionVehiclePressed, scope);
    BindLuaMember("OnChangeVehicleCallsign", this, &AirplaneEquipView::OnChangeVehicleCallsign, scope);
    BindLuaMember("OnInterceptorsPressed", this, &AirplaneEquipView::OnInterceptorsPressed, scope);
    BindLuaMember("OnDropshipsPressed", this, &AirplaneEquipView::OnDropshipsPressed, scope);
    BindLuaMember("ScrollTroops", this, &AirplaneEquipView::ScrollTroops, scope);
}

void AirplaneEquipView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth)))
    {
        list->SetListener(this);
        // The rows draw their own selection.
        list->SetDrawSelection(false);
    }
    // The first list is built before the script's wish is read, because it creates the display
    // copies that FindAirplaneForRow searches.
    SetMode(true);
    RefreshAirplaneList(true);

    TWindowManager* manager = GetWindowManager();
    TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    // Another screen can leave the name of a craft in this global to have it selected when the
    // screen opens.
    const str wanted = script->GetGlobalString(str(kAirplaneOfInterest));
    if (wanted.IsNotEmpty())
    {
        if (const Airplane* airplane = FindAirplaneForRow(wanted))
        {
            // Worked out before the refresh, which destroys the display copies: the craft found
            // may be one of them, so only its mode and its name are used afterwards.
            const bool interceptors = IsInterceptor(*airplane);
            SetMode(interceptors);
            RefreshAirplaneList(interceptors);
            if (ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth)))
                list->SelectItem(wanted);
        }
    }
    // Cleared whether or not the craft was found, so that the wish applies to one opening only.
    script->SetGlobalString(str(kAirplaneOfInterest), str());
}

Base* AirplaneEquipView::GetBase() const
{
    return FindHostingBase(*this);
}

bool AirplaneEquipView::IsInterceptorsMode() const
{
    // The button itself holds the mode; there's no separate field for it. A screen without the
    // button counts as showing interceptors.
    const TButton* toggle = FindChildAs<TButton>(*this, kInterceptors);
    return !toggle || toggle->IsToggled();
}

void AirplaneEquipView::SetMode(bool interceptors)
{
    // Sets the two buttons against each other but doesn't touch the list, so callers follow it
    // with RefreshAirplaneList.
    if (TButton* toggle = FindChildAs<TButton>(*this, kInterceptors))
        toggle->SetToggleState(interceptors);
    if (TButton* toggle = FindChildAs<TButton>(*this, kDropships))
        toggle->SetToggleState(!interceptors);
}

void AirplaneEquipView::KeepProvisional(Airplane* airplane, DisplayCopyScope<Airplane>& copies)
{
    if (!airplane)
        return;
    // The scope gives the copy up before m_provisional takes it, so that it has one owner at a
    // time.
    copies.Release(*airplane);
    m_provisional.emplace_back(airplane);
}

// Adds one copy for each unit that a project still has to deliver: a quantity of 3 with 1 done
// gives two.
void AirplaneEquipView::AddProductionCopies(const Base& base, DisplayCopyScope<Airplane>& copies)
{
    Game& game = GetGameShell().game;
    for (const ManufactureProject& project : base.projects)
    {
        const Manufacture* definition = project.definition;
        if (!definition || definition->category != kAircraftManufactureCategory)
            continue;
        const auto unitWork = static_cast<float>(definition->unitDays);
        const auto engineers = static_cast<float>(project.engineers);
        // Without engineers the hours are not finite; the copy then shows as never finished.
        const float perUnit = kHoursPerDay * unitWork / engineers;
        for (int32_t unit = 0; unit < project.quantity - project.done; ++unit)
        {
            // The current unit needs the project's remaining work, and each later one a full unit
            // more. With 5 days of work per unit, 10 engineers and 2 days left, the first copy
            // gets 24 * 2 / 10 = 4.8 hours and the second 24 * 7 / 10 = 16.8.
            const float hours = kHoursPerDay * (unitWork * static_cast<float>(unit) + project.work) / engineers;
            KeepProvisional(game.CreateAirplane(definition->producedItem, nullptr, hours, perUnit), copies);
        }
    }
}

void AirplaneEquipView::RefreshAirplaneList(bool interceptors)
{
    ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth));
    // The rows go before the copies they point at.
    if (list)
        list->Clear();
    m_provisional.clear();

    Base* base = GetBase();
    str firstRow;
    if (base)
    {
        {
            // The scope covers only the collecting of copies. Each one is handed to m_provisional
            // before the block ends, and the rows are made from there.
            DisplayCopyScope<Airplane> copies(AirplaneRegistry());
            std::vector<Airplane*> incoming;
            base->ListIncomingAirplanes(incoming);
            for (Airplane* airplane : incoming)
                KeepProvisional(airplane, copies);
            AddProductionCopies(*base, copies);
        }

        // Adds a row only for craft of the wanted mode and remembers the name of the first. The
        // purchase row doesn't come through here, so it can't become the row that's selected at
        // the start.
        auto addRow = [&](Airplane* airplane, const str& name) {
            if (!list || IsInterceptor(*airplane) != interceptors)
                return;
            auto* row = new AirplaneListItem;
            row->SetSize(list->GetItemWidth(), 0);
            row->SetAirplane(airplane, name);
            list->AddChild(row, true);
            if (firstRow.IsEmpty())
                firstRow = row->GetName();
        };
        for (Airplane* airplane : base->airplanes)
            if (airplane)
                addRow(airplane, str());
        // The number in the name is the copy's index in m_provisional, which FindAirplaneForRow
        // reads back. It counts the copies of both modes, so the numbers in one list may have
        // gaps.
        for (size_t index = 0; index < m_provisional.size(); ++index)
            addRow(m_provisional[index].get(),
                   str(kProvisionalPrefix) + Number(static_cast<int32_t>(index)));
        if (list && base->GetFreeHangarSpace() > 0)
        {
            // A row without a craft is the purchase row; it's offered only while a hangar place is
            // free.
            auto* row = new AirplaneListItem;
            row->SetSize(list->GetItemWidth(), 0);
            row->SetAirplane(nullptr, str());
            list->AddChild(row, true);
        }
    }
    // Selecting the first row fills the details by way of OnSelectionChanged. With no craft in
    // this mode, nothing gets selected and the details are cleared directly.
    if (list && firstRow.IsNotEmpty())
        list->SelectItem(firstRow);
    else
        ShowAirplane(nullptr);

    if (TWindow* panel = FindChild(str("statpanel"), kUnlimitedDepth))
        panel->SetVisible(firstRow.IsNotEmpty());
    // The statistics depend on there being a craft to show, the list and its replacement text on
    // the base having hangars at all. A base with empty hangars thus keeps the list, with the
    // purchase row in it.
    const bool hangars = base && base->hangarSpace > 0;
    if (TWindow* panel = FindChild(str("planespanel"), kUnlimitedDepth))
        panel->SetVisible(hangars);
    if (TWindow* none = FindChild(str("noVehicles"), kUnlimitedDepth))
        none->SetVisible(!hangars);
}

// Tries the base's own craft first and reads the name as a copy's number only if that fails.
// IsCallsignFree keeps typed names clear of the copies' prefix.
Airplane* AirplaneEquipView::FindAirplaneForRow(const str& name) const
{
    const Base* base = GetBase();
    if (Airplane* airplane = base ? base->FindAirplane(name) : nullptr)
        return airplane;
    if (m_provisional.empty())
        return nullptr;
    const int32_t index = ProvisionalIndex(name);
    if (index < 0 || index >= static_cast<int32_t>(m_provisional.size()))
        return nullptr;
    return m_provisional[static_cast<size_t>(index)].get();
}

// Returns null for a display copy and for the purchase row. The actions rely on this: weapons,
// callsigns and decommissioning can't reach a copy that the next refresh throws away.
Airplane* AirplaneEquipView::GetSelectedAirplane() const
{
    const ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth));
    const Base* base = GetBase();
    if (!list || !base)
        return nullptr;
    const str selected = list->GetSelectedItem();
    return selected.IsEmpty() ? nullptr : base->FindAirplane(selected);
}

void AirplaneEquipView::OnSelectionChanged(const str& name, ListControl*)
{
    // A name that matches no craft gives null, which leaves the details empty.
    ShowAirplane(FindAirplaneForRow(name));
    ShowSelectionHighlight(name);
}

void AirplaneEquipView::ShowSelectionHighlight(const str& name)
{
    ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth));
    if (!list)
        return;
    AirplaneListItem* chosen = nullptr;
    for (TWindow* row : list->GetRows())
    {
        if (AirplaneListItem* item = CastToAirplaneListItem(row))
        {
            // Every row is deselected in the same pass, so at most one, the first with the name,
            // ends up selected.
            item->SetSelected(false);
            if (!chosen && row->GetName() == name)
                chosen = item;
        }
    }
    // Last: selecting the purchase row opens a panel over the screen.
    if (chosen)
        chosen->SetSelected(true);
}

void AirplaneEquipView::SwitchAirplane(bool next)
{
    ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth));
    if (!list)
        return;
    // A copy of the row pointers, so that the count and positions stay fixed during the walk.
    const std::vector<TWindow*> rows = list->GetRows();
    const auto count = static_cast<int32_t>(rows.size());
    int32_t position = list->GetSelectedIndex();
    // At most one full turn: with only the purchase row nothing is selected.
    for (int32_t step = 0; step < count; ++step)
    {
        // Wraps round at both ends. With four rows and the purchase row last, next goes from 2 to
        // 3, skips it and stops at 0. Going back from 0, or from no selection, starts at the last
        // row. An empty list doesn't enter the loop, so there's no division by a zero count.
        position = next ? (position + 1) % count : (position <= 0 ? count - 1 : position - 1);
        if (rows[static_cast<size_t>(position)]->GetName() != str(kPurchaseRow))
        {
            list->SelectIndex(position);
            return;
        }
    }
}

void AirplaneEquipView::OnPrevVehiclePressed()
{
    SwitchAirplane(false);
}

void AirplaneEquipView::OnNextVehiclePressed()
{
    SwitchAirplane(true);
}

void AirplaneEquipView::OnInterceptorsPressed()
{
    SetMode(true);
    RefreshAirplaneList(true);
}

void AirplaneEquipView::OnDropshipsPressed()
{
    SetMode(false);
    RefreshAirplaneList(false);
}

void AirplaneEquipView::ScrollTroops(bool left)
{
    // Only the lower end is limited here. At the upper end, RefreshTroopStrip hides the right
    // arrow as soon as the last unit is in view.
    m_troopScroll = std::max(0, m_troopScroll + (left ? -1 : 1));
    RefreshTroopStrip();
}

void AirplaneEquipView::SelectBoardingUnit(Draggable* unit)
{
    // Without the strip in the window tree there's nothing to mark, and the earlier selection
    // stays.
    if (!FindChild(str(kTroopWindow), kUnlimitedDepth))
        return;
    m_selectedUnit = unit;
    const Airplane* airplane = GetSelectedAirplane();
    if (!airplane)
        return;
    const auto count = static_cast<int32_t>(airplane->bay.size());
    for (int32_t index = 0; index < count; ++index)
    {
        const BoardingEntry& entry = airplane->bay[static_cast<size_t>(index)];
        // Soldier and vehicle are both turned into their common base before comparing, because
        // that's the type of the pointer the caller passes.
        const Draggable* held = entry.soldier ? static_cast<const Draggable*>(entry.soldier)
                                              : static_cast<const Draggable*>(entry.vehicle);
        // A null unit matches no entry: the strip keeps its position and the refresh at the end
        // just removes the highlight.
        if (!unit || held != unit)
            continue;
        // Scrolls only when the unit is out of view. To the left, it becomes the first card. To
        // the right, with scroll 0 and index 9, the scroll becomes 9 - 5 = 4 and the unit appears
        // on the sixth card.
        if (index < m_troopScroll)
            m_troopScroll = index;
        else if (index >= m_troopScroll + kTroopCards)
            m_troopScroll = std::max(index - kPickedCardIndex, 0);
        break;
    }
    RefreshTroopStrip();
}

void AirplaneEquipView::RefreshTroopStrip()
{
    const Airplane* airplane = GetSelectedAirplane();
    const int32_t count = airplane ? static_cast<int32_t>(airplane->bay.size()) : 0;
    const int32_t first = m_troopScroll;
    // The arrows are set before the early return, so that a craft with an empty bay doesn't keep
    // those of the one before. With 10 units and eight cards, the right arrow goes once the scroll
    // reaches 2.
    if (TWindow* left = FindChild(str(kTroopScrollLeft), kUnlimitedDepth))
        left->SetVisible(first >= 1);
    if (TWindow* right = FindChild(str(kTroopScrollRight), kUnlimitedDepth))
        right->SetVisible(first + kTroopCards < count);
    if (count < 1)
        return;
    // All cards are hidden first, so those past the last unit don't go on showing an earlier
    // craft's troops.
    for (int32_t number = 1; number <= kTroopCards; ++number)
        if (TWindow* card = FindChild(str::Format(kTroopCardFormat, number), kUnlimitedDepth))
            card->SetVisible(false);
    for (int32_t index = std::max(first, 0); index < count && index - first < kTroopCards; ++index)
    {
        // Converts the bay index to a card number: with the scroll at 4, unit 4 goes on card 1 and
        // unit 11 on card 8.
        TroopSlot* card =
            CastToTroopSlot(FindChild(str::Format(kTroopCardFormat, index - first + 1), kUnlimitedDepth));
        if (!card)
            continue;
        const BoardingEntry& entry = airplane->bay[static_cast<size_t>(index)];
        card->SetVisible(true);
        if (entry.soldier)
        {
            card->SetSoldier(entry.soldier);
            card->SetHighlight(static_cast<Draggable*>(entry.soldier) == m_selectedUnit);
            // A card keeps its tooltip between refreshes; it's found again by name and only its
            // content is replaced.
            auto* tooltip = dynamic_cast<TooltipRect*>(card->FindChild(str(kCardTooltip), 1));
            if (!tooltip)
            {
                tooltip = new TooltipRect;
                tooltip->SetName(str(kCardTooltip));
                tooltip->SetSize(card->GetWidth(), card->GetHeight());
                card->AddChild(tooltip, true);
            }
            FillTroopTooltip(*tooltip, *entry.soldier);
            // Set at every refresh, because ShowTroops moves the strip when the number of cards
            // changes.
            tooltip->SetAnchorRect(card->GetScreenRectCopy());
        }
        else if (entry.vehicle)
        {
            card->SetVehicle(entry.vehicle);
            card->SetHighlight(static_cast<Draggable*>(entry.vehicle) == m_selectedUnit);
        }
    }
}

// For use after the bay has changed while the craft stays selected. It fills the grid that
// ShowTroops made, and does nothing for a craft without one.
void AirplaneEquipView::RebuildBoardingGrid()
{
    const Airplane* airplane = GetSelectedAirplane();
    TWindow* picture = FindChild(str(kBigImage), kUnlimitedDepth);
    BoardingSlotContainer* grid =
        picture ? CastToBoardingSlotContainer(picture->FindChild(str(kBoardingGrid), 1)) : nullptr;
    if (!airplane || !grid)
        return;
    grid->Build(airplane->bayWidth, airplane->bayHeight, *airplane);
    // Seating a vehicle over soldiers seats them again at the end of the bay: the strip follows.
    RefreshTroopStrip();
}

// Makes a new boarding grid on the craft's picture, then sizes and fills the strip of cards. It
// removes no earlier grid, so ClearDetails has to run first, as it does in ShowAirplane.
void AirplaneEquipView::ShowTroops(Airplane& airplane, bool inProduction)
{
    NonUniformScaledImage* picture = FindChildAs<NonUniformScaledImage>(*this, kBigImage);
    if (picture && airplane.soldierSeats > 0 && !inProduction)
    {
        // The bay's rectangle is given in the pixels of the craft's picture.
        const std::shared_ptr<TTexture>& texture = picture->GetTexture();
        // Until the texture is loaded its width isn't known, and the design width takes its place.
        const bool measured = texture && texture->GetState() == TAsset::kLoaded && texture->GetWidth() > 0;
        const float pictureWidth = measured ? static_cast<float>(texture->GetWidth()) : kPictureDesignWidth;
        // With a picture 980 wide on screen and a texture 1960 wide, the scale is 0.5 and a bay
        // that starts at 300 is placed at 150. The one factor serves both directions.
        const float scale = static_cast<float>(picture->GetWidth()) / pictureWidth;
        const auto scaled = [scale](int32_t value) {
            return static_cast<int32_t>(std::floor(static_cast<float>(value) * scale));
        };
        // The picture takes the grid as a child, where RebuildBoardingGrid and ClearDetails look
        // for it.
        auto* grid = new BoardingSlotContainer;
        grid->SetPosition(scaled(airplane.bayLayout[0]), scaled(airplane.bayLayout[1]));
        grid->SetSize(scaled(airplane.bayLayout[2]), scaled(airplane.bayLayout[3]));
        grid->Build(airplane.bayWidth, airplane.bayHeight, airplane);
        picture->AddChild(grid, true);
        const int32_t state = airplane.status;
        // The bay can be rearranged only in these four states of the craft; in any other the grid
        // is shown but takes no input.
        SetTakesInput(grid, state == Airplane::kReady || state == Airplane::kRefuelling ||
                                state == Airplane::kRearming || state == Airplane::kRepairing);
    }

    const auto count = static_cast<int32_t>(airplane.bay.size());
    TWindow* strip = FindChild(str(kTroopWindow), kUnlimitedDepth);
    const TWindow* first = FindChild(str::Format(kTroopCardFormat, 1), kUnlimitedDepth);
    const TWindow* second = FindChild(str::Format(kTroopCardFormat, 2), kUnlimitedDepth);
    // ClearDetails has hidden the strip already, so returning here leaves it hidden for an empty
    // bay.
    if (count < 1 || !strip)
        return;
    strip->SetVisible(true);
    if (first && second)
    {
        const int32_t cardWidth = first->GetWidth();
        const int32_t left = first->GetRect().left;
        // The gap between cards and the left margin are taken from the first two cards. With cards
        // 100 wide at 10 and 120, the gap is 10, and three cards need 110 * 3 + 20 - 10 = 340:
        // three cards, two gaps and a margin on both sides.
        const int32_t gap = second->GetRect().left - left - cardWidth;
        const int32_t width = (gap + cardWidth) * std::min(count, kTroopCards) + 2 * left - gap;
        const TWindow* parent = strip->GetParent();
        const int32_t parentWidth = parent ? parent->GetWidth() : GetWidth();
        strip->SetSize(width, strip->GetHeight());
        // Centred in the parent again, since the width changes with the number of units.
        strip->SetPosition(parentWidth / 2 - width / 2, strip->GetRect().top);
    }
    // A scroll left from another craft could lie past the end of this one's bay.
    m_troopScroll = 0;
    RefreshTroopStrip();
}

// Puts every detail into its empty state, so that ShowAirplane needs to fill in only what applies
// to the new craft. On its own it's the view for no selection.
void AirplaneEquipView::ClearDetails()
{
    for (const char* name : {kStatusLine, kVehicleName, kCallsignEditName})
        SetText(FindChild(str(name), kUnlimitedDepth), str());
    for (const char* name : kPercentLabels)
        if (DottedLabel* label = FindChildAs<DottedLabel>(*this, name))
            label->SetRightText(str());
    for (const char* name : kStatLabels)
        if (DottedLabel* label = FindChildAs<DottedLabel>(*this, name))
            label->SetRightText(str());
    if (NonUniformScaledImage* picture = FindChildAs<NonUniformScaledImage>(*this, kBigImage))
    {
        picture->SetImage(str(kTransparent));
        // The second condition keeps the picture from being removed from itself, should the search
        // return the window it started from.
        if (TWindow* grid = picture->FindChild(str(kBoardingGrid), 1); grid && grid != picture)
        {
            // Taken out of the picture first, so that a later search can't find the old grid,
            // whenever the manager destroys it. Without a manager it's deleted on the spot.
            picture->RemoveChild(grid);
            if (TWindowManager* manager = GetWindowManager())
                manager->SafeDestroyWindow(grid);
            else
                delete grid;
        }
    }
    for (const char* name : kWeaponSlots)
    {
        // The weapon is taken out as well as the slot hidden, so that nothing of the last craft
        // comes back when the slot is shown again.
        if (AirplaneWeaponSlot* slot = CastToAirplaneWeaponSlot(FindChild(str(name), kUnlimitedDepth)))
            slot->SetWeapon(nullptr, AircraftWeapon::kNormal);
        if (TWindow* slot = FindChild(str(name), kUnlimitedDepth))
            slot->SetVisible(false);
    }
    for (const char* name : kBars)
        if (ProgressBar* bar = FindChildAs<ProgressBar>(*this, name))
            bar->SetValue(0);
    if (TWindow* troops = FindChild(str("troopwindow"), kUnlimitedDepth))
        troops->SetVisible(false);
    // Includes the previous and next buttons: with no craft shown there's nothing to step from.
    for (const char* name : kCraftButtons)
        SetTakesInput(FindChild(str(name), kUnlimitedDepth), false);
    if (TWindow* callsign = FindChild(str("vehiclecallsign"), kUnlimitedDepth))
        callsign->SetVisible(false);
}

void AirplaneEquipView::ShowStatistics(const Airplane& airplane)
{
    // Pairs each label with its finished text, so the loop below handles all rows alike and skips
    // a label that the screen doesn't have. Speeds, weights and distances lose their fraction:
    // 12.7 shows as 12.
    const struct
    {
        const char* name;
        str text;
    } rows[] = {
        {"statlength", Localized("AEQ.M", str::Format("%.2f", static_cast<double>(airplane.length)))},
        {"statwidth", Localized("AEQ.M", str::Format("%.2f", static_cast<double>(airplane.width)))},
        // The aircraft table gives the weight in tonnes.
        {"statweight", Localized("AEQ.TONNES", Number(static_cast<int32_t>(airplane.weight)))},
        {"statpower", FormatLocalizedText(airplane.powerPlant)},
        {"statspeed", Localized("AEQ.KMPH", Number(static_cast<int32_t>(airplane.topSpeed)))},
        {"statchassis", FormatLocalizedText(airplane.airframe)},
        {"statmissions", Number(airplane.airCombats)},
        {"statkills", Number(airplane.kills)},
        {"statthrust", Localized("AEQ.FT", Number(static_cast<int32_t>(airplane.serviceCeiling)))},
        {"statturnrate", Localized("AEQ.DPS", Number(airplane.turnRate))},
        {"stathp", Number(airplane.maxHull)},
        {"statrange", Localized("AEQ.KM", Number(static_cast<int32_t>(airplane.maxFuel)))},
    };
    for (const auto& row : rows)
        if (DottedLabel* label = FindChildAs<DottedLabel>(*this, row.name))
            label->SetRightText(row.text);
}

// Fills the whole detail area for a craft of the base or for a display copy; null just clears it.
// The picture's image has to be set before ShowTroops, which measures the bay from that texture.
void AirplaneEquipView::ShowAirplane(Airplane* airplane)
{
    ClearDetails();
    if (!airplane)
        return;

    // A production order without engineers has no finite time: it stays in production for ever.
    const float left = airplane->constructionLeft;
    // Tested before the conversion below, because turning an infinite or undefined float into an
    // integer has no defined result.
    const bool neverDone = !std::isfinite(left);
    // Whole hours, rounded down: 4.8 becomes 4, and 0.6 becomes 0, which no longer counts as in
    // production.
    const int32_t production = neverDone ? 0 : static_cast<int32_t>(std::floor(left));
    const bool inProduction = neverDone || production > 0;
    const int32_t arrival = airplane->hoursToArrive;
    // Neither being built nor on its way. A craft in flight still passes, since flying is looked
    // up separately below.
    const bool atBase = !inProduction && arrival <= 0;

    str status;
    // Production comes before arrival, so a craft with both times set shows the production line. A
    // craft at the base has no status text.
    if (neverDone)
        status = Localized("AEQ.PERCENTCOMPLETE", FormatLocalizedText(str("Infinite")));
    else if (production > 0)
        status = Localized("AEQ.PERCENTCOMPLETE", Number(production));
    else if (arrival > 0)
        status = Localized("AEQ.HOURSTOARRIVE", Number(arrival));
    SetText(FindChild(str(kStatusLine), kUnlimitedDepth), status);

    NonUniformScaledImage* picture = FindChildAs<NonUniformScaledImage>(*this, kBigImage);
    if (picture)
        picture->SetImage(AlienBase::GetPictureName(*airplane));
    SetText(FindChild(str(kVehicleName), kUnlimitedDepth), ShownName(*airplane));

    const int32_t fuel = Percent(airplane->GetFuelFraction(), 1.0f);
    const int32_t hull = Percent(airplane->hull, static_cast<float>(airplane->maxHull));
    if (DottedLabel* label = FindChildAs<DottedLabel>(*this, "fuellevel"))
        label->SetRightText(Number(fuel) + str(kPercentSuffix));
    if (DottedLabel* label = FindChildAs<DottedLabel>(*this, "ammolevel"))
        label->SetRightText(str(kAmmoFull));
    if (DottedLabel* label = FindChildAs<DottedLabel>(*this, "health"))
        label->SetRightText(Number(hull) + str(kPercentSuffix));
    // Matches the order of kBars, which the loop pairs with it by index.
    const int32_t values[] = {fuel, static_cast<int32_t>(kFullPercent), hull};
    for (size_t index = 0; index < std::size(kBars); ++index)
        if (ProgressBar* bar = FindChildAs<ProgressBar>(*this, kBars[index]))
            bar->SetValue(values[index]);
    ShowStatistics(*airplane);

    ShowHardpoints(*airplane, inProduction, arrival > 0);

    // Affects only how strongly the picture is drawn; a press on the decommission button for a
    // flying craft is answered with a message instead.
    const bool flying = GetGameShell().game.flightControl.FindFlight(airplane) >= 0;
    if (picture)
        picture->SetTint(TColor(1.0f, 1.0f, 1.0f, arrival > 0 || flying ? kAwayAlpha : 1.0f));

    // Stepping through the list works for copies too, while dismissing needs a craft that's at the
    // base.
    SetTakesInput(FindChild(str("prevsoldierbutton"), kUnlimitedDepth), true);
    SetTakesInput(FindChild(str("nextsoldierbutton"), kUnlimitedDepth), true);
    SetTakesInput(FindChild(str("soldierdismissbutton"), kUnlimitedDepth), atBase);
    const int32_t state = airplane->status;
    // A craft being rearmed or repaired may still relocate if its tank is full and HasHalfHull
    // agrees. One that's refuelling may not.
    const bool serviced = (state == Airplane::kRearming || state == Airplane::kRepairing) &&
                          airplane->GetFuelFraction() == 1.0f && airplane->HasHalfHull();
    SetTakesInput(FindChild(str("relocatebutton"), kUnlimitedDepth),
            atBase && (state == Airplane::kReady || serviced));
    if (TWindow* callsign = FindChild(str("vehiclecallsign"), kUnlimitedDepth))
        callsign->SetVisible(atBase);

    ShowTroops(*airplane, inProduction);

    if (picture)
    {
        const int32_t height = picture->GetHeight();
        // The picture is centred in height and moved up by a fifth of its own height when there
        // are troops, which have their strip on the screen too. In a view 800 high, a picture of
        // 300 goes to 250, or to 190 with troops.
        const int32_t raised = airplane->bay.empty() ? 0 : height / 5;
        picture->SetPosition(picture->GetRect().left, GetHeight() / 2 - raised - height / 2);
    }
}

void AirplaneEquipView::ShowHardpoints(const Airplane& airplane, bool inProduction, bool arriving)
{
    const NonUniformScaledImage* picture = FindChildAs<NonUniformScaledImage>(*this, kBigImage);
    const float scaleX = picture ? static_cast<float>(picture->GetWidth()) / kPictureDesignWidth : 0.0f;
    const float scaleY = picture ? static_cast<float>(picture->GetHeight()) / kPictureDesignHeight : 0.0f;
    // Running totals that mark where each class of hardpoint ends. One cannon, two normal and one
    // heavy give 1, 3 and 4: index 0 is the cannon, 1 and 2 are normal, 3 is heavy.
    const int32_t cannons = airplane.cannons;
    const int32_t light = cannons + airplane.normalWeapons;
    const int32_t heavy = light + airplane.heavyWeapons;
    const int32_t total = heavy + airplane.superheavyWeapons;
    const int32_t state = airplane.status;
    const bool serviceable = state == Airplane::kReady || state == Airplane::kRefuelling ||
                             state == Airplane::kRearming || state == Airplane::kRepairing;
    // The same four states that let the bay be rearranged, and only for a craft that has been
    // finished and has arrived.
    const bool enabled = serviceable && !inProduction && !arriving;
    // A craft in production shows no hardpoints, while one on its way shows them without taking
    // input.
    const bool hidden = inProduction && !arriving;
    for (int32_t index = 0; index < static_cast<int32_t>(std::size(kWeaponSlots)); ++index)
    {
        AirplaneWeaponSlot* slot = CastToAirplaneWeaponSlot(FindChild(str(kWeaponSlots[index]), kUnlimitedDepth));
        if (!slot)
            continue;
        // The class left over when no limit below applies. It also goes to slots past the total,
        // which aren't shown.
        int32_t hardpointClass = AircraftWeapon::kSuperheavy;
        if (index < cannons)
            hardpointClass = AircraftWeapon::kCannon;
        else if (index < light)
            hardpointClass = AircraftWeapon::kNormal;
        else if (index < heavy)
            hardpointClass = AircraftWeapon::kHeavy;
        const TVec2& point = airplane.slotPoints[index];
        // Hardpoints are given in the design size of 1960 by 985, so each axis has its own factor.
        // On a picture 980 wide, a point at x 600 is placed at 300.
        slot->SetPosition(static_cast<int32_t>(std::floor(point.x * scaleX)),
                          static_cast<int32_t>(std::floor(point.y * scaleY)));
        slot->SetWeapon(airplane.GetWeaponSlot(index), hardpointClass);
        slot->SetVisible(index < total && !hidden);
        SetTakesInput(slot, enabled);
    }
}

// Exchanges the weapon on one hardpoint of the selected craft against the base's stock, then shows
// the craft again so that the slots and figures follow.
void AirplaneEquipView::SwapWeapon(int32_t index, const AircraftWeapon& weapon)
{
    Airplane* airplane = GetSelectedAirplane();
    Base* base = GetBase();
    if (!airplane || !base || index < 0 || index >= Airplane::kMaxWeaponSlots)
        return;
    const Game& game = GetGameShell().game;
    int32_t remaining = 0;
    int32_t usedForResearch = 0;
    int32_t sold = 0;
    int32_t discarded = 0;
    // An empty hardpoint gives nothing back and takes the new weapon.
    if (const AircraftWeapon* old = airplane->GetWeaponSlot(index))
        base->ReceiveItem(game.FindItem(old->name), 1, remaining, usedForResearch, sold, discarded);
    // Taken out of the stock after the old weapon went in, so swapping a weapon for the same kind
    // leaves the count as it was. The four results aren't used here.
    base->ReceiveItem(game.FindItem(weapon.name), -1, remaining, usedForResearch, sold, discarded);
    // The list of names may be shorter than the number of hardpoints, so it's extended up to this
    // index before the slot is set.
    if (index >= static_cast<int32_t>(airplane->weaponNames.size()))
        airplane->weaponNames.resize(static_cast<size_t>(index) + 1);
    airplane->SetWeaponSlot(weapon, index);
    ShowAirplane(airplane);
}

// Puts the edit field in the place of the name. It starts from the stored callsign, which may be
// empty, and not from the display name; this object then hears of Enter or of the end of editing.
void AirplaneEquipView::OnChangeVehicleCallsign()
{
    const Airplane* airplane = GetSelectedAirplane();
    ClearingTextEdit* edit = FindChildAs<ClearingTextEdit>(*this, kCallsignEditName);
    if (!airplane || !edit)
        return;
    if (TWindow* name = FindChild(str(kVehicleName), kUnlimitedDepth))
        name->SetVisible(false);
    edit->SetVisible(true);
    edit->SetText(airplane->callsign);
    edit->SetListener(this);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(edit);
}

// Nothing happens while typing; the text is judged once, on Enter.
void AirplaneEquipView::OnTextChanged(const str&) {}

void AirplaneEquipView::OnEnterPressed()
{
    if (ClearingTextEdit* edit = FindChildAs<ClearingTextEdit>(*this, kCallsignEditName))
        OnCallsignEntered(edit->GetText());
}

void AirplaneEquipView::OnEditEnded()
{
    // Leaving the field without Enter discards what was typed, because the craft's callsign hasn't
    // been touched up to then.
    OnCallsignCancelled();
}

bool AirplaneEquipView::IsCallsignFree(const Airplane& airplane, const str& text) const
{
    // The key the craft would answer to: an empty callsign gives back its generated name.
    const str key = text.IsNotEmpty() ? text : airplane.GetGeneratedName();
    // These names mean something else in the lists: the purchase row, soldiers without a craft,
    // and display copies. A craft with one of them would be mistaken for that entry.
    if (key == str(kPurchaseRow) || key == str(kUnassignedRow) ||
        std::strncmp(key.CStr(), kProvisionalPrefix, std::strlen(kProvisionalPrefix)) == 0)
        return false;
    // Searches every base, not just this one, so that a key stays unique when a craft moves. The
    // craft itself is passed over, so entering its present name again is accepted.
    for (const Base* base : GetGameShell().game.corporation.bases)
        for (const Airplane* other : base->airplanes)
            if (other && other != &airplane && other->GetName() == key)
                return false;
    return true;
}

void AirplaneEquipView::OnCallsignEntered(const str& text)
{
    Airplane* airplane = GetSelectedAirplane();
    Base* base = GetBase();
    if (!airplane || !base)
        return;
    // Checked before anything is changed, so a refused name leaves the craft and its crew as they
    // were.
    if (!IsCallsignFree(*airplane, text))
    {
        LogWrite(str::Format("AirplaneEquipView: the callsign \"%s\" is taken; the craft keeps its name",
                             text.CStr()));
        PlayFreeCue(str(kTakenCallsignCue), kTakenCallsignCueStart);
        OnCallsignCancelled();
        return;
    }
    // Read before the callsign changes, because GetName depends on it; afterwards the old key
    // couldn't be found out and the crew couldn't be matched.
    const str oldKey = airplane->GetName();
    airplane->callsign = text;
    const str newKey = airplane->GetName();
    // The crew names its craft by key: it stays aboard under the new one.
    for (Soldier* soldier : base->soldiers)
        if (soldier && soldier->aircraftName == oldKey)
            soldier->aircraftName = newKey;
    for (Vehicle* vehicle : base->vehicles)
        if (vehicle && vehicle->aircraftName == oldKey)
            vehicle->aircraftName = newKey;

    // A craft with a marker on the globe needs that renewed too. The search starts from the
    // screen's root window, since the marker isn't part of this view.
    if (airplane->markerName.IsNotEmpty())
    {
        TWindowManager* manager = GetWindowManager();
        TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
        if (InterceptorDisplay* marker =
                CastToInterceptorDisplay(root ? root->FindChild(airplane->markerName, kUnlimitedDepth) : nullptr))
            marker->SetAirplane(airplane, FindEarthView());
        GetGameShell().game.flightControl.UpdateMarker(airplane);
    }
    if (TWindow* name = FindChild(str(kVehicleName), kUnlimitedDepth))
    {
        SetText(name, ShownName(*airplane));
        name->SetVisible(true);
    }
    if (TWindow* edit = FindChild(str(kCallsignEditName), kUnlimitedDepth))
        edit->SetVisible(false);
    // The rows carry the old key as their name, so the list is built again. That selects its first
    // row, hence the craft is selected once more by its new key.
    RefreshAirplaneList(IsInterceptorsMode());
    if (ListControl* list = CastToListControl(FindChild(str(kAirplaneList), kUnlimitedDepth)))
        list->SelectItem(newKey);
}

// Shared by an abandoned edit and a refused name: the name comes back, the field goes, and the
// keyboard focus is released.
void AirplaneEquipView::OnCallsignCancelled()
{
    if (TWindow* name = FindChild(str(kVehicleName), kUnlimitedDepth))
        name->SetVisible(true);
    if (TWindow* edit = FindChild(str(kCallsignEditName), kUnlimitedDepth))
        edit->SetVisible(false);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(nullptr);
}

void AirplaneEquipView::OnDecommissionVehiclePressed()
{
    const Airplane* airplane = GetSelectedAirplane();
    if (!airplane)
        return;
    // A craft in flight can't be decommissioned; the player gets a message and no question.
    if (GetGameShell().game.flightControl.FindFlight(airplane) >= 0)
    {
        QueueMessageBox(false, str(kNotFlyingMessage));
        return;
    }
    // The name is the player's own typing: it goes to the box as a value, never as script.
    ShowConfirmBox(str(kDecommissionLabel), this, 0, ShownName(*airplane), str("Yes"), str("No"));
}

void AirplaneEquipView::OnConfirm(const str& id, bool ok, int32_t)
{
    // The answer to the confirmation box arrives here, and the label tells which question it
    // belongs to.
    OnDecommissionConfirmed(id, ok);
}

void AirplaneEquipView::OnDecommissionConfirmed(const str& label, bool yes)
{
    // Base and craft are looked up again instead of being kept from the time of the question, as
    // the selection may have changed while the box was open.
    Base* base = GetBase();
    Airplane* airplane = GetSelectedAirplane();
    if (label != str(kDecommissionLabel) || !yes || !base || !airplane)
        return;
    Game& game = GetGameShell().game;
    // The refund is the full sellValue, the same figure that BuyAirplane charges. The type named
    // by kNoRefundType and types without an item entry bring nothing.
    if (airplane->typeName != str(kNoRefundType))
        if (const Item* item = game.FindItem(airplane->typeName))
            game.corporation.funds += item->sellValue;
    // Not the base's loss of a craft, which may keep a wreck for recovery: this one is gone. Its troops
    // stay at the base, unassigned.
    base->airplanes.erase(std::remove(base->airplanes.begin(), base->airplanes.end(), airplane),
                          base->airplanes.end());
    delete airplane;
    // Has to follow the deletion directly: until the list is rebuilt, a row for the deleted craft
    // is still in it.
    RefreshAirplaneList(IsInterceptorsMode());
}

// Every check comes before the order, so a refused purchase changes neither the base nor the
// funds.
void AirplaneEquipView::BuyAirplane(int32_t typeIndex)
{
    Base* base = GetBase();
    Game& game = GetGameShell().game;
    if (!base || typeIndex < 0 || typeIndex >= static_cast<int32_t>(game.aircraftTypes.size()))
        return;
    const str typeName = game.aircraftTypes[static_cast<size_t>(typeIndex)].name;
    const Item* item = game.FindItem(typeName);
    // A type without an item entry has no price: it is not given away.
    if (!item)
    {
        LogWrite(str("AirplaneEquipView: the aircraft type ") + typeName + str(" has no price; nothing is bought"));
        return;
    }
    // Funds equal to the price are enough and leave exactly 0.
    if (game.corporation.funds < item->sellValue)
    {
        QueueMessageBox(false, str(kNoMoneyMessage));
        return;
    }
    base->OrderAirplane(typeName);
    game.corporation.funds -= item->sellValue;
    // Keeps the present mode and selects the first row again, so the purchase row doesn't stay
    // selected after buying.
    RefreshAirplaneList(IsInterceptorsMode());
}

AirplaneEquipView* CastToAirplaneEquipView(TWindow* window)
{
    // The tag test comes before the static_cast; null and windows of other classes give null.
    return window && window->IsKindOf(AirplaneEquipView::GetCreateFn())
               ? static_cast<AirplaneEquipView*>(window)
               : nullptr;
}

AirplaneEquipView* FindAirplaneEquipViewAbove(TWindow* window)
{
    // Starts at the parent, so a window that is itself an aircraft screen doesn't find itself.
    for (TWindow* above = window ? window->GetParent() : nullptr; above; above = above->GetParent())
        if (AirplaneEquipView* view = CastToAirplaneEquipView(above))
            return view;
    return nullptr;
}

} // namespace Skarvelans

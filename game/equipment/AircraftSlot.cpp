/*
 * Builds and runs the entries of the assignment list, through which a player filters soldiers by
 * the craft they're assigned to. SetAirplane lays out one entry, either a craft with its seat
 * strip or the unassigned entry with a count, and decides whether it takes presses. A press goes
 * from the slot to the soldier screen as a filter key, and then to SelectAircraftSlot, which moves
 * the highlight. Slots enter themselves in one shared list when constructed and leave it when
 * destroyed; the selection functions walk that list instead of the window tree.
 */
#include "game/equipment/AircraftSlot.h"

#include "engine/render/TTexture.h"
#include "engine/ui/TText.h"
#include "game/airtraffic/FlightControl.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kSlotFont[] = "fonts/skarvelans.mvec";
constexpr char kSlotLabel[] = "label";
// The seat icons stay out of the list's row highlight.
constexpr char kSeatName[] = "nohighlight";
constexpr char kEmptySeat[] = "uitextures/emptyaircraftslot";
constexpr char kFullSeat[] = "uitextures/fullaircraftslot";
constexpr char kVehicleSeat[] = "uitextures/vehicleaircraftslot";
constexpr int32_t kCentred = TText::kHAlignCenter | TText::kVAlignCenter;
// The unassigned entry has no seat strip and takes a third of the height.
constexpr int32_t kUnassignedShare = 3;
// One vehicle uses up four soldier places, and its icon is drawn four seats wide to match.
constexpr int32_t kSeatsPerVehicleIcon = 4;
// Seats are two thirds of the slot high, less this many design pixels.
constexpr float kSeatInset = 8.0f;
constexpr float kAwayFactor = 0.5f;
const TColor kSlotBlack{0.0f, 0.0f, 0.0f, 1.0f};
const TColor kSlotWhite{1.0f, 1.0f, 1.0f, 1.0f};
const TColor kAwaySeat{0.5f, 0.5f, 0.5f, 0.5f};

void SetSlotInput(TWindow* window, bool on)
{
    // Changes this one flag and leaves the others as they are. A null window is accepted, so a
    // slot without a label needs no check by the caller.
    if (window)
        window->SetFlags(on ? window->GetFlags() | TWindow::kFlagShown : window->GetFlags() & ~TWindow::kFlagShown);
}

Base* BaseAbove(const TWindow& window)
{
    // Climbs through the parents to the management bar that holds the base. Null when the slot
    // isn't below such a bar.
    for (TWindow* above = window.GetParent(); above; above = above->GetParent())
        if (ManagementBar* bar = CastToManagementBar(above))
            return bar->base;
    return nullptr;
}

SoldierEquipView* SoldierScreenAbove(const TWindow& window)
{
    // Looks among the parents first and falls back on a general search, for a slot that isn't
    // placed below the soldier screen.
    for (TWindow* above = window.GetParent(); above; above = above->GetParent())
        if (SoldierEquipView* view = CastToSoldierEquipView(above))
            return view;
    return FindSoldierEquipView();
}

NonUniformScaledImage* AddSeat(TWindow& slot, const char* texture, int32_t x, int32_t y, int32_t width,
                               int32_t height)
{
    // The seat is already a child of the slot when it's returned; callers use the pointer only to
    // tint it and switch its input.
    auto* seat = new NonUniformScaledImage;
    seat->SetName(str(kSeatName));
    seat->SetTexture(GetModTexture(str(texture)));
    seat->SetPosition(x, y);
    seat->SetSize(width, height);
    slot.AddChild(seat, true);
    return seat;
}

} // namespace

std::vector<AircraftSlot*>& AllAircraftSlots()
{
    // Made on first use, so the list exists by the time the first slot's constructor adds itself.
    static std::vector<AircraftSlot*> slots;
    return slots;
}

AircraftSlot::AircraftSlot()
{
    AllAircraftSlots().push_back(this);
}

AircraftSlot::~AircraftSlot()
{
    std::vector<AircraftSlot*>& slots = AllAircraftSlots();
    // Without this the selection functions would call into a destroyed slot.
    slots.erase(std::remove(slots.begin(), slots.end(), this), slots.end());
}

TWindow* AircraftSlot::Create()
{
    return new AircraftSlot;
}

TWindow::TTypeTag AircraftSlot::GetCreateFn()
{
    // The address of this class's Create function serves as its type tag; IsKindOf compares
    // against it and then asks the base class.
    return reinterpret_cast<TTypeTag>(&AircraftSlot::Create);
}

const char* AircraftSlot::GetClassName() const
{
    return "AircraftSlot";
}

bool AircraftSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AircraftSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Adds a label and seats but removes none, so call it once for each slot. The key it stores is
// also the window's name: SelectAircraftSlotByName finds the slot by it, and a press passes it on
// as the filter.
void AircraftSlot::SetAirplane(Airplane* airplane, int32_t width, int32_t height, const Base* base)
{
    if (!airplane)
        height /= kUnassignedShare;
    SetSize(width, height);
    m_key = airplane ? airplane->GetName() : str(kUnassigned);
    SetName(m_key);
    const bool away = airplane && GetGameShell().game.flightControl.FindFlight(airplane) >= 0;

    // A craft's label takes a third of the height and leaves the rest to the seats. The unassigned
    // entry has no seats, so its text fills the whole of its already reduced height.
    const int32_t textSize = airplane ? height / 3 : height;
    const str text = !airplane                       ? FormatLocalizedText(str(kUnassigned))
                     : airplane->callsign.IsNotEmpty() ? airplane->callsign
                                                       : airplane->GetDisplayName();
    m_label = new ScalingText;
    m_label->SetName(str(kSlotLabel));
    m_label->Setup(text, width, std::max(textSize, 1), kCentred, str(kSlotFont), textSize, kSlotBlack);
    m_label->SetText(text);
    m_label->SetDrawFactor(away ? kAwayFactor : 1.0f);
    AddChild(m_label, true);

    if (!airplane)
    {
        ShowUnassignedCount(base ? base->CountUnassignedSoldiers() : 0);
        return;
    }

    const int32_t places = airplane->soldierSeats;
    const int32_t vehicles = airplane->VehicleEntryCount();
    const int32_t vehiclePlaces = vehicles * kSeatsPerVehicleIcon;
    const int32_t aboard = airplane->SoldierEntryCount();
    const float scale = GetScreenLayout().screenScaleY;
    // With a slot 90 high at scale 1, two thirds are 60, and less the inset of 8 the seat is 52
    // high.
    const auto seatHeight = static_cast<int32_t>(
        std::floor(2.0f * static_cast<float>(height) / 3.0f - kSeatInset * scale));
    const std::shared_ptr<TTexture> empty = GetModTexture(str(kEmptySeat));
    const int32_t textureWidth = empty ? empty->GetWidth() : 0;
    const int32_t textureHeight = empty ? empty->GetHeight() : 0;
    // A picture not loaded yet has no size: the seat is drawn square until then.
    const int32_t seatWidth = textureHeight > 0 ? seatHeight * textureWidth / textureHeight : seatHeight;
    // Centres the strip by halving what the seats leave over. With width 400, eight places, one
    // vehicle and seats 20 wide, four single seats take 84 and the vehicle 81, so x starts at (400
    // - 84 - 81) / 2 = 117. The one pixel after each icon is the gap that the loops below add.
    int32_t x = (width - (places - vehiclePlaces) * (seatWidth + 1) - (4 * seatWidth + 1) * vehicles) / 2;
    const int32_t y = m_label->GetHeight() + 1;
    std::vector<NonUniformScaledImage*> seats;
    for (int32_t seat = 0; seat < places - vehiclePlaces; ++seat)
    {
        // Taken seats are drawn first, then free ones, then vehicles. With three soldiers and four
        // single places, three are full and one is empty.
        seats.push_back(AddSeat(*this, seat < aboard ? kFullSeat : kEmptySeat, x, y, seatWidth, seatHeight));
        x += seatWidth + 1;
    }
    for (int32_t vehicle = 0; vehicle < vehicles; ++vehicle)
    {
        seats.push_back(AddSeat(*this, kVehicleSeat, x, y, kSeatsPerVehicleIcon * seatWidth, seatHeight));
        x += kSeatsPerVehicleIcon * seatWidth + 1;
    }
    for (NonUniformScaledImage* seat : seats)
    {
        seat->SetTint(away ? kAwaySeat : kSlotBlack);
        SetSlotInput(seat, !away);
    }
    // Soldiers decide this, not vehicles: a craft that carries only vehicles has nobody to list
    // and takes no press.
    const bool pressable = !away && aboard >= 1;
    SetSlotInput(m_label, pressable);
    SetSlotInput(this, pressable);
}

void AircraftSlot::ShowUnassignedCount(int32_t count)
{
    // Remembered so that Draw sets the text again only when the number changes. The starting value
    // of -1 differs from any real count.
    m_lastUnassignedCount = count;
    if (m_label)
        m_label->SetText(FormatLocalizedText(str(kUnassigned)) + str::Format(" (%d)", count));
    SetSlotInput(m_label, count >= 1);
    SetSlotInput(this, count >= 1);
}

void AircraftSlot::Draw()
{
    TWindow::Draw();
    // A craft's entry stays as SetAirplane laid it out. The unassigned entry compares its count at
    // each draw, because soldiers can be assigned while the list is open; without a base above it
    // counts 0 and stops taking presses.
    if (m_key != str(kUnassigned))
        return;
    const Base* base = BaseAbove(*this);
    const int32_t count = base ? base->CountUnassignedSoldiers() : 0;
    if (count != m_lastUnassignedCount)
        ShowUnassignedCount(count);
}

bool AircraftSlot::OnMouseDown(const TPoint& point)
{
    // A slot whose input was switched off neither filters nor moves the highlight. The result is
    // false in both cases, so the press isn't used up here.
    if (GetFlags() & kFlagShown)
    {
        if (SoldierEquipView* view = SoldierScreenAbove(*this))
            view->SetAssignmentFilter(m_key);
        SelectAircraftSlot(this);
    }
    TWindow::OnMouseDown(point);
    return false;
}

void AircraftSlot::SetHighlighted(bool highlighted)
{
    if (!m_label)
        return;
    m_label->SetColor(highlighted ? kSlotWhite : kSlotBlack);
    m_label->SetOutline(highlighted ? 1 : 0);
    // Sets the label's own raw text again after the colour and outline, so a caption with a count
    // keeps that count.
    m_label->SetText(m_label->GetRawText());
}

void SelectAircraftSlot(AircraftSlot* slot)
{
    // A copy: a highlight may not change the list, but the walk must not depend on it.
    const std::vector<AircraftSlot*> slots = AllAircraftSlots();
    // Passing null matches no slot and so clears every highlight.
    for (AircraftSlot* each : slots)
        each->SetHighlighted(each == slot);
}

void SelectFirstShownAircraftSlot()
{
    for (AircraftSlot* slot : AllAircraftSlots())
    {
        // Tests the visible flag, not the one that SetSlotInput switches, so a craft that takes no
        // press can still be highlighted. It leaves the soldier list's filter alone.
        if (slot->GetFlags() & TWindow::kFlagVisible)
        {
            SelectAircraftSlot(slot);
            return;
        }
    }
}

void SelectAircraftSlotByName(const str& name)
{
    // Each slot gets a yes or a no, so a name that no slot has clears the highlight everywhere.
    for (AircraftSlot* slot : AllAircraftSlots())
        slot->SetHighlighted(slot->GetName() == name);
}

AircraftSlot* CastToAircraftSlot(TWindow* window)
{
    // The static_cast rests on the tag test before it. Null fails the first condition and comes
    // back as null.
    return window && window->IsKindOf(AircraftSlot::GetCreateFn()) ? static_cast<AircraftSlot*>(window)
                                                                   : nullptr;
}

} // namespace Skarvelans

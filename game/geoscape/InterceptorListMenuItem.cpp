/*
 * Decides which aircraft suit a target and shows the answer as one list row. The free functions
 * hold the rules on range, role and status and turn them into text and colour; SetData runs them
 * once and passes the results to AddCell, so a row is a snapshot that does not follow later
 * changes to the aircraft. Two questions are kept apart: IsEligibleFor asks whether the aircraft
 * suits the target, IsReadyToLaunch whether its status lets it leave now.
 */
#include "game/geoscape/InterceptorListMenuItem.h"

#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/widgets/ListControl.h"

#include <lua.hpp>

#include <cmath>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRowColourTable[] = "interceptDialogColor";
constexpr char kRowColourField[] = "color";
constexpr char kOutOfRangeLabel[] = "InterceptDialog.OutOfRange";
constexpr int32_t kRowOutlineSize = 1;
// Centred both ways, on one line.
constexpr int32_t kCellLayout = 0x15;
constexpr float kRowMinutesPerHour = 60.0f;
// A repairing aircraft needs more than this part of its tank to take off.
constexpr float kLeastFuelToLaunch = 0.01f;

const TColor kEligibleGreen{0.0f, 1.0f, 0.0f, 1.0f};
const TColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const TColor kServicingAmber{206.0f / 255.0f, 162.0f / 255.0f, 31.0f / 255.0f, 1.0f};
const TColor kDamagedRed{1.0f, 0.0f, 0.0f, 1.0f};

bool HullAtLeastHalf(const Airplane& airplane)
{
    return airplane.hull >= static_cast<float>(airplane.maxHull / 2);
}

// Half the range: the aircraft has to come back.
bool InRange(const Airplane& airplane, float distanceKm)
{
    // The full tank is compared directly with kilometres, so a maxFuel of 3000 reaches targets up
    // to 1500 km away. The fuel now on board plays no part.
    return distanceKm <= airplane.maxFuel / 2.0f;
}

bool IsAway(const Airplane& airplane)
{
    return airplane.status == Airplane::kInAir || airplane.status == Airplane::kTransferring;
}

// The table's colour for both highlights; false when the scripts define no such table.
bool ReadRowColour(TColor& colour)
{
    lua_State* state = GetBindingLuaState();
    if (!state)
        return false;
    lua_getglobal(state, kRowColourTable);
    if (!lua_istable(state, -1))
    {
        // lua_getglobal pushes a value even when the global is nil, so it has to come off again to
        // keep the Lua stack balanced.
        lua_pop(state, 1);
        return false;
    }
    const TLuaTable table(state);
    colour = table.GetColor(kRowColourField, colour);
    return true;
}

} // namespace

bool IsDropship(const Airplane& airplane)
{
    return airplane.soldierSeats > 0;
}

// Looks at the aircraft alone, not at the target. With a maxFuel of 1000, a refuelling aircraft
// may leave from 500 upwards.
bool IsReadyToLaunch(const Airplane& airplane)
{
    switch (airplane.status)
    {
    case Airplane::kReady:
        return true;
    case Airplane::kRefuelling:
        return airplane.fuel >= airplane.maxFuel / 2.0f;
    case Airplane::kRepairing:
        return HullAtLeastHalf(airplane) && airplane.GetFuelFraction() > kLeastFuelToLaunch;
    // Rearming and recovering aircraft have to finish first, and those in the air or transferring
    // are already gone.
    default:
        return false;
    }
}

// Amber does not promise that IsReadyToLaunch holds: a refuelling aircraft is amber below half a
// tank too, and so is every rearming one.
TColor LaunchStatusColour(const Airplane& airplane)
{
    switch (airplane.status)
    {
    case Airplane::kReady:
        return kEligibleGreen;
    case Airplane::kRefuelling:
    case Airplane::kRearming:
        return kServicingAmber;
    case Airplane::kRepairing:
    case Airplane::kRecovering:
        return HullAtLeastHalf(airplane) ? kServicingAmber : kDamagedRed;
    case Airplane::kInAir:
    case Airplane::kTransferring:
        return kWhite;
    default:
        return TColor();
    }
}

str FlightTimeText(const Airplane& airplane, float distanceKm)
{
    // Written as a negated comparison so that a zero, negative or NaN speed is caught before the
    // division below.
    if (!InRange(airplane, distanceKm) || !(airplane.topSpeed > 0.0f))
        return FormatLocalizedText(str(kOutOfRangeLabel));
    const float hours = distanceKm / airplane.topSpeed;
    // The fraction of the hour is rounded down, which keeps the minutes between 0 and 59: 2.75
    // hours gives "2:45".
    const int32_t minutes = static_cast<int32_t>(std::floor(std::fmod(hours, 1.0f) * kRowMinutesPerHour));
    return str::Format("%d:%02d", static_cast<int32_t>(std::floor(hours)), minutes);
}

// The order of the tests matters. Being away or out of range rules out every target; a waypoint
// then accepts all remaining aircraft, even an empty dropship, before the ground and air rules are
// reached. Servicing status is not considered, so an eligible aircraft may still be unable to take
// off.
bool IsEligibleFor(const Airplane& airplane, bool groundTarget, bool waypointTarget, float distanceKm)
{
    if (IsAway(airplane) || !InRange(airplane, distanceKm))
        return false;
    if (waypointTarget)
        return true;
    if (groundTarget)
        return IsDropship(airplane) && airplane.seatsUsed > 0;
    return !IsDropship(airplane);
}

InterceptorListMenuItem::InterceptorListMenuItem()
{
    TColor colour = kDefaultHoverHighlight;
    // Without the Lua table the highlight members are left untouched, and this starting value is
    // dropped.
    if (ReadRowColour(colour))
    {
        hoverHighlightColour = colour;
        selectedHighlightColour = colour;
    }
}

InterceptorListMenuItem::~InterceptorListMenuItem() = default;

TWindow* InterceptorListMenuItem::Create()
{
    return new InterceptorListMenuItem;
}

TWindow::TTypeTag InterceptorListMenuItem::GetCreateFn()
{
    // The address of Create serves as the class's type tag, which IsKindOf compares before asking
    // the base class.
    return reinterpret_cast<TTypeTag>(&InterceptorListMenuItem::Create);
}

const char* InterceptorListMenuItem::GetClassName() const
{
    return "InterceptorListMenuItem";
}

bool InterceptorListMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool InterceptorListMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void InterceptorListMenuItem::SetData(const Airplane* airplane, const Base* base, bool groundTarget,
                                      bool waypointTarget, float distanceKm)
{
    // With either pointer null a fresh row stays without cells, with no base name and not
    // eligible.
    if (!airplane || !base)
        return;
    m_baseName = base->name;
    m_eligible = IsEligibleFor(*airplane, groundTarget, waypointTarget, distanceKm);
    // Only an eligible row gets a status colour; a ready aircraft that is out of range therefore
    // shows white, not green.
    const TColor statusColour = m_eligible ? LaunchStatusColour(*airplane) : kWhite;
    AddCell(0, airplane->GetDisplayName(), m_eligible ? kEligibleGreen : kWhite);
    AddCell(1, base->name, kWhite);
    AddCell(2, FlightTimeText(*airplane, distanceKm), kWhite);
    AddCell(3, airplane->GetFuelText(true), kWhite);
    AddCell(4, airplane->GetAmmoText(true), kWhite);
    AddCell(5, airplane->GetHealthText(true), kWhite);
    AddCell(6, FormatLocalizedText(airplane->GetStatusLabel(), airplane->GetStatusTime()), statusColour);
}

void InterceptorListMenuItem::AddCell(int32_t column, const str& text, const TColor& colour)
{
    // Outside a ListControl the cell falls back to an empty font name and size 0.
    const ListControl* list = CastToListControl(GetParent());
    auto* cell = new TText;
    // The column's second value is passed as the cell's width; its first becomes the left edge
    // below.
    cell->Setup(MakeOutlineMarkup(text, TColor32(), kRowOutlineSize), GetParentPairSecond(column),
                GetHeight(), kCellLayout, list ? list->GetFont() : str(), list ? list->GetFontSize() : 0,
                colour);
    AddChild(cell, true);
    cell->SetPosition(GetParentPairFirst(column), 0);
}

InterceptorListMenuItem* CastToInterceptorListMenuItem(TWindow* window)
{
    return window && window->IsKindOf(InterceptorListMenuItem::GetCreateFn())
               ? static_cast<InterceptorListMenuItem*>(window)
               : nullptr;
}

} // namespace Skarvelans

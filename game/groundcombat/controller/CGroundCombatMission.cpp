/*
 * Answers questions about the mission being fought: who is in the squad and under which index,
 * what the target is, which tileset applies and how many attackers live. The answers are worked
 * out anew on each call from the mission, the campaign and, for a base defence, the defended base,
 * and come back as null, -1, zero, false or an empty string when their source is missing. The
 * squad lookups share one list builder, so an index and its member match only while the bay or the
 * base's list stays unchanged. Two further methods write: one stores building damage in the
 * mission, the other updates a HUD label.
 */
#include "game/groundcombat/controller/CGroundCombat.h"

#include "engine/foundation/TColor.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/tSetupAlien.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/SquadMembers.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/AlienBase.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <cstddef>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The craft that stands for the defended base itself.
constexpr const char kBaseDefenceCraftKey[] = "airplane.human.base";
// A crew member whose unit id holds this is dead already.
constexpr const char kDeadCrewMarker[] = "_DEAD";
// The alien-base variant key is the base's type key and a race: "alienbase.<size>.<race>".
constexpr uint32_t kKeySeparator = '.';
// The search starts at the second character, so a dot at the very front of a key does not count as
// a separator.
constexpr int32_t kFirstSeparatorStart = 1;
// The HUD's timer label of a charge.
constexpr const char kNotArmedText[] = "--";
const TColor kNotArmedColour(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kArmedColour(1.0f, 0.0f, 0.0f, 1.0f);
} // namespace

bool IsBaseDefenceCraft(const Airplane& craft)
{
    return craft.GetTypeName() == str(kBaseDefenceCraftKey);
}

// The defended base of the craft: the player's base of the craft's home-base name.
Base* DefendedBase(const Airplane& craft)
{
    Game* game = GetCurrentGame();
    return game ? game->corporation.FindBase(craft.GetOwnName()) : nullptr;
}

namespace
{
// Not in the base to defend it: aboard a flying craft of the base, or for a soldier still in transfer.
bool IsAwayFromBase(const Base& base, const Soldier& soldier)
{
    return base.IsAwayFromBase(soldier);
}

bool IsAwayFromBase(const Base& base, const Vehicle& vehicle)
{
    return base.IsAboardFlyingAirplane(vehicle.aircraftName);
}

// The squad by index: entry i of the craft's bay, or in a base defence position i of the base's list, with
// null where the index names nobody of that kind.
template <class T>
std::vector<T*> SquadOf(const Airplane& craft, T* BoardingEntry::*aboard, std::vector<T*> Base::*stationed)
{
    std::vector<T*> squad;
    if (!IsBaseDefenceCraft(craft))
    {
        // An entry without a member of the wanted kind still adds a null, which keeps list
        // positions equal to bay positions. A bay of soldier A, a vehicle and soldier B gives the
        // soldiers {A, null, B}, so B has index 2.
        for (const BoardingEntry& entry : craft.bay)
            squad.push_back(entry.*aboard);
        return squad;
    }
    const Base* base = DefendedBase(craft);
    if (!base)
        return squad;
    // Absent members become null instead of being skipped, so those behind them keep their index.
    // The null test must come first because IsAwayFromBase takes a reference.
    for (T* member : base->*stationed)
        squad.push_back(member && IsAwayFromBase(*base, *member) ? nullptr : member);
    return squad;
}
} // namespace

// The list is a snapshot of borrowed pointers; the soldiers still belong to the campaign, and
// later changes to the bay or base do not show in it.
std::vector<Soldier*> SquadSoldiers(const Airplane& craft)
{
    return SquadOf(craft, &BoardingEntry::soldier, &Base::soldiers);
}

std::vector<Vehicle*> SquadVehicles(const Airplane& craft)
{
    return SquadOf(craft, &BoardingEntry::vehicle, &Base::vehicles);
}

namespace
{
template <class T>
int32_t IndexIn(const std::vector<T*>& squad, const T* member)
{
    // Empty positions are null in the list, so a search for null would find the first of them
    // instead of failing.
    if (!member)
        return -1;
    const auto found = std::find(squad.begin(), squad.end(), member);
    return found == squad.end() ? -1 : static_cast<int32_t>(found - squad.begin());
}

// Null means either an index out of range or a position that holds nobody of this kind; callers
// cannot tell the two apart.
template <class T>
T* MemberAt(const std::vector<T*>& squad, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= squad.size())
        return nullptr;
    return squad[static_cast<size_t>(index)];
}

Airplane* CraftOf(const GroundMissionInfo* mission)
{
    return mission ? mission->craft : nullptr;
}

Airplane* TargetOf(const GroundMissionInfo* mission)
{
    return mission ? mission->target : nullptr;
}
} // namespace

int32_t CGroundCombat::GetSoldierIndex(const Soldier* soldier) const
{
    const Airplane* craft = CraftOf(m_mission);
    // A soldier who is away from the defended base also gets -1, since the list holds null in his
    // place.
    return soldier && craft ? IndexIn(SquadSoldiers(*craft), soldier) : -1;
}

Soldier* CGroundCombat::GetSoldierByIndex(int32_t index) const
{
    const Airplane* craft = CraftOf(m_mission);
    return index >= 0 && craft ? MemberAt(SquadSoldiers(*craft), index) : nullptr;
}

int32_t CGroundCombat::GetVehicleIndex(const Vehicle* vehicle) const
{
    const Airplane* craft = CraftOf(m_mission);
    return vehicle && craft ? IndexIn(SquadVehicles(*craft), vehicle) : -1;
}

Vehicle* CGroundCombat::GetVehicleByIndex(int32_t index) const
{
    const Airplane* craft = CraftOf(m_mission);
    return index >= 0 && craft ? MemberAt(SquadVehicles(*craft), index) : nullptr;
}

str CGroundCombat::GetTargetTypeKey() const
{
    const Airplane* target = TargetOf(m_mission);
    // An alien base gives an empty key here and is answered by GetAlienBaseVariantKey instead, so
    // at most one of the two keys is filled.
    if (!target || IsAlienBaseKey(*target))
        return str();
    return target->GetTypeName();
}

str CGroundCombat::GetCraftTypeKey() const
{
    const Airplane* craft = CraftOf(m_mission);
    return craft ? craft->GetTypeName() : str();
}

str CGroundCombat::GetTargetDisplayName() const
{
    Airplane* target = TargetOf(m_mission);
    // A target can only come from a mission, so m_mission is not null once target is set.
    return target ? AlienBase::GetDisplayName(*target, m_mission->siteName) : str();
}

str CGroundCombat::GetSiteName() const
{
    return m_mission ? m_mission->siteName : str();
}

// The alternative tileset is used when the craft stands exactly on a city that has a terror
// mission.
bool CGroundCombat::UsesAlternativeTileset() const
{
    const Airplane* craft = CraftOf(m_mission);
    const Game* game = GetCurrentGame();
    if (!craft || !game)
        return false;
    // The cast drops any fraction before the exact comparison, so a craft at 12.7 matches a city
    // at 12.
    const auto x = static_cast<int32_t>(craft->position.x);
    const auto y = static_cast<int32_t>(craft->position.y);
    for (const City& city : game->cities)
    {
        if (city.x == x && city.y == y && city.terrorMission)
            return true;
    }
    return false;
}

int32_t CGroundCombat::GetEffectiveTilesetIndex() const
{
    if (!m_mission)
        return 0;
    return UsesAlternativeTileset() ? m_mission->altTilesetIndex : m_mission->tilesetIndex;
}

str CGroundCombat::GetAlienBaseVariantKey() const
{
    const Airplane* target = TargetOf(m_mission);
    if (!target || !IsAlienBaseKey(*target))
        return str();
    const str& key = target->GetTypeName();
    // With race "Reptile", "alienbase.small" has its only dot at index 9 and becomes
    // "alienbase.small.reptile". A key that already has a second dot is returned unchanged, and
    // one without a dot gives an empty string.
    const int32_t first = key.FindChar(kKeySeparator, {}, kFirstSeparatorStart);
    if (first < 0)
        return str();
    if (key.FindChar(kKeySeparator, {}, first + 1) >= 0)
        return key;
    if (m_mission->targetCrew.empty())
        return str();
    // The first crew member's race stands for the whole base. It is lowercased on a copy, so the
    // crew record keeps its own spelling.
    str race = m_mission->targetCrew.front().race;
    return key + str(".") + race.ToLower();
}

int32_t CGroundCombat::CountLivingAttackers(const std::vector<tSetupAlien>& setupAliens) const
{
    // A level set-up with aliens replaces the mission's crew as the source, even when all its
    // aliens are killed: the result is then 0, with no fallback to the crew.
    if (!setupAliens.empty())
    {
        return static_cast<int32_t>(std::count_if(setupAliens.begin(), setupAliens.end(),
                                                  [](const tSetupAlien& alien) { return !alien.isKilled; }));
    }
    if (!m_mission)
        return 0;
    const str dead(kDeadCrewMarker);
    // The marker counts wherever it stands in the unit id; a negative Find result means it is
    // absent and the member lives.
    return static_cast<int32_t>(
        std::count_if(m_mission->targetCrew.begin(), m_mission->targetCrew.end(),
                      [&](const GroundMissionInfo::CrewMember& member) { return member.unitId.Find(dead) < 0; }));
}

// Entries are appended without clearing the list, so a second call for the same mission would
// enter the same areas again.
void CGroundCombat::RecordDamagedBuildings()
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    if (!m_mission || !window)
        return;
    for (const CCombatWindow::tBaseBuildingArea& area : window->baseBuildingAreas)
    {
        if (area.destroyedPercent > 0)
            m_mission->damagedBuildings.push_back({area.column, area.row, area.destroyedPercent});
    }
}

void CGroundCombat::SetAmmoLabel(ICombatObject* unit, int32_t slot, TWindow* label)
{
    if (!label)
        return;
    // A null unit or one that is not an ICharacter casts to null, finds no item and ends with a
    // hidden label.
    const auto* character = dynamic_cast<const ICharacter*>(unit);
    const IItem* item = character && slot >= 0 && slot < ICharacter::kSlotCount
                            ? character->handItems[static_cast<size_t>(slot)]
                            : nullptr;
    if (!item)
    {
        label->SetFlags(label->GetFlags() & ~TWindow::kFlagVisible);
        return;
    }
    const auto* weapon = dynamic_cast<const CWeapon*>(item);
    // Only a charge with rounds left shows the label; other hand items and spent charges hide it.
    const bool charge = weapon && weapon->props && weapon->props->bulletType == kBulletTypeExplosiveCharge &&
                        weapon->ammoCount > 0;
    // Only the visible bit changes, so the label's other flags survive.
    label->SetFlags(charge ? label->GetFlags() | TWindow::kFlagVisible
                           : label->GetFlags() & ~TWindow::kFlagVisible);
    ScalingText* text = CastToScalingText(label);
    if (!text)
        return;
    // Any negative timer reads as "--" in white. Zero already counts as armed and shows "0" in
    // red.
    const int32_t timer = item->GetTimer();
    const TColor& colour = timer < 0 ? kNotArmedColour : kArmedColour;
    text->SetText(timer < 0 ? str(kNotArmedText) : str::Format("%i", timer));
    // The normal colour too, so that the label keeps it when the mouse leaves it.
    text->SetNormalColour(colour);
    text->SetColor(colour);
}

} // namespace Skarvelans

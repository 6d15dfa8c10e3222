/*
 * Keeps the state of one craft, from its construction out of an AircraftType to its loss: hull,
 * fuel, weapons, crew bay, map position and the texts the screens show. The home base and the
 * weapons are held by name and looked up in the current game when needed, so a lookup may find
 * nothing and callers test for null. Per-slot loops run to SlotCount, and the weapon names and the
 * slot ammo share one index. Rearm is called again and again with elapsed minutes, carries its
 * progress in rearmLeft and hands the craft on to repairs when done.
 */
#include "game/model/Airplane.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/geoscape/CopyStrMember.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Base.h"
#include "game/model/EarthViewLink.h"
#include "game/model/Item.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/QueueMessageBox.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kNumberSeparator[] = " - ";
constexpr char kMipmapSuffix[] = "?mipmap";
constexpr char kSelectedSuffix[] = "sel";
constexpr char kHangarFolder[] = "hangar/";
constexpr char kCrashSiteName[] = "Crashsite";
constexpr char kNoSuperheavyAmmo[] = "NoAmmoForSHSlot";
constexpr char kNoAmmoText[] = "-";
constexpr char kSecondsSuffix[] = " sec";

constexpr char kRed[] = "FF0000";
constexpr char kAmber[] = "FBBD03";
constexpr char kGreen[] = "00FF00";

constexpr float kWholePercent = 100.0f;
constexpr float kMinutesInHour = 60.0f;
constexpr float kSecondsPerHour = 3600.0f;
// Combat time above this many seconds is shown green.
constexpr int32_t kCombatSecondsWarning = 9;

// GetStatusLabel uses the status itself as the index, so the labels must follow the order of the
// status values.
const char* const kStatusLabels[] = {
    "airplanestatus.ready",      "airplanestatus.refueling", "airplanestatus.rearming",
    "airplanestatus.repairing",  "airplanestatus.inair",     "airplanestatus.transferring",
    "airplanestatus.recovering",
};
constexpr char kGroundedLabel[] = "airplanestatus.grounded";

str Coloured(const str& text, const char* colour)
{
    return str::Format("<font color='%s'>%s</font>", colour, text.CStr());
}

// The percent text of value over total, rounded down, 0 when negative or without a total.
str PercentText(float value, float total)
{
    // Rounding down keeps "100%" for a full value: 149 of 150 is 99.3 and reads "99%".
    const int32_t percent =
        total > 0.0f ? std::max(0, static_cast<int32_t>(std::floor(value * kWholePercent / total))) : 0;
    return IntToStr(percent) + str("%");
}

// Hours, rounded up, for the amount at the rate (a share of the whole per minute); 0 without a rate.
int32_t HoursToRestore(float amount, float whole, float ratePerMinute)
{
    // With a whole of 100 and a rate of 0.01 a minute restores 1 unit, so an amount of 50 takes 50
    // minutes and reads as 1 hour.
    const float perMinute = whole * ratePerMinute;
    if (!(perMinute > 0.0f))
        return 0;
    return static_cast<int32_t>(std::ceil(amount / perMinute / kMinutesInHour));
}

// Reduces the value by the period until it is no longer greater than it.
float ReduceToPeriod(float value, float period)
{
    // A period that is not positive leaves the value as it is, which also keeps fmod from dividing
    // by zero.
    if (!(period > 0.0f) || value <= period)
        return value;
    const float rest = std::fmod(value, period);
    // An exact multiple gives the whole period and not 0: with a period of 60, 130 becomes 10 and
    // 120 becomes 60. Rearm's loop needs a step above zero to make progress.
    return rest > 0.0f ? rest : period;
}

} // namespace

// A null base makes a craft without a home, and a positive left makes one still under
// construction, whose title gets no number. The serial is the type's count as it stands before the
// body raises it.
Airplane::Airplane(AircraftType& type, Base* base, float left, float total)
    : typeName(type.name), serial(type.count), upkeep(type.upkeep), soldierSeats(type.soldiers),
      vehicleSlots(type.vehicles), armour(type.armour), hull(static_cast<float>(type.hitPoints)),
      radarRange(static_cast<float>(type.radarRange)), radarChance(type.radarChance),
      topSpeed(static_cast<float>(type.topSpeed)), weaponLockMod(type.weaponLockMod),
      maxFuel(static_cast<float>(type.range)), fuel(static_cast<float>(type.range)),
      homeBase(base ? base->name : str()), length(type.length), width(type.width), weight(type.weight),
      powerPlant(type.powerPlant), airframe(type.airframe), serviceCeiling(type.serviceCeiling),
      turnRate(type.turnRate), maxHull(type.hitPoints), cannons(type.cannons),
      normalWeapons(type.normalWeapons), heavyWeapons(type.heavyWeapons),
      superheavyWeapons(type.superheavyWeapons), acceleration(static_cast<float>(type.acceleration)),
      rotationAcc(type.rotationAcc), image(type.image), weaponNames(type.loadout),
      bayWidth(type.grid[kBayLayoutCount]), bayHeight(type.grid[kBayLayoutCount + 1]), acImage(type.acImage),
      selectionSize(type.selectionSize), canEvade(type.canEvade), spawnCrashsite(type.spawnCrashsite),
      canLand(type.canLand), buyable(type.buyable), constructionLeft(left), constructionTotal(total),
      combatArea(type.combatArea), shotDownBonus(type.shotDownBonus),
      autoresolveStrength(type.autoresolveStrength), airstrikeValue(type.airstrikeValue),
      onWinAgainst(type.onWinAgainst), seqBackground(type.seqBackground)
{
    Game* game = GetCurrentGame();
    // A craft made in a campaign, not read back from a save, takes the next id and is entered below.
    const bool ownsId = game && !game->justLoaded;
    if (ownsId)
        id = game->corporation.nextId++;

    for (int32_t slot = 0; slot < kMaxWeaponSlots; ++slot)
    {
        // The values lie as x, y pairs: slot 1 reads values 2 and 3. The type holds eight of them,
        // so slot 3 is the highest that can be read.
        slotPoints[slot] = TVec2(type.slotPositions[2 * slot], type.slotPositions[2 * slot + 1]);
        weaponPoints[slot] = TVec2(static_cast<float>(type.weaponPositions[2 * slot]),
                                   static_cast<float>(type.weaponPositions[2 * slot + 1]));
    }
    // The first kBayLayoutCount grid values place the bay; the two after them became its width and
    // height above.
    for (int32_t value = 0; value < kBayLayoutCount; ++value)
        bayLayout[value] = type.grid[value];

    // Craft that never fight in the air (alien bases) have no combat pictures to look for.
    if (acImage.IsNotEmpty())
    {
        picture = GetModTexture(acImage + str(kMipmapSuffix));
        selectedPicture = GetModTexture(acImage + str(kSelectedSuffix));
    }
    const std::string_view imageText = image.CStr();
    const size_t lastSlash = imageText.rfind('/');
    // The hangar folder is put in front of the file name: "air/craft" becomes "air/hangar/craft",
    // and a name without a slash becomes "hangar/craft".
    const size_t folderEnd = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;
    hangarImage = str(imageText.data(), static_cast<int>(folderEnd)) + str(kHangarFolder) +
                  str(imageText.data() + folderEnd);

    typeTitle = FormatLocalizedText(type.name);
    if (constructionLeft <= 0.0f)
    {
        // Only a craft with a base uses up a number. With a count of 4 both kinds are titled 5,
        // but the count rises to 5 only for the one with a base.
        int32_t number = type.count + 1;
        if (base)
            number = ++type.count;
        typeTitle += str(kNumberSeparator) + str::Format("%d", number);
    }
    const int32_t slots = SlotCount();
    for (int32_t index = 0; game && index < slots; ++index)
    {
        // A slot whose weapon name is not found keeps its initial values. A weapon that is found
        // starts fully loaded.
        if (const AircraftWeapon* weapon = game->FindAircraftWeapon(weaponNames[index]))
        {
            slotEnabled[index] = !weapon->mixedDisabled;
            slotAmmo[index] = weapon->ammoCapacity;
        }
    }
    // Only a craft with an id of its own is entered: one made without a campaign has none, and an entry
    // under the shared no-id value would outlive it once the next such craft is given an id.
    if (ownsId)
        AirplaneRegistry().Register(id, this);
}

// Takes the craft's traces out of the map and the base. What happens to those aboard depends on
// where it is lost: in flight they are removed from the base with it, on the ground they stay and
// only lose their place in the craft.
Airplane::~Airplane()
{
    SetMarker(nullptr);
    // Its waypoint markers name it: they go with it, however it is lost.
    RemoveRouteMarkers(*this);
    Game* game = GetCurrentGame();
    Base* base = game ? game->corporation.FindBase(homeBase) : nullptr;
    if (base)
    {
        // Copies: the base's removals change the bay.
        const std::vector<BoardingEntry> entries = bay;
        // Asked once before the loop, so that everyone aboard is treated alike.
        const bool inFlight = game->flightControl.HasFlight(this);
        for (const BoardingEntry& entry : entries)
        {
            if (inFlight)
            {
                if (entry.soldier)
                    base->RemoveSoldier(entry.soldier, true);
                if (entry.vehicle)
                    base->RemoveVehicle(entry.vehicle, true);
                continue;
            }
            if (entry.soldier)
            {
                entry.soldier->aircraftName = str();
                entry.soldier->SetSquadNumber(-1);
            }
            if (entry.vehicle)
            {
                entry.vehicle->aircraftName = str();
                entry.vehicle->SetSquadNumber(-1);
            }
        }
    }
    if (!(game && game->justLoaded))
        AirplaneRegistry().Unregister(id, this);
}

// The loadout can be longer than the fixed number of slots a craft supports, so the smaller of the
// two bounds each loop over slots.
int32_t Airplane::SlotCount() const
{
    return std::min(static_cast<int32_t>(weaponNames.size()), kMaxWeaponSlots);
}

str Airplane::GetSizeText() const
{
    return FormatLocalizedText(typeName + ".size");
}

str Airplane::GetName() const
{
    if (callsign.IsNotEmpty())
        return callsign;
    return GetGeneratedName();
}

str Airplane::GetGeneratedName() const
{
    return typeTitle + str::Format("%d", serial);
}

// Doubles the hull instead of halving the maximum, which would drop the odd point: of 101 this
// asks for 50.5, where maxHull / 2 elsewhere in this class gives 50.
bool Airplane::HasHalfHull() const
{
    return 2.0f * hull >= static_cast<float>(maxHull);
}

// What is stored is the name of the home base, the key by which the destructor and Rearm find the
// base. The craft's own callsign is not touched.
void Airplane::SetName(const str& baseName)
{
    homeBase = baseName;
}

str Airplane::GetDisplayName() const
{
    return displayName.IsNotEmpty() ? displayName : typeTitle;
}

// Remembers a marker window by name only, so no pointer is left dangling when the window is
// destroyed elsewhere. A null window means removal: the remembered marker is looked up on the
// screen, detached from its parent and destroyed. A second removal does nothing, as the name is
// empty by then.
void Airplane::SetMarker(TWindow* window)
{
    if (window)
    {
        markerName = window->GetName();
        return;
    }
    if (markerName.IsEmpty())
        return;
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    TWindow* marker = root ? root->FindChild(markerName, TWindow::kUnlimitedDepth) : nullptr;
    if (marker)
    {
        if (TWindow* parent = marker->GetParent())
            parent->RemoveChild(marker);
        manager->SafeDestroyWindow(marker);
    }
    // Forgotten even when no such window was found.
    markerName = str();
}

str Airplane::GetStatusLabel() const
{
    // Under half its hull, a craft in repair counts as grounded and not merely as repairing. This
    // test must come before the table lookup, which would give the plain repair label.
    if (status == kRepairing && maxHull / 2 > hull)
        return str(kGroundedLabel);
    if (status < kReady || status > kRecovering)
        return str();
    return str(kStatusLabels[status]);
}

// The number's meaning depends on the status: rearming gives the percent already done, the other
// handled states give hours rounded up. A status without a duration gives an empty text.
str Airplane::GetStatusTime() const
{
    const GameConfig& config = GetCurrentConfig();
    switch (status)
    {
    case kRefuelling:
        return IntToStr(HoursToRestore(maxFuel - fuel, maxFuel, config.refuelRate));
    case kRearming:
        if (!(rearmTotal > 0.0f))
            return IntToStr(0);
        // With a total of 120 minutes and 90 left, 30 are done and the result is 25.
        return IntToStr(
            static_cast<int32_t>(std::ceil((rearmTotal - rearmLeft) * kWholePercent / rearmTotal)));
    case kRepairing:
    {
        const float whole = static_cast<float>(maxHull);
        // A grounded craft counts down to half its hull first, then to the full hull: at 40 of 200
        // the missing amount is 60, at 120 it is 80.
        const float target = maxHull / 2 > hull ? static_cast<float>(maxHull / 2) : whole;
        return IntToStr(HoursToRestore(target - hull, whole, config.repairRate));
    }
    case kRecovering:
        return IntToStr(static_cast<int32_t>(std::ceil(recoveryMinutes / kMinutesInHour)));
    default:
        return str();
    }
}

float Airplane::GetFuelFraction() const
{
    if (!(maxFuel > 0.0f))
        return 0.0f;
    // Only the lower end is limited, so a tank run below zero reads as empty.
    return std::max(0.0f, fuel / maxFuel);
}

std::shared_ptr<TTexture> Airplane::GetImage() const
{
    return GetModTexture(image);
}

str Airplane::GetCombatImageBase() const
{
    return CopyStrMember<&Airplane::acImage>(*this);
}

str Airplane::GetHealthText(bool coloured) const
{
    const str text = PercentText(hull, static_cast<float>(maxHull));
    if (!coloured)
        return text;
    // The same integer half as in GetStatusLabel, so the red text and the grounded label begin at
    // the same hull value.
    if (maxHull / 2 > hull)
        return Coloured(text, kRed);
    return Coloured(text, maxHull > hull ? kAmber : kGreen);
}

str Airplane::GetFuelText(bool coloured) const
{
    const str text = PercentText(fuel, maxFuel);
    if (!coloured)
        return text;
    if (GetFuelFraction() < 0.5f)
        return Coloured(text, kRed);
    return Coloured(text, fuel < maxFuel ? kAmber : kGreen);
}

str Airplane::GetAmmoText(bool coloured) const
{
    const int32_t slots = static_cast<int32_t>(weaponNames.size());
    int32_t capacityTotal = 0;
    float percent = 0.0f;
    if (slots > 0)
    {
        // Each name in the loadout gets an equal share, whatever its weapon's capacity. With two
        // slots a share is 50: one weapon half full and one full give 25 + 50 = 75.
        const float share = kWholePercent / static_cast<float>(slots);
        for (int32_t index = 0; index < SlotCount(); ++index)
        {
            const AircraftWeapon* weapon = GetWeaponSlot(index);
            if (!weapon || weapon->ammoCapacity <= 0)
                continue;
            capacityTotal += weapon->ammoCapacity;
            percent += static_cast<float>(slotAmmo[index]) / static_cast<float>(weapon->ammoCapacity) * share;
        }
    }
    // No weapon here takes ammunition, so there is nothing to run out of and the dash is green.
    if (capacityTotal == 0)
        return coloured ? Coloured(str(kNoAmmoText), kGreen) : str(kNoAmmoText);
    // Rounded up, so a craft with a few rounds left does not read "0%".
    const str text = IntToStr(static_cast<int32_t>(std::ceil(percent))) + str("%");
    if (!coloured)
        return text;
    if (percent == 0.0f)
        return Coloured(text, kRed);
    return Coloured(text, percent < kWholePercent ? kAmber : kGreen);
}

// Answers whether the craft survives the hit.
bool Airplane::TakeDamage(float amount)
{
    hull -= amount;
    const float overkill = static_cast<float>(maxHull) * GetCurrentConfig().overkillPercent / kWholePercent;
    // Must be tested before the hull is raised to 0. With a maximum of 200 and an overkill percent
    // of 50 the limit is 100: a hull of 30 hit for 140 falls to -110 and counts as overkilled.
    overkilled = isAlien && hull < -overkill;
    hull = std::max(hull, 0.0f);
    return hull > 0.0f;
}

void Airplane::SetPosition(const TVec2& point)
{
    position = point;
    const float mapWidth = static_cast<float>(GetEarthMapWidth());
    // The map joins at its left and right edges: on a width of 1000, an x of 1010 becomes 10 and
    // -10 becomes 990. One width is added or taken at most, so the point may lie no further
    // outside than that.
    if (position.x < 0.0f)
        position.x += mapWidth;
    else if (position.x >= mapWidth)
        position.x -= mapWidth;
}

// Looks the weapon up by name at each call. Null comes back without a game, for an index outside
// the loadout and when the game finds no weapon of that name.
AircraftWeapon* Airplane::GetWeaponSlot(int32_t index) const
{
    const Game* game = GetCurrentGame();
    if (!game || index < 0 || index >= static_cast<int32_t>(weaponNames.size()))
        return nullptr;
    return game->FindAircraftWeapon(weaponNames[index]);
}

void Airplane::SetWeaponSlot(const AircraftWeapon& weapon, int32_t index)
{
    // The craft's slots are those of its type's loadout; there is no slot past them.
    if (index < 0 || index >= SlotCount())
        return;
    weaponNames[index] = weapon.name;
    // The new weapon arrives fully loaded, and nothing is taken from the base's stores here.
    slotAmmo[index] = weapon.ammoCapacity;
    slotEnabled[index] = !weapon.mixedDisabled;
}

bool Airplane::HasLoadedSuperheavy() const
{
    for (int32_t index = 0; index < SlotCount(); ++index)
    {
        const AircraftWeapon* weapon = GetWeaponSlot(index);
        // One slot is enough. The slots are judged one by one, so a craft with two superheavy
        // weapons can be true for this method and for HasEmptySuperheavy at once.
        if (weapon && weapon->weaponClass == AircraftWeapon::kSuperheavy && slotAmmo[index] > 0)
            return true;
    }
    return false;
}

bool Airplane::HasEmptySuperheavy() const
{
    for (int32_t index = 0; index < SlotCount(); ++index)
    {
        const AircraftWeapon* weapon = GetWeaponSlot(index);
        if (weapon && weapon->weaponClass == AircraftWeapon::kSuperheavy && slotAmmo[index] == 0)
            return true;
    }
    return false;
}

// Spends the given minutes on reloading, one slot per rearmTime. Progress lives in rearmLeft
// between calls, where 0 means that no job is running. Both a finished job and a missing
// superheavy missile end in kRepairing.
void Airplane::Rearm(float minutes)
{
    Game* game = GetCurrentGame();
    Base* base = game ? game->corporation.FindBase(homeBase) : nullptr;
    if (!base)
    {
        // Without a base there are no stores to draw on and no waiting: the slots are filled at
        // once, and the status is left alone.
        for (int32_t index = 0; index < SlotCount(); ++index)
            if (const AircraftWeapon* weapon = GetWeaponSlot(index))
                slotAmmo[index] = weapon->ammoCapacity;
        return;
    }
    const float period = static_cast<float>(GetCurrentConfig().rearmTime);
    if (rearmLeft == 0.0f)
    {
        // A new job begins: its length is one period for each slot that is not full. Three such
        // slots at 60 minutes make 180.
        int32_t emptySlots = 0;
        for (int32_t index = 0; index < SlotCount(); ++index)
        {
            const AircraftWeapon* weapon = GetWeaponSlot(index);
            if (weapon && weapon->ammoCapacity > slotAmmo[index])
                ++emptySlots;
        }
        rearmLeft = period * static_cast<float>(emptySlots);
        rearmTotal = rearmLeft;
        if (rearmLeft == 0.0f)
        {
            status = kRepairing;
            return;
        }
        status = kRearming;
    }
    bool stop = false;
    while (!stop && minutes > 0.0f && rearmLeft > 0.0f)
    {
        // Splits the time so that no step is longer than a period. With a period of 60, 120 left
        // and 90 minutes to spend, the first step is 30 and reloads nothing. The second is 60
        // against 30 left of the current period, so one slot is reloaded and 30 minutes remain for
        // the next call.
        const float step = ReduceToPeriod(minutes, period);
        const float left = ReduceToPeriod(rearmLeft, period);
        if (left - step < 0.0f)
        {
            // A slot's period ends within this step: the first slot that is not full is reloaded.
            for (int32_t index = 0; index < SlotCount(); ++index)
            {
                const AircraftWeapon* weapon = GetWeaponSlot(index);
                if (!weapon || weapon->ammoCapacity == slotAmmo[index])
                    continue;
                int32_t remaining = 0, usedForResearch = 0, sold = 0, discarded = 0;
                if (weapon->weaponClass == AircraftWeapon::kSuperheavy)
                {
                    // A superheavy weapon is its own stores item, found by the weapon's name, and
                    // one piece fills the slot. Other weapons draw single rounds of the item named
                    // by projName.
                    const Item* missile = game->FindItem(weapon->name);
                    if (base->GetItemCount(missile) >= 1)
                    {
                        slotAmmo[index] = weapon->ammoCapacity;
                        // A negative amount takes from the stores. The four counters are needed
                        // for the call, but their results are not used here.
                        base->ReceiveItem(missile, -1, remaining, usedForResearch, sold, discarded);
                    }
                    else
                    {
                        QueueMessageBox(false, str(kNoSuperheavyAmmo), FormatLocalizedText(weapon->name),
                                        typeTitle, base->name);
                        // One missing missile ends the whole job, including the slots not reached
                        // yet.
                        stop = true;
                    }
                }
                else if (const Item* rounds = game->FindItem(weapon->projName))
                {
                    // Takes what the slot lacks or what the stores hold, whichever is less: at 40
                    // of 100 with 35 in stock, the slot goes to 75. The lower limit of 0 keeps a
                    // negative difference from putting rounds back.
                    const int32_t taken = std::max(
                        0, std::min(weapon->ammoCapacity - slotAmmo[index], base->GetItemCount(rounds)));
                    slotAmmo[index] += taken;
                    if (taken > 0)
                        base->ReceiveItem(rounds, -taken, remaining, usedForResearch, sold, discarded);
                }
                else
                    slotAmmo[index] = weapon->ammoCapacity;
                // Only one slot is served per period.
                break;
            }
        }
        if (stop)
            break;
        rearmLeft -= step;
        minutes -= step;
        // The last step may be longer than what was left, so falling below zero means the job is
        // done.
        if (rearmLeft < 0.0f)
            stop = true;
    }
    if (stop)
    {
        // Back to 0, so that the next call counts the slots afresh and no old remainder shows up
        // in GetStatusTime.
        rearmLeft = 0.0f;
        rearmTotal = 0.0f;
        status = kRepairing;
    }
}

// Gives the shift from the craft's centre to the weapon's muzzle point, turned to the heading. A
// point of (0, 0) counts as not set and gives no shift. The heading should have length 1, or the
// result is stretched by it.
TVec2 Airplane::GetWeaponOrigin(int32_t index, float scale, const TVec2& heading) const
{
    if (index < 0 || index >= kMaxWeaponSlots || weaponPoints[index] == TVec2())
        return TVec2();
    // Weapon points are measured from the picture's corner; taking off half the picture's size
    // measures them from its centre.
    TVec2 offset = weaponPoints[index];
    if (picture)
        offset -= TVec2(static_cast<float>(picture->GetWidth()) * 0.5f,
                        static_cast<float>(picture->GetHeight()) * 0.5f);
    offset *= scale;
    // Forward along the heading, sideways along its perpendicular.
    const TVec2 side(-heading.y, heading.x);
    // For a heading of (1, 0) the side is (0, 1), so an offset of x 2 and y 5 becomes (5, 2).
    return heading * offset.y + side * offset.x;
}

// The combat time the fuel allows while still leaving enough to fly home. Fuel is counted in
// kilometres of flight, so the distance home can be taken straight from it. A craft not in flight
// gets 0.
int32_t Airplane::GetCombatSeconds() const
{
    Game* game = GetCurrentGame();
    if (!game || !game->flightControl.HasFlight(this))
        return 0;
    TVec2 nearest;
    const FlightControl::Flight& flight = game->flightControl.GetFlight(this);
    // Fills nearest with the home point to measure to, as the map wraps round at its edges.
    MapWrapDistance(nearest, flight.home, position);
    const float spare = fuel - MapLineKm(position, nearest);
    const float burnRate = GetCurrentConfig().airCombatFuelBurnRate;
    // Written as "not greater than zero" so that a value that is not a number also ends here,
    // before the divisions.
    if (!(spare > 0.0f) || !(topSpeed > 0.0f) || !(burnRate > 0.0f))
        return 0;
    // With 1000 km to spare, a speed of 2000 and a burn rate of 10, this is half an hour, or 1800
    // seconds, divided by 10: 180.
    return static_cast<int32_t>(std::floor(spare / topSpeed * kSecondsPerHour / burnRate));
}

str Airplane::GetCombatSecondsText() const
{
    const int32_t seconds = GetCombatSeconds();
    // 9 seconds are still red, 10 are green.
    return Coloured(IntToStr(seconds) + str(kSecondsSuffix), seconds > kCombatSecondsWarning ? kGreen : kRed);
}

bool Airplane::IsCrashSite() const
{
    // A crash site is told by its callsign alone, in any case and at any position, so a callsign
    // holding that word makes a craft count as one.
    return callsign.Find(str(kCrashSiteName), TStrFlags(kStrIgnoreCase)) >= 0;
}

IdRegistry<Airplane>& AirplaneRegistry()
{
    // Built on first use, so the registry is ready for the first craft whatever the order in which
    // other static objects are set up.
    static IdRegistry<Airplane> registry;
    return registry;
}

} // namespace Skarvelans

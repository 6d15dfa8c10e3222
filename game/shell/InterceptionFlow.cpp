/*
 * Carries an interception from the engage dialog to its outcome, and brings the crew of a downed
 * dropship home. ServeEngagement opens the dialog but leaves its record at the front of the queue,
 * because EngageDialogClosed reads that record to learn which pair was answered. Choosing to
 * engage queues an air combat, which ServeAirCombat takes up. The Serve functions call front()
 * unchecked, so each needs a non-empty queue. Flights and survivors reach the dialogs through the
 * shared records pendingEngagement, pendingCombat and survivedCrash, which are filled before the
 * script opens.
 */
#include "game/shell/InterceptionFlow.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/FundingRegion.h"
#include "game/geoscape/NavigationBar.h"
#include "game/geoscape/SurvivedCrash.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/EarthViewLink.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/NotifyFlightEvents.h"
#include "game/shell/ServeNotifications.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>

#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kEngageScript[] = "scripts/engage.lua";
constexpr char kAutoresolveScript[] = "scripts/autoresolvedialog.lua";
constexpr char kAirCombatScript[] = "scripts/aircombat.lua";
constexpr char kSurviveCrashScript[] = "scripts/survivecrash.lua";
// The engage dialog shows the lead aircraft and two further members of each flight.
constexpr int32_t kEngageSlots = 3;

// The funding region below the craft, -1 at sea or without the Earth view.
int32_t RegionBelow(const Airplane& craft)
{
    // Rounds down rather than towards zero, so a coordinate of -0.5 becomes -1 and not 0.
    return FindRegionAtMapPoint(static_cast<int32_t>(std::floor(craft.position.x)),
                                static_cast<int32_t>(std::floor(craft.position.y)));
}

// The flight's aircraft in the dialog's slots: the leader, then the first two members; null for none.
std::vector<Airplane*> SlotCraft(const FlightControl::Flight& flight)
{
    std::vector<Airplane*> craft(kEngageSlots, nullptr);
    craft[0] = flight.leader;
    // Two limits end the loop: the slots left after the leader's and the size of the squadron. A
    // squadron of five fills slots 1 and 2 with its first two members; a squadron of one leaves
    // slot 2 null.
    for (size_t index = 0; index + 1 < craft.size() && index < flight.squadron.size(); ++index)
        craft[index + 1] = flight.squadron[index];
    return craft;
}

// The dialog's fields of a slot: name, fuel, ammunition and combat time of a player's aircraft; name,
// type and picture of a UFO.
struct PlayerSlotFields
{
    const char* name;
    const char* fuel;
    const char* ammo;
    const char* combatTime;
};
constexpr PlayerSlotFields kPlayerSlotFields[kEngageSlots] = {{"icp1N", "icp1H", "icp1A", "icp1C"},
                                                              {"icp2N", "icp2H", "icp2A", "icp2C"},
                                                              {"icp3N", "icp3H", "icp3A", "icp3C"}};
struct UfoSlotFields
{
    const char* name;
    const char* type;
    const char* image;
};
constexpr UfoSlotFields kUfoSlotFields[kEngageSlots] = {
    {"ufo1N", "ufo1T", "ufo1I"}, {"ufo2N", "ufo2T", "ufo2I"}, {"ufo3N", "ufo3T", "ufo3I"}};

// Fills the pending record and the dialog's fields, then answers whether the dialog opened. Both
// aircraft must already have a flight, which ServeEngagement checks beforehand. Names and the
// region come from the flights and their leaders, while the superheavy tests look at the given
// aircraft alone.
bool OpenEngageDialog(GameShell& shell, Airplane& aircraft, Airplane& ufo, bool airSuperiority)
{
    FlightControl& flights = shell.game.flightControl;
    FlightControl::Flight& playerFlight = flights.GetFlight(&aircraft);
    FlightControl::Flight& ufoFlight = flights.GetFlight(&ufo);
    const str ufoName = ufoFlight.leader->GetName();
    const int32_t region = RegionBelow(*playerFlight.leader);
    // The record keeps pointers to the flights, not copies, so it is good only as long as those
    // flights exist. It is filled before the call to AutoresolveWinChance below, which is handed
    // no flights of its own.
    pendingEngagement().playerFlight = &playerFlight;
    pendingEngagement().ufoFlight = &ufoFlight;
    pendingEngagement().regionIndex = region;

    const std::vector<Airplane*> players = SlotCraft(playerFlight);
    const std::vector<Airplane*> ufos = SlotCraft(ufoFlight);
    const str ufoSlotNames[kEngageSlots] = {FormatLocalizedText("ENGAGE.MAINCRAFT"),
                                            FormatLocalizedText("ENGAGE.ESCORT", "1"),
                                            FormatLocalizedText("ENGAGE.ESCORT", "2")};
    // With a count of 0 both engaging and auto-resolve are offered. A loaded superheavy weapon
    // allows engaging but not auto-resolve, and one that is carried but not loaded allows neither.
    const bool noSuperheavy = aircraft.superheavyWeapons == 0;
    const bool canEngage = aircraft.superheavyWeapons <= 0 || aircraft.HasLoadedSuperheavy();
    std::vector<DialogField> fields = {
        {"interceptTitle",
         Shown(FormatLocalizedText("ENGAGE.TITLE", airSuperiority ? playerFlight.name : ufoName))},
        {"interceptText",
         Shown(FormatLocalizedText(airSuperiority ? "ENGAGE.TEXT.AIRSUPERIORITY" : "ENGAGE.TEXT", ufoName,
                                   playerFlight.name))},
    };
    for (int32_t slot = 0; slot < kEngageSlots; ++slot)
    {
        const Airplane* craft = players[static_cast<size_t>(slot)];
        const PlayerSlotFields& names = kPlayerSlotFields[slot];
        // An empty slot still sends all its fields, as empty text.
        fields.push_back({names.name, craft ? craft->GetDisplayName() : str()});
        fields.push_back({names.fuel, craft ? craft->GetFuelText(true) : str()});
        fields.push_back({names.ammo, craft ? craft->GetAmmoText(true) : str()});
        fields.push_back({names.combatTime, craft ? craft->GetCombatSecondsText() : str()});
    }
    for (int32_t slot = 0; slot < kEngageSlots; ++slot)
    {
        const Airplane* craft = ufos[static_cast<size_t>(slot)];
        const UfoSlotFields& names = kUfoSlotFields[slot];
        fields.push_back({names.name, craft ? ufoSlotNames[slot] : str()});
        fields.push_back({names.type, craft ? FormatLocalizedText(craft->typeName) : str()});
        fields.push_back({names.image, craft ? craft->image : str()});
    }
    fields.push_back(BooleanField("overSea", region == -1));
    fields.push_back(BooleanField("canEngage", canEngage));
    fields.push_back(BooleanField("canAutoresolve", noSuperheavy));
    fields.push_back(BooleanField("airSuperiority", airSuperiority));
    fields.push_back(
        {"autoresolveText",
         Shown(FormatLocalizedText("ENGAGE.AUTORESOLVE", str::Format("%d", AutoresolveWinChance())))});
    return OpenNotice(shell, kEngageScript, fields, false);
}

// The auto-resolve dialog for the aircraft, with time locked.
void OpenAutoresolveDialog(GameShell& shell, int32_t aircraftId)
{
    // Set before the script opens, since the dialog gets no fields that would name the aircraft.
    shell.notifyAircraftId = aircraftId;
    OpenNotice(shell, kAutoresolveScript, {}, false);
}

// The odds of a downed dropship's soldiers by where it came down.
struct CrashWeights
{
    int32_t death = 0;
    int32_t wounded = 0;
    int32_t harmless = 0;
};

// A region index outside the table counts as sea. Otherwise a funding factor above 0 picks the
// friendly odds and anything else the enemy odds. The values are listed in the order of the
// struct's fields: death, wounded, harmless.
CrashWeights CrashWeightsAt(const GameShell& shell, int32_t region)
{
    const GameConfig& config = shell.config;
    if (region < 0 || region >= kRegionCount)
        return {config.dropshipCrashSeaDeath, config.dropshipCrashSeaWounded,
                config.dropshipCrashSeaHarmless};
    if (shell.game.continents[region].fundingFactor > 0.0f)
        return {config.dropshipCrashFriendlyDeath, config.dropshipCrashFriendlyWounded,
                config.dropshipCrashFriendlyHarmless};
    return {config.dropshipCrashEnemyDeath, config.dropshipCrashEnemyWounded,
            config.dropshipCrashEnemyHarmless};
}

// The soldier's fate in the crash: dead (hit points -1), unhurt or wounded down to a drawn share of his hit
// points, at least 1. True when he lives. Weights that are all 0 leave him unhurt.
bool RollCrashSurvival(Soldier& soldier, const CrashWeights& weights)
{
    const int32_t total = weights.death + weights.wounded + weights.harmless;
    // This also keeps the remainder below from dividing by zero.
    if (total <= 0)
        return true;
    // The draw falls into bands laid out as death, harmless, wounded, which is not the order of
    // the fields. With weights of 20 death, 30 wounded and 50 harmless, 0 to 19 kills, 20 to 69
    // leaves him unhurt and 70 to 99 wounds him.
    const int32_t roll = KW50::PlatformRand() % total;
    if (roll < weights.death)
    {
        soldier.recoveringHitPoints = -1;
        return false;
    }
    if (roll < weights.death + weights.harmless)
        return true;
    // A share of 0.5 takes 40 hit points down to 20. A share of 0.01 would round down to 0 and is
    // lifted to 1, because ServeSurvivedCrash counts a soldier as living only above 0.
    const double share = static_cast<double>(KW50::PlatformRand()) / KW50::kCRuntimeRandMax;
    soldier.recoveringHitPoints =
        std::max(1, static_cast<int32_t>(std::floor(share * soldier.recoveringHitPoints)));
    return true;
}

} // namespace

void EngageDialogClosed(GameShell& shell, int32_t choice)
{
    if (shell.engagements.empty())
        return;
    // True for break-off alone, and stored before MessageBoxClosed, which is handed the shell and
    // so finds the new value in it.
    shell.dialogAux = choice == kEngageChoiceBreakOff;
    MessageBoxClosed(shell);
    // An answer outside 0 to 4 returns before the record is taken, so the engagement stays at the
    // front of the queue.
    if (choice < kEngageChoiceEngage || choice > kEngageChoiceAutoresolve)
        return;
    // Copied because pop_front destroys the record. It is removed before the aircraft is looked
    // up, so an answer for a vanished aircraft still uses it up.
    const GameShell::Engagement engagement = shell.engagements.front();
    shell.engagements.pop_front();
    Airplane* aircraft = AirplaneRegistry().Find(engagement.aircraftId);
    Airplane* ufo = AirplaneRegistry().Find(engagement.ufoId);
    if (!aircraft)
        return;
    FlightControl& flights = shell.game.flightControl;
    switch (choice)
    {
    case kEngageChoiceEngage:
        // Engaging is the one choice that needs the UFO; when it has gone meanwhile, no combat is
        // queued.
        if (ufo)
            QueueAirCombat(*aircraft, *ufo, RegionBelow(*aircraft));
        break;
    case kEngageChoiceShadow:
        flights.Shadow(aircraft, false);
        break;
    case kEngageChoiceBreakOff:
        flights.ReturnHome(aircraft);
        break;
    case kEngageChoiceShadowOverRegion:
        flights.Shadow(aircraft, true);
        break;
    case kEngageChoiceAutoresolve:
        OpenAutoresolveDialog(shell, aircraft->id);
        break;
    default:
        break;
    }
}

bool ServeEngagement(GameShell& shell)
{
    const GameShell::Engagement engagement = shell.engagements.front();
    Airplane* aircraft = AirplaneRegistry().Find(engagement.aircraftId);
    Airplane* ufo = AirplaneRegistry().Find(engagement.ufoId);
    FlightControl& flights = shell.game.flightControl;
    // The aircraft is tested first, because the UFO's case below sends it home and needs it to
    // exist and to have a flight.
    if (!aircraft || !flights.HasFlight(aircraft))
    {
        shell.engagements.pop_front();
        return true;
    }
    if (!ufo || !flights.HasFlight(ufo) || flights.IsLanded(ufo))
    {
        flights.ReturnHome(aircraft);
        shell.engagements.pop_front();
        return true;
    }
    // Without its dialog nobody answers the engagement: it is passed over like any other notice.
    if (!OpenEngageDialog(shell, *aircraft, *ufo, engagement.airSuperiority))
        shell.engagements.pop_front();
    return true;
}

bool ServeAirCombat(GameShell& shell)
{
    const GameShell::AirCombat combat = shell.airCombats.front();
    // Taken off at once, unlike an engagement, because no later answer comes back to this record.
    // A pair that has lost an aircraft or a flight is thereby dropped.
    shell.airCombats.pop_front();
    Airplane* aircraft = AirplaneRegistry().Find(combat.aircraftId);
    Airplane* ufo = AirplaneRegistry().Find(combat.ufoId);
    FlightControl& flights = shell.game.flightControl;
    if (!aircraft || !ufo || !flights.HasFlight(aircraft) || !flights.HasFlight(ufo))
        return true;
    FlightControl::Flight& playerFlight = flights.GetFlight(aircraft);
    // The region is the one stored with the queued combat; it is not looked up again from the
    // aircraft's present position.
    pendingCombat() = PendingCombat{&playerFlight, &flights.GetFlight(ufo), combat.region};
    if (playerFlight.leader && playerFlight.leader->HasLoadedSuperheavy())
    {
        // The auto-resolve dialog reads the engagement record: it resolves this pair as an air strike.
        PendingEngagement& engagement = pendingEngagement();
        engagement.playerFlight = pendingCombat().playerFlight;
        engagement.ufoFlight = pendingCombat().ufoFlight;
        engagement.regionIndex = combat.region;
        engagement.airStrike = true;
        OpenAutoresolveDialog(shell, combat.aircraftId);
        return true;
    }
    NavigationBar* bar = FindNavigationBar();
    if (bar)
        bar->SetShown(false, true);
    // The screen is opened under the navigation bar's own parent when there is a bar, else
    // directly under the screen window.
    if (TWindowManager* manager = GetWindowManager())
        manager->RunScriptFile(bar ? bar->GetParent() : manager->GetScreenWindow(), str(kAirCombatScript));
    return true;
}

bool ServeSurvivedCrash(GameShell& shell)
{
    const int32_t dropshipId = shell.survivedCrashes.front().craftId;
    Airplane* dropship = AirplaneRegistry().Find(dropshipId);
    if (!dropship)
    {
        shell.survivedCrashes.pop_front();
        return true;
    }
    const int32_t region = RegionBelow(*dropship);
    const CrashWeights weights = CrashWeightsAt(shell, region);
    std::vector<Soldier*> survivors;
    for (const BoardingEntry& entry : std::vector<BoardingEntry>(dropship->bay))
    {
        // Soldiers already at 0 or less are passed over without a draw. Those who die here are
        // left in the bay and out of the survivors.
        if (entry.soldier && entry.soldier->recoveringHitPoints > 0 &&
            RollCrashSurvival(*entry.soldier, weights))
            survivors.push_back(entry.soldier);
    }
    // A dropship whose base is gone brings its survivors to the organisation's first base.
    Corporation& corporation = shell.game.corporation;
    Base* home = corporation.FindBase(dropship->GetOwnName());
    if (!home && !corporation.bases.empty())
        home = corporation.bases.front();
    // The fates drawn above stand even so, but no dialog opens and the dropship is not removed.
    if (!home)
    {
        LogWrite(KW50::str::Format("ServeSurvivedCrash: no base is left for the %d survivors of %s.",
                                   static_cast<int32_t>(survivors.size()),
                                   dropship->GetDisplayName().CStr()));
        shell.survivedCrashes.pop_front();
        return true;
    }
    for (Soldier* soldier : survivors)
    {
        // The survivors leave the dropship before AfterGroundMission and RemoveAirplane are
        // called, so they are no longer aboard when it is dealt with.
        dropship->RemoveSoldier(soldier);
        soldier->aircraftName = str();
        // A soldier the base already lists must not be added a second time.
        if (std::find(home->soldiers.begin(), home->soldiers.end(), soldier) == home->soldiers.end())
            home->AddSoldier(soldier, false, false);
    }
    // Filled before the dialog opens, because the fields passed to the script carry only the
    // dropship's name and the region.
    survivedCrash() = SurvivedCrash{dropship, region, survivors};
    OpenNotice(shell, kSurviveCrashScript,
               {{"dropshipname", dropship->GetDisplayName()}, NumberField("continent", region)}, false);
    // The fallen are remembered and the dropship goes (kept wrecked with recovery on): the dialog has read
    // it.
    home->AfterGroundMission(dropship);
    home->RemoveAirplane(dropship);
    // The record must not go on pointing at a dropship the base has given up. Its region and
    // survivors stay in place.
    survivedCrash().dropship = nullptr;
    shell.survivedCrashes.pop_front();
    return true;
}

} // namespace Skarvelans

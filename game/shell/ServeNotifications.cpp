/*
 * Turns the records that game code left in the shell's queues into dialogs, serving one queue per
 * call. ServeNotifications tries the queues in a fixed order of priority and passes the first one
 * that may be served to its helper. A helper takes the record out, drops it if the craft, base or
 * city it needs is gone, sets the shell's notify fields and opens the dialog, as a rule through
 * OpenNotice. OpenNotice raises dialogOpen and locks the clock, and while that flag is up only
 * funding reports are served.
 */
#include "game/shell/ServeNotifications.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/FundingRegion.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/geoscape/CrashDiscovery.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/InterceptionFlow.h"
#include "game/shell/IsAirCombatVisible.h"
#include "game/shell/ShowExplanatoryTooltip.h"
#include "game/widgets/FormatMoney.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Separates the lines of a list text. CountListLines searches for this same string, so lists must
// be joined with it or their line count comes out short.
constexpr char kBreak[] = "<br/>";
// The notice of building types made available.
constexpr char kNewBuildingsTitle[] = "NewBuildings";
constexpr char kNewBuildingsMessage[] = "NewBuildings.Message";
// The line count of a list without any break; each break found adds one to it.
constexpr int32_t kListBaseLines = 2;
// A city within this distance of a terror UFO's first route point is the one it is bound for.
constexpr float kTerrorCityReach = 10.0f;
// Compared with a UFO's missionName to decide whether MissionText looks for a target city.
constexpr char kTerrorMissionKey[] = "TerrorMission";
// The string-table rows that name each kind of mission: this prefix and the mission's kind name.
constexpr char kMissionKindPrefix[] = "MissionKind.";
// The site name put in the ground combat confirmation when the request names no site and its
// target is an alien base.
constexpr char kAlienBaseSite[] = "Alien Base";
// Sent as the base attack dialog's second text when the base fired no defences. It is passed on as
// it stands and not looked up in the string table.
constexpr char kIgnore[] = "__ignore__";
constexpr char kBankruptScript[] = "scripts/bankrupt.lua";
constexpr char kEradicatedScript[] = "scripts/eradicated.lua";
constexpr char kUnlockedResearchesScript[] = "scripts/unlockedresearches.lua";
constexpr char kUnlockedManufacturesScript[] = "scripts/unlockedmanufactures.lua";

// Records hold craft by id, because a craft can be gone by the time its notice is served. The
// result is then null, and callers must check it before use.
Airplane* FindCraft(int32_t id)
{
    return AirplaneRegistry().Find(id);
}

// Whether the notice's dialog script is there to be opened. A missing one (a mod that left it out, or a
// screen not bundled yet) is logged once: a dialog that never opens would never close, and the notices
// behind it and the campaign's clock would wait for good.
bool HasNoticeScript(GameShell& shell, const char* script)
{
    if (FileExists(script))
        return true;
    // The insert reports true only for a script not yet in the set, so the log line is written the
    // first time and skipped on later calls.
    if (shell.missingNoticeScripts.insert(script).second)
        LogWrite(str::Format("Notice dialog script missing, its notices are passed over: %s", script));
    return false;
}

// The mission a UFO flies, as its identified dialogs show it (a finished text): the kind's name from the
// string table (the kind name itself for a kind the table does not name, rather than a missing-string
// marker), and for a terror mission the city near the start of its route.
str MissionText(GameShell& shell, Airplane& ufo)
{
    // For the mission name TerrorMission the label is MissionKind.TerrorMission.
    const str label = str(kMissionKindPrefix) + ufo.missionName;
    TStringTable* strings = TPlatform::Get() ? TPlatform::Get()->GetStringTable() : nullptr;
    // Without a platform or a string table the plain mission name is used, so the text is still
    // filled in.
    str text = strings && strings->HasString(label) ? FormatLocalizedText(label) : ufo.missionName;
    if (ufo.missionName != kTerrorMissionKey)
        return Shown(text);
    FlightControl& flights = shell.game.flightControl;
    // GetFlight is called only after HasFlight has confirmed the flight. A UFO without one, such
    // as a target already down, gets the mission kind without a city.
    if (!flights.HasFlight(&ufo))
        return Shown(text);
    const FlightControl::Flight& flight = flights.GetFlight(&ufo);
    if (flight.route.empty())
        return Shown(text);
    // The city found for the point may still lie far from it, so the distance is checked as well.
    // A city 6 across and 8 down from the first route point is exactly 10 away and is still named;
    // one 8 across and 8 down is about 11.3 away and is not.
    const City* city = FindCityAt(shell.game.cities, flight.route.front().point);
    if (city && std::hypot(static_cast<float>(city->x) - flight.route.front().point.x,
                           static_cast<float>(city->y) - flight.route.front().point.y) <= kTerrorCityReach)
        text += str(" (") + FormatLocalizedText(city->name) + ")";
    return Shown(text);
}

// The escorts of a UFO's flight by size: the second of two alike only counts the first ("2x ").
str EscortText(GameShell& shell, Airplane& ufo, bool identified)
{
    FlightControl& flights = shell.game.flightControl;
    str text;
    if (flights.HasFlight(&ufo))
    {
        const std::vector<Airplane*>& escorts = flights.GetFlight(&ufo).squadron;
        for (size_t index = 0; index < escorts.size(); ++index)
        {
            // Only the first two escorts are compared. If both have the same type and the size
            // text is Small, the text becomes "2x Small"; a third of that type is appended on its
            // own, giving "2x Small, Small".
            if (index == 1 && escorts[0]->typeName == escorts[1]->typeName)
            {
                text = str("2x ") + text;
                continue;
            }
            if (index > 0)
                text += ", ";
            text += escorts[index]->GetSizeText();
            if (identified)
                text += str(" (") + FormatLocalizedText(escorts[index]->typeName) + ")";
        }
    }
    // The text is empty when the UFO has no flight or its flight has no escorts, and the dialog
    // then shows the localized None.
    return text.IsEmpty() ? FormatLocalizedText("None") : text;
}

// All waiting funding records lead to a single dialog without fields, so the whole queue is
// emptied at once. It is cleared before the dialog opens, so records added meanwhile are kept for
// a later call.
bool ServeFunding(GameShell& shell)
{
    if (shell.fundingQueue.empty())
        return false;
    shell.fundingQueue.clear();
    OpenNotice(shell, "scripts/fundingdialog.lua", {}, true);
    return true;
}

// Ends the campaign when the corporation is bankrupt or too many continents are lost. It waits
// until no dialog is open and no funding report is pending. Returning true stops
// ServeNotifications from opening a notice on top of the ending.
bool ServeCampaignEnd(GameShell& shell, bool open)
{
    Game& game = shell.game;
    if (open || !shell.fundingQueue.empty())
        return false;
    // Bankruptcy also waits for the plain message boxes, so the player reads them first. The
    // eradication check below does not wait for them, but a bankruptcy that can be declared takes
    // precedence over it.
    if (shell.messageBoxQueue.empty() && game.corporation.bankrupt)
    {
        game.EndGame(Game::kEndBankrupt, str(kBankruptScript));
        return true;
    }
    // The difficulty indexes the limit table, so a value outside 0 to kDifficultyCount - 1 falls
    // back to entry 0 instead of reading past the table.
    const int32_t difficulty = game.difficulty >= 0 && game.difficulty < kDifficultyCount ? game.difficulty : 0;
    // Reaching the limit is enough: with a limit of 3, the third lost continent ends the game.
    if (game.continentsLost >= shell.config.lostContinentsLimit[difficulty])
    {
        game.EndGame(Game::kEndEradicated, str(kEradicatedScript));
        return true;
    }
    return false;
}

// The caller must have checked that the queue is not empty, which holds for the other queue
// helpers as well.
bool ServeMessageBox(GameShell& shell)
{
    // Copied, not referenced, because the record is erased before its text is used. Erasing first
    // also means that a dialog that fails to open does not bring the same record back on the next
    // call.
    const GameShell::MessageBoxEntry entry = shell.messageBoxQueue.front();
    shell.messageBoxQueue.erase(shell.messageBoxQueue.begin());
    OpenNotice(shell, "scripts/messagebox.lua", {{"messageText", Shown(entry.text)}}, entry.resumeAtSpeed1);
    return true;
}

// An empty baseName is allowed: the message is then shown without the button that leads to a base.
bool ServeMessageList(GameShell& shell)
{
    const GameShell::MessageList entry = shell.messageBoxLists.front();
    shell.messageBoxLists.pop_front();
    OpenNotice(shell, "scripts/messageboxlist.lua",
               {{"title", Shown(entry.title)},
                {"message", Shown(entry.message)},
                {"list", Shown(entry.list)},
                NumberField("lineCount", CountListLines(entry.list.CStr())),
                {"baseName", entry.baseName},
                BooleanField("showGoToBaseBtn", entry.baseName.IsNotEmpty())},
               entry.resumeAtSpeed1);
    return true;
}

// The base and the tab are passed by name and not looked up here, so a base lost in the meantime
// does not keep the message from being shown.
bool ServeGoToBase(GameShell& shell)
{
    const GameShell::GoToBaseMessage entry = shell.goToBaseMessages.front();
    shell.goToBaseMessages.pop_front();
    OpenNotice(shell, "scripts/messagebox_gotobase.lua",
               {{"message", Shown(entry.message)},
                {"baseName", entry.baseName},
                {"tabName", entry.tabName},
                {"goToBaseText", entry.buttonText}},
               entry.resumeAtSpeed1);
    return true;
}

// This one goes through ShowExplanatoryTooltip and not OpenNotice, so neither the dialog flag nor
// the clock lock is touched here.
bool ServeExplanatoryTooltip(GameShell& shell)
{
    const GameShell::TextTriple next = shell.explanatoryTooltips.front();
    shell.explanatoryTooltips.pop_front();
    ShowExplanatoryTooltip(next.title, next.text, next.script, true);
    return true;
}

// The building types research has made available since they were last told, in one list; the button
// takes the player to the first base, where they are built.
bool ServeNewBuildingTypes(GameShell& shell)
{
    // Held by reference, since TakeBuildingNotices works on the campaign's own corporation.
    Corporation& corporation = shell.game.corporation;
    std::vector<str> names;
    corporation.TakeBuildingNotices(names);
    str list;
    for (const str& name : names)
    {
        if (list.IsNotEmpty())
            list += kBreak;
        list += FormatLocalizedText(name);
    }
    // Needs at least one base, as front on an empty list is undefined. ServeNotifications checks
    // this before it calls.
    const str baseName = corporation.bases.front()->name;
    OpenNotice(shell, "scripts/messageboxlist.lua",
               {{"title", Shown(FormatLocalizedText(kNewBuildingsTitle))},
                {"message", Shown(FormatLocalizedText(kNewBuildingsMessage))},
                {"list", Shown(list)},
                NumberField("lineCount", CountListLines(list.CStr())),
                {"baseName", baseName},
                BooleanField("showGoToBaseBtn", true)},
               true);
    return true;
}

// Merges all waiting completions into one dialog. When there are more than
// kMostCompletedBuildingLines, the rest are summed up in one closing line: three over the limit
// gives the full set of lines plus one that carries the number 3.
bool ServeCompletedBuildings(GameShell& shell)
{
    auto& queue = shell.completedBuildings;
    const int32_t count = static_cast<int32_t>(queue.size());
    const int32_t listed = count < kMostCompletedBuildingLines ? count : kMostCompletedBuildingLines;
    str list;
    for (int32_t index = 0; index < listed; ++index)
    {
        if (index > 0)
            list += kBreak;
        const GameShell::CompletedBuilding& entry = queue[static_cast<size_t>(index)];
        list += FormatLocalizedText("BuildingComplete", FormatLocalizedText(entry.buildingType), entry.baseName);
    }
    // The closing line counts too, so messageCount is one above the limit when the list was cut.
    int32_t lines = listed;
    if (count > kMostCompletedBuildingLines)
    {
        list += kBreak;
        list += FormatLocalizedText("dialogs.moremessages", IntToStr(count - kMostCompletedBuildingLines));
        ++lines;
    }
    // Must be read before the queue is cleared. When several bases finished buildings, the
    // dialog's target is the base of the first record.
    shell.notifyBaseName = queue.front().baseName;
    queue.clear();
    OpenNotice(shell, "scripts/buildingcompletedialog.lua",
               {{"nameText", Shown(list)}, {"messageCount", IntToStr(lines)}}, false);
    return true;
}

// Size, height, heading and speed come from the record as they were when it was queued, while
// escorts, mission and race are read from the craft now.
bool ServeDetectedUfo(GameShell& shell)
{
    const GameShell::DetectedUfo entry = shell.detectedUfos.front();
    shell.detectedUfos.pop_front();
    Airplane* ufo = FindCraft(entry.ufoId);
    // The record is already removed, so returning here only drops the notice; the next call goes
    // on with whatever waits after it.
    if (!ufo)
        return true;
    std::vector<DialogField> fields = {
        {"nameText", Shown(FormatLocalizedText("dialogs.detected", entry.name))},
        {"sizeText", Shown(entry.sizeText)},
        {"altText", Shown(entry.altitudeText)},
        {"headingText", entry.headingKey},
        {"speedText", Shown(entry.speedText)},
        {"escortText", Shown(EscortText(shell, *ufo, entry.identified))},
    };
    const char* script = "scripts/ufodetecteddialog.lua";
    // The record's own identified flag decides, not the craft's current one, so the dialog matches
    // the values that were recorded with it.
    if (entry.identified)
    {
        script = "scripts/ufodetecteddialogex.lua";
        fields.push_back({"missionText", MissionText(shell, *ufo)});
        // The field is left out altogether when the crew's race is empty, so the dialog script has
        // to cope without it.
        if (ufo->crewRace.IsNotEmpty())
            fields.push_back({"raceText", Shown(ufo->crewRace)});
    }
    // The notify fields are set before the dialog opens. Opening can run the dialog through to its
    // close, and its buttons must already find the right target.
    shell.notifyX = entry.x;
    shell.notifyY = entry.y;
    shell.notifyAircraftId = entry.ufoId;
    OpenNotice(shell, script, fields, false);
    return true;
}

// Chooses between the plain and the extended dialog. Unlike the detection notice, it asks the
// craft itself whether it is identified, so an identification made after the record was queued
// still counts.
bool ServeCrashSite(GameShell& shell)
{
    const GameShell::CrashSiteNotice entry = shell.crashSites.front();
    shell.crashSites.pop_front();
    Airplane* site = FindCraft(entry.ufoId);
    if (!site)
        return true;
    const str airstrike = FormatLocalizedText("CRASHSITE.AIRSTRIKE", FormatMoney(entry.airstrikeValue));
    shell.notifyAircraftId = entry.ufoId;
    if (!site->identified)
    {
        OpenNotice(shell, "scripts/crashsiteinfo.lua",
                   {{"nameText", Shown(entry.name)},
                    {"sizeText", Shown(entry.sizeText)},
                    {"tilesetText", entry.tilesetText},
                    {"airstrikeText", Shown(airstrike)}},
                   false);
        return true;
    }
    OpenNotice(shell, "scripts/crashsiteinfoex.lua",
               {{"nameText", Shown(entry.name)},
                {"sizeText", Shown(entry.sizeText + str(" (") + FormatLocalizedText(site->typeName) + ")")},
                {"tilesetText", entry.tilesetText},
                {"airstrikeText", Shown(airstrike)},
                {"missionText", MissionText(shell, *site)},
                {"raceText", Shown(site->crewRace)}},
               false);
    return true;
}

// Both names are stored in the record, so the notice needs no craft lookup and appears even when
// the craft no longer exists.
bool ServeLostTarget(GameShell& shell)
{
    const GameShell::LostTarget entry = shell.lostTargets.front();
    shell.lostTargets.pop_front();
    shell.notifyX = entry.x;
    shell.notifyY = entry.y;
    shell.notifyAircraftId = entry.aircraftId;
    OpenNotice(shell, "scripts/targetlostdialog.lua",
               {{"targetlosttext", Shown(FormatLocalizedText("TARGETLOST", entry.targetName, entry.aircraftName))}},
               false);
    return true;
}

// A city notice targets the city; false (the notice dropped) when the city is gone.
bool TargetCity(GameShell& shell, const str& cityName)
{
    const City* city = FindCity(shell.game.cities, cityName);
    if (!city)
        return false;
    // Set only once the city is known to exist, so a dropped notice leaves the previous target
    // untouched.
    shell.notifyCityName = cityName;
    shell.notifyX = city->x;
    shell.notifyY = city->y;
    return true;
}

// Shared by the notices of a terror attack's beginning and its abort. The queue, the script and
// the text key are the caller's choice and must belong together; the city's name is translated
// before it goes into the text.
bool ServeCityNotice(GameShell& shell, std::deque<GameShell::CityNotice>& queue, const char* script,
                     const char* key)
{
    const GameShell::CityNotice entry = queue.front();
    queue.pop_front();
    if (!TargetCity(shell, entry.cityName))
        return true;
    OpenNotice(shell, script, {{"nameText", Shown(FormatLocalizedText(key, FormatLocalizedText(entry.cityName)))}},
               false);
    return true;
}

// Like ServeCityNotice, but with two numbers from the record. The text for the key receives the
// city, the first number and the second number, in that order.
bool ServeCityTally(GameShell& shell, std::deque<GameShell::CityTally>& queue, const char* key)
{
    const GameShell::CityTally entry = queue.front();
    queue.pop_front();
    if (!TargetCity(shell, entry.cityName))
        return true;
    OpenNotice(shell, "scripts/terrorend.lua",
               {{"nameText", Shown(FormatLocalizedText(key, FormatLocalizedText(entry.cityName),
                                                       IntToStr(entry.first), IntToStr(entry.second)))}},
               false);
    return true;
}

// Reports an attack on a base and the outcome of its defences. Without defences but with troops
// the first text is BA.NoDefHasTroops, the second is the ignore marker and the button reads
// BaseAttack.EquipDefenders.
bool ServeBaseAttack(GameShell& shell)
{
    // A reference is enough here because the record stays at the front while the texts are built.
    // It must not be used after OpenNotice, as the dialog's handler may have removed the record by
    // then.
    const GameShell::BaseAttack& entry = shell.baseAttacks.front();
    Airplane* ufo = FindCraft(entry.ufoId);
    Base* base = shell.game.corporation.FindBase(entry.baseName);
    if (!ufo || !base)
    {
        shell.baseAttacks.pop_front();
        return true;
    }
    // Cleared first so that the result of an earlier attack cannot carry over; it stays false when
    // the base has no defences.
    shell.baseDefended = false;
    const bool hasTroops = base->HasDefenders();
    const bool hasDefences = !entry.defences.empty();
    const str firstDefence = hasDefences ? FormatLocalizedText(entry.defences.front().name) : str();
    const char* firstKey = hasDefences ? "BA.DefFiring" : hasTroops ? "BA.NoDefHasTroops" : "BA.NoDefNoTroops";
    const char* secondKey = kIgnore;
    if (hasDefences)
    {
        // The outcome is read from the UFO's hull, so the damage of the defences must already have
        // been applied. A hull of exactly 0 counts as destroyed.
        shell.baseDefended = ufo->hull <= 0.0f;
        secondKey = shell.baseDefended ? "BA.DefSuccessful" : hasTroops ? "BA.DefFailedHasTroops" : "BA.DefFailedNoTroops";
    }
    // The defenders are offered for equipping only if the UFO got through and the base has troops
    // to equip; otherwise the button just confirms.
    const str button = !shell.baseDefended && hasTroops ? "BaseAttack.EquipDefenders" : "OK";
    // The same five values are passed whichever key was chosen. Without defences the count is 0
    // and the defence name is empty.
    const str first = FormatLocalizedText(firstKey, ufo->GetName(), entry.baseName,
                                          IntToStr(static_cast<int32_t>(entry.defences.size())), firstDefence,
                                          FormatLocalizedText(ufo->typeName));
    const str second = std::strcmp(secondKey, kIgnore) != 0 ? FormatLocalizedText(secondKey) : str(kIgnore);
    // The record stays: the dialog's handler reads and removes it.
    if (!OpenNotice(shell, "scripts/baseattack.lua",
                    {{"text1", Shown(first)}, {"text2", Shown(second)}, {"buttonText", button}}, false))
        shell.baseAttacks.pop_front();
    return true;
}

// Shared by the low fuel and goal reached notices. With targetsAircraft false, notifyAircraftId
// keeps whatever an earlier notice left in it, so the dialog's script should rely on the position
// alone.
bool ServeAircraftAtPoint(GameShell& shell, std::deque<GameShell::AircraftAtPoint>& queue, const char* script,
                          const char* key, bool targetsAircraft)
{
    const GameShell::AircraftAtPoint entry = queue.front();
    queue.pop_front();
    shell.notifyX = entry.x;
    shell.notifyY = entry.y;
    if (targetsAircraft)
        shell.notifyAircraftId = entry.aircraftId;
    OpenNotice(shell, script, {{"nameText", Shown(FormatLocalizedText(key, entry.aircraftName))}}, false);
    return true;
}

bool ServeVaskpediaUnlocks(GameShell& shell)
{
    std::deque<GameShell::VaskpediaUnlock> unlocks;
    // Takes all waiting unlocks in one step, since they share one window. Unlocks queued while the
    // window is open land in the emptied queue and wait for a later call. If the script is
    // missing, those taken here are dropped.
    unlocks.swap(shell.vaskpediaUnlocks);
    if (!HasNoticeScript(shell, "scripts/vaskpedia.lua"))
        return true;
    for (const GameShell::VaskpediaUnlock& unlock : unlocks)
        Vaskpedia::AddUnlockedEntry(unlock.entryName, unlock.instant);
    // Raised first, for the window's close to lower (see OpenNotice).
    shell.dialogOpen = true;
    // Makes closing the window restart time at speed 1.
    shell.dialogAux = true;
    // This path does not call LockTime, so a failed opening has only the flag to lower. Leaving it
    // raised would hold back the notices for good.
    if (!DoModalScript(str("scripts/vaskpedia.lua")))
        shell.dialogOpen = false;
    return true;
}

// Nothing here clears the pending state. That is why the caller tests for the script first: with a
// missing script this branch would be chosen again on each call, and the queues below it would
// never get their turn.
bool ServeUnlockedManufactures(GameShell& shell)
{
    OpenNotice(shell, kUnlockedManufacturesScript, {}, true);
    return true;
}

// Sends no fields, and depends on the caller's script check in the same way as
// ServeUnlockedManufactures.
bool ServeUnlockedResearches(GameShell& shell)
{
    OpenNotice(shell, kUnlockedResearchesScript, {}, true);
    return true;
}

// The status of the aircraft whose marker the player clicked: its flight's names, order, hull, home, speed,
// height and fuel; a flight that shadows its target gets the dialog with the tracking choices.
bool ServeInterceptorStatus(GameShell& shell)
{
    Airplane* aircraft = FindCraft(shell.iceptorAircraft);
    FlightControl& flights = shell.game.flightControl;
    if (!aircraft || !flights.HasFlight(aircraft))
    {
        // Zero means that no aircraft was clicked. Without this reset the vanished aircraft would
        // take this branch on each call and block the queues after it.
        shell.iceptorAircraft = 0;
        return true;
    }
    const FlightControl::Flight& flight = flights.GetFlight(aircraft);
    // The leader comes first, then the squadron, which does not contain the leader.
    str names = flight.leader->GetDisplayName();
    for (const Airplane* member : flight.squadron)
        names += str(", ") + member->GetDisplayName();
    // A lone aircraft is shown by its own name and type, a group by the flight's name and the list
    // of its members.
    const bool alone = flight.squadron.empty();
    // Rounded down, so a damaged aircraft does not show 100%: a hull of 199 out of 200 is 99.5 and
    // appears as 99%. A maximum hull of 0 gives 0 and avoids the division.
    const int32_t health =
        aircraft->maxHull > 0
            ? static_cast<int32_t>(std::floor(aircraft->hull * 100.0 / static_cast<double>(aircraft->maxHull)))
            : 0;
    const str script = str::Format("scripts/%s.lua", flight.shadowing ? "interceptordialogt" : "interceptordialog");
    OpenNotice(
        shell, script.CStr(),
        {{"nameText", Shown(alone ? aircraft->GetDisplayName() : flight.name)},
         {"typeLabelText", str(alone ? "ICEPTDIALOG.TYPE" : "ICEPTDIALOG.NAMES")},
         {"typeText", alone ? aircraft->GetTypeName() : Shown(names)},
         {"statusText", Shown(flights.GetStatusText(aircraft))},
         {"healthText", Shown(str::Format("%d%%", health))},
         {"baseText", Shown(aircraft->GetOwnName())},
         {"speedText", Shown(IntToStr(static_cast<int32_t>(std::floor(aircraft->currentSpeed))) + "KM/H")},
         {"altitudeText", Shown(IntToStr(static_cast<int32_t>(std::floor(aircraft->altitude))) + "M")},
         {"fuelText",
          Shown(IntToStr(static_cast<int32_t>(std::floor(aircraft->GetFuelFraction() * 100.0f))) + "%")},
         BooleanField("disableControls", aircraft->controlsDisabled)},
        false);
    return true;
}

// Delivers a transport's cargo to its base and then reports it. The delivery comes before the
// dialog, so it takes effect even if the notice cannot be shown.
bool ServeArrivedTransport(GameShell& shell)
{
    const GameShell::TransportRecord entry = shell.arrivedTransports.front();
    shell.arrivedTransports.pop_front();
    Base* base = shell.game.corporation.FindBase(entry.baseName);
    // If the base no longer exists, the record has been removed already and nothing is delivered
    // or reported.
    if (!base)
        return true;
    shell.notifyX = base->position.x;
    shell.notifyY = base->position.y;
    for (const auto& [item, count] : entry.items)
        base->AddItems(item, count);
    // Soldiers and vehicles that died or were sold on the way are not brought back, but the room kept for
    // them is given up all the same.
    for (int32_t id : entry.soldierIds)
    {
        if (Soldier* soldier = SoldierRegistry().Find(id))
            base->AddSoldier(soldier, true, false);
        else
            base->incomingSoldiers = std::max(base->incomingSoldiers - 1, 0);
    }
    for (int32_t id : entry.vehicleIds)
    {
        if (Vehicle* vehicle = VehicleRegistry().Find(id))
            base->vehicles.push_back(vehicle);
        // Lowered once per vehicle on the record, whether it was found or not. The lower bound
        // keeps a counter that is already 0 from going to -1.
        base->incomingVehicles = std::max(base->incomingVehicles - 1, 0);
    }
    OpenNotice(shell, "scripts/messagebox.lua",
               {{"messageText", Shown(FormatLocalizedText("dialogs.transportarrived", entry.baseName))}},
               true);
    return true;
}

// Asks for confirmation before a battle. As the record stays in the queue after the answer, the
// caller serves this queue only while no battle start is under way; otherwise the same question
// would come up again.
bool ServeGroundCombatRequest(GameShell& shell)
{
    const GameShell::GroundCombatRequest& entry = shell.groundCombatRequests.front();
    Airplane* target = FindCraft(entry.targetId);
    // Looked up only if the target was found, since the request is dropped when either of the two
    // is missing.
    Airplane* dropship = target ? FindCraft(entry.dropshipId) : nullptr;
    if (!target || !dropship)
    {
        shell.groundCombatRequests.pop_front();
        return true;
    }
    // The record's own site name wins. Without one, an alien base gets the fixed site name and any
    // other target its own name.
    str site = entry.siteName;
    if (site.IsEmpty())
        site = IsAlienBaseKey(*target) ? str(kAlienBaseSite) : target->GetName();
    // The record stays: the confirmation's answer and the return from battle remove it.
    if (!OpenNotice(shell, "scripts/begingcconfirm.lua",
                    {{"messageText", Shown(FormatLocalizedText("GCBeginConfirm", dropship->GetDisplayName(), site))}},
                    true))
        shell.groundCombatRequests.pop_front();
    return true;
}

bool ServeDiscoveredCrashSite(GameShell& shell)
{
    const GameShell::CraftNotice entry = shell.discoveredCrashSites.front();
    shell.discoveredCrashSites.pop_front();
    Airplane* site = FindCraft(entry.craftId);
    if (!site)
        return true;
    // Set before the dialog opens, because the dialog is given no fields and has to learn of the
    // craft from shared state.
    SetCrashDiscoveryAirplane(entry.craftId);
    // Floor, not a plain cast, so that negative positions also round down: -0.5 becomes -1, where
    // a cast would give 0.
    shell.notifyX = static_cast<int32_t>(std::floor(site->position.x));
    shell.notifyY = static_cast<int32_t>(std::floor(site->position.y));
    OpenNotice(shell, "scripts/crashsitediscovered.lua", {}, false);
    return true;
}

bool ServeAerialTerrorSighting(GameShell& shell)
{
    const GameShell::AerialTerrorSighting entry = shell.aerialTerrorSightings.front();
    shell.aerialTerrorSightings.pop_front();
    // Only the craft's existence matters here. The text comes from the record, and the id becomes
    // the dialog's target.
    if (!FindCraft(entry.ufoId))
        return true;
    shell.notifyAircraftId = entry.ufoId;
    OpenNotice(shell, "scripts/aerialterrordiscovered.lua",
               {{"messageText", Shown(FormatLocalizedText("AerialTerrorPopup", entry.text))}}, false);
    return true;
}

bool ServeDiscoveredAlienBase(GameShell& shell)
{
    const GameShell::DiscoveredAlienBase entry = shell.discoveredAlienBases.front();
    shell.discoveredAlienBases.pop_front();
    shell.notifyX = entry.x;
    shell.notifyY = entry.y;
    const EarthView* view = FindEarthView();
    // Without an earth view there is no map to look the point up on, and -1 is passed on as the
    // region.
    const int32_t region = view ? FindRegionAtMapPoint(*view, TPoint(entry.x, entry.y)) : -1;
    const char* key = entry.foundByAircraft ? "AlienBaseDiscoveredAirplane" : "AlienBaseDiscovered";
    OpenNotice(shell, "scripts/alienbasediscovered.lua",
               {{"regionText", Shown(FormatLocalizedText(key, GetRegionName(region)))}}, false);
    return true;
}

} // namespace

// Opens a dialog with the clock stopped. True means that the dialog was shown, and it may already
// be closed again on return, so callers should not assume that it is still open or that their
// record is still there. False means that nothing is open and the flag and the lock are as they
// were left.
bool OpenNotice(GameShell& shell, const char* script, const std::vector<DialogField>& fields,
                bool resumeAtSpeed1)
{
    // Checked before the flag and the lock are touched, so there is nothing to undo on this way
    // out.
    if (!HasNoticeScript(shell, script))
        return false;
    // Raised before the dialog opens: opened from a script's button, the call returns only once the dialog
    // has been closed again, and its close must find the flag and the lock it lets go of.
    shell.dialogOpen = true;
    // Tells the dialog's close whether to restart time at speed 1, so it has to be set before the
    // dialog can close.
    shell.dialogAux = resumeAtSpeed1;
    shell.game.LockTime();
    if (DisplayDialogScript(str(script), fields))
        return true;
    LogWrite(str::Format("The notice %s could not be shown; the clock goes on.", script));
    // No dialog exists that could lower the flag or release the lock, so both are undone here.
    // Each LockTime must be matched by one UnlockTime.
    shell.dialogOpen = false;
    shell.game.UnlockTime();
    return false;
}

// The line count a list dialog is given for its list: two plus one for each break. "A<br/>B<br/>C"
// has two breaks and gives 4. A null or empty list gives 2.
int32_t CountListLines(const char* list)
{
    const std::string text = list ? list : "";
    int32_t lines = kListBaseLines;
    // The search starts at position 1, so a break at the very start of the text is not counted:
    // "<br/>A" gives 2.
    for (size_t found = text.find(kBreak, 1); found != std::string::npos; found = text.find(kBreak, found + 1))
        ++lines;
    return lines;
}

// Meant to be called again and again, since each call serves one queue at most. The order of the
// branches below is the order of priority, and a branch whose extra conditions fail is passed over
// so that later queues still get their turn.
void ServeNotifications(GameShell& shell)
{
    // Before a campaign has started or loaded (the main menu) nothing is reported.
    if (!shell.game.ready)
        return;
    // The notices wait for the pause menu (and the save window or options above it) to close.
    if (shell.pauseMenusOpen > 0)
        return;
    const bool open = shell.dialogOpen;
    // Stands before the check for an open dialog, so a funding report is shown even while another
    // dialog is up. The campaign's end receives the flag and waits by itself.
    if (ServeFunding(shell) || ServeCampaignEnd(shell, open))
        return;
    if (open)
        return;
    // Message lists, base messages, completed buildings and new building types wait until the
    // navigation bar is visible. The other queues are served without it.
    const bool barShown = IsNavigationBarVisible();
    if (!shell.messageBoxQueue.empty())
        ServeMessageBox(shell);
    else if (barShown && !shell.messageBoxLists.empty())
        ServeMessageList(shell);
    else if (barShown && !shell.goToBaseMessages.empty())
        ServeGoToBase(shell);
    else if (!shell.explanatoryTooltips.empty())
        ServeExplanatoryTooltip(shell);
    else if (barShown && !shell.completedBuildings.empty())
        ServeCompletedBuildings(shell);
    else if (!shell.detectedUfos.empty())
        ServeDetectedUfo(shell);
    else if (!shell.crashSites.empty())
        ServeCrashSite(shell);
    else if (!shell.lostTargets.empty())
        ServeLostTarget(shell);
    else if (!shell.terrorSites.empty())
        ServeCityNotice(shell, shell.terrorSites, "scripts/terror.lua", "dialogs.terror");
    else if (!shell.terrorEndsFwot.empty())
        ServeCityTally(shell, shell.terrorEndsFwot, "dialogs.terrorfwot");
    else if (!shell.terrorEndsFwt.empty())
        ServeCityTally(shell, shell.terrorEndsFwt, "dialogs.terrorfwt");
    else if (!shell.terrorAborts.empty())
        ServeCityNotice(shell, shell.terrorAborts, "scripts/terrorend.lua", "dialogs.terroraborted");
    else if (!shell.aerialTerrorFailures.empty())
        ServeCityTally(shell, shell.aerialTerrorFailures, "AerialTerrorFailure");
    else if (!shell.baseAttacks.empty())
        ServeBaseAttack(shell);
    else if (!shell.lowFuelAircraft.empty())
        ServeAircraftAtPoint(shell, shell.lowFuelAircraft, "scripts/lowfueldialog.lua", "dialogs.lowfuel", false);
    else if (!shell.reachedGoals.empty())
        ServeAircraftAtPoint(shell, shell.reachedGoals, "scripts/goalreacheddialog.lua", "dialogs.goalreached", true);
    else if (!shell.vaskpediaUnlocks.empty())
        ServeVaskpediaUnlocks(shell);
    else if (barShown && !shell.game.corporation.bases.empty() &&
             shell.game.corporation.HasPendingBuildingNotices() && !shell.game.timeLocked)
        ServeNewBuildingTypes(shell);
    else if (!shell.game.corporation.bases.empty() && shell.game.corporation.HasPendingResearchNotices() &&
             !shell.game.timeLocked && HasNoticeScript(shell, kUnlockedResearchesScript))
        ServeUnlockedResearches(shell);
    else if (!shell.game.corporation.bases.empty() && shell.game.corporation.HasPendingUnlockNotices() &&
             !shell.game.timeLocked && HasNoticeScript(shell, kUnlockedManufacturesScript))
        ServeUnlockedManufactures(shell);
    else if (shell.iceptorAircraft != 0)
        ServeInterceptorStatus(shell);
    else if (!shell.arrivedTransports.empty())
        ServeArrivedTransport(shell);
    else if (!shell.airCombats.empty() && !IsAirCombatVisible())
        ServeAirCombat(shell);
    else if (!shell.engagements.empty() && !IsAirCombatVisible())
        ServeEngagement(shell);
    else if (!shell.groundCombatRequests.empty() && shell.battleStartState == GameShell::kBattleStartNone)
        ServeGroundCombatRequest(shell);
    else if (!shell.discoveredCrashSites.empty())
        ServeDiscoveredCrashSite(shell);
    else if (!shell.aerialTerrorSightings.empty())
        ServeAerialTerrorSighting(shell);
    else if (!shell.discoveredAlienBases.empty())
        ServeDiscoveredAlienBase(shell);
    else if (!shell.survivedCrashes.empty() && !IsAirCombatVisible())
        ServeSurvivedCrash(shell);
}

} // namespace Skarvelans

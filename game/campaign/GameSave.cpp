#include "game/campaign/Game.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/EventLogItem.h"
#include "game/geoscape/EventMarker.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/EarthViewLink.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/GameShell.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/SaveGameExtras.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kMissionResearchTag[] = "Game.AlienMissionResearchMap";
// The real time of saving in the header.
constexpr char kRealTimeFormat[] = "%H:%M %d %b %Y";
constexpr int32_t kAnyCount = std::numeric_limits<int32_t>::max();
// The least bytes an element of each counted list can take (a string is at least its length).
constexpr size_t kPairOfStringsBytes = 8;
constexpr size_t kTypeCountBytes = 8;
constexpr size_t kRecordBytes = 4;
constexpr size_t kIdBytes = 4;
constexpr size_t kBonusBytes = 8;
constexpr size_t kMissionResearchBytes = 12;

bool ByteLess(const str& a, const str& b)
{
    return TextOrder()(a, b);
}

bool ByteLess(const std::pair<str, str>& a, const std::pair<str, str>& b)
{
    if (a.first != b.first)
        return ByteLess(a.first, b.first);
    return ByteLess(a.second, b.second);
}

// The entries in the order of their keys' bytes, whatever order the map keeps them in, so that a save does
// not depend on the collation in use.
template <class Map>
std::vector<typename Map::const_iterator> InByteOrder(const Map& map)
{
    std::vector<typename Map::const_iterator> entries;
    for (auto entry = map.begin(); entry != map.end(); ++entry)
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return ByteLess(a->first, b->first); });
    return entries;
}

template <class Type>
void WriteTypeCounts(SaveFile& file, const std::vector<Type>& types)
{
    file.WriteInt32(static_cast<int32_t>(types.size()));
    for (const Type& type : types)
    {
        file.WriteString(type.GetName());
        file.WriteInt32(type.count);
    }
}

// A name the tables no longer have is skipped.
template <class Type>
bool ReadTypeCounts(SaveFile& file, std::vector<Type>& types)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnyCount, kTypeCountBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        str name;
        int32_t made = 0;
        if (!file.ReadString(name) || !file.ReadInt32(made))
            return false;
        const auto type =
            std::find_if(types.begin(), types.end(),
                         [&name](const Type& candidate) { return candidate.GetName() == name; });
        if (type != types.end())
            type->count = made;
    }
    return true;
}

bool Damaged(const char* what)
{
    LogWrite(str::Format("The save is damaged (%s); it cannot be read.", what));
    return false;
}

// Everything a campaign's soldiers, vehicles and aircraft are made of, taken out of the campaign so that a
// load can fill it anew while these stay alive until nothing read can still point at them.
struct CampaignObjects
{
    std::vector<Base*> bases;
    std::set<Airplane*> airplanes;
    std::set<Soldier*> soldiers;
    std::set<Vehicle*> vehicles;

    // Takes the bases, the hire pool and whatever the registries hold out of the campaign.
    static CampaignObjects Detach(Game& game)
    {
        CampaignObjects objects;
        objects.bases = std::move(game.corporation.bases);
        game.corporation.bases.clear();
        for (Base* base : objects.bases)
        {
            objects.airplanes.insert(base->airplanes.begin(), base->airplanes.end());
            objects.soldiers.insert(base->soldiers.begin(), base->soldiers.end());
            objects.vehicles.insert(base->vehicles.begin(), base->vehicles.end());
            base->airplanes.clear();
            base->soldiers.clear();
            base->vehicles.clear();
        }
        for (const auto& entry : AirplaneRegistry().GetEntries())
            if (entry.second)
                objects.airplanes.insert(entry.second);
        for (const auto& entry : SoldierRegistry().GetEntries())
            if (entry.second)
                objects.soldiers.insert(entry.second);
        for (const auto& entry : VehicleRegistry().GetEntries())
            if (entry.second)
                objects.vehicles.insert(entry.second);
        AirplaneRegistry().Clear();
        SoldierRegistry().Clear();
        VehicleRegistry().Clear();
        game.soldierIds.clear();
        // Their markers go now: the loaded craft ask for their own, often under the same names, and a
        // marker left behind would be taken away with its old craft, or keep pointing at it.
        for (Airplane* airplane : objects.airplanes)
        {
            RemoveRouteMarkers(*airplane);
            airplane->SetMarker(nullptr);
        }
        // The alien craft are among the aircraft taken: the missions and the alien side let them go
        // without a word, and the alien bases go with the campaign.
        game.alienDirector.DiscardMissions();
        game.alienCorporations.DropUFOs();
        game.alienCorporations.alienBases.clear();
        return objects;
    }

    // The craft go first with empty bays, so that none reaches a crew member; then the crews, then the
    // bases with what is left of them.
    void Free()
    {
        for (Airplane* airplane : airplanes)
        {
            airplane->bay.clear();
            delete airplane;
        }
        for (Soldier* soldier : soldiers)
            delete soldier;
        for (Vehicle* vehicle : vehicles)
            delete vehicle;
        for (Base* base : bases)
            delete base;
        *this = CampaignObjects();
    }
};

void DeliverQueuedMessages()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->ProcessMessages();
}
} // namespace

void Game::WriteBody(SaveFile& file) const
{
    file.WriteString(campaignId);
    file.WriteInt32(difficulty);
    file.WriteBool(ironman);
    file.WriteInt32(shownHints);
    file.WriteInt32(ufoCounter);
    file.WriteBool(finalMissionUnlocked);
    file.WriteBool(firstStoryCrashSiteDone);
    file.WriteBool(secondStoryCrashSiteDone);
    file.WriteBool(airstrikeAvailable);
    file.WriteString(rocketSubstitute);
    file.WriteInt32(static_cast<int32_t>(aircraftWeaponAliases.size()));
    for (const auto& [from, to] : aircraftWeaponAliases)
    {
        file.WriteString(from);
        file.WriteString(to);
    }
    clock.Save(file);
    WriteTypeCounts(file, aircraftTypes);
    WriteTypeCounts(file, vehicleTypes);
    WriteRegisteredObjects(file, SoldierRegistry(),
                           [](SaveFile& out, const Soldier& soldier) { soldier.Save(out); });
    file.WriteInt32(static_cast<int32_t>(soldierIds.size()));
    for (const int32_t id : soldierIds)
        file.WriteInt32(id);
    WriteRegisteredObjects(file, VehicleRegistry(),
                           [](SaveFile& out, const Vehicle& vehicle) { vehicle.Save(out); });
    WriteRegisteredObjects(file, AirplaneRegistry(),
                           [](SaveFile& out, const Airplane& airplane) { SaveAirplane(out, airplane); });
    corporation.Save(file);
    alienDirector.Save(file);
    alienCorporations.Save(file);
    flightControl.Save(file);

    const auto bonuses = InByteOrder(damageBonuses);
    file.WriteInt32(static_cast<int32_t>(bonuses.size()));
    for (const auto& bonus : bonuses)
    {
        file.WriteString(bonus->first);
        file.WriteFloat(bonus->second);
    }
    SaveEventLogSection(file);
    SaveEventMarkerSection(file);

    file.WriteInt32(static_cast<int32_t>(researches.size()));
    for (const Research* research : researches)
        SaveResearch(file, *research);

    if (file.WriteSectionTag(str(kMissionResearchTag)))
    {
        const auto entries = InByteOrder(missionResearches);
        file.WriteInt32(static_cast<int32_t>(entries.size()));
        for (const auto& entry : entries)
        {
            file.WriteString(entry->first.first);
            file.WriteString(entry->first.second);
            file.WriteString(entry->second);
        }
    }

    for (const FundingRegion& continent : continents)
    {
        file.WriteFloat(continent.fundingFactor);
        file.WriteFloat(continent.relation);
        file.WriteFloat(continent.monthEndRelation);
        file.WriteInt32(continent.tally);
    }
    SaveGameExtras(file);
}

bool Game::ReadBody(SaveFile& file)
{
    justLoaded = true;
    continentsLost = 0;
    // The organisation's project lists point into the research table, which is read anew next.
    corporation.Clear();
    for (Research* research : researches)
        delete research;
    researches.clear();
    LoadResearches();
    LoadBuildingTechs();

    if (!file.ReadString(campaignId) || !file.ReadInt32(difficulty) || !file.ReadBool(ironman) ||
        !file.ReadInt32(shownHints) || !file.ReadInt32(ufoCounter) || !file.ReadBool(finalMissionUnlocked) ||
        !file.ReadBool(firstStoryCrashSiteDone) || !file.ReadBool(secondStoryCrashSiteDone) ||
        !file.ReadBool(airstrikeAvailable) || !file.ReadString(rocketSubstitute))
        return Damaged("the campaign's values");

    int32_t count = 0;
    if (!file.ReadCount(count, kAnyCount, kPairOfStringsBytes))
        return Damaged("the aircraft weapon aliases");
    aircraftWeaponAliases.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        std::pair<str, str> alias;
        if (!file.ReadString(alias.first) || !file.ReadString(alias.second))
            return Damaged("an aircraft weapon alias");
        aircraftWeaponAliases.push_back(std::move(alias));
    }

    if (!clock.Load(file))
        return Damaged("the clock");
    if (!ReadTypeCounts(file, aircraftTypes) || !ReadTypeCounts(file, vehicleTypes))
        return Damaged("the made counts of the craft and vehicle types");

    if (!file.ReadCount(count, kAnyCount, kRecordBytes))
        return Damaged("the soldier count");
    for (int32_t index = 0; index < count; ++index)
    {
        auto* soldier = new Soldier();
        if (!soldier->Load(file))
        {
            delete soldier;
            return Damaged("a soldier");
        }
    }
    if (!file.ReadCount(count, kAnyCount, kIdBytes))
        return Damaged("the hire pool");
    for (int32_t index = 0; index < count; ++index)
    {
        int32_t id = 0;
        if (!file.ReadInt32(id))
            return Damaged("the hire pool");
        if (SoldierRegistry().Find(id))
            soldierIds.push_back(id);
        else
            LogWrite(str::Format(
                "The save's hire pool names the soldier %d, whom it does not hold; he is left out.", id));
    }
    if (!file.ReadCount(count, kAnyCount, kRecordBytes))
        return Damaged("the vehicle count");
    for (int32_t index = 0; index < count; ++index)
    {
        auto* vehicle = new Vehicle();
        if (vehicle->Load(file))
            continue;
        delete vehicle;
        // A vehicle of a type the tables no longer have was read whole and is left out.
        if (!file.IsGood())
            return Damaged("a vehicle");
    }
    if (!file.ReadCount(count, kAnyCount, kRecordBytes))
        return Damaged("the aircraft count");
    for (int32_t index = 0; index < count; ++index)
    {
        Airplane* airplane = nullptr;
        if (!LoadAirplane(file, airplane))
            return Damaged("an aircraft");
    }

    // A loaded campaign always runs at speed 1.
    if (TButton* speed1 = FindSpeedButton(1))
        speed1->SetToggleState(true);
    speedFactor = m_config.gameSpeed1;
    timeLocked = false;

    if (!corporation.Load(file))
        return Damaged("the organisation");
    if (!alienDirector.Load(file) || !alienCorporations.Load(file) || !flightControl.Load(file))
        return Damaged("the alien side or the flights");

    if (!file.ReadCount(count, kAnyCount, kBonusBytes))
        return Damaged("the damage bonuses");
    damageBonuses.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        str key;
        float bonus = 0.0f;
        if (!file.ReadString(key) || !file.ReadFloat(bonus))
            return Damaged("a damage bonus");
        damageBonuses[key] = bonus;
    }

    // The loaded campaign starts on the whole map with no mode on; a mode's chosen aircraft belongs to the
    // campaign being replaced.
    if (EarthView* view = FindEarthView())
    {
        view->ResetView();
        view->CancelModes();
    }

    // Both sections are read also without their windows, so that the rest of the body stays in step.
    if (!LoadEventLogSection(file))
        return Damaged("the event log");
    if (!LoadEventMarkerSection(file))
        return Damaged("the event markers");

    if (!file.ReadCount(count, kAnyCount, kRecordBytes))
        return Damaged("the research count");
    for (int32_t index = 0; index < count; ++index)
    {
        LoadResearch(file, false);
        if (!file.IsGood())
            return Damaged("a research");
    }

    // The map starts again from the rules' table, so that nothing of a campaign loaded before stays.
    // Without the section that table stands; an entry the table has keeps the table's research.
    missionResearches.clear();
    LoadMissionResearches();
    if (file.ReadSectionTag(str(kMissionResearchTag)))
    {
        if (!file.ReadCount(count, kAnyCount, kMissionResearchBytes))
            return Damaged("the mission researches");
        for (int32_t index = 0; index < count; ++index)
        {
            str mission, ufo, research;
            if (!file.ReadString(mission) || !file.ReadString(ufo) || !file.ReadString(research))
                return Damaged("a mission research");
            missionResearches.emplace(std::make_pair(mission, ufo), research);
        }
    }

    for (FundingRegion& continent : continents)
    {
        if (!file.ReadFloat(continent.fundingFactor) || !file.ReadFloat(continent.relation) ||
            !file.ReadFloat(continent.monthEndRelation) || !file.ReadInt32(continent.tally))
            return Damaged("the funding regions");
    }

    DeliverQueuedMessages();
    bool readable = false;
    const bool battle = LoadGameFromFile(file, readable);
    if (!readable || !file.IsGood())
        return Damaged("the battle block");
    if (!battle)
        justLoaded = false;
    ready = true;
    ScaleAircraftTypesForDifficulty(difficulty);
    // A loaded campaign has its bases: the bar's tabs and controls take input. A restored battle has just
    // taken the bar off the screen until it returns.
    NavigationBar* bar = FindNavigationBar();
    if (!bar)
        bar = CastToNavigationBar(GetGameShell().rememberedNavigationBar);
    if (bar)
        bar->SetControlsEnabled(true);
    return true;
}

bool Game::Save(const str& fileName, const str& saveName)
{
    const str path = MakeSaveFilePath(fileName);
    if (path.IsEmpty())
        return false;
    SaveFile file;
    if (!file.OpenForWriting(path, saveName, clock.FormatDate(false),
                             str(PlatformGetTimeString(kRealTimeFormat).c_str()), corporation.funds,
                             difficulty))
    {
        LogWrite(str::Format("Game::Save: %s could not be created.", path.CStr()));
        return false;
    }
    WriteBody(file);
    if (!file.Close())
    {
        LogWrite(str::Format("Game::Save: %s could not be written whole; it was not saved.", path.CStr()));
        return false;
    }
    return true;
}

bool Game::Load(const str& fileName)
{
    const str path = MakeSaveFilePath(fileName);
    if (path.IsEmpty())
        return false;
    SaveFile file;
    if (!file.OpenForReading(path))
    {
        LogWrite(str::Format("Game::Load: %s is missing or no save this game can read.", path.CStr()));
        return false;
    }

    // A battle still running belongs to the campaign being replaced: it ends before anything is taken
    // apart, and with the just-loaded flag set only the battle and the geoscape are settled.
    const bool wasJustLoaded = justLoaded;
    justLoaded = true;
    ReturnFromBattle(GetGameShell());
    justLoaded = wasJustLoaded;

    // The running campaign as it is, to put back should the file turn out damaged after its header.
    SaveFile snapshot;
    snapshot.OpenMemoryForWriting();
    WriteBody(snapshot);
    const bool wasReady = ready;
    const float speed = speedFactor;
    const bool wasLocked = timeLocked;
    const int32_t pressedSpeed = m_shell.getSelectedGameSpeed ? m_shell.getSelectedGameSpeed() : 0;

    // The replaced objects live on until everything that may still point at them has been read anew.
    CampaignObjects replaced = CampaignObjects::Detach(*this);
    // The save asks for the markers of its routes, sites and alien bases anew.
    RemoveSavedMarkers();
    const bool loaded = ReadBody(file);
    file.Close();
    if (!loaded)
    {
        // What was read so far goes; the marker requests it made are served first, so that their markers
        // leave again with their objects.
        DeliverQueuedMessages();
        CampaignObjects::Detach(*this).Free();
        RemoveSavedMarkers();
        SaveFile restore;
        restore.OpenMemoryForReading(snapshot.GetMemoryBytes(), SAVE_FILE_VERSION);
        puttingBack = true;
        const bool putBack = ReadBody(restore);
        puttingBack = false;
        if (!putBack)
        {
            // Cannot happen for a body this campaign has just written; the old objects are kept, not freed.
            LogWrite("Game::Load: the running campaign could not be put back after the damaged save.");
            return false;
        }
        ready = wasReady;
        speedFactor = speed;
        timeLocked = wasLocked;
        if (TButton* button = FindSpeedButton(pressedSpeed > 0 ? pressedSpeed : 1))
            button->SetToggleState(pressedSpeed > 0);
    }
    if (loaded)
    {
        // Whatever ended before, the loaded campaign goes on, and its geoscape plays on with the next tune.
        endReason = kCampaignGoesOn;
        if (NavigationBar* bar = FindNavigationBar())
        {
            bar->StartMusic();
            bar->RefreshFunds();
        }
    }
    const bool keepJustLoaded = loaded ? justLoaded : wasJustLoaded;
    // Set while they go, so that they leave the registries that now hold the loaded objects alone.
    justLoaded = true;
    replaced.Free();
    justLoaded = keepJustLoaded;
    return loaded;
}

} // namespace Skarvelans

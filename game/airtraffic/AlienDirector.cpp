#include "game/airtraffic/AlienDirector.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/Log.h"
#include "engine/render/TTextGraphic.h"
#include "game/airtraffic/MissionKindTable.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/geoscape/EarthView.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/shell/ShellFlags.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// 2^32: a 32-bit draw over this is a fraction in [0, 1).
constexpr double kDirectorDrawRange = 4294967296.0;
// The wave timer once the quick-battle test has had its wave.
constexpr float kNoFurtherWave = std::numeric_limits<float>::max();
// The least delay of a wave's mission, in game minutes, before its random part.
constexpr float kMinStartDelay = 1.0f;
// Percent: the reinforcement draw is 0 to 99.
constexpr double kPercentRange = 100.0;
// Redraws of a region before the director gives up on the relations.
constexpr int32_t kMaxRegionDraws = 100;
// Metres: a new UFO starts at cruising height.
constexpr float kUFOAltitude = 16000.0f;
// The crews of UFOs whose mission has no crew table of its own.
constexpr char kResearchCrew[] = "Research";
constexpr char kForcedCrashMission[] = "ForcedCS";
constexpr char kTerrorMission[] = "TerrorMission";
constexpr char kTerrorCrew[] = "TerrorMission_EnRoute";

// The entries of one group of the wave table while a wave is drawn.
struct WaveGroup
{
    AlienDirector::WaveEntry* entries;
    int32_t count;
    bool groupA;
    // Entries drawn that the wave may not draw again: refused, or once per wave and drawn.
    std::vector<int32_t> closed;
    int32_t sum = 0;
    int32_t eligible = 0;

    bool IsClosed(int32_t index) const
    {
        return std::find(closed.begin(), closed.end(), index) != closed.end();
    }
};

// With no craft left to it, its kind lets nothing go through the life of a UFO.
void DeleteQuietly(AlienMission::Mission* mission)
{
    mission->ufos.clear();
    delete mission;
}

bool IsEligible(const AlienDirector::WaveEntry& entry, int32_t ticker)
{
    return entry.create && ticker >= entry.ticker && entry.cooldown == 0.0f;
}

// The interceptor that the air-combat test gives a base with too few aircraft: the fastest type the
// organisation can buy that comes armed; null when the tables have none.
const AircraftType* FindTestInterceptorType(const Game& game)
{
    const AircraftType* fastest = nullptr;
    for (const AircraftType& type : game.aircraftTypes)
        if (type.buyable && !type.loadout.empty() && (!fastest || type.topSpeed > fastest->topSpeed))
            fastest = &type;
    return fastest;
}

} // namespace

AlienDirector::AlienDirector()
{
    // The system's clock, not the engine's: the director is made with the program's shell, before the
    // engine's clock has run, and a seed from that would draw the same waves in every launch.
    random.Seed(PlatformGetMilliseconds());
    WireMissionKinds(*this);
}

AlienDirector::~AlienDirector()
{
    // The campaign around it is going too: its cities may be gone already.
    for (AlienMission::Mission* mission : activeMissions)
        DeleteQuietly(mission);
    for (const PendingMission& pending : pendingMissions)
        DeleteQuietly(pending.mission);
}

double AlienDirector::NextFraction()
{
    return random.NextUInt32() / kDirectorDrawRange;
}

void AlienDirector::AddTicker(float amount)
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    if (g_airCombatTest && alienTicker == 0.0f)
        StartAirCombatTest();
    const int32_t difficulty = std::clamp(game->difficulty, 0, kDifficultyCount - 1);
    alienTicker += amount * game->GetConfig().alienTickerSpeed[difficulty];
}

void AlienDirector::StartAirCombatTest()
{
    Game* game = GetCurrentGame();
    if (!game || !airCombatTestKind || game->corporation.bases.empty())
        return;
    // The ticker may stay at 0 for a long time: one test mission at a time.
    if (std::any_of(activeMissions.begin(), activeMissions.end(),
                    [this](const AlienMission::Mission* mission)
                    { return mission->IsKindOf(airCombatTestKind); }))
        return;
    Base& base = *game->corporation.bases.front();
    constexpr size_t kSecondAircraft = 1;
    constexpr size_t kLastEscortAircraft = 3;
    // A new campaign's first base has only its dropship: the test brings the interceptor it sends.
    while (base.airplanes.size() <= kSecondAircraft)
    {
        const AircraftType* type = FindTestInterceptorType(*game);
        Airplane* airplane = type ? game->CreateAirplane(type->name, &base, 0.0f, 1.0f) : nullptr;
        if (!airplane)
        {
            LogWrite("AlienDirector: the air-combat test has no aircraft type to give the first base");
            return;
        }
        base.airplanes.push_back(airplane);
        LogWrite(str::Format("AlienDirector: the air-combat test gives the base %s an aircraft %s",
                             base.name.CStr(), type->name.CStr()));
    }
    AlienMission::Mission* mission = airCombatTestKind();
    if (!mission)
        return;
    StartNow(mission);
    FlightControl& flights = game->flightControl;
    Airplane* lead = base.airplanes[kSecondAircraft];
    flights.AddMissionFlight(TVec2(static_cast<float>(base.position.x), static_cast<float>(base.position.y)),
                             lead, &game->corporation);
    for (size_t index = kSecondAircraft + 1; index <= kLastEscortAircraft && index < base.airplanes.size();
         ++index)
        flights.JoinSquadron(lead, base.airplanes[index]);
    if (Airplane* target = mission->GetFirstUFO())
        flights.Intercept(lead, target);
}

void AlienDirector::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
    Game* game = GetCurrentGame();
    if (!game)
        return;
    const GameConfig& config = game->GetConfig();
    // The test switch's one wave comes in this very tick: the timer is made to run out below 0.
    if (g_quickBattle && alienTicker == 0.0f && waveTimer < kNoFurtherWave)
        waveTimer = std::min(waveTimer, 0.0f);
    AddTicker(minutes * config.alienAITickerIdle);
    const auto coolDown = [minutes](WaveEntry& entry)
    { entry.cooldown = std::max(entry.cooldown - minutes, 0.0f); };
    std::for_each(std::begin(waves), std::end(waves), coolDown);
    std::for_each(std::begin(furtherWaves), std::end(furtherWaves), coolDown);

    waveTimer -= minutes;
    while (waveTimer < 0.0f)
    {
        SpawnWave();
        const float before = waveTimer;
        waveTimer += alienTicker * config.alienWavePeriodMultiplier + config.alienWavePeriod;
        const double r = NextFraction();
        waveTimer =
            waveTimer + waveTimer * config.alienWavePeriodVariation * static_cast<float>(2.0 * r - 1.0);
        if (g_quickBattle)
            waveTimer = kNoFurtherWave;
        if (waveTimer <= before)
        {
            // A period that does not bring the timer up (0 or less, or spread below a negative timer) would
            // draw waves without end.
            LogWrite("AlienDirector: the wave timer does not rise with the wave period; no further wave is "
                     "drawn in this tick.");
            break;
        }
    }

    for (size_t index = 0; index < pendingMissions.size();)
    {
        PendingMission& pending = pendingMissions[index];
        pending.delay -= minutes;
        if (pending.delay >= 0.0f)
        {
            ++index;
            continue;
        }
        AlienMission::Mission* mission = pending.mission;
        StartNow(mission);
        pendingMissions.erase(std::find_if(pendingMissions.begin(), pendingMissions.end(),
                                           [mission](const PendingMission& entry)
                                           { return entry.mission == mission; }));
    }

    const std::vector<CreateFunction> due = std::move(reinforcements);
    reinforcements.clear();
    for (CreateFunction create : due)
        if (AlienMission::Mission* mission = create())
            StartNow(mission);

    for (size_t index = 0; index < activeMissions.size();)
    {
        AlienMission::Mission* mission = activeMissions[index];
        const int32_t result = mission->Update(minutes);
        if (result == 0)
        {
            ++index;
            continue;
        }
        mission->OnFinished(result);
        // Out of the list first: its craft leave as it goes, and every mission in the list hears of it.
        activeMissions.erase(std::find(activeMissions.begin(), activeMissions.end(), mission));
        delete mission;
    }
}

void AlienDirector::StartNow(AlienMission::Mission* mission)
{
    // Reinforcements and test missions skip the pending list, but take off like the missions that leave it.
    mission->Start();
    activeMissions.push_back(mission);
}

void AlienDirector::SpawnWave()
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    if (g_baseAttackTest || g_quickBattle)
    {
        const CreateFunction create =
            g_baseAttackTest ? furtherWaves[kBaseAttackEntry].create : waves[kResearchEntry].create;
        g_baseAttackTest = false;
        if (AlienMission::Mission* mission = create ? create() : nullptr)
            StartNow(mission);
        else
            LogWrite("AlienDirector: the test switch asks for a mission kind this game cannot make yet.");
        return;
    }
    AlienCorporations& aliens = game->alienCorporations;
    aliens.basesBeingSupplied.clear();

    const int32_t ticker = static_cast<int32_t>(std::floor(alienTicker));
    WaveGroup groupA{waves, kWaveCount, true, {}};
    WaveGroup groupB{furtherWaves, kFurtherWaveCount, false, {}};
    for (WaveGroup* group : {&groupA, &groupB})
        for (int32_t index = 0; index < group->count; ++index)
            if (IsEligible(group->entries[index], ticker))
            {
                group->sum += group->entries[index].chance;
                ++group->eligible;
            }

    const int32_t size = GetWaveSize();
    const size_t alienBases = aliens.alienBases.size();
    for (int32_t slot = 0; slot < size;)
    {
        WaveGroup& group =
            slot < size / 3 && static_cast<int32_t>(groupB.closed.size()) < groupB.eligible && groupB.sum != 0
                ? groupB
                : groupA;
        int32_t roll = static_cast<int32_t>(std::floor(random.NextDouble() * (group.sum + 1)));
        int32_t drawn = -1;
        for (int32_t index = 0; index < group.count && drawn < 0; ++index)
        {
            const WaveEntry& entry = group.entries[index];
            if (!IsEligible(entry, ticker))
                continue;
            if (roll < entry.chance)
                drawn = index;
            else
                roll -= entry.chance;
        }
        if (drawn < 0)
        {
            ++slot;
            continue;
        }
        WaveEntry& entry = group.entries[drawn];
        const bool refused =
            (entry.needsAlienBase && alienBases == 0) ||
            (group.groupA && drawn == kConstructionEntry && alienBases >= kMaxAlienBasesForConstruction) ||
            (group.groupA && drawn == kSupplyRunEntry &&
             static_cast<int64_t>(alienBases) - static_cast<int64_t>(aliens.basesBeingSupplied.size()) <= 0);
        if (refused && !group.IsClosed(drawn))
            group.closed.push_back(drawn);
        if (group.IsClosed(drawn))
            continue;
        Launch(entry);
        if (entry.oncePerWave)
            group.closed.push_back(drawn);
        ++slot;
    }
}

void AlienDirector::Launch(WaveEntry& entry)
{
    AlienMission::Mission* mission = entry.create();
    if (!mission)
        return;
    mission->SetLandingChance(entry.landingChance);
    const float delay =
        kMinStartDelay + static_cast<float>(NextFraction()) * GetCurrentConfig().alienMissionMaxStartDelay;
    pendingMissions.push_back(PendingMission{delay, mission});
    entry.cooldown += mission->GetDuration();
}

int32_t AlienDirector::GetWaveSize() const
{
    const Game* game = GetCurrentGame();
    if (!game)
        return 0;
    const GameConfig& config = game->GetConfig();
    const int32_t alienBases = static_cast<int32_t>(game->alienCorporations.alienBases.size());
    const int32_t humanBases = static_cast<int32_t>(game->corporation.bases.size());
    const int32_t range = alienBases * config.maxMissionAlienBaseModifier +
                          humanBases * config.maxMissionHumanBaseModifier - config.minMissionCount +
                          config.maxMissionCount;
    const float x = std::clamp(alienTicker / static_cast<float>(config.highBandTicker), 0.0f, 1.0f);
    return config.minMissionCount +
           static_cast<int32_t>(std::floor(std::pow(x, config.parabolicPower) * static_cast<float>(range)));
}

TVec2 AlienDirector::PickRegionPoint()
{
    const EarthView* view = FindEarthView();
    const Game* game = GetCurrentGame();
    if (!view || !game)
        return TVec2();
    int32_t region = static_cast<int32_t>(std::floor(random.NextDouble() * kRegionCount));
    int32_t draws = 1;
    while (game->continents[region].relation <= 0.0f)
    {
        if (draws == kMaxRegionDraws)
        {
            LogWrite("AlienDirector: no region has a relation above 0; the mission goes to any region.");
            break;
        }
        region = static_cast<int32_t>(std::floor(random.NextDouble() * kRegionCount));
        ++draws;
    }
    return RandomMapPointInRegion(*view, region);
}

Base* AlienDirector::PickBaseToAttack()
{
    Game* game = GetCurrentGame();
    if (!game || game->corporation.bases.empty())
        return nullptr;
    const std::vector<Base*>& bases = game->corporation.bases;
    if (g_baseAttackTest)
        return bases.front();
    // In double: in single precision the draw can round up to the whole sum and pass every base.
    double total = 0.0;
    for (const Base* base : bases)
        total += base->age;
    double c = total * NextFraction();
    for (Base* base : bases)
    {
        c -= base->age;
        if (c < 0.0)
            return base;
    }
    // Only when every base is new: nothing to weigh, the first one is attacked.
    return bases.front();
}

void AlienDirector::RequestReinforcement(Airplane* ufo)
{
    const double roll = std::floor(random.NextDouble() * kPercentRange);
    if (roll >= GetCurrentConfig().reinforcementChance || !ufo || ufo->escort)
        return;
    for (const AlienMission::Mission* mission : activeMissions)
        if (mission->OwnsUFO(ufo))
        {
            if (const CreateFunction kind = mission->GetTypeId())
                reinforcements.push_back(kind);
            return;
        }
}

void AlienDirector::NotifyUFORemoved(Airplane* ufo)
{
    for (size_t index = 0; index < activeMissions.size(); ++index)
        activeMissions[index]->OnUFORemoved(ufo);
    for (size_t index = 0; index < pendingMissions.size(); ++index)
        pendingMissions[index].mission->OnUFORemoved(ufo);
}

void AlienDirector::NotifyUFODrivenOff(Airplane* ufo)
{
    for (size_t index = 0; index < activeMissions.size(); ++index)
        activeMissions[index]->OnUFODrivenOff(ufo);
}

void AlienDirector::NotifyGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won)
{
    for (size_t index = 0; index < activeMissions.size(); ++index)
        activeMissions[index]->OnGroundMissionEnded(siteCraft, playerCraft, won);
}

Airplane* AlienDirector::CreateUFOFlight(const str& typeName, const str& missionName)
{
    Game* game = GetCurrentGame();
    Airplane* ufo = game ? game->CreateAirplane(typeName, nullptr, 0.0f, 1.0f) : nullptr;
    if (!ufo)
    {
        LogWrite(
            str::Format("AlienDirector: no alien craft of the type \"%s\" can be made.", typeName.CStr()));
        return nullptr;
    }
    const int32_t difficulty = std::clamp(game->difficulty, 0, kDifficultyCount - 1);
    ufo->hull *= game->GetConfig().ufoHealth[difficulty];
    ufo->altitude = kUFOAltitude;
    str crew = missionName;
    if (missionName.IsEmpty() || missionName == kForcedCrashMission)
        crew = kResearchCrew;
    else if (missionName == kTerrorMission)
        crew = kTerrorCrew;
    ufo->GenerateCrew(crew);
    game->alienCorporations.AdoptUFO(ufo);
    return ufo;
}

void AlienDirector::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    DiscardMissions();
}

void AlienDirector::DiscardMissions()
{
    std::vector<AlienMission::Mission*> missions = std::move(activeMissions);
    activeMissions.clear();
    for (const PendingMission& pending : pendingMissions)
        missions.push_back(pending.mission);
    pendingMissions.clear();
    Game* game = GetCurrentGame();
    for (AlienMission::Mission* mission : missions)
    {
        if (game)
            for (City& city : game->cities)
                if (city.terrorMission == mission)
                    city.terrorMission = nullptr;
        DeleteQuietly(mission);
    }
}

void AlienDirector::ReadWaveTable(WaveEntry& entry)
{
    if (probe)
        probe("ReadWaveTable", 0.0f);
    SpreadsheetTable table;
    table.LoadWithMods(entry.missionFile);
    // The craft rows of the same file carry other keys, which are not the director's.
    for (int32_t row = 0; row < table.GetRowCount(); ++row)
    {
        const str key = table.GetString(row, "Key", str());
        if (key == "Ticker")
            entry.ticker = table.GetInt(row, "Value", entry.ticker);
        else if (key == "Chance")
            entry.chance = table.GetInt(row, "Value", entry.chance);
        else if (key == "Once per wave")
            entry.oncePerWave = table.GetBool(row, "Value", entry.oncePerWave);
        else if (key == "Landing chance")
            entry.landingChance = table.GetInt(row, "Value", entry.landingChance);
    }
}

} // namespace Skarvelans

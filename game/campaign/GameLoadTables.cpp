// The start-up read of the rules tables, in the one order every later table relies on.
#include "game/campaign/Game.h"

#include "game/geoscape/Cue.h"

#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kRouteTextureName[] = "uitextures/white";
constexpr char kRocketSubstitute[] = "weapon.rocket.frag";
} // namespace

void Game::LoadTables()
{
    InitFundingRegions();
    BindScriptFunctions();

    LoadSounds();
    // The cues look their sounds up in this list from now on; ClearTables takes it back.
    SetCueSoundTable(&sounds);
    LoadCities();
    LoadArmours();
    LoadWeapons();
    LoadAmmos();
    LoadLoadouts();
    LoadAircraftTypes();
    LoadVehicleTypes();
    LoadResearches();
    LoadManufactures();
    LoadVaskpedia();
    LoadItems();
    LoadVehicleWeapons();
    LoadAircraftWeapons();
    LoadMissionResearches();
    LoadBuildingTechs();

    // An unlock may queue nothing further here, but take the lists first so that one that does cannot
    // change a list while it is walked.
    std::vector<str> researchUnlocks = std::move(pendingResearchUnlocks);
    pendingResearchUnlocks.clear();
    for (const str& name : researchUnlocks)
        UnlockResearch(name);
    std::vector<str> manufactureUnlocks = std::move(pendingManufactureUnlocks);
    pendingManufactureUnlocks.clear();
    for (const str& name : manufactureUnlocks)
        UnlockManufacture(name);

    flightControl.LoadRouteTexture(kRouteTextureName);
    for (AlienDirector::WaveEntry& entry : alienDirector.waves)
        alienDirector.ReadWaveTable(entry);
    for (AlienDirector::WaveEntry& entry : alienDirector.furtherWaves)
        alienDirector.ReadWaveTable(entry);

    rocketSubstitute = kRocketSubstitute;
}

} // namespace Skarvelans

#include "game/campaign/Game.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/geoscape/EarthView.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/model/AircraftType.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/VehicleType.h"
#include "game/shell/GameShell.h"
#include "platform/PlatformTime.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The soldiers offered for hire at a time.
constexpr size_t kHirePoolSize = 12;
// Without tooltips the hints of bits 0, 1 and 2 count as shown already.
constexpr int32_t kHintsShownWithoutTooltips = 7;
// Names the campaign, and so its ironman save: the local time of its start.
constexpr char kCampaignIdFormat[] = "%Y-%m-%d_%H.%M.%S";

void DeletePoolSoldier(int32_t id)
{
    delete SoldierRegistry().Find(id);
}
} // namespace

void Game::StartNewCampaign(bool ironmanMode, int32_t newDifficulty, bool tooltipsEnabled)
{
    ironman = ironmanMode;
    difficulty = newDifficulty;
    ready = true;
    // A campaign loaded before, whose saved battle could not be restored, left the flag raised: the new
    // campaign's missions would take no ids and its first battle would wait for a record from a save.
    justLoaded = false;
    shownHints = tooltipsEnabled ? 0 : kHintsShownWithoutTooltips;
    ScaleAircraftTypesForDifficulty(difficulty);
    // Craft and vehicles are numbered per campaign: the first dropship of a new one is number 1 again.
    for (AircraftType& type : aircraftTypes)
        type.count = 0;
    for (VehicleType& type : vehicleTypes)
        type.count = 0;
    clock.Reset();
    EmptySoldierPool();
    RefreshSoldierPool();
    // A mode of the map chose its aircraft or site in the campaign that went before.
    if (EarthView* view = FindEarthView())
        view->CancelModes();
    endReason = kCampaignGoesOn;
    campaignId = str(PlatformGetTimeString(kCampaignIdFormat).c_str());
    if (GroundCombatInterface* combat = GetGameShell().groundCombat)
        combat->ClearLists();
    LockTime();
}

void Game::RefreshSoldierPool()
{
    for (size_t removed = 0; removed < kHirePoolSize && !soldierIds.empty(); ++removed)
    {
        DeletePoolSoldier(soldierIds.front());
        soldierIds.erase(soldierIds.begin());
    }
    while (soldierIds.size() < kHirePoolSize && AddPoolSoldier())
    {
    }
}

bool Game::AddPoolSoldier()
{
    // Soldiers take their ids from the current campaign: another one's soldier could never be found here.
    if (GetCurrentGame() != this)
    {
        LogWrite("AddPoolSoldier: the campaign is not the current one; no soldier was added to the pool.");
        return false;
    }
    const Soldier* soldier = CreateGeneratedSoldier(false, nullptr);
    soldierIds.push_back(soldier->id);
    return true;
}

void Game::EmptySoldierPool()
{
    for (const int32_t id : soldierIds)
        DeletePoolSoldier(id);
    soldierIds.clear();
}

} // namespace Skarvelans

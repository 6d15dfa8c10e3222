/*
 * Sends one craft to an alien base and raises the alien ticker once its ground stay is over. The
 * constructor settles on a base by index and draws the circling time; Start places the craft far
 * out and sends it to a first roaming point around the base. From then on Update checks the lead
 * and the base and hands the step to StepFlight. The game's list of supplied bases is shared
 * state: PickBaseToSupply adds to it, so that runs spread over different bases.
 */
#include "game/airtraffic/SupplyRunMission.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/MissionPoints.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kSupplyRunKind[] = "SupplyRun";
constexpr char kSupplyRunFile[] = "assets/AM_SupplyRun.xml";
constexpr char kSupplyRunHeader[] = "SupplyRun mission:\n";
constexpr char kResuppliedTrace[] = "Alien base resupplied, increasing base ticker\n";

// Circling before the landing: 4 to 16 hours.
constexpr float kSupplyCircleLeast = 240.0f;
constexpr float kSupplyCircleSpread = 12.0f * 60.0f;
// 8000 km: the craft enters the map 4000 to 8000 km from the base.
constexpr float kSupplyEntryRadius = 1633.7367f;

bool IsBaseSupplied(const std::vector<int32_t>& supplied, int32_t index)
{
    return std::find(supplied.begin(), supplied.end(), index) != supplied.end();
}

} // namespace

int32_t PickBaseToSupply()
{
    Game* game = GetCurrentGame();
    if (!game)
        return 0;
    AlienCorporations& aliens = game->alienCorporations;
    const int32_t bases = static_cast<int32_t>(aliens.alienBases.size());
    std::vector<int32_t>& supplied = aliens.basesBeingSupplied;
    // Every base counted, not the list's length: a list that still holds the index of a destroyed base
    // would otherwise make the draws below go on for ever.
    bool allSupplied = true;
    // The scan stops at the first base missing from the list. With bases 0 to 2 and a list of 0, 2
    // and 7, index 1 clears the flag, and the loop below draws until it hits 1. Without bases the
    // flag stays true and the first draw gives floor(r * 0) = 0.
    for (int32_t index = 0; index < bases && allSupplied; ++index)
        allSupplied = IsBaseSupplied(supplied, index);
    for (;;)
    {
        const int32_t index = static_cast<int32_t>(std::floor(MissionRandom().NextDouble() * bases));
        if (allSupplied)
            return index;
        if (!IsBaseSupplied(supplied, index))
        {
            supplied.push_back(index);
            return index;
        }
    }
}

SupplyRun::SupplyRun()
{
    Launch(kSupplyRunFile, true);
    baseIndex = PickBaseToSupply();
    // A draw of 0.5 gives 240 + 0.5 * 720 = 600 minutes, or ten hours.
    timer = kSupplyCircleLeast + DrawUnit() * kSupplyCircleSpread;
}

const char* SupplyRun::GetKindName() const
{
    return kSupplyRunKind;
}

str SupplyRun::GetUFOMissionName() const
{
    return str(kSupplyRunKind);
}

bool SupplyRun::HasBase() const
{
    const Game* game = GetCurrentGame();
    return game && baseIndex >= 0 &&
           static_cast<size_t>(baseIndex) < game->alienCorporations.alienBases.size();
}

TVec2 SupplyRun::Target() const
{
    if (!HasBase())
        return ufos.empty() ? TVec2() : Lead()->position;
    const AlienCorporations::AlienBaseRecord& base =
        GetCurrentGame()->alienCorporations.alienBases[static_cast<size_t>(baseIndex)];
    return TVec2(static_cast<float>(base.x), static_cast<float>(base.y));
}

void SupplyRun::Start()
{
    if (ufos.empty() || !HasBase())
        return;
    const TVec2 base = Target();
    const TVec2 home = PointNear(base, kSupplyEntryRadius);
    StartFlights(home, PickRoamPoint(base, *Lead()));
}

void SupplyRun::OnGroundStayOver()
{
    // Take-off and the leaving timer come before the game check, so the craft leaves even when
    // there is no ticker to raise.
    BaseFlightTakeOff(*Lead());
    state = kLeaving;
    timer = DrawLeavingTime();
    Game* game = GetCurrentGame();
    if (!game)
        return;
    game->alienDirector.AddTicker(game->GetConfig().supplyRunTicker);
    if (HasBase())
        LogTrace(str(kResuppliedTrace));
}

int32_t SupplyRun::Update(float minutes)
{
    if (const int32_t lost = CheckLead())
        return lost;
    // A destroyed base shortens the list: the index may name no base any more.
    if (!HasBase())
        return 2;
    return StepFlight(minutes);
}

str SupplyRun::GetDebugLine() const
{
    str stateLine = "Apporaching.\n";
    if (state == kOnGround)
        stateLine = str::Format("Supplying.\n%f minutes left", timer);
    else if (state == kLeaving)
        stateLine = "Leaving.\n";
    return BuildDebugText(kSupplyRunHeader, stateLine);
}

void SupplyRun::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteInt32(baseIndex);
    file.WriteFloat(timer);
    SaveTail(file);
}

bool SupplyRun::Load(SaveFile& file)
{
    int32_t listener = 0;
    // Fields come back in the order Save wrote them, and the first failed read stops the chain.
    // The base index is restored as saved, without a new entry in the supplied list.
    return LoadHead(file, listener) && file.ReadInt32(state) && file.ReadInt32(baseIndex) &&
           file.ReadFloat(timer) && LoadTail(file, listener);
}

} // namespace AlienMission

} // namespace Skarvelans

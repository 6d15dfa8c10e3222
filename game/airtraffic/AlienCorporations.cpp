/*
 * Keeps the alien bases and owns the alien craft. Each tick lets every base feed the director's
 * ticker, lower its region's relation, update its growth and, until it is found, roll for
 * discovery. Bases are stored by value, so a pointer to a record lasts only until the list grows
 * or shrinks. Craft are stored as pointers: Clear and DeleteUFO free them, DropUFOs merely forgets
 * them.
 */
#include "game/airtraffic/AlienCorporations.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/AddAlienBaseUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/NotifyFlightEvents.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Skarvelans
{

namespace
{

constexpr int32_t kNoBaseRegion = -1;
constexpr float kMinutesPerDay = 24.0f * 60.0f;
constexpr int32_t kDiscoveryRollRange = 100;

} // namespace

void AlienCorporations::Tick(float minutes)
{
    if (probe)
        probe("Tick", minutes);
    for (size_t index = 0; index < alienBases.size(); ++index)
        TickBase(alienBases[index], minutes);
}

void AlienCorporations::TickBase(AlienBaseRecord& base, float minutes)
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    const GameConfig& config = game->GetConfig();
    game->alienDirector.AddTicker(config.alienBaseTickerPerMinute * minutes);
    // Over no region there is no relation to wear down.
    if (base.region != kNoBaseRegion)
        game->ChangeRegionRelation(base.region,
                                   -(config.alienBaseRelationsDamagePerDay / kMinutesPerDay * minutes));
    // Without independent growth a base copies the ticker, which already holds this base's own
    // share of the tick but not that of the bases after it.
    if (config.independentAlienBaseGrowth != 0)
        base.growth += config.alienBaseGrowthPerDay / kMinutesPerDay * minutes;
    else
        base.growth = game->alienDirector.alienTicker;

    // A timer at 0 or below ends the rolls even for an undiscovered base, which is how a cycle of
    // 0 or less stops them after one failure.
    if (base.discovered || base.discoveryTimer <= 0.0f)
        return;
    base.discoveryTimer -= minutes;
    // A long tick makes up for every roll it passed: with 30 minutes left, a cycle of 60 and a
    // tick of 150, the timer goes -120, -60, 0, 60, giving three rolls unless one succeeds.
    while (base.discoveryTimer <= 0.0f)
    {
        if (KW50::PlatformRand() % kDiscoveryRollRange < config.alienBaseDiscoveryChance)
        {
            DiscoverAlienBase(base);
            return;
        }
        // A cycle of 0 or less would never bring the timer back above 0.
        if (config.alienBaseDiscoveryCycle <= 0)
            return;
        base.discoveryTimer += static_cast<float>(config.alienBaseDiscoveryCycle);
    }
}

void AlienCorporations::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    alienBases.clear();
    basesBeingSupplied.clear();
    for (Airplane* ufo : ufos)
        delete ufo;
    ufos.clear();
}

AlienCorporations::AlienBaseRecord AlienCorporations::MakeAlienBase(int32_t x, int32_t y) const
{
    AlienBaseRecord base;
    base.x = x;
    base.y = y;
    const Game* game = GetCurrentGame();
    if (!game)
        return base;
    const GameConfig& config = game->GetConfig();
    base.discoveryTimer = static_cast<float>(config.alienBaseDiscoveryCycle);
    base.region = GetEarthView() ? FindRegionAtMapPoint(x, y) : kNoBaseRegion;
    // With independent growth a ticker of 200 and a multiplier of 0.5 start the base at 100;
    // otherwise the next tick overwrites this value anyway.
    base.growth = game->alienDirector.alienTicker;
    if (config.independentAlienBaseGrowth != 0)
        base.growth *= config.alienBaseStartingTickerMultiplier;
    return base;
}

int32_t AlienCorporations::AddAlienBase(const KW50::TVec2& point)
{
    // Floored before the cast, which alone would round towards zero: -0.5 becomes -1, not 0.
    alienBases.push_back(
        MakeAlienBase(static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y))));
    return static_cast<int32_t>(alienBases.size()) - 1;
}

AlienCorporations::AlienBaseRecord* AlienCorporations::FindAlienBaseEntry(int32_t x, int32_t y)
{
    const auto found = std::find_if(alienBases.begin(), alienBases.end(),
                                    [&](const AlienBaseRecord& base) { return base.x == x && base.y == y; });
    return found == alienBases.end() ? nullptr : &*found;
}

AlienCorporations::AlienBaseRecord* AlienCorporations::FindAlienBaseByKey(const KW50::str& key)
{
    int32_t x = 0;
    int32_t y = 0;
    // Both numbers must be read: "12;34" gives the point 12, 34, while "12" alone finds nothing.
    if (std::sscanf(key.CStr(), "%d;%d", &x, &y) != 2)
        return nullptr;
    return FindAlienBaseEntry(x, y);
}

void AlienCorporations::RemoveAlienBase(int32_t x, int32_t y)
{
    if (const AlienBaseRecord* base = FindAlienBaseEntry(x, y))
        alienBases.erase(alienBases.begin() + (base - alienBases.data()));
}

bool AlienCorporations::HasAlienBaseInRegion(int32_t region) const
{
    if (!GetEarthView())
        return false;
    // Looks the region up from the point, since a record made without an Earth view still holds
    // -1.
    return std::any_of(alienBases.begin(), alienBases.end(),
                       [region](const AlienBaseRecord& base)
                       { return FindRegionAtMapPoint(base.x, base.y) == region; });
}

void AlienCorporations::DiscoverAlienBase(AlienBaseRecord& base)
{
    PostToWindowManager(new AddAlienBaseUI(base.x, base.y));
    NotifyAlienBaseDiscovered(base.x, base.y);
    base.discoveryTimer = 0.0f;
    base.discovered = true;
}

void AlienCorporations::AdoptUFO(Airplane* ufo)
{
    // A craft listed twice would be deleted twice by Clear.
    if (ufo && std::find(ufos.begin(), ufos.end(), ufo) == ufos.end())
        ufos.push_back(ufo);
}

void AlienCorporations::DeleteUFO(Airplane* ufo)
{
    // The craft is deleted even if it was never adopted; null is harmless here.
    const auto found = std::find(ufos.begin(), ufos.end(), ufo);
    if (found != ufos.end())
        ufos.erase(found);
    delete ufo;
}

void AlienCorporations::DropUFOs()
{
    ufos.clear();
}

} // namespace Skarvelans

/*
 * Brings computer-controlled units into the running battle, first as a whole side when the battle
 * is set up, then one at a time at a given tile. Both paths build a short-lived CAIUnitSetup from
 * the combat window and the AI side, and make no units when either is missing. The ravager and
 * zombie methods only choose race and rank strings for the single-unit path and drop the unit it
 * returns.
 */
#include "game/groundcombat/controller/CGroundCombat.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/AIUnitSetup.h"
#include "game/groundcombat/controller/MissionTypeProps.h"

namespace Skarvelans
{

namespace
{
constexpr const char* kRavagerRace = "Ravager";
constexpr const char* kRavagerRank = "Ravager";
constexpr const char* kRavagerAlphaRank = "RavagerAlpha";
constexpr const char* kZombieRankPrefix = "Zombie.";
constexpr const char* kZombieAlphaRankPrefix = "ZombieAlpha.";
constexpr const char* kGenericZombie = "generic";

// The set-up of the running battle's AI units, with the difficulty of the current campaign (normal
// without one).
CAIUnitSetup MakeAIUnitSetup(CCombatWindow& window, CAIControl& ai)
{
    const Game* game = GetCurrentGame();
    const int32_t difficulty = game ? game->difficulty : Game::kDifficultyNormal;
    // Built afresh on each call, so a unit that rises later gets the difficulty and alien ticker
    // in force at that moment, not those of the battle's start.
    return CAIUnitSetup(window, ai, CAIUnitSetup::DifficultyFactor(difficulty),
                        static_cast<float>(GetCurrentConfig().startingAlienTicker));
}
} // namespace

void CGroundCombat::InitAIUnits()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CAIControl* ai = CAIControl::GetInstance();
    if (!window || !ai)
    {
        KW50::LogWrite("Unit creation: no combat window or AI side; no AI units are made.");
        return;
    }
    // The mission types are read for this set-up only, so an edited file counts from the next battle on.
    TMissionTypePropsMap missionTypes;
    LoadMissionTypeProps(KW50::str(kMissionTypePropsFile), missionTypes);
    MakeAIUnitSetup(*window, *ai).CreateUnits(m_mission, missionTypes);
}

// Callers must expect null: it is returned, without a log line, when there is no combat window or
// AI side.
CAICharacter* CGroundCombat::CreateAIUnit(int32_t level, const KW50::TPoint& tile, const KW50::str& race,
                                          const KW50::str& rank)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CAIControl* ai = CAIControl::GetInstance();
    if (!window || !ai)
        return nullptr;
    return MakeAIUnitSetup(*window, *ai).CreateRisingUnit(level, tile, race, rank);
}

void CGroundCombat::SpawnRavager(int32_t level, const KW50::TPoint& tile, bool alpha)
{
    CreateAIUnit(level, tile, KW50::str(kRavagerRace), KW50::str(alpha ? kRavagerAlphaRank : kRavagerRank));
}

void CGroundCombat::SpawnZombie(int32_t level, const KW50::TPoint& tile, const KW50::str& variant, bool alpha)
{
    // Zombies share the ravager race, so the rank alone tells them apart. An empty variant without
    // alpha gives "Zombie.generic"; variant "x" with alpha gives "ZombieAlpha.x".
    const KW50::str rank = KW50::str(alpha ? kZombieAlphaRankPrefix : kZombieRankPrefix) +
                           (variant.IsEmpty() ? KW50::str(kGenericZombie) : variant);
    CreateAIUnit(level, tile, KW50::str(kRavagerRace), rank);
}

} // namespace Skarvelans

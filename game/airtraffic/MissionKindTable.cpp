/*
 * Connects the director's wave tables to the mission classes by storing the address of each
 * class's Create function. No mission is made here; the director's entries only learn what to call
 * later.
 */
#include "game/airtraffic/MissionKindTable.h"
#include "game/airtraffic/AirSuperiorityMission.h"
#include "game/airtraffic/BaseAttackMission.h"
#include "game/airtraffic/BombingRunMission.h"
#include "game/airtraffic/ConstructionMission.h"
#include "game/airtraffic/GroundAttackMission.h"
#include "game/airtraffic/ResearchMission.h"
#include "game/airtraffic/ScoutMission.h"
#include "game/airtraffic/SupplyRunMission.h"
#include "game/airtraffic/TerrorMission.h"
#include "game/airtraffic/TestMissions.h"

namespace Skarvelans
{

void WireMissionKinds(AlienDirector& director)
{
    // Research::Load looks up its fallback landing chance under AlienDirector::kResearchEntry, so
    // that constant and this literal index must mean the same entry. Reordering the entries means
    // changing both.
    director.waves[0].create = &AlienMission::Research::Create;
    director.waves[1].create = &AlienMission::GroundAttack::Create;
    director.waves[2].create = &AlienMission::BombingRun::Create;
    director.waves[3].create = &AlienMission::Terror::Create;
    director.waves[AlienDirector::kConstructionEntry].create = &AlienMission::Construction::Create;
    director.waves[AlienDirector::kSupplyRunEntry].create = &AlienMission::SupplyRun::Create;
    director.furtherWaves[0].create = &AlienMission::AirSuperiority::Create;
    director.furtherWaves[1].create = &AlienMission::Scout::Create;
    director.furtherWaves[AlienDirector::kBaseAttackEntry].create = &AlienMission::BaseAttack::Create;
    director.airCombatTestKind = &AlienMission::ACTest::Create;
}

} // namespace Skarvelans

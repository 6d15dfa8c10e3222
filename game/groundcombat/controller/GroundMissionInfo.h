#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Base;

// The battle hand-over record: the game shell fills it when a battle is prepared and hands it to the
// ground-combat controller, which writes the outcome back into it. The shell owns the one instance; it
// starts zeroed but for the defaults below.
struct GroundMissionInfo
{
    // One member of the target's crew; a unit id containing "_DEAD" marks one already dead.
    struct CrewMember
    {
        KW50::str race;
        KW50::str unitId;
    };

    // A base building damaged in a base defence, in base-grid cells, with the share destroyed.
    struct DamagedBuilding
    {
        int32_t column = 0;
        int32_t row = 0;
        int32_t destroyedPercent = 0;
    };

    // Outcomes written into `result`.
    static constexpr int32_t kResultNone = 0;
    static constexpr int32_t kResultVictory = 1;
    static constexpr int32_t kResultDefeat = 2;
    static constexpr int32_t kResultWithdrawn = 3;

    // The mission log's category: 0 "Common", 1..3 unnamed. Always 0 when prepared.
    uint32_t missionCategory = 0;
    // The battle tileset 0..10: 6 alien base, 7 the player's base, 8 and 9 towns, 10 the final mission.
    int32_t tilesetIndex = 0;
    // The town tileset taken instead when the craft stands on a city under terror.
    int32_t altTilesetIndex = 0;
    // The funding region at the target's point; -1 at sea.
    int32_t region = 0;
    bool isNight = false;
    // One of the kResult values; written when the debriefing closes.
    int32_t result = kResultNone;
    // 0..3 naming "Easy", "Normal", "Veteran", "Insane".
    int32_t difficultyIndex = 0;
    // Written by the battle's end screen with the result.
    int32_t survivingCivilians = 0;
    int32_t survivingLocalForces = 0;
    // The UFO, crash site, terror site or alien base fought; null for the final mission. Not owned.
    Airplane* target = nullptr;
    // The player's craft that brought the squad; in a base defence the base's own marker. Not owned.
    Airplane* craft = nullptr;
    KW50::str siteName;
    // The base under attack in a base defence, else null. Not owned.
    Base* base = nullptr;
    // 0 small, 1 medium, 2 large; alien-base missions only.
    int32_t alienBaseSize = 0;
    std::vector<CrewMember> targetCrew;
    // The UFO's power cores explode while the battle is set up.
    bool powerCoresExplode = false;
    // Filled when the debriefing of a base defence opens.
    std::vector<DamagedBuilding> damagedBuildings;
};

} // namespace Skarvelans

#pragma once

#include <cstdint>

namespace Skarvelans
{

// What a building type gives each building made of it: a placed building keeps its own copy, so that a
// later change of the table changes no building already placed.
struct BuildingValues
{
    int32_t damage = 0;
    int32_t accuracy = 0;
    int32_t turretLevel = 0;
    // Three values no column sets. The first is the radar level that a building under construction
    // promises ("RadarStrength" when above 0, else -1), so that only radars raise the projected radar range.
    int32_t spareValue1 = -1;
    int32_t spareValue2 = 0;
    int32_t spareValue3 = 0;
    bool commandCenter = false;
    int32_t researchSpace = 0;
    int32_t workshopSpace = 0;
    int32_t livingSpace = 0;
    int32_t medicSpace = 0;
    int32_t medicalBoost = 0;
    int32_t alienSpace = 0;
    int32_t garageSpace = 0;
    int32_t defence = 0;
    int32_t hangarSpace = 0;
    int32_t storageSpace = 0;
    int32_t radarStrength = 0;
    bool quantumDecryptor = false;
    // Below 0: the building leaves the base's efficiency alone.
    float manufactureEfficiency = -1.0f;
    float researchEfficiency = -1.0f;
};

} // namespace Skarvelans

#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class Building;
class SpreadsheetTable;

// A building type: one row of the building table. The campaign reads the types once at start-up; the
// buildings placed in bases copy what they need from their type.
class BuildingTech
{
public:
    BuildingTech() = default;
    // Reads one row of the building worksheet; a missing cell leaves the member's default.
    BuildingTech(const SpreadsheetTable& table, int32_t row);
    virtual ~BuildingTech() = default;

    const KW50::str& GetName() const { return name; }
    const KW50::str& GetTexture() const { return texture; }
    // A new building of this type at the cell; a quarter turn swaps its size and takes the "_side"
    // pictures. The caller owns it.
    virtual Building* CreateBuilding(int32_t cellX, int32_t cellY, int32_t rotation) const;

    KW50::str name = "undefined";
    int32_t cost = 0;
    int32_t upkeep = 0;
    KW50::str texture;
    // "Construction" is given in days.
    float constructionMinutes = 0.0f;
    // "Size": width;height in base cells.
    int32_t width = 0;
    int32_t height = 0;
    int32_t damage = 0;
    int32_t accuracy = 0;
    int32_t turretLevel = 0;
    // Three values no column sets; the buildings copy them. The first is the radar level that a building
    // under construction promises ("RadarStrength" when above 0, else -1), so that only radars raise the
    // projected radar range.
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
    bool startingTech = false;
    // Below 0: the building leaves the base's efficiency alone.
    float manufactureEfficiency = -1.0f;
    float researchEfficiency = -1.0f;
};

// The type of that name (exact) in the list, or null.
BuildingTech* FindBuildingTech(const KW50::str& name,
                               const std::vector<std::shared_ptr<BuildingTech>>& types);

} // namespace Skarvelans

#pragma once

#include "engine/foundation/str.h"
#include "game/model/BuildingValues.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class Building;
class SpreadsheetTable;

// A building type: one row of the building table. The campaign reads the types once at start-up; the
// buildings placed in bases copy what they need from their type.
class BuildingTech : public BuildingValues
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
    bool startingTech = false;
    // The organisation's copy was unlocked and the player has not been told yet.
    bool isNew = false;
};

// The type of that name (exact) in the list, or null.
BuildingTech* FindBuildingTech(const KW50::str& name,
                               const std::vector<std::shared_ptr<BuildingTech>>& types);

} // namespace Skarvelans

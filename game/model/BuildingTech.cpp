/*
 * Turns rows of a spreadsheet table into building types, makes placed buildings from them and
 * finds a type by name. Values flow one way: the constructor reads a row into the type, and
 * CreateBuilding copies them into a new building that keeps no link back except the type's name.
 * That name is what FindBuildingTech needs to get from a building to its type again.
 */
#include "game/model/BuildingTech.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Building.h"

#include <algorithm>
#include <cstdio>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr float kMinutesPerDay = 24.0f * 60.0f;
// The construction time of every building while the configuration's "oneDayHack" is set.
constexpr float kHackConstructionMinutes = 1.0f;
constexpr int32_t kNoRadarLevel = -1;
constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kThreeQuarterTurn = 270;
} // namespace

// Most cells are read with the member's current value as the fallback, so the defaults in the
// class declarations decide what a blank cell means. Construction is different and falls back to 0
// days.
BuildingTech::BuildingTech(const SpreadsheetTable& table, int32_t row)
{
    name = table.GetString(row, "Name", name);
    cost = table.GetInt(row, "Cost", cost);
    upkeep = table.GetInt(row, "Upkeep", upkeep);
    damage = table.GetInt(row, "Damage", damage);
    accuracy = table.GetInt(row, "Accuracy", accuracy);
    turretLevel = table.GetInt(row, "TurretLevel", turretLevel);
    texture = table.GetString(row, "Texture", texture);
    // Days become minutes here: 2 gives 2880 and 0.5 gives 720.
    constructionMinutes = table.GetFloat(row, "Construction", 0.0f) * kMinutesPerDay;
    const str size = table.GetString(row, "Size", str::Format("%d;%d", width, height));
    // A size that does not scan (e.g. "2x2") keeps what it could read; the rest stays 0.
    int32_t scannedWidth = 0;
    int32_t scannedHeight = 0;
    // "2;3" gives width 2 and height 3. The scan goes into zeroed locals because sscanf leaves a
    // target untouched when its number does not match.
    std::sscanf(size.CStr(), "%d;%d", &scannedWidth, &scannedHeight);
    width = scannedWidth;
    height = scannedHeight;
    commandCenter = table.GetBool(row, "CommandCenter", commandCenter);
    livingSpace = table.GetInt(row, "LivingSpace", livingSpace);
    researchSpace = table.GetInt(row, "ResearchSpace", researchSpace);
    workshopSpace = table.GetInt(row, "WorkshopSpace", workshopSpace);
    medicSpace = table.GetInt(row, "MedicSpace", medicSpace);
    medicalBoost = table.GetInt(row, "MedicalBoost", medicalBoost);
    alienSpace = table.GetInt(row, "AlienSpace", alienSpace);
    garageSpace = table.GetInt(row, "GarageSpace", garageSpace);
    defence = table.GetInt(row, "Defence", defence);
    hangarSpace = table.GetInt(row, "HangarSpace", hangarSpace);
    storageSpace = table.GetInt(row, "StorageSpace", storageSpace);
    radarStrength = table.GetInt(row, "RadarStrength", radarStrength);
    quantumDecryptor = table.GetBool(row, "QuantumDecryptor", quantumDecryptor);
    startingTech = table.GetBool(row, "StartingTech", startingTech);
    researchEfficiency = table.GetFloat(row, "SetResearchEfficiency", researchEfficiency);
    manufactureEfficiency = table.GetFloat(row, "SetManufactureEfficiency", manufactureEfficiency);
    // Has to follow the reading of radarStrength: a strength of 3 is copied as 3, while 0 or a
    // missing cell gives -1.
    spareValue1 = radarStrength > 0 ? radarStrength : kNoRadarLevel;
}

Building* BuildingTech::CreateBuilding(int32_t cellX, int32_t cellY, int32_t rotation) const
{
    auto* building = new Building();
    building->techName = name;
    building->x = cellX;
    building->y = cellY;
    building->width = width;
    building->height = height;
    building->rotation = rotation;
    building->upkeep = upkeep;
    // Integer halving drops the odd unit: a cost of 75 refunds 37.
    building->refund = cost / 2;
    building->minutesLeft = GetCurrentConfig().oneDayHack ? kHackConstructionMinutes : constructionMinutes;
    // Assigns only the part both classes inherit from BuildingValues. Name, size, cost, upkeep and
    // time are not in it and need their own lines, so a new field outside that struct must be
    // copied by hand.
    static_cast<BuildingValues&>(*building) = *this;
    building->cost = cost;
    str picture = texture;
    // A 2 by 3 type turned by 90 or 270 covers 3 by 2 cells; 0 and 180 keep both size and picture.
    if (rotation == kQuarterTurn || rotation == kThreeQuarterTurn)
    {
        std::swap(building->width, building->height);
        picture += "_side";
    }
    building->image = GetModTexture(picture);
    // The suffix goes on after "_side", so a turned building with texture "lab" asks for
    // "lab_side" and "lab_side_cons".
    building->constructionImage = GetModTexture(picture + "_cons");
    return building;
}

// Skips null entries and returns the first match. The list keeps ownership, so the raw pointer
// must not be deleted or outlive the entry.
BuildingTech* FindBuildingTech(const str& name, const std::vector<std::shared_ptr<BuildingTech>>& types)
{
    const auto found =
        std::find_if(types.begin(), types.end(),
                     [&](const std::shared_ptr<BuildingTech>& type) { return type && type->name == name; });
    return found == types.end() ? nullptr : found->get();
}

} // namespace Skarvelans

#include "game/model/BuildingTech.h"

#include "game/campaign/SpreadsheetTable.h"

#include <cstdio>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr float kMinutesPerDay = 24.0f * 60.0f;
} // namespace

BuildingTech::BuildingTech(const SpreadsheetTable& table, int32_t row)
{
    name = table.GetString(row, "Name", name);
    cost = table.GetInt(row, "Cost", cost);
    upkeep = table.GetInt(row, "Upkeep", upkeep);
    damage = table.GetInt(row, "Damage", damage);
    accuracy = table.GetInt(row, "Accuracy", accuracy);
    turretLevel = table.GetInt(row, "TurretLevel", turretLevel);
    texture = table.GetString(row, "Texture", texture);
    constructionMinutes = table.GetFloat(row, "Construction", 0.0f) * kMinutesPerDay;
    const str size = table.GetString(row, "Size", str::Format("%d;%d", width, height));
    // A size that does not scan (e.g. "2x2") keeps what it could read; the rest stays 0.
    int32_t scannedWidth = 0;
    int32_t scannedHeight = 0;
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
}

} // namespace Skarvelans

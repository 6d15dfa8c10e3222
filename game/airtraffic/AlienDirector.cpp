#include "game/airtraffic/AlienDirector.h"

#include "game/campaign/SpreadsheetTable.h"

namespace Skarvelans
{

void AlienDirector::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
}

void AlienDirector::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
}

void AlienDirector::ReadWaveTable(WaveEntry& entry)
{
    if (probe)
        probe("ReadWaveTable", 0.0f);
    SpreadsheetTable table;
    table.LoadWithMods(entry.missionFile);
    // The craft rows of the same file carry other keys, which are not the director's.
    for (int32_t row = 0; row < table.GetRowCount(); ++row)
    {
        const KW50::str key = table.GetString(row, "Key", KW50::str());
        if (key == "Ticker")
            entry.ticker = table.GetInt(row, "Value", entry.ticker);
        else if (key == "Chance")
            entry.chance = table.GetInt(row, "Value", entry.chance);
        else if (key == "Once per wave")
            entry.oncePerWave = table.GetBool(row, "Value", entry.oncePerWave);
        else if (key == "Landing chance")
            entry.landingChance = table.GetInt(row, "Value", entry.landingChance);
    }
}

// The alien director draws its debug overlays here once its missions and bases exist.
void AlienDirector::DrawAlienBaseDebug(EarthView&) {}

void AlienDirector::DrawMissionDebug(float, EarthView&) {}

} // namespace Skarvelans

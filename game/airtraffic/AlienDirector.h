#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <functional>

namespace Skarvelans
{

class Airplane;
class EarthView;
class SaveFile;

// The alien director: the waves of alien missions and the missions under way. For now it carries what
// the campaign object calls; the missions and their timers come with the air traffic.
class AlienDirector
{
public:
    // Advances the director and its missions by the game minutes of this tick (the clock's date is still
    // the old one).
    void Update(float minutes);
    // Deletes every active mission, when the campaign's tables are cleared at shutdown.
    void Clear();
    // The director's section of a save: the ticker, the wave timer, two point lists (nothing fills them)
    // and the active and pending missions, which do not exist yet and are written as empty lists.
    void Save(SaveFile& file) const;
    // Reads the section; false, with a log line, for a damaged one or one that holds points or missions,
    // which cannot be read yet.
    bool Load(SaveFile& file);

    // One kind of alien mission a wave may draw, with its compiled-in settings; the kind's mission file
    // may change the ticker, the chance, once-per-wave and the landing chance.
    struct WaveEntry
    {
        // The entry may be drawn only when the alien ticker has reached this.
        int32_t ticker = 0;
        // Weight in the draw.
        int32_t chance = 0;
        bool oncePerWave = false;
        bool needsAlienBase = false;
        // The kind's worksheet under "assets/".
        KW50::str missionFile;
        // Percent, given to each mission made from the entry.
        int32_t landingChance = 0;
    };
    static constexpr int32_t kWaveCount = 6;
    static constexpr float kFirstWaveMinutes = 60.0f;
    static constexpr int32_t kFurtherWaveCount = 3;

    // Reads the wave keys ("Ticker", "Chance", "Once per wave", "Landing chance") of the entry's mission
    // file; a key the file does not give keeps the entry's value.
    void ReadWaveTable(WaveEntry& entry);

    // The AI-debug overlays of the Earth view over its markers: the alien bases, and the missions under
    // way (bandOffset: how far the view's drawing band starts below its viewport's top).
    void DrawAlienBaseDebug(EarthView& view);
    void DrawMissionDebug(float bandOffset, EarthView& view);

    WaveEntry waves[kWaveCount] = {
        {0, 35, false, false, "assets/AM_Research.xml", 25},
        {150, 50, false, false, "assets/AM_GroundAttack.xml", 25},
        {500, 25, false, false, "assets/AM_BombingRun.xml", 25},
        {600, 10, true, false, "assets/AM_Terror.xml", 25},
        {750, 15, true, false, "assets/AM_Construction.xml", 25},
        {750, 25, true, true, "assets/AM_SupplyRun.xml", 25},
    };
    WaveEntry furtherWaves[kFurtherWaveCount] = {
        {200, 60, false, false, "assets/AM_AirSuperiority.xml", 25},
        {500, 40, false, false, "assets/AM_Scout.xml", 25},
        {500, 20, false, false, "assets/AM_BaseAttack.xml", 25},
    };

    // The strength of the invasion, which unlocks stronger mission kinds and craft.
    float alienTicker = 0.0f;
    // Minutes to the next wave.
    float waveTimer = kFirstWaveMinutes;

    // Hears every call above by name ("Update", "Clear", "ReadWaveTable") with its minutes (0 for Clear), so
    // that the order of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;
};

// Removes an alien craft from play: out of its flight, its pursuers sent home, and one "UFOEscaped" notice
// when a pursuer lost it (not for a craft shot down, quietly removed, landed, an aerial terror site,
// destroyed beyond a crash, or while a save is loaded). The craft itself stays with its owner.
void UFOEscaped(Airplane* ufo, bool shotDown, bool noReward, bool quiet);

} // namespace Skarvelans

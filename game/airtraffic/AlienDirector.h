#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/airtraffic/AlienMission.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace KW50
{
class TTextGraphic;
}

namespace Skarvelans
{

class Airplane;
class Base;
class EarthView;
class SaveFile;

// The alien director: the strategy of the invaders. It grows the alien ticker, the strength of the
// invasion; at the end of each wave period it draws a wave of missions from its wave table, each waiting
// for a random delay; it starts the missions whose delay ran out, updates the running ones, deletes those
// that report a result, and sends a reinforcement when a UFO is driven off. It owns every mission. Main
// thread only.
class AlienDirector
{
public:
    using CreateFunction = AlienMission::Mission::CreateFunction;

    // Its generator is seeded from the system's millisecond clock, so each launch draws its own waves.
    AlienDirector();
    AlienDirector(const AlienDirector&) = delete;
    AlienDirector& operator=(const AlienDirector&) = delete;
    // Its missions go without a word: nothing of the campaign is told.
    ~AlienDirector();

    // One tick with the game minutes of this tick (the clock's date is still the old one): the ticker,
    // the cooldowns, the waves that fall due, the pending missions whose delay ran out, the
    // reinforcements, then every active mission.
    void Update(float minutes);
    // Draws one wave of missions into the pending list.
    void SpawnWave();
    // Adds the amount times the difficulty's ticker speed to the ticker.
    void AddTicker(float amount);
    // The number of missions a wave draws, from the ticker and the alien and human base counts.
    int32_t GetWaveSize() const;
    // A random point in a random region whose relation is above 0; the zero point without an Earth view.
    KW50::TVec2 PickRegionPoint();
    // A player base to attack, chosen with a chance by its age; null without bases.
    Base* PickBaseToAttack();
    // A UFO was driven off: maybe another mission of its mission's kind, made at the next update.
    void RequestReinforcement(Airplane* ufo);

    // Every active mission, then every pending one, hears that the UFO is removed.
    void NotifyUFORemoved(Airplane* ufo);
    // Every active mission hears that the UFO escaped an air combat.
    void NotifyUFODrivenOff(Airplane* ufo);
    // Every active mission hears that a ground combat ended.
    void NotifyGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won);

    // A new UFO of the named type for a mission: hull by difficulty, cruising height, the crew of the
    // mission name; it joins the alien side's list. Null, with a log line, for an unknown type.
    Airplane* CreateUFOFlight(const KW50::str& typeName, const KW50::str& missionName);

    // Deletes every mission, when the campaign's tables are cleared at shutdown.
    void Clear();
    // Deletes every active and pending mission without a word: no craft is touched, nothing rewarded or
    // noticed, and no city keeps a pointer to them. A load that replaces the campaign does this first.
    void DiscardMissions();
    // The director's section of a save: the ticker, the wave timer, the two point lists and the active
    // and pending missions.
    void Save(SaveFile& file) const;
    // Reads the section over the present state (its missions discarded first); false, with a log line,
    // for a damaged section or a mission that cannot be read.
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
        // Game minutes; the entry may be drawn only at 0. Raised by the duration of each mission drawn.
        float cooldown = 0.0f;
        // Makes a mission of the kind; an entry without one is never drawn.
        CreateFunction create = nullptr;
    };
    static constexpr int32_t kWaveCount = 6;
    static constexpr float kFirstWaveMinutes = 60.0f;
    static constexpr int32_t kFurtherWaveCount = 3;
    // The entries a wave checks before it draws.
    static constexpr int32_t kConstructionEntry = 4;
    static constexpr int32_t kSupplyRunEntry = 5;
    static constexpr int32_t kResearchEntry = 0;
    static constexpr int32_t kBaseAttackEntry = 2;
    // No more construction while this many alien bases stand.
    static constexpr size_t kMaxAlienBasesForConstruction = 3;

    // Reads the wave keys ("Ticker", "Chance", "Once per wave", "Landing chance") of the entry's mission
    // file; a key the file does not give keeps the entry's value.
    void ReadWaveTable(WaveEntry& entry);

    // The AI-debug overlays of the Earth view over its markers: the alien bases, and the missions under
    // way (bandOffset: how far the view's drawing band starts below its viewport's top).
    void DrawAlienBaseDebug(EarthView& view);
    void DrawMissionDebug(float bandOffset, EarthView& view);

    // Group A.
    WaveEntry waves[kWaveCount] = {
        {0, 35, false, false, "assets/AM_Research.xml", 25},
        {150, 50, false, false, "assets/AM_GroundAttack.xml", 25},
        {500, 25, false, false, "assets/AM_BombingRun.xml", 25},
        {600, 10, true, false, "assets/AM_Terror.xml", 25},
        {750, 15, true, false, "assets/AM_Construction.xml", 25},
        {750, 25, true, true, "assets/AM_SupplyRun.xml", 25},
    };
    // Group B, which takes the first third of a wave's slots.
    WaveEntry furtherWaves[kFurtherWaveCount] = {
        {200, 60, false, false, "assets/AM_AirSuperiority.xml", 25},
        {500, 40, false, false, "assets/AM_Scout.xml", 25},
        {500, 20, false, false, "assets/AM_BaseAttack.xml", 25},
    };

    // A mission made by a wave, waiting for its delay in game minutes.
    struct PendingMission
    {
        float delay = 0.0f;
        AlienMission::Mission* mission = nullptr;
    };

    // Started missions, in start order; owned.
    std::vector<AlienMission::Mission*> activeMissions;
    // Missions made by a wave, in the order made; owned.
    std::vector<PendingMission> pendingMissions;
    // Mission kinds to be made at the next update; not saved.
    std::vector<CreateFunction> reinforcements;
    // Saved with the director; nothing fills them.
    std::vector<KW50::TVec2> pointsA;
    std::vector<KW50::TVec2> pointsB;

    // The strength of the invasion, which unlocks stronger mission kinds and craft.
    float alienTicker = 0.0f;
    // Minutes to the next wave.
    float waveTimer = kFirstWaveMinutes;
    // The director's own draws; not saved. A test may seed it.
    KW50::TMersenneTwister random;

    // Makes the air-combat test mission of the "-aircmbt" switch (the wave table sets it); null makes none.
    CreateFunction airCombatTestKind = nullptr;

    // Hears every call above by name ("Update", "Clear", "ReadWaveTable") with its minutes (0 for Clear), so
    // that the order of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;

private:
    // The mission made from the entry, with its landing chance, waiting for a delay.
    void Launch(WaveEntry& entry);
    // A mission that enters the active list without waiting: started and appended.
    void StartNow(AlienMission::Mission* mission);
    // The "-aircmbt" test: an air combat test mission and the first base's aircraft sent at it.
    void StartAirCombatTest();
    // A 32-bit draw as a fraction in [0, 1).
    double NextFraction();

    std::unique_ptr<KW50::TTextGraphic> m_alienBaseText;
};

// Removes an alien craft from play. A shot-down craft gives its reward (unless noReward) and, when it
// leads its flight over a region and its type leaves one, comes down as a crash site and stays;
// otherwise it leaves its flight, its pursuers are sent home, one "UFOEscaped" notice tells that they
// lost it (not for a craft shot down, quietly removed, landed, an aerial terror site, destroyed beyond a
// crash, or while a save is loaded), and the craft is deleted. The missions hear of it before that.
void UFOEscaped(Airplane* ufo, bool shotDown, bool noReward, bool quiet);
// A UFO left an air combat alive. A flight's leader leaves the map (its mission may send a
// reinforcement); a squadron member changes nothing.
void UFODrivenOff(Airplane* ufo);

} // namespace Skarvelans

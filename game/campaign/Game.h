#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CampaignShellLinks.h"
#include "game/campaign/FundingRegion.h"
#include "game/campaign/GameClock.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Corporation.h"
#include "game/shell/ConfirmDialogListener.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Skarvelans
{

class AircraftType;
class AircraftWeapon;
class Airplane;
class Ammo;
class Armour;
class Base;
class BuildingTech;
class City;
class Cue;
class Equipable;
class Item;
class Loadout;
class Manufacture;
class Research;
class SaveFile;
class Vehicle;
class VehicleType;
class VehicleWeapon;
class Weapon;
struct SoundDefinition;

// A radar roll: the 32-bit draw read as a fraction of 2^32 succeeds when at most the chance, so that a
// chance of 0 still succeeds on a draw of 0.
bool RadarRollSucceeds(uint32_t bits, float chance);

// The campaign: the player's organisation, the alien side, the air traffic, the clock, the speed of
// geoscape time, the funding regions and the campaign-wide flags and counters. One lives in the game
// shell's static application record for the whole run; every strategic screen reaches it there. Main
// thread only. It hears the answer to its own question whether to launch the final mission.
class Game : public ConfirmDialogListener
{
public:
    static constexpr int32_t kDifficultyEasy = 0;
    static constexpr int32_t kDifficultyNormal = 1;
    static constexpr int32_t kDifficultyVeteran = 2;
    static constexpr int32_t kDifficultySuperhuman = 3;
    // The speed buttons "speed1" to "speed4" of the navigation bar.
    static constexpr int32_t kSpeedCount = 4;

    // Built with the application record, before the program starts: touches no engine service.
    Game(GameConfig& config, const CampaignShellLinks& shell);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game() override;

    // Empties the campaign at shutdown: the hire pool, the alien missions, the alien craft, the
    // organisation's campaign state and what the flights hold.
    void ClearTables();
    // The strategic step of one frame: the seconds times the speed factor go to the clock as game minutes,
    // and a change of month (or year) pays the month's funding.
    void Update(float seconds);
    // Stops geoscape time around a dialog and releases the speed buttons; a second lock changes nothing,
    // and one unlock undoes any number of locks.
    void LockTime();
    // Restores the speed that was pressed at the lock (speed 1 when none was), but only while the
    // navigation bar is on screen: otherwise time stays locked.
    void UnlockTime();

    // Step one of loading the rules tables: each region's funding factor and relations from the
    // configuration, with a tally of 0.
    void InitFundingRegions();
    // Changes a region's relation during the month: a loss scaled by the difficulty's damage modifier,
    // the result held under the region's cap; a lost region does not change.
    void ChangeRegionRelation(int32_t region, float delta);
    // The relation stands exactly at its cap (the initial relation times "relationsCap").
    bool IsRegionRelationCapped(int32_t region) const;
    // What the region pays at the next month change (0 for a lost region, negative for a negative relation).
    int32_t GetRegionFunding(int32_t region) const;
    // What the region paid at the last month change, not below 0.
    int32_t GetRegionLastFunding(int32_t region) const;
    int32_t GetTotalFunding() const;
    int32_t GetTotalLastFunding() const;
    int32_t GetTotalRegionTally() const;
    // The month change: pays each region's funding, counts the lost regions, runs the organisation's monthly
    // step and hands the funding report (a line per region and the total) to the geoscape.
    void PayMonthlyFunding();

    // Sets the shell's autosave request.
    void RequestAutosave();

    // --- Rules tables, read once at start-up; they stay unchanged for the whole run. ---
    // The regions, the script functions, every table in a fixed order, then the pending unlocks, the
    // flights' line texture, the director's wave tables and the rocket substitute.
    void LoadTables();
    // Element tables.
    void LoadSounds();
    void LoadCities();
    void LoadArmours();
    void LoadAmmos();
    void LoadLoadouts();
    void LoadMissionResearches();
    // Worksheet tables.
    void LoadWeapons();
    void LoadAircraftTypes();
    void LoadVehicleTypes();
    void LoadResearches();
    void LoadManufactures();
    void LoadVaskpedia();
    void LoadItems();
    void LoadVehicleWeapons();
    void LoadAircraftWeapons();
    void LoadBuildingTechs();
    // Sets every human aircraft type's speed and range from its table values and the multipliers of the
    // difficulty; alien craft keep their table values.
    void ScaleAircraftTypesForDifficulty(int32_t forDifficulty);

    // --- Rules lookups: linear, exact and case-sensitive; the first match wins, a miss gives null. ---
    Armour* FindArmour(const KW50::str& name) const;
    Weapon* FindWeapon(const KW50::str& name) const;
    Ammo* FindAmmo(const KW50::str& name) const;
    Weapon* FindEquipment(const KW50::str& name) const;
    Equipable* FindEquipable(const KW50::str& name) const;
    Item* FindItem(const KW50::str& name) const;
    Research* FindResearch(const KW50::str& name) const;
    VehicleWeapon* FindVehicleWeapon(const KW50::str& name) const;
    AircraftWeapon* FindAircraftWeapon(const KW50::str& name) const;
    BuildingTech* FindBuildingTech(const KW50::str& name) const;
    AircraftType* FindAircraftType(const KW50::str& name);
    VehicleType* FindVehicleType(const KW50::str& name);
    std::shared_ptr<Equipable> GetArmour(const KW50::str& name) const;
    std::shared_ptr<Equipable> GetWeapon(const KW50::str& name) const;
    std::shared_ptr<Equipable> GetAmmo(const KW50::str& name) const;
    std::shared_ptr<Equipable> GetEquipment(const KW50::str& name) const;
    BuildingTech* FindCommandCenterType() const;
    Airplane* CreateAirplane(const KW50::str& typeName, Base* base, float value1, float value2);
    Vehicle* CreateVehicle(const KW50::str& typeName, Base* base, float value1, float value2);
    std::vector<Loadout> GetLoadouts() const;
    bool IsItemUnlimited(const KW50::str& name) const;
    bool UnlockResearchesFor(const KW50::str& name);
    int32_t GetFirstNonHumanAircraftTypeIndex() const;
    int32_t CountBuyableHumanAircraftTypes(bool withoutSeats) const;
    // The damage bonus of a key (a race name): the sum of its percentages over 100, 0 when none.
    float GetDamageBonus(const KW50::str& key) const;
    // A base's radar range at a radar level: 0 for level 0, "radarRange1".."radarRange3" above, levels past
    // 3 reading "radarRange3".
    float GetRadarRange(int32_t level) const;

    // --- The campaign's script functions (bound as Lua globals by BindScriptFunctions). ---
    void BindScriptFunctions();
    void UnlockResearch(const KW50::str& name);
    void UnlockManufacture(const KW50::str& name);
    void UnlockKnowledge(const KW50::str& name);
    void UnlockItem(const KW50::str& name);
    void LockResearch(const KW50::str& name);
    void DisableItem(const KW50::str& name);
    void ReplaceItem(const KW50::str& oldName, const KW50::str& newName);
    void UnlockBuilding(const KW50::str& name);
    void StockItem(const KW50::str& name);
    void BuildAlienBase(int32_t x, int32_t y);
    void AddDamageBonus(const KW50::str& key, int32_t percent);
    void UnlockFinalMission();
    // Locks time and asks whether to launch the final mission; the answer unlocks time, and yes opens the
    // final mission's dialog.
    void OnLaunchFinalMission();
    void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) override;
    // The bound globals reach this campaign only while it lives.
    KW50::TLuaBindingScope scriptBindings;
    GameConfig& GetConfig() const { return m_config; }
    // How a campaign ends: won, out of money, its bases or regions lost, back from a quick battle, left
    // from the pause menu.
    static constexpr int32_t kEndVictory = 0;
    static constexpr int32_t kEndBankrupt = 1;
    static constexpr int32_t kEndEradicated = 2;
    static constexpr int32_t kEndQuickBattle = 3;
    static constexpr int32_t kEndQuit = 4;
    static constexpr int32_t kCampaignGoesOn = -1;
    // The campaign is over for the reason (GameEnd.cpp): the tally and the dead are counted, the geoscape's
    // waiting notices dropped, the new-campaign snapshot loaded with time locked, the navigation bar reset,
    // and the screen script opened: as a modal screen for victory (with "victoryDescription" set first),
    // bankruptcy and eradication, as a dialog for the quick battle's and the pause menu's return to the
    // menu. Once until a campaign is started or loaded; an unknown reason only drops the notices.
    void EndGame(int32_t reason, const KW50::str& screenScript);
    int32_t endReason = kCampaignGoesOn;
    // The radar's sweep with the whole game minutes that have passed as detection rolls per craft and radar
    // (none for 0 or less): undetected alien craft in flight are looked for by the bases' radars, then by
    // the airborne aircraft's; detected ones stay tracked within a base's range times "trackingRange" or an
    // airborne aircraft's range, else they are lost; player flights discover alien bases within their range.
    void UpdateRadar(int32_t rolls);
    // The craft is seen: a full report when asked, its "UFO-nn" name when it has none, its marker and the
    // sighting's report.
    void DetectCraft(bool fullReport, Airplane& craft);
    // The craft drops off the radar: its marker goes and its pursuers hear that their target is lost. A
    // landed craft is never lost.
    void LoseCraft(Airplane& craft);

    // --- Story crash sites (GameStory.cpp) ---
    // The two dated story events of 1979 on Easy and Normal, each once per campaign: unless the research it
    // would feed is known, a scout craft is forced down as a crash site near the first base.
    void RunStoryEvents();
    // A scout craft of the race, its mission made and appended to the director's, brought down as a crash
    // site on land between the first base's radar range and half a troop carrier's range from it; its
    // notice is queued. Skipped, with a log line, when there is no base, no such carrier type, no room
    // between the two distances or no land point.
    void SpawnForcedCrashSite(const KW50::str& race);
    // A point in a funding region between the two distances from the centre, drawn from the campaign's
    // generator; (0, 0) without an Earth view. False, with a log line, when a bounded number of draws found
    // none, so that a ring without land cannot hang the game.
    bool RandomLandPointNear(const KW50::TPoint& centre, float minDistance, float maxDistance,
                             KW50::TPoint& point);

    // --- A campaign's start, the hire pool and the save. ---
    // Starts a new campaign on this object: the difficulty's aircraft speeds, the clock at the start date, a
    // new hire pool, a new campaign id, empty recent-map lists and time locked until the first base stands.
    // Without tooltips the first three first-time hints count as shown.
    void StartNewCampaign(bool ironmanMode, int32_t newDifficulty, bool tooltipsEnabled);
    // Deletes up to a full pool of the soldiers at the front of the hire pool, then fills it up again.
    void RefreshSoldierPool();
    // Appends one new soldier of a drawn sex to the hire pool; false, with a log line, when this campaign is
    // not the current one (its soldiers would get no id).
    bool AddPoolSoldier();
    // Deletes every soldier of the hire pool and empties it.
    void EmptySoldierPool();
    // Writes the campaign into the save folder under the file name (a plain name, with its extension) with
    // the save name in the header. False, with a log line, when the name is no plain file name or the file
    // could not be written whole; a previous file of that name then stays as it was.
    bool Save(const KW50::str& fileName, const KW50::str& saveName);
    // Replaces the running campaign by the save of that name in the save folder. A missing, foreign or
    // wrongly versioned file changes nothing; a file that turns out damaged after its header is logged and
    // the campaign that was running is put back as it was. False in both cases.
    bool Load(const KW50::str& fileName);
    // The campaign body, as the save holds it after its header.
    void WriteBody(SaveFile& file) const;
    // Reads a body over this campaign; false, with a log line, when it is damaged. What it replaced and
    // what it read so far are left to the caller (Load frees one or the other).
    bool ReadBody(SaveFile& file);

private:
    // Up to the rolls with the chance, from the campaign's generator; true at the first success.
    bool RollRadar(int32_t rolls, float chance);
    // An alien craft in flight that is no crash site.
    bool IsRadarTarget(const Airplane& craft) const;
    // Looks for the undetected craft with the bases' radars, then with the airborne aircraft's.
    bool SweepForCraft(Airplane& craft, int32_t rolls);
    bool IsCraftTracked(const Airplane& craft) const;

    // Declared first: the clock's construction reads the configuration.
    GameConfig& m_config;
    CampaignShellLinks m_shell;

public:
    // The base whose workshop is producing a unit: StockItem delivers there. Empty until the first unit.
    KW50::str productionBaseName;
    // The item shown and equipped in place of "ammo.rocket".
    KW50::str rocketSubstitute;
    // Name replacements applied when an aircraft weapon is looked up: (from, to).
    std::vector<std::pair<KW50::str, KW50::str>> aircraftWeaponAliases;
    // One bit per first-time hint already shown.
    int32_t shownHints = 0;
    KW50::TMersenneTwister random;
    Corporation corporation;
    AlienCorporations alienCorporations;
    AlienDirector alienDirector;
    std::vector<City> cities;
    FlightControl flightControl;
    // Two values other parts of the game keep here; both start at 1.
    int32_t spareValue1 = 1;
    int32_t spareValue2 = 1;
    GameClock clock;
    // Game minutes per real second; 0 while time is locked.
    float speedFactor = 0.0f;
    bool timeLocked = false;
    // The speed button (1..4, 0 for none) that was pressed when time was locked.
    int32_t rememberedSpeed = 0;
    std::vector<Loadout> loadouts;
    // Equipment definitions are shared with what soldiers carry: the lists do not own them.
    std::vector<std::shared_ptr<Armour>> armours;
    std::vector<std::shared_ptr<Weapon>> weapons;
    std::vector<std::shared_ptr<Ammo>> ammos;
    std::vector<std::shared_ptr<Weapon>> equipment;
    std::vector<AircraftType> aircraftTypes;
    std::vector<VehicleType> vehicleTypes;
    // Owned: freed by ClearTables.
    std::vector<Research*> researches;
    std::vector<Manufacture*> manufactures;
    std::vector<Corporation::Knowledge> vaskpedia;
    // Owned: freed by ClearTables.
    std::vector<Item*> items;
    std::vector<VehicleWeapon*> vehicleWeapons;
    std::vector<AircraftWeapon*> aircraftWeapons;
    // Shared with the buildings made from them.
    std::vector<std::shared_ptr<BuildingTech>> buildingTechs;
    // (mission name, UFO type) -> research name.
    std::map<std::pair<KW50::str, KW50::str>, KW50::str> missionResearches;
    std::vector<SoundDefinition> sounds;
    // The running number of newly detected alien craft.
    int32_t ufoCounter = 1;
    // Research and manufacture names the loaders unlock once all tables are read.
    std::vector<KW50::str> pendingResearchUnlocks;
    std::vector<KW50::str> pendingManufactureUnlocks;
    // The first air strike on a crash site still has its explanation to show.
    bool airstrikeAvailable = true;
    FundingRegion continents[kRegionCount];
    // Set while a save is being restored, and kept until a restored battle has begun: what is made then is
    // being restored, not founded.
    bool justLoaded = false;
    // Set while a load that failed puts the running campaign back from its own copy: what was running goes
    // on as it was, without the changes a load of an older save makes.
    bool puttingBack = false;
    // A campaign has been started or loaded: the clock and the autosaves need one.
    bool ready = false;
    int32_t difficulty = kDifficultyNormal;
    bool ironman = false;
    bool finalMissionUnlocked = false;
    bool firstStoryCrashSiteDone = false;
    bool secondStoryCrashSiteDone = false;
    KW50::str campaignId;
    // The hire pool: ids of registered soldiers that the campaign owns, in pool order.
    std::vector<int32_t> soldierIds;
    std::map<KW50::str, float> damageBonuses;
    // Regions counted as lost at the last month change.
    int32_t continentsLost = 0;
    // Each region's payment at the last month change and its change from the month before, for the
    // funding screen.
    int32_t regionPayments[kRegionCount] = {};
    int32_t regionPaymentChanges[kRegionCount] = {};
};

} // namespace Skarvelans

#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ICombatObject;
class Vehicle;

// The bridge between the game shell and a battle. One instance lives for the whole run (the shell makes
// it before start-up and deletes it after shutdown); between battles it only changes state. Besides the
// battle it keeps, per battle tileset, the names of the recently used maps so that the map choice does not
// repeat them; every campaign save carries those lists. Main thread, except that the battle loader reads
// the lists from a restored save while the main thread only polls it.
class CGroundCombat : public GroundCombatInterface
{
public:
    // The battle tilesets, one recently-used list each.
    static constexpr int32_t kTilesetCount = 11;

    using TMapList = std::vector<KW50::str>;

    CGroundCombat();
    ~CGroundCombat() override;

    // The one instance, or null before it is made and after it is gone.
    static CGroundCombat* GetInstance();

    bool Init(const char* commandLine) override;
    bool HandleEvent(const KW50::TPlatformEvent& event) override;
    void OnFrame() override;
    void Update(float seconds) override;
    void Shutdown() override;
    int32_t GetState() const override;
    // Records the mission and marks the battle running; with skipBattle the battle is decided at once,
    // won or lost at random, and reported finished. A battle already running ignores the call.
    void Start(GroundMissionInfo* mission, bool skipBattle) override;
    // Ends the battle: the state goes back to inactive.
    void End() override;
    void RefreshUnitEquipment(Soldier* soldier) override;
    void Save(SaveFile* file) override;
    // Records the mission and the save to restore from, and marks the battle running.
    void StartFromSave(GroundMissionInfo* mission, SaveFile* file) override;
    // For each tileset in order: a uint32 count, then the names as save strings.
    bool SaveLists(SaveFile* file) override;
    // Empties every list, then reads them back. A count of 0 or below reads nothing for that list. On a
    // damaged or short file every list is left empty, a log line tells, and the answer is false.
    bool LoadLists(SaveFile* file) override;
    void ClearLists() override;

    GroundMissionInfo* GetMission() const { return m_mission; }
    // A soldier's index in the mission's soldier list, -1 for none or one not in the list, and back (null
    // for an index outside the list). The battle set-up gives the list; until then there is none.
    virtual int32_t GetSoldierIndex(const Soldier*) const { return -1; }
    virtual Soldier* GetSoldierByIndex(int32_t) const { return nullptr; }
    // A campaign vehicle's index among the battle's vehicles, -1 for none or one not in the battle, and
    // back (null for an index outside the list). The battle set-up gives the list.
    virtual int32_t GetVehicleIndex(const Vehicle*) const { return -1; }
    virtual Vehicle* GetVehicleByIndex(int32_t) const { return nullptr; }
    // A Ravager (its alpha form when asked) rises on the tile where a unit fell; the controller issue
    // gives it its body.
    virtual void SpawnRavager(int32_t, const KW50::TPoint&, bool /*alpha*/) {}
    // A zombie of the variant ("wolf", "buzzard", "basic" or empty) rises on the tile.
    virtual void SpawnZombie(int32_t, const KW50::TPoint&, const KW50::str& /*variant*/, bool /*alpha*/) {}
    // Refreshes the HUD's action-point reserve panel for the selected unit; the HUD issue gives it its body.
    virtual void UpdateReservePanel() {}
    // Refreshes the HUD's soldier panel from the selected unit (every frame); the HUD issue gives it its
    // body.
    virtual void UpdateSoldierPanel(ICombatObject*) {}
    // The save a battle is being restored from; the battle loader clears it once read.
    SaveFile* GetSaveHandle() const { return m_saveHandle; }
    void ClearSaveHandle() { m_saveHandle = nullptr; }
    // The recently used map names of a tileset, oldest first; null for an index outside
    // 0..kTilesetCount - 1.
    TMapList* GetRecentMaps(int32_t tilesetIndex);

private:
    int32_t m_state = kStateInactive;
    GroundMissionInfo* m_mission = nullptr;
    SaveFile* m_saveHandle = nullptr;
    std::array<TMapList, kTilesetCount> m_recentMaps;
};

} // namespace Skarvelans

#pragma once

#include <cstdint>

namespace KW50
{
struct TPlatformEvent;
}

namespace Skarvelans
{

class SaveFile;
class Soldier;
struct GroundMissionInfo;

// What the game shell drives a battle through: set-up at game start, events, frames and updates while a
// battle runs, the battle's start and end, its save and restore, and the recently used map lists that
// every campaign save carries. The operations keep this order.
class GroundCombatInterface
{
public:
    // The states GetState reports.
    static constexpr int32_t kStateInactive = 0;
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStateFinished = 2;

    virtual ~GroundCombatInterface();

    // Called once at game start with the command line.
    virtual bool Init(const char* commandLine) = 0;
    // One platform event while a battle runs.
    virtual bool HandleEvent(const KW50::TPlatformEvent& event) = 0;
    virtual void OnFrame() = 0;
    // Elapsed seconds of a frame of a running battle.
    virtual void Update(float seconds) = 0;
    virtual void Shutdown() = 0;
    // kStateInactive while no battle exists; the shell returns to the geoscape when it reads
    // kStateFinished.
    virtual int32_t GetState() const = 0;
    virtual void Start(GroundMissionInfo* mission, bool skipBattle) = 0;
    virtual void End() = 0;
    // Dresses the battle units again after the soldier's equipment view was left.
    virtual void RefreshUnitEquipment(Soldier* soldier) = 0;
    // Writes the running battle into the open save.
    virtual void Save(SaveFile* file) = 0;
    // Starts the battle of the record and restores it from the open save.
    virtual void StartFromSave(GroundMissionInfo* mission, SaveFile* file) = 0;
    // The recently used map lists. Each answers false when the file is missing or a read or write failed.
    virtual bool SaveLists(SaveFile* file) = 0;
    virtual bool LoadLists(SaveFile* file) = 0;
    virtual void ClearLists() = 0;

protected:
    GroundCombatInterface() = default;
    GroundCombatInterface(const GroundCombatInterface&) = delete;
    GroundCombatInterface& operator=(const GroundCombatInterface&) = delete;
};

} // namespace Skarvelans

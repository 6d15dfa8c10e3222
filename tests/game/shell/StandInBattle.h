#pragma once

#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShellFlags.h"

#include <string>
#include <vector>

namespace Skarvelans
{

// A battle controller that stands in for the real one: a start (new or from a save) runs it, its first
// update finishes it with the result and survivor counts the test chose, written into the record it was
// handed, and End makes it inactive again. What the shell asked of it is kept in calls.
class StandInBattle : public GroundCombatInterface
{
public:
    bool Init(const char*) override { return true; }
    bool HandleEvent(const KW50::TPlatformEvent&) override { return false; }
    void OnFrame() override {}
    void Update(float) override
    {
        if (state != kStateRunning || !mission)
            return;
        mission->result = result;
        mission->survivingCivilians = survivingCivilians;
        mission->survivingLocalForces = survivingLocalForces;
        state = kStateFinished;
        calls.push_back("finish");
    }
    void Shutdown() override {}
    int32_t GetState() const override { return state; }
    void Start(GroundMissionInfo* record, bool skipBattle) override
    {
        mission = record;
        calls.push_back(skipBattle ? "start skipping" : "start");
        if (state == kStateInactive)
            state = kStateRunning;
    }
    void End() override
    {
        calls.push_back("end");
        state = kStateInactive;
    }
    void RefreshUnitEquipment(Soldier*) override {}
    void Save(SaveFile*) override {}
    void StartFromSave(GroundMissionInfo* record, SaveFile* file) override
    {
        mission = record;
        savedFrom = file;
        calls.push_back("start from save");
        state = kStateRunning;
    }
    bool SaveLists(SaveFile*) override { return true; }
    bool LoadLists(SaveFile*) override { return true; }
    void ClearLists() override {}

    int32_t state = kStateInactive;
    GroundMissionInfo* mission = nullptr;
    SaveFile* savedFrom = nullptr;
    // What the battle's end screen writes.
    int32_t result = GroundMissionInfo::kResultVictory;
    int32_t survivingCivilians = 0;
    int32_t survivingLocalForces = 0;
    std::vector<std::string> calls;
};

// Puts back what a hand-over leaves in the shell's record and the process-wide flags.
inline void ResetHandOverState(GameShell& shell)
{
    shell.pendingMission = GroundMissionInfo();
    shell.battleStartState = GameShell::kBattleStartNone;
    shell.groundCombatRequests.clear();
    shell.finalMissionDropship = nullptr;
    shell.dialogOpen = false;
    shell.dialogAux = false;
    shell.autosaveRequested = false;
    shell.cursorOwner = nullptr;
    EquipInGroundCombat = false;
    combatCarrier = nullptr;
    g_quickBattle = false;
    g_groundCombatTest = false;
}

// The stand-in in place of the shell's controller for the life of the object; the controller and the
// hand-over state are put back with it.
class ScopedStandInBattle
{
public:
    ScopedStandInBattle() : m_previous(GetGameShell().groundCombat) { GetGameShell().groundCombat = &battle; }
    ~ScopedStandInBattle()
    {
        GameShell& shell = GetGameShell();
        shell.groundCombat = m_previous;
        ResetHandOverState(shell);
    }
    ScopedStandInBattle(const ScopedStandInBattle&) = delete;
    ScopedStandInBattle& operator=(const ScopedStandInBattle&) = delete;

    StandInBattle battle;

private:
    GroundCombatInterface* m_previous;
};

} // namespace Skarvelans

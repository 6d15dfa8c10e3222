#include "game/shell/SaveGameExtras.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"

namespace Skarvelans
{

namespace
{
constexpr uint8_t kNoBattle = 0;
constexpr uint8_t kBattleInProgress = 1;
// How the hand-over record names no aircraft.
constexpr int32_t kNoAircraftId = 0;

int32_t AircraftIdOf(const Airplane* airplane)
{
    return airplane ? airplane->id : kNoAircraftId;
}

void WriteHandOverRecord(SaveFile& file, const GroundMissionInfo& mission)
{
    file.WriteInt32(static_cast<int32_t>(mission.missionCategory));
    file.WriteInt32(mission.tilesetIndex);
    file.WriteInt32(mission.altTilesetIndex);
    file.WriteInt32(mission.region);
    file.WriteBool(mission.isNight);
    file.WriteInt32(mission.result);
    file.WriteInt32(mission.difficultyIndex);
    file.WriteInt32(AircraftIdOf(mission.target));
    file.WriteInt32(AircraftIdOf(mission.craft));
    file.WriteString(mission.siteName);
}
} // namespace

void SaveGameExtras(SaveFile& file)
{
    GameShell& shell = GetGameShell();
    GroundCombatInterface* combat = shell.groundCombat;
    const bool battle = shell.IsBattleRunning();
    file.WriteByte(battle ? kBattleInProgress : kNoBattle);
    if (battle)
    {
        WriteHandOverRecord(file, shell.pendingMission);
        combat->Save(&file);
    }
    if (!combat || !combat->SaveLists(&file))
        KW50::LogWrite("SaveGameExtras: the recently used map lists could not be written.");
}

bool LoadGameFromFile(SaveFile& file, bool& readable)
{
    readable = false;
    uint8_t battle = kNoBattle;
    if (!file.ReadByte(battle))
        return false;
    if (battle != kNoBattle)
    {
        // A battle is restored by the battle hand-over, which does not exist yet: refusing the save keeps
        // the rest of the campaign from being read against a battle that would not be there.
        KW50::LogWrite(battle == kBattleInProgress
                           ? "The save holds a battle in progress, which cannot be restored yet."
                           : "The save's battle block is damaged.");
        return false;
    }
    // The lists are read although no battle follows, so that a load restores them and a file cut off
    // inside them is noticed.
    GroundCombatInterface* combat = GetGameShell().groundCombat;
    if (!combat || !combat->LoadLists(&file))
        return false;
    readable = true;
    return false;
}

} // namespace Skarvelans

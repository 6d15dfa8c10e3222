#include "game/shell/SaveGameExtras.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/WrapArithmetic.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"
#include "game/shell/GroundCombatHandOver.h"

namespace Skarvelans
{

namespace
{
constexpr uint8_t kNoBattle = 0;
constexpr uint8_t kBattleInProgress = 1;
// How the hand-over record names no aircraft.
constexpr int32_t kNoAircraftId = 0;
constexpr float kMillisecondsPerSecond = 1000.0f;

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

// The record as the save holds it: its first fields, the two craft by id (an id nobody holds is no craft)
// and the mission name. False when the block is cut short.
bool ReadHandOverRecord(SaveFile& file, GroundMissionInfo& mission)
{
    int32_t category = 0;
    int32_t targetId = kNoAircraftId;
    int32_t craftId = kNoAircraftId;
    if (!file.ReadInt32(category) || !file.ReadInt32(mission.tilesetIndex) ||
        !file.ReadInt32(mission.altTilesetIndex) || !file.ReadInt32(mission.region) ||
        !file.ReadBool(mission.isNight) || !file.ReadInt32(mission.result) ||
        !file.ReadInt32(mission.difficultyIndex) || !file.ReadInt32(targetId) || !file.ReadInt32(craftId) ||
        !file.ReadString(mission.siteName))
        return false;
    mission.missionCategory = static_cast<uint32_t>(category);
    mission.target = targetId > kNoAircraftId ? AirplaneRegistry().Find(targetId) : nullptr;
    mission.craft = craftId > kNoAircraftId ? AirplaneRegistry().Find(craftId) : nullptr;
    return true;
}

// The battle of the save resumes: its record is read, the battle prepared again over it and started from
// the rest of the block, which the battle reads while it loads.
bool RestoreBattle(SaveFile& file, GroundCombatInterface* combat)
{
    GroundMissionInfo mission;
    if (!combat || !ReadHandOverRecord(file, mission))
    {
        KW50::LogWrite("The save's battle in progress is damaged or has no battle to go to.");
        return false;
    }
    GameShell& shell = GetGameShell();
    shell.pendingMission = mission;
    BeginGroundCombat(mission.target, mission.craft, mission.siteName);
    const int32_t started = KW50::GetEngineMilliseconds();
    combat->StartFromSave(&shell.pendingMission, &file);
    // A battle whose rest of the file could not be taken over does not start: the save is damaged.
    if (combat->GetState() == GroundCombatInterface::kStateInactive)
        return false;
    const int32_t elapsed = KW50::WrapSub(KW50::GetEngineMilliseconds(), started);
    const float seconds = static_cast<float>(elapsed) / kMillisecondsPerSecond;
    KW50::LogTrace(KW50::str::Format("{GCLoading} Loading from savefile took %fsec\n", seconds));
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
        platform->ShowCursor(true);
    return true;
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
    GroundCombatInterface* combat = GetGameShell().groundCombat;
    if (battle == kBattleInProgress)
    {
        readable = RestoreBattle(file, combat);
        return readable;
    }
    if (battle != kNoBattle)
    {
        KW50::LogWrite("The save's battle block is damaged.");
        return false;
    }
    // The lists are read although no battle follows, so that a load restores them and a file cut off
    // inside them is noticed.
    if (!combat || !combat->LoadLists(&file))
        return false;
    readable = true;
    return false;
}

} // namespace Skarvelans

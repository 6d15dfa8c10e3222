/*
 * Builds, stores and saves the memorial records of lost soldiers. AddFallenSoldier fills a record
 * from its arguments and the current campaign's clock, has FormatDeadSoldierMission turn the
 * mission into a finished sentence, and appends the record to the corporation's list. Save and
 * Load handle the fields of one record and must agree on their order.
 */
#include "game/geoscape/DeadSoldierInfo.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Corporation.h"

namespace Skarvelans
{

namespace
{

struct MissionTexts
{
    const char* kind;
    const char* success;
    const char* failure;
};

constexpr MissionTexts kMissionTexts[] = {
    {"AlienBase", "DeadSoldier.AlienBaseSuccess", "DeadSoldier.AlienBaseFailure"},
    {"BaseAttack", "DeadSoldier.BaseAttackSuccess", "DeadSoldier.BaseAttackFailure"},
    {"TerrorMission", "DeadSoldier.TerrorMissionSuccess", "DeadSoldier.TerrorMissionFailure"},
    {"Research", "DeadSoldier.UFOAssaultSuccess", "DeadSoldier.UFOAssaultFailure"},
};
const char kUnknownMissionLabel[] = "DeadSoldier.UnknownMission";
// The defence of a base tells the base's name in place of the place.
const char kBaseAttackKind[] = "BaseAttack";

} // namespace

void DeadSoldierInfo::Save(SaveFile& file) const
{
    // The order is not that of the declaration: date is declared before flag but written last, and
    // Load depends on exactly this sequence.
    file.WriteString(name);
    file.WriteInt32(kills);
    file.WriteInt32(missions);
    file.WriteString(missionText);
    file.WriteInt32(fate);
    file.WriteBool(flag);
    file.WriteString(baseName);
    file.WriteString(date);
}

bool DeadSoldierInfo::Load(SaveFile& file)
{
    // The chain stops at the first read that fails, so the fields before it already hold new
    // values when false is returned.
    return file.ReadString(name) && file.ReadInt32(kills) && file.ReadInt32(missions) &&
           file.ReadString(missionText) && file.ReadInt32(fate) && file.ReadBool(flag) &&
           file.ReadString(baseName) && file.ReadString(date);
}

KW50::str FormatDeadSoldierMission(const KW50::str& missionKind, const KW50::str& place, bool success,
                                   const KW50::str& baseName)
{
    const KW50::str where = missionKind == KW50::str(kBaseAttackKind) ? baseName : place;
    for (const MissionTexts& texts : kMissionTexts)
    {
        // For example, "Research" with success true picks "DeadSoldier.UFOAssaultSuccess" and puts
        // the place into it.
        if (missionKind == KW50::str(texts.kind))
            return FormatLocalizedText(success ? texts.success : texts.failure, where);
    }
    // A kind outside the table still gets a sentence, but the outcome plays no part in it.
    return FormatLocalizedText(kUnknownMissionLabel, where);
}

void AddDeadSoldierInfo(Corporation& corporation, const DeadSoldierInfo& record)
{
    corporation.fallenSoldiers.push_back(record);
}

void AddFallenSoldier(const KW50::str& name, int32_t kills, int32_t missions, const KW50::str& missionKind,
                      const KW50::str& place, bool success, bool missing, bool flag,
                      const KW50::str& baseName)
{
    // Without a current campaign there is neither a list nor a clock, so the call does nothing.
    Game* game = GetCurrentGame();
    if (!game)
        return;
    DeadSoldierInfo record;
    record.name = name;
    record.kills = kills;
    record.missions = missions;
    record.missionText = FormatDeadSoldierMission(missionKind, place, success, baseName);
    record.date = game->clock.FormatDate(true);
    record.flag = flag;
    record.baseName = baseName;
    record.fate = missing ? DeadSoldierInfo::kMissingInAction : DeadSoldierInfo::kKilledInAction;
    AddDeadSoldierInfo(game->corporation, record);
}

} // namespace Skarvelans

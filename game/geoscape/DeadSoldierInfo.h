#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class Corporation;
class SaveFile;

// The memorial record of a soldier the organisation lost: his ranked name, tallies, how and where he
// fell, when, and from which base. Its texts are kept as they were written, in the language of the run
// that made them.
struct DeadSoldierInfo
{
    static constexpr int32_t kKilledInAction = 0;
    static constexpr int32_t kMissingInAction = 1;

    // The record's save layout: name, kills, missions, mission text, fate, flag, base name, date.
    void Save(SaveFile& file) const;
    // Reads a whole record; false when the file ran out.
    bool Load(SaveFile& file);

    bool operator==(const DeadSoldierInfo& other) const = default;

    KW50::str name;
    int32_t kills = 0;
    int32_t missions = 0;
    KW50::str missionText;
    KW50::str date;
    bool flag = false;
    KW50::str baseName;
    int32_t fate = kKilledInAction;
};

// The sentence that tells the mission on which a soldier fell: by the mission kind (exact case) and its
// outcome, with the place (the base's name for a base defence) as its argument.
KW50::str FormatDeadSoldierMission(const KW50::str& missionKind, const KW50::str& place, bool success,
                                   const KW50::str& baseName);
// Appends a copy of the record to the organisation's memorial list.
void AddDeadSoldierInfo(Corporation& corporation, const DeadSoldierInfo& record);
// Remembers a fallen soldier in the current campaign's memorial list, dated today.
void AddFallenSoldier(const KW50::str& name, int32_t kills, int32_t missions, const KW50::str& missionKind,
                      const KW50::str& place, bool success, bool missing, bool flag,
                      const KW50::str& baseName);

} // namespace Skarvelans

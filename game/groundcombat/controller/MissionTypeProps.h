#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Skarvelans
{

// One weapon a friendly unit may carry: its share of the draw (a fraction 0..1) and its name.
struct tTickerWeapon
{
    float share = 0.0f;
    KW50::str name;
};

// The friendly units' weapons while the alien ticker stays below the value.
struct tTickerEntry
{
    float value = 0.0f;
    std::vector<tTickerWeapon> weapons;
};

// How many civilians and friendly units a battle of a tileset gets when its level map gives no number,
// and the friendly units' weapons as the campaign advances.
struct tMissionTypeProps
{
    KW50::str name;
    int32_t civilianCount = 0;
    int32_t friendlyAICount = 0;
    std::vector<tTickerEntry> tickers;
};

// The records of each tileset name (compared exactly), in file order.
using TMissionTypePropsMap = std::map<std::string, std::vector<tMissionTypeProps>>;

inline constexpr const char* kMissionTypePropsFile = "assets/missiontypeprops_gc.xml";

// Reads the file into the map (records are appended). A missing file or one whose first element is not
// "MissionTypeProps" adds nothing; records without a name are left out; a ticker value "inf" in any case
// is the largest float; weapon percents are stored as fractions; absent numbers read as 0.
void LoadMissionTypeProps(const KW50::str& fileName, TMissionTypePropsMap& props);

// The first record of the tileset; null when it has none.
const tMissionTypeProps* FindMissionTypeProps(const TMissionTypePropsMap& props, const KW50::str& tileset);

// The first ticker entry of the record whose value is greater than the alien ticker; null when none is.
const tTickerEntry* FindTickerEntry(const tMissionTypeProps& record, float alienTicker);

// The weapon for a draw 0..100: the first whose running sum of whole percents reaches the draw; empty
// without an entry, without weapons or when none reaches it.
KW50::str ChooseTickerWeapon(const tTickerEntry* entry, int32_t draw);

} // namespace Skarvelans

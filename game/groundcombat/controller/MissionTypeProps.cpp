/*
 * Reads the civilian and friendly-unit settings of each tileset from XML and answers questions
 * about them. LoadMissionTypeProps fills the map; a caller then goes from the tileset to its first
 * record, from the record and the alien ticker to an entry, and from that entry and a draw to a
 * weapon name. A null entry may be passed on to that last step.
 */
#include "game/groundcombat/controller/MissionTypeProps.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"

#include <tinyxml.h>

#include <cstring>
#include <limits>

namespace Skarvelans
{

namespace
{
constexpr const char* kMissionTypePropsRoot = "MissionTypeProps";
constexpr const char* kInfiniteTicker = "inf";
constexpr float kMissionTypePercent = 100.0f;

// A missing attribute becomes an empty text, so the readers below are not handed null.
const char* MissionTypeAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

tTickerEntry ReadTickerEntry(const TiXmlElement& ticker)
{
    tTickerEntry entry;
    const char* value = MissionTypeAttribute(ticker, "value");
    // "inf" becomes the largest float, so the strict comparison in FindTickerEntry accepts the
    // entry for every smaller ticker.
    entry.value =
        EqualsIgnoringCase(value, kInfiniteTicker) ? std::numeric_limits<float>::max() : TextToFloat(value);
    for (const TiXmlElement* weapon = ticker.FirstChildElement("Weapon"); weapon;
         weapon = weapon->NextSiblingElement("Weapon"))
    {
        entry.weapons.push_back({TextToFloat(MissionTypeAttribute(*weapon, "percent")) / kMissionTypePercent,
                                 KW50::str(MissionTypeAttribute(*weapon, "name"))});
    }
    return entry;
}

tMissionTypeProps ReadMissionType(const TiXmlElement& element)
{
    tMissionTypeProps record;
    record.name = MissionTypeAttribute(element, "name");
    record.civilianCount = TextToInt(MissionTypeAttribute(element, "civilianCount"));
    record.friendlyAICount = TextToInt(MissionTypeAttribute(element, "friendlyAICount"));
    if (const TiXmlElement* friendly = element.FirstChildElement("FriendlyAI"))
    {
        for (const TiXmlElement* ticker = friendly->FirstChildElement("Ticker"); ticker;
             ticker = ticker->NextSiblingElement("Ticker"))
            record.tickers.push_back(ReadTickerEntry(*ticker));
    }
    return record;
}
} // namespace

void LoadMissionTypeProps(const KW50::str& fileName, TMissionTypePropsMap& props)
{
    // Like the other battle tables, a missing file leaves the built-in default (no records) silently.
    if (!KW50::FileExists(fileName))
        return;
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, fileName))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), kMissionTypePropsRoot) != 0)
        return;
    for (const TiXmlElement* tileset = root->FirstChildElement("Tileset"); tileset;
         tileset = tileset->NextSiblingElement("Tileset"))
    {
        // Indexing creates the list if needed: a repeated tileset adds to its earlier records, and
        // one without mission types leaves an empty list.
        std::vector<tMissionTypeProps>& records = props[MissionTypeAttribute(*tileset, "name")];
        for (const TiXmlElement* element = tileset->FirstChildElement("MissionType"); element;
             element = element->NextSiblingElement("MissionType"))
        {
            tMissionTypeProps record = ReadMissionType(*element);
            if (record.name.IsNotEmpty())
                records.push_back(std::move(record));
        }
    }
}

const tMissionTypeProps* FindMissionTypeProps(const TMissionTypePropsMap& props, const KW50::str& tileset)
{
    // A tileset may be present with an empty list, where front() would be undefined. The result
    // points into the map's vector, so appending records to that tileset may invalidate it.
    const auto found = props.find(tileset.CStr());
    return found == props.end() || found->second.empty() ? nullptr : &found->second.front();
}

const tTickerEntry* FindTickerEntry(const tMissionTypeProps& record, float alienTicker)
{
    for (const tTickerEntry& entry : record.tickers)
    {
        // The first match wins, so entries need ascending values: with 100 and 200, a ticker of
        // 100 picks the 200 entry.
        if (entry.value > alienTicker)
            return &entry;
    }
    return nullptr;
}

KW50::str ChooseTickerWeapon(const tTickerEntry* entry, int32_t draw)
{
    if (!entry)
        return KW50::str();
    int32_t sum = 0;
    for (const tTickerWeapon& weapon : entry->weapons)
    {
        // Shares of 0.25 and 0.5 give sums of 25 and 75: draws 0 to 25 take the first weapon, 26
        // to 75 the second, 76 and up none.
        sum += static_cast<int32_t>(weapon.share * kMissionTypePercent);
        if (sum >= draw)
            return weapon.name;
    }
    return KW50::str();
}

} // namespace Skarvelans

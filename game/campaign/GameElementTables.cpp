// The campaign's element tables (sounds, cities, loadouts, mission researches) and its building types.
#include "game/campaign/Game.h"

#include "engine/sound/TSound.h"
#include "game/campaign/DataText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/ModXmlMerge.h"
#include "game/campaign/SoundDefinition.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/model/BuildingTech.h"
#include "game/model/City.h"
#include "game/model/Loadout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kSoundsFile[] = "assets/sounds.xml";
constexpr char kCitiesFile[] = "assets/cities.xml";
constexpr char kLoadoutsFile[] = "assets/loadouts.xml";
constexpr char kMissionResearchesFile[] = "assets/mission_researches.xml";
constexpr char kBuildingsFile[] = "assets/buildings.xml";

// Stands in for a text field that a row leaves out. It is an ordinary string and not an empty one,
// so it also ends up in lookup keys: a mission research row without a UfoType is stored under
// "undefined".
constexpr char kUndefined[] = "undefined";
// Worn by a loadout whose row has no Armour text. The hands get no such default in LoadLoadouts.
constexpr char kDefaultArmour[] = "armour.basic";
constexpr float kDefaultPopupDistance = 0.5f;
constexpr float kDefaultDetailDistance = 0.7f;
// Where a city stands when its Location is absent or cannot be read as a pair.
constexpr int32_t kDefaultCityX = 100;
constexpr int32_t kDefaultCityY = 100;
// The shipped sounds always give a volume; one without plays at full volume.
constexpr float kDefaultSoundVolume = 1.0f;

// Calls the visitor with every field element of a row, in document order, so that a later field of the
// same name overwrites an earlier one. A field without text is passed over: the value keeps its default.
template <typename Visitor>
void ForEachField(const TiXmlElement& row, Visitor visit)
{
    // Only the direct child elements are walked, so attributes and deeper levels never reach the
    // visitor.
    for (const TiXmlElement* field = row.FirstChildElement(); field; field = field->NextSiblingElement())
    {
        // GetText gives a text only when the element's first child is a text node. An empty
        // element and one that starts with a child element both yield null and are passed over,
        // which is why LoadLoadouts needs a second loop for its nested entries.
        const char* text = field->GetText();
        if (text)
            visit(field->Value(), text, *field);
    }
}

// "x,y"; false (both untouched) when the text is not such a pair.
bool ParsePoint(const char* text, int32_t& x, int32_t& y)
{
    // The scan goes into locals because sscanf may store the first number and then fail on the
    // second. For "12" it returns 1 with scannedX already 12, and the caller's point must not end
    // up half changed.
    int32_t scannedX = 0;
    int32_t scannedY = 0;
    // The comma has to follow the first number directly, while white space before either number is
    // skipped: "12, 5" is read as 12 and 5, but "12 ,5" is refused. Text after the second number
    // is ignored.
    if (std::sscanf(text, "%d,%d", &scannedX, &scannedY) != 2)
        return false;
    x = scannedX;
    y = scannedY;
    return true;
}

// Builds one belt or backpack entry from its nested Name and Point elements. The result of
// ParsePoint is not checked, as a Point that cannot be read leaves the entry's position as it was.
Loadout::Entry ReadLoadoutEntry(const TiXmlElement& element)
{
    Loadout::Entry entry;
    entry.itemName = kUndefined;
    ForEachField(element,
                 [&entry](const char* field, const char* text, const TiXmlElement&)
                 {
                     // Names are compared exactly, including upper and lower case; a field that
                     // matches neither name is ignored.
                     if (std::strcmp(field, "Name") == 0)
                         entry.itemName = text;
                     else if (std::strcmp(field, "Point") == 0)
                         ParsePoint(text, entry.x, entry.y);
                 });
    return entry;
}
} // namespace

// Turns each merged Sound row into one SoundDefinition. Name, volume, group and repeat time are
// attributes here, so ForEachField is not used; only the Wave children are elements. The waves are
// loaded during this call and held by shared pointers.
void Game::LoadSounds()
{
    ForEachMergedXmlRow(kSoundsFile, "Sound",
                        [this](const TiXmlElement& row)
                        {
                            SoundDefinition sound;
                            if (const char* name = row.Attribute("name"))
                                sound.name = name;
                            sound.volume = kDefaultSoundVolume;
                            if (const char* volume = row.Attribute("volume"))
                                ReadFloatPrefix(volume, sound.volume);
                            // The group applies to the whole row and is appended to each wave's
                            // path below: file "a.ogg" with group "ui" is loaded as
                            // "a.ogg?group=ui". Without the attribute the part after the equals
                            // sign is empty.
                            const char* groupText = row.Attribute("group");
                            const str group = groupText ? str(groupText) : str();
                            if (const char* repeat = row.Attribute("repeattime"))
                            {
                                int32_t minimum = 0;
                                int32_t maximum = 0;
                                // The count of numbers read decides the case: "5-10" gives 2 and a
                                // pause of 5 to 10, "5" gives 1 and a pause of 5 to 5. Text
                                // without a leading number gives 0, or EOF when empty, and the
                                // definition keeps its own initial values.
                                const int scanned = std::sscanf(repeat, "%d-%d", &minimum, &maximum);
                                // A single number is both the shortest and the longest pause.
                                if (scanned >= 1)
                                {
                                    sound.repeatMinimum = minimum;
                                    sound.repeatMaximum = scanned == 2 ? maximum : minimum;
                                }
                            }
                            for (const TiXmlElement* wave = row.FirstChildElement("Wave"); wave;
                                 wave = wave->NextSiblingElement("Wave"))
                            {
                                const char* file = wave->GetText();
                                // An empty Wave element has no path to format, so it is skipped
                                // before the load.
                                if (!file)
                                    continue;
                                // A wave whose file is missing could never play: the cue draws among the
                                // others.
                                if (std::shared_ptr<TSound> loaded =
                                        TSound::Load(str::Format("%s?group=%s", file, group.CStr()), true))
                                    sound.waves.push_back(std::move(loaded));
                            }
                            // The sound is added even when none of its waves could be loaded, so
                            // its waves list may be empty.
                            sounds.push_back(std::move(sound));
                        });
}

// Rebuilds the city table from the merged rows. Each city first gets a full set of defaults, and
// the fields present in its row then replace them one by one, so a row may give any subset in any
// order.
void Game::LoadCities()
{
    // A second read (the game started again in one process) replaces the table instead of adding to it.
    cities.clear();
    ForEachMergedXmlRow(kCitiesFile, "City",
                        [this](const TiXmlElement& row)
                        {
                            City city;
                            city.name = kUndefined;
                            city.country = kUndefined;
                            city.population = 0;
                            city.x = kDefaultCityX;
                            city.y = kDefaultCityY;
                            city.popupDistance = kDefaultPopupDistance;
                            city.detailDistance = kDefaultDetailDistance;
                            ForEachField(row,
                                         [&city](const char* field, const char* text, const TiXmlElement&)
                                         {
                                             // The population is read up to the first character
                                             // that is not a digit, so "1200 people" gives 1200,
                                             // and a text without a leading number gives 0. A
                                             // Location that is not a pair keeps the default
                                             // point.
                                             if (std::strcmp(field, "Name") == 0)
                                                 city.name = text;
                                             else if (std::strcmp(field, "Country") == 0)
                                                 city.country = text;
                                             else if (std::strcmp(field, "Population") == 0)
                                                 city.population =
                                                     static_cast<int32_t>(std::strtol(text, nullptr, 10));
                                             else if (std::strcmp(field, "PopupDistance") == 0)
                                                 city.popupDistance = TextToFloat(text);
                                             else if (std::strcmp(field, "DetailDistance") == 0)
                                                 city.detailDistance = TextToFloat(text);
                                             else if (std::strcmp(field, "Location") == 0)
                                                 ParsePoint(text, city.x, city.y);
                                         });
                            cities.push_back(std::move(city));
                        });
}

// Rebuilds the loadout table in two passes over each row: ForEachField takes the plain text
// fields, then a loop over the same children collects the nested belt and backpack entries.
void Game::LoadLoadouts()
{
    // A second read (the game started again in one process) replaces the table instead of adding to it.
    loadouts.clear();
    ForEachMergedXmlRow(kLoadoutsFile, "Loadout",
                        [this](const TiXmlElement& row)
                        {
                            Loadout loadout;
                            // Kept apart from the loadout because the Name field holds a key,
                            // while loadout.name receives the text formatted from it once the row
                            // has been read.
                            str nameKey = kUndefined;
                            loadout.image = kUndefined;
                            loadout.armour = kDefaultArmour;
                            ForEachField(row,
                                         [&](const char* field, const char* text, const TiXmlElement&)
                                         {
                                             if (std::strcmp(field, "Name") == 0)
                                                 nameKey = text;
                                             else if (std::strcmp(field, "Image") == 0)
                                                 loadout.image = text;
                                             else if (std::strcmp(field, "Armour") == 0)
                                                 loadout.armour = text;
                                             else if (std::strcmp(field, "RightHand") == 0)
                                                 loadout.rightHand = text;
                                             else if (std::strcmp(field, "LeftHand") == 0)
                                                 loadout.leftHand = text;
                                         });
                            // The belt and backpack entries hold child elements, not text.
                            for (const TiXmlElement* field = row.FirstChildElement(); field;
                                 field = field->NextSiblingElement())
                            {
                                // Repeated items add up in document order, unlike a repeated text
                                // field such as RightHand, where the last one replaces the others.
                                if (std::strcmp(field->Value(), "BeltItem") == 0)
                                    loadout.belt.push_back(ReadLoadoutEntry(*field));
                                else if (std::strcmp(field->Value(), "BackpackItem") == 0)
                                    loadout.backpack.push_back(ReadLoadoutEntry(*field));
                            }
                            loadout.name = FormatLocalizedText(nameKey);
                            loadouts.push_back(std::move(loadout));
                        });
}

// Rebuilds the map from a mission name and UFO type to a research. The three values are gathered
// in locals first, since the key can be formed only after the whole row has been read, whatever
// the order of its fields.
void Game::LoadMissionResearches()
{
    // A second read (the game started again in one process) replaces the table instead of adding to it.
    missionResearches.clear();
    ForEachMergedXmlRow(kMissionResearchesFile, "MissionResearch",
                        [this](const TiXmlElement& row)
                        {
                            str missionName = kUndefined;
                            str research = kUndefined;
                            str ufoType = kUndefined;
                            // Within one row the last field of a name counts, but between rows the
                            // first counts: emplace leaves an existing key alone, so a second row
                            // with the same mission and UFO type does not change the research.
                            ForEachField(row,
                                         [&](const char* field, const char* text, const TiXmlElement&)
                                         {
                                             if (std::strcmp(field, "MissionName") == 0)
                                                 missionName = text;
                                             else if (std::strcmp(field, "Research") == 0)
                                                 research = text;
                                             else if (std::strcmp(field, "UfoType") == 0)
                                                 ufoType = text;
                                         });
                            // The first row of a key wins.
                            missionResearches.emplace(std::make_pair(missionName, ufoType), research);
                        });
}

// Rebuilds the building types from a spreadsheet, one per row and in row order, so a type's index
// in the table equals its row number. A sheet without rows leaves the table empty.
void Game::LoadBuildingTechs()
{
    // The types already placed in bases keep theirs.
    buildingTechs.clear();
    // The sheet is destroyed when this function returns, so a BuildingTech has to copy what it
    // needs from its row while it is being constructed and must not keep a reference to the sheet.
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kBuildingsFile);
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
        buildingTechs.push_back(std::make_shared<BuildingTech>(sheet, row));
}

} // namespace Skarvelans

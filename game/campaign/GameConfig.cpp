/*
 * Fills one settings record from XML files and answers a few questions from it, such as speed
 * factors and the colours of radar ranges and stats. A table built at first use maps element names
 * to small functions; Load walks the children of the root and runs the function found for each,
 * and IsKnownElement asks the same table. A plain key whose attribute is missing keeps its value,
 * so files can be read one after another, each overriding only what it mentions, and their order
 * matters. Volumes go straight to the sound manager instead of the record. LoadAirCombatColours
 * works without the table, because its colours are written as element text.
 */
#include "game/campaign/GameConfig.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/sound/TSoundManager.h"
#include "game/campaign/DataText.h"
#include "platform/PlatformXml.h"

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Compared with the root's name exactly, case included; Load takes nothing from a document whose
// root is called anything else.
constexpr char kRootName[] = "GameConfig";
constexpr char kValue[] = "value";
constexpr char kFalse[] = "false";
// This text, in upper or lower case, turns the save compatibility setting on; a different text
// turns it off.
constexpr char kSaveCompatibilityValue[] = "bv107";
constexpr float kPercent = 100.0f;
// Held in 64 bits so that days times minutes is worked out in 64 bits before the result is cut to
// the int32 range.
constexpr int64_t kMinutesPerDay = 1440;
// The key codes a key's display name is looked up among, in this order. -255 has no name, so an empty
// or missing key binds to it, and no key produces it.
constexpr int32_t kFirstKeyCode = -255;
// Still part of the search, which runs up to and including this code.
constexpr int32_t kLastKeyCode = 254;

// Appended to a prefix to give a whole key name, so "ufoHealth" and "Easy" make "ufoHealthEasy".
// The order is the difficulty index of the arrays. The fourth entry is "Superhuman" here but
// "Insane" in the child names below, so the two lists can't be swapped.
const char* const kDifficultySuffixes[kDifficultyCount] = {"Easy", "Normal", "Veteran", "Superhuman"};
// The children of the keys that hold one value per difficulty.
const char* const kDifficultyChildren[kDifficultyCount] = {"Easy", "Normal", "Veteran", "Insane"};
// Attribute names on a single element, one per difficulty, in the same index order as the two
// lists above.
const char* const kThinkChanceAttributes[kDifficultyCount] = {"difficultyEasy", "difficultyNormal",
                                                              "difficultyVeteran", "difficultySuperhuman"};
// The position is the index into the per-region arrays: "continentModEU" is stored in element 3.
// Reordering the list would silently move every region's values.
const char* const kRegionSuffixes[kRegionCount] = {"NA",  "CA",  "SA", "EU", "RU",
                                                   "NAF", "SAF", "ME", "IN", "AA"};
// The position is the index into soldierRanks, so the child "Sergeant" sets the entry at 2.
const char* const kRankNames[kRankCount] = {"Private", "Corporal", "Sergeant",  "Lieutenant",
                                            "Captain", "Major",    "Commander", "Colonel"};

// The thresholds of GetStatColour (a value below threshold i takes colour i) and the colours.
constexpr int32_t kHighStatThresholds[] = {55, 60, 65, 70, 75, 80, std::numeric_limits<int32_t>::max()};
// With the low range a value of 25 is not below 20 but is below 30, so it takes colour 3. The
// maximum at the end catches everything from 50 up.
constexpr int32_t kLowStatThresholds[] = {5, 10, 20, 30, 40, 50, std::numeric_limits<int32_t>::max()};
// GetStatColour loops over the length of this array and uses the same index in a threshold list,
// so the three lists must keep the same length.
constexpr uint32_t kStatColours[] = {0xFFAFE297, 0xFF9FD188, 0xFF8CBE75, 0xFF74AD62,
                                     0xFF4A9C33, 0xFF32861C, 0xFF2F8E07};
// Left for the one value that is not below the last threshold, the int32 maximum itself.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// --- Attribute readers: each leaves the value alone when the attribute is missing. ---

void ReadInt(const TiXmlElement& element, const char* attribute, int32_t& value)
{
    if (const char* text = element.Attribute(attribute))
        value = TextToInt(text);
}

// Has the same parameters as ReadInt apart from the value's type, which lets DifficultyGroup take
// either of them as its read function.
void ReadFloat(const TiXmlElement& element, const char* attribute, float& value)
{
    if (const char* text = element.Attribute(attribute))
        value = TextToFloat(text);
}

// True unless the text is "false" in any case: "0", "no" and "" are true.
void ReadBool(const TiXmlElement& element, const char* attribute, bool& value)
{
    if (const char* text = element.Attribute(attribute))
        value = !EqualsIgnoringCase(text, kFalse);
}

// An attribute that is there but empty does replace the value, with an empty string; only a
// missing attribute keeps the old text.
void ReadString(const TiXmlElement& element, const char* attribute, str& value)
{
    if (const char* text = element.Attribute(attribute))
        value = str(text);
}

// --- The keys with rules of their own. ---

// The file gives a percent; the record keeps a fraction.
void ReadPercentAsFraction(const TiXmlElement& element, float& value)
{
    // A file value of 25 is kept as 0.25, so users of the field multiply by it directly and must
    // not divide by 100 again.
    if (const char* text = element.Attribute(kValue))
        value = TextToFloat(text) / kPercent;
}

// The file gives days; the record keeps game minutes (held within the int32 range).
void ReadDaysAsMinutes(const TiXmlElement& element, int32_t& value)
{
    const char* text = element.Attribute(kValue);
    if (!text)
        return;
    // Three days give 4320. The largest day count that still fits an int32 is 1491308, which gives
    // 2147483520; one day more is cut to the maximum below. The 64-bit product itself cannot
    // overflow, whatever int32 the text gives.
    int64_t minutes = static_cast<int64_t>(TextToInt(text)) * kMinutesPerDay;
    if (minutes > std::numeric_limits<int32_t>::max())
        minutes = std::numeric_limits<int32_t>::max();
    // The same limit at the other end, for a large negative number of days.
    if (minutes < std::numeric_limits<int32_t>::min())
        minutes = std::numeric_limits<int32_t>::min();
    // After the two limits the value fits, so the narrowing cast changes nothing.
    value = static_cast<int32_t>(minutes);
}

// The part the soldier development keys have in common. The three attributes are read
// independently, so a later file can change one of them and leave the other two as they were.
void ReadProgress(const TiXmlElement& element, GameConfig::Progress& progress)
{
    ReadInt(element, "pointsToProgress", progress.pointsToProgress);
    ReadInt(element, "maxPointsInSingleBattle", progress.maxPointsInSingleBattle);
    ReadInt(element, "globalMaxProgress", progress.globalMaxProgress);
}

// The record parameter is there only to fit the common reader signature. The volume takes effect
// at once and is not kept in the record, so InitDefaults does not undo it. Without a sound manager
// the key has no effect.
void ReadMasterVolume(GameConfig&, const TiXmlElement& element)
{
    const char* text = element.Attribute(kValue);
    TSoundManager* sound = TSoundManager::GetInstance();
    if (text && sound)
        sound->SetMasterVolume(TextToFloat(text));
}

// Needs both the group number and the value; with either one missing no volume changes. As with
// the master volume, the result lives in the sound manager alone.
void ReadGroupVolume(GameConfig&, const TiXmlElement& element)
{
    const char* group = element.Attribute("group");
    const char* text = element.Attribute(kValue);
    TSoundManager* sound = TSoundManager::GetInstance();
    if (group && text && sound)
        sound->SetVolume(TextToInt(group), TextToFloat(text));
}

// The first file read gives each action's default binding; the last one read the binding in force.
void ReadKeyMapping(GameConfig& config, const TiXmlElement& element)
{
    const char* function = element.Attribute("function");
    // A missing attribute is looked up as an empty name. The count of functions serves as the "not
    // found" answer, and such a mapping is skipped without touching either map.
    const int32_t action = FindHotkeyFunction(str(function ? function : ""));
    if (action == kHotkeyFunctionCount)
        return;
    const char* keyText = element.Attribute("key");
    const str keyName(keyText ? keyText : "");
    HotkeyBinding binding;
    bool found = false;
    // A plain search upward from the lowest code, stopping at the first match, so when two codes
    // share a display name the lower one is bound. Files therefore hold names as the game displays
    // them, not numbers.
    for (int32_t code = kFirstKeyCode; code <= kLastKeyCode && !found; ++code)
    {
        if (SameText(GetHotkeyDisplayName(code), keyName))
        {
            binding.key = code;
            found = true;
        }
    }
    // A key name that no code has leaves the action with the binding it already had, instead of
    // unbinding it.
    if (!found)
        return;
    // A modifier counts as held when its attribute is there at all, whatever it says.
    binding.shift = element.Attribute("shift") != nullptr;
    // Both this and the alt modifier follow the presence rule too: writing "false" still binds the
    // modifier, and only leaving the attribute out clears it.
    binding.ctrl = element.Attribute("ctrl") != nullptr;
    binding.alt = element.Attribute("alt") != nullptr;
    // try_emplace does nothing when the action already has an entry, while the assignment after it
    // replaces one. If a first file binds an action to code 65 and a second to 66, the default
    // stays 65 and the binding in force is 66. This rests on the order of loading: the file with
    // the defaults must be read first.
    config.defaultKeyBindings.try_emplace(action, binding);
    config.keyBindings[action] = binding;
}

// Reads "%d,%d,%d,%d" as the C library's scanner does: each number may follow blanks, the commas must
// follow the numbers at once, and the components after the first mismatch keep their values.
void ScanColour(const char* text, GameConfig::AirCombatColour& colour)
{
    // The order here is the order of the numbers in the text. The pointers let the loop write
    // straight into the colour, which is why components already read stay changed when a later one
    // fails.
    int32_t* components[] = {&colour.red, &colour.green, &colour.blue, &colour.alpha};
    const char* p = text;
    // A null p ends the loop, both for a null text and after ReadIntPrefix has found no number.
    for (size_t i = 0; p && i < std::size(components); ++i)
    {
        // The comma is checked before each number but the first. In "10, 20,30" the blank after
        // the comma is accepted, red, green and blue are set and alpha keeps its value; in "10
        // ,20,30,40" the blank stands before the comma, so only red is set.
        if (i > 0)
        {
            if (*p != ',')
                return;
            ++p;
        }
        p = ReadIntPrefix(p, *components[i]);
    }
}

using TKeyReader = std::function<void(GameConfig&, const TiXmlElement&)>;
using TReaderMap = std::map<std::string, TKeyReader, std::less<>>;

// The readers of the keys by element name, and of the children of the keys that have children.
class TKeyReaders
{
public:
    // Registers the readers by topic. The grouping is only for the reader's ease: all the keys
    // land in the same table, and registering a name twice would leave the later reader in place.
    TKeyReaders()
    {
        AddTimeAndMoney();
        AddDrawing();
        AddRadar();
        AddSoldiers();
        AddAirCombat();
        AddFunding();
        AddAliens();
        AddInterface();
    }

    // The reader of an element: a key of the root, or a child of the named key.
    const TKeyReader* Find(const char* name, const char* parent) const
    {
        // Without a parent, or with an empty one, the name is looked up among the keys of the
        // root.
        const TReaderMap* map = &m_keys;
        if (parent && *parent)
        {
            // A parent that has no children of its own in the table gives null for every name,
            // even when the parent itself is a known key.
            auto group = m_children.find(parent);
            if (group == m_children.end())
                return nullptr;
            map = &group->second;
        }
        // The maps compare with std::less<>, so a C string can be looked up without first making a
        // std::string. The match is exact and depends on case. The pointer handed back points into
        // the map and stays good as long as the table exists.
        auto found = map->find(name);
        return found == map->end() ? nullptr : &found->second;
    }

private:
    // Assigns instead of inserting, so a second registration under the same name replaces the
    // first.
    void Key(const std::string& name, TKeyReader reader) { m_keys[name] = std::move(reader); }
    // Captures a pointer to the member, not to a value, so the one shared table can fill whichever
    // GameConfig it is given. The three helpers after it do the same for other types.
    void Float(const char* name, float GameConfig::*field)
    {
        Key(name, [field](GameConfig& c, const TiXmlElement& e) { ReadFloat(e, kValue, c.*field); });
    }
    void Int(const char* name, int32_t GameConfig::*field)
    {
        Key(name, [field](GameConfig& c, const TiXmlElement& e) { ReadInt(e, kValue, c.*field); });
    }
    void Bool(const char* name, bool GameConfig::*field)
    {
        Key(name, [field](GameConfig& c, const TiXmlElement& e) { ReadBool(e, kValue, c.*field); });
    }
    void String(const char* name, str GameConfig::*field)
    {
        Key(name, [field](GameConfig& c, const TiXmlElement& e) { ReadString(e, kValue, c.*field); });
    }
    // One float key per suffix: prefix + suffix i is element i of the array.
    template <size_t N>
    void Floats(const std::string& prefix, const char* const (&suffixes)[N], float (GameConfig::*array)[N])
    {
        // The index is captured by value, so each key keeps its own. With the prefix "ufoHealth"
        // and index 2 the key is "ufoHealthVeteran" and fills ufoHealth[2]. The array length is a
        // template parameter, so a suffix list of a different length does not compile.
        for (size_t i = 0; i < N; ++i)
            Key(prefix + suffixes[i],
                [array, i](GameConfig& c, const TiXmlElement& e) { ReadFloat(e, kValue, (c.*array)[i]); });
    }
    // A key whose children are read, each by the child reader of its name; other children are ignored.
    void Group(const char* name, TReaderMap children)
    {
        // The children are stored first and the reader then keeps a pointer to the stored map.
        // Entries of a std::map do not move when others are added, so later groups leave the
        // pointer valid. A copied table would still point into the original, so the table must
        // stay the single static object it is.
        const TReaderMap* readers = &(m_children[name] = std::move(children));
        Key(name,
            [readers](GameConfig& c, const TiXmlElement& e)
            {
                // Children are taken in the order of the document, so when a name occurs twice the
                // values of the later one win.
                for (const TiXmlElement* child = e.FirstChildElement(); child;
                     child = child->NextSiblingElement())
                {
                    auto found = readers->find(child->Value());
                    if (found != readers->end())
                        found->second(c, *child);
                }
            });
    }
    // A key with one child per difficulty ("Easy" to "Insane"), each with a "value".
    template <typename T>
    void DifficultyGroup(const char* name, T (GameConfig::*array)[kDifficultyCount],
                         void (*read)(const TiXmlElement&, const char*, T&))
    {
        TReaderMap children;
        // Child i fills array element i, through the read function that fits the element type;
        // "Insane" therefore sets index 3. The child names differ from the suffixes used by
        // Floats.
        for (size_t i = 0; i < kDifficultyCount; ++i)
            children[kDifficultyChildren[i]] = [array, i, read](GameConfig& c, const TiXmlElement& e)
            { read(e, kValue, (c.*array)[i]); };
        Group(name, std::move(children));
    }

    void AddTimeAndMoney()
    {
        Float("gameSpeed1", &GameConfig::gameSpeed1);
        Float("gameSpeed2", &GameConfig::gameSpeed2);
        Float("gameSpeed3", &GameConfig::gameSpeed3);
        Float("gameSpeed4", &GameConfig::gameSpeed4);
        Float("zoomSpeed", &GameConfig::zoomSpeed);
        // The date the campaign clock goes back to when it is reset. Each part is read on its own,
        // so a file that gives only the year keeps the month and day from before.
        Key("startingTime",
            [](GameConfig& c, const TiXmlElement& e)
            {
                ReadInt(e, "year", c.startingTime.year);
                ReadInt(e, "month", c.startingTime.month);
                ReadInt(e, "day", c.startingTime.day);
            });
        Int("startingMoney", &GameConfig::startingMoney);
        Int("newBaseCost", &GameConfig::newBaseCost);
        Int("startingSoldiers", &GameConfig::startingSoldiers);
        Int("startingScientists", &GameConfig::startingScientists);
        Int("startingTechnicians", &GameConfig::startingTechnicians);
        Int("scientistCost", &GameConfig::scientistCost);
        Int("technicianCost", &GameConfig::technicianCost);
        Int("soldierCost", &GameConfig::soldierCost);
        // Kept as a float, unlike the costs of staff and of a new base around it, which are whole
        // numbers.
        Float("xferCost", &GameConfig::xferCost);
        Int("labSpacePerBuilding", &GameConfig::labSpacePerBuilding);
        Int("manSpacePerBuilding", &GameConfig::manSpacePerBuilding);
        Int("livSpacePerBuilding", &GameConfig::livSpacePerBuilding);
        Float("lidarArrayEfficiency", &GameConfig::lidarArrayEfficiency);
        Float("quantumLabEfficiency", &GameConfig::quantumLabEfficiency);
        Float("nanotechWsEfficiency", &GameConfig::nanotechWsEfficiency);
        String("startingAirplane1", &GameConfig::startingAirplane1);
        String("startingAirplane2", &GameConfig::startingAirplane2);
        String("startingAirplane3", &GameConfig::startingAirplane3);
    }

    // Colours are spelled out as one key per channel, so a file can change a single channel and
    // leave the rest of the colour alone.
    void AddDrawing()
    {
        Float("earthBGColorRed", &GameConfig::earthBGColorRed);
        Float("earthBGColorGreen", &GameConfig::earthBGColorGreen);
        Float("earthBGColorBlue", &GameConfig::earthBGColorBlue);
        Float("continentEdgeColorRed", &GameConfig::continentEdgeColorRed);
        Float("continentEdgeColorGreen", &GameConfig::continentEdgeColorGreen);
        Float("continentEdgeColorBlue", &GameConfig::continentEdgeColorBlue);
        Float("earthBorderColorRed", &GameConfig::earthBorderColorRed);
        Float("earthBorderColorGreen", &GameConfig::earthBorderColorGreen);
        Float("earthBorderColorBlue", &GameConfig::earthBorderColorBlue);
        Float("earthBorderColorAlpha", &GameConfig::earthBorderColorAlpha);
        Float("gridAlpha", &GameConfig::gridAlpha);
        Float("lightmapAlpha", &GameConfig::lightmapAlpha);
        Float("baseDetailZoom", &GameConfig::baseDetailZoom);
        Float("flightPathColorR", &GameConfig::flightPathColorR);
        Float("flightPathColorG", &GameConfig::flightPathColorG);
        Float("flightPathColorB", &GameConfig::flightPathColorB);
        Float("flightPathColorA", &GameConfig::flightPathColorA);
        Float("flightPathAnimColorR", &GameConfig::flightPathAnimColorR);
        Float("flightPathAnimColorG", &GameConfig::flightPathAnimColorG);
        Float("flightPathAnimColorB", &GameConfig::flightPathAnimColorB);
        Float("flightPathAnimColorA", &GameConfig::flightPathAnimColorA);
        Float("eventFadeInterval", &GameConfig::eventFadeInterval);
        Float("eventAlpha1", &GameConfig::eventAlpha1);
        Float("eventAlpha2", &GameConfig::eventAlpha2);
        Float("eventAlpha3", &GameConfig::eventAlpha3);
        Float("eventBGAlpha1", &GameConfig::eventBGAlpha1);
        Float("eventBGAlpha2", &GameConfig::eventBGAlpha2);
        Float("eventBGAlpha3", &GameConfig::eventBGAlpha3);
        Int("eventMarkerSize", &GameConfig::eventMarkerSize);
    }

    void AddRadar()
    {
        Float("radarRange1", &GameConfig::radarRange1);
        Float("radarRange2", &GameConfig::radarRange2);
        Float("radarRange3", &GameConfig::radarRange3);
        Float("radarRangeColorRed", &GameConfig::radarRangeColorRed);
        Float("radarRangeColorGreen", &GameConfig::radarRangeColorGreen);
        Float("radarRangeColorBlue", &GameConfig::radarRangeColorBlue);
        Float("radarPossibleRangeColorRed", &GameConfig::radarPossibleRangeColorRed);
        Float("radarPossibleRangeColorGreen", &GameConfig::radarPossibleRangeColorGreen);
        Float("radarPossibleRangeColorBlue", &GameConfig::radarPossibleRangeColorBlue);
        Bool("showPossibleRadarRanges", &GameConfig::showPossibleRadarRanges);
        // Has its own reader because the field is a float while the text goes through the integer
        // conversion; Float would convert the text differently.
        Key("lwRadarRangeThickness",
            [](GameConfig& c, const TiXmlElement& e)
            {
                // Written as an integer, kept as a float.
                if (const char* text = e.Attribute(kValue))
                    c.lwRadarRangeThickness = static_cast<float>(TextToInt(text));
            });
        // The first three chances are the upper bounds of the opacity steps in
        // GetRadarRangeColour, and radarAlpha1 to radarAlpha4 are the opacities of those steps.
        // The bounds have to rise from one to the next, or a step is never reached.
        Float("radarDetectionChance1", &GameConfig::radarDetectionChance1);
        Float("radarDetectionChance2", &GameConfig::radarDetectionChance2);
        Float("radarDetectionChance3", &GameConfig::radarDetectionChance3);
        Float("radarDetectionChance4", &GameConfig::radarDetectionChance4);
        Float("radarAlpha1", &GameConfig::radarAlpha1);
        Float("radarAlpha2", &GameConfig::radarAlpha2);
        Float("radarAlpha3", &GameConfig::radarAlpha3);
        Float("radarAlpha4", &GameConfig::radarAlpha4);
        // A key separate from the four numbered ones: names are matched whole, never by their
        // beginning.
        Float("radarDetectionChance", &GameConfig::radarDetectionChance);
        Float("trackingRange", &GameConfig::trackingRange);
    }

    void AddSoldiers()
    {
        Int("minSoldierAge", &GameConfig::minSoldierAge);
        Int("maxSoldierAge", &GameConfig::maxSoldierAge);
        Int("femaleSoldierChance", &GameConfig::femaleSoldierChance);

        using Stats = GameConfig::SoldierStats;
        TReaderMap stats;
        // One reader per stat, differing only in the member it fills. The copy named stat is
        // needed because C++ before C++20 does not let a lambda capture a structured binding, and
        // the copy also outlives the loop. The key must be spelled as in this list, "resilence"
        // included, to be found.
        for (const auto& [name, field] :
             {std::pair{"actionPoints", &Stats::actionPoints}, std::pair{"resilence", &Stats::resilence},
              std::pair{"strength", &Stats::strength}, std::pair{"accuracy", &Stats::accuracy},
              std::pair{"reflexes", &Stats::reflexes}, std::pair{"bravery", &Stats::bravery}})
            stats[name] = [stat = field](GameConfig& c, const TiXmlElement& e)
            {
                // The lower and upper bounds are stored as given and independently of each other,
                // so a file that sets just one must fit the other bound already in the record.
                ReadInt(e, "min", (c.soldierStats.*stat).min);
                ReadInt(e, "max", (c.soldierStats.*stat).max);
            };
        Group("soldierStats", std::move(stats));
        Int("startingSoldiersStatBonus", &GameConfig::startingSoldiersStatBonus);

        using Development = GameConfig::SoldierDevelopment;
        TReaderMap development;
        // The four stats whose progress needs nothing beyond ReadProgress; strength and resilience
        // follow with readers of their own.
        for (const auto& [name, field] : {std::pair{"APProgress", &Development::APProgress},
                                          std::pair{"accuracyProgress", &Development::accuracyProgress},
                                          std::pair{"reflexesProgress", &Development::reflexesProgress},
                                          std::pair{"braveryProgress", &Development::braveryProgress}})
            development[name] = [progress = field](GameConfig& c, const TiXmlElement& e)
            { ReadProgress(e, c.soldierDevelopment.*progress); };
        development["strengthProgress"] = [](GameConfig& c, const TiXmlElement& e)
        {
            ReadProgress(e, c.soldierDevelopment.strengthProgress);
            // Read only when it holds a number; otherwise the coefficient stays.
            float coefficient = 0.0f;
            // The number is read into a local first, so the record changes only after a successful
            // read.
            if (ReadFloatPrefix(e.Attribute("strengthCoeff"), coefficient))
                c.soldierDevelopment.strengthCoeff = coefficient;
        };
        development["resilienceProgress"] = [](GameConfig& c, const TiXmlElement& e)
        {
            // The order matters here: ReadProgress may store a per-battle maximum from the file,
            // and setting it to 0 afterwards overrides that. The other way round, the file's
            // number would stand.
            ReadProgress(e, c.soldierDevelopment.resilienceProgress);
            // Resilience grows without a per-battle limit.
            c.soldierDevelopment.resilienceProgress.maxPointsInSingleBattle = 0;
        };
        Group("soldierDevelopment", std::move(development));

        // Each rank is a child element named after it, and its points go to the entry with the
        // same index as the name in kRankNames.
        TReaderMap ranks;
        for (size_t i = 0; i < kRankCount; ++i)
            ranks[kRankNames[i]] = [i](GameConfig& c, const TiXmlElement& e)
            { ReadInt(e, "rankPoints", c.soldierRanks[i].rankPoints); };
        Group("soldierRanks", std::move(ranks));

        // This key and the next begin with a capital letter; as lookups depend on case, a file
        // must write them that way too.
        Int("BaseSoldierCarryingCapacity", &GameConfig::BaseSoldierCarryingCapacity);
        Float("SoldierCarryingCapacityStrengthMul", &GameConfig::SoldierCarryingCapacityStrengthMul);
        Float("limitCarryCapacityMul", &GameConfig::limitCarryCapacityMul);
        Float("lowStatColorR", &GameConfig::lowStatColorR);
        Float("lowStatColorG", &GameConfig::lowStatColorG);
        Float("lowStatColorB", &GameConfig::lowStatColorB);
        Float("lowStatColorA", &GameConfig::lowStatColorA);
        Float("highStatColorR", &GameConfig::highStatColorR);
        Float("highStatColorG", &GameConfig::highStatColorG);
        Float("highStatColorB", &GameConfig::highStatColorB);
        Float("highStatColorA", &GameConfig::highStatColorA);
        Int("customSoldierCreationChance", &GameConfig::customSoldierCreationChance);
        String("customSoldierList", &GameConfig::customSoldierList);
        Bool("showStatsIncrements", &GameConfig::showStatsIncrements);
        Bool("allowFiringReservedTUs", &GameConfig::allowFiringReservedTUs);
    }

    void AddAirCombat()
    {
        // Both rates are written in percent and kept as fractions, which a plain Float key would
        // not do.
        Key("refuelRate",
            [](GameConfig& c, const TiXmlElement& e) { ReadPercentAsFraction(e, c.refuelRate); });
        Key("repairRate",
            [](GameConfig& c, const TiXmlElement& e) { ReadPercentAsFraction(e, c.repairRate); });
        Int("rearmTime", &GameConfig::rearmTime);
        Int("recoverTime", &GameConfig::recoverTime);
        Float("dmgLevelTreshold1", &GameConfig::dmgLevelTreshold1);
        Float("dmgLevelTreshold2", &GameConfig::dmgLevelTreshold2);
        Float("dmgLevelTreshold3", &GameConfig::dmgLevelTreshold3);
        Float("dmgLevelTreshold4", &GameConfig::dmgLevelTreshold4);
        Float("dmgLevelTreshold5", &GameConfig::dmgLevelTreshold5);
        Float("dmgLevelTreshold6", &GameConfig::dmgLevelTreshold6);
        Float("airCombatFuelBurnRate", &GameConfig::airCombatFuelBurnRate);
        Key("airplaneRecovery",
            [](GameConfig& c, const TiXmlElement& e)
            {
                // Unlike the Bool keys this one is a number, and only 1 means on. A value of 2
                // gives false here, where ReadBool would give true.
                if (const char* text = e.Attribute(kValue))
                    c.airplaneRecovery = TextToInt(text) == 1;
            });
        Int("airCombatEngageDistance", &GameConfig::airCombatEngageDistance);
        Float("airCombatAICurage", &GameConfig::airCombatAICurage);
        Key("airCombatAIThinkChance",
            [](GameConfig& c, const TiXmlElement& e)
            {
                // All four difficulties sit on one element as attributes, instead of in separate
                // keys or children. A missing attribute leaves that difficulty's chance unchanged.
                for (size_t i = 0; i < kDifficultyCount; ++i)
                    ReadFloat(e, kThinkChanceAttributes[i], c.airCombatAIThinkChance[i]);
            });
        Float("afterBurnerFuelMultiplier", &GameConfig::afterBurnerFuelMultiplier);
        Float("afterBurnerSpeedMultiplier", &GameConfig::afterBurnerSpeedMultiplier);
        Float("evadeFuelMultiplier", &GameConfig::evadeFuelMultiplier);
        Float("evadeChance", &GameConfig::evadeChance);
        Float("evadeLength", &GameConfig::evadeLength);
        Float("evadeCooldown", &GameConfig::evadeCooldown);
        Int("forceMissionWing", &GameConfig::forceMissionWing);
        Float("airCombatTurnSpeedDecrease", &GameConfig::airCombatTurnSpeedDecrease);
        Float("airCombatDodgeDistance", &GameConfig::airCombatDodgeDistance);
        Float("overkillPercent", &GameConfig::overkillPercent);
        Float("rollSideSpeed", &GameConfig::rollSideSpeed);
        Float("projectileAlphaMod", &GameConfig::projectileAlphaMod);
        // Both projectile colours are read the same way, with one attribute per channel; a channel
        // left out keeps its value.
        for (const auto& [name, field] :
             {std::pair{"projectileColorUfo", &GameConfig::projectileColorUfo},
              std::pair{"projectileColorHuman", &GameConfig::projectileColorHuman}})
            Key(name,
                [colour = field](GameConfig& c, const TiXmlElement& e)
                {
                    ReadFloat(e, "r", (c.*colour).r);
                    ReadFloat(e, "g", (c.*colour).g);
                    ReadFloat(e, "b", (c.*colour).b);
                    ReadFloat(e, "a", (c.*colour).a);
                });
        Float("ACProjMissRate", &GameConfig::ACProjMissRate);
        Int("ufoProtectionDistance", &GameConfig::ufoProtectionDistance);
        Int("ufoProtectionChanceLimit", &GameConfig::ufoProtectionChanceLimit);
        Int("AACStrengthModifier", &GameConfig::AACStrengthModifier);
        Int("AACHealthModifier", &GameConfig::AACHealthModifier);
        Int("AACHarmlessWinRate", &GameConfig::AACHarmlessWinRate);
        String("acTestUFO1", &GameConfig::acTestUFO1);
        String("acTestUFO2", &GameConfig::acTestUFO2);
        String("acTestUFO3", &GameConfig::acTestUFO3);
        Bool("debugACHitCircles", &GameConfig::debugACHitCircles);
        Int("powerCoresExplodeChance", &GameConfig::powerCoresExplodeChance);
        Int("killCrewOnCrashChance", &GameConfig::killCrewOnCrashChance);
        Int("killCrewOnPowerCoreExplodedChance", &GameConfig::killCrewOnPowerCoreExplodedChance);
        Int("dropshipCrashSeaDeath", &GameConfig::dropshipCrashSeaDeath);
        Int("dropshipCrashSeaWounded", &GameConfig::dropshipCrashSeaWounded);
        Int("dropshipCrashSeaHarmless", &GameConfig::dropshipCrashSeaHarmless);
        Int("dropshipCrashEnemyDeath", &GameConfig::dropshipCrashEnemyDeath);
        Int("dropshipCrashEnemyWounded", &GameConfig::dropshipCrashEnemyWounded);
        Int("dropshipCrashEnemyHarmless", &GameConfig::dropshipCrashEnemyHarmless);
        Int("dropshipCrashFriendlyDeath", &GameConfig::dropshipCrashFriendlyDeath);
        Int("dropshipCrashFriendlyWounded", &GameConfig::dropshipCrashFriendlyWounded);
        Int("dropshipCrashFriendlyHarmless", &GameConfig::dropshipCrashFriendlyHarmless);
    }

    void AddFunding()
    {
        // Makes one key per region for each of the two arrays, for example
        // "continentInitRelationNA" for element 0 and "continentInitRelationAA" for the last.
        Floats("continentInitRelation", kRegionSuffixes, &GameConfig::continentInitRelation);
        Floats("continentMod", kRegionSuffixes, &GameConfig::continentMod);
        Int("forecastChangeRounding", &GameConfig::forecastChangeRounding);
        Float("relationsCap", &GameConfig::relationsCap);
        // These two keys hold a child element per difficulty, so the hardest one is named "Insane"
        // here, while the suffixed keys in AddAliens call it "Superhuman".
        DifficultyGroup<int32_t>("lostContinentsLimit", &GameConfig::lostContinentsLimit, &ReadInt);
        DifficultyGroup<float>("fundingDamageModifier", &GameConfig::fundingDamageModifier, &ReadFloat);
        Int("terrorFailurePenalty", &GameConfig::terrorFailurePenalty);
        Int("aerialTerrorFailurePenalty", &GameConfig::aerialTerrorFailurePenalty);
        Int("terrorSuccessBonus", &GameConfig::terrorSuccessBonus);
        Int("terrorCivilianSurvivedBonus", &GameConfig::terrorCivilianSurvivedBonus);
        Int("terrorLocalForcesSurvivedBonus", &GameConfig::terrorLocalForcesSurvivedBonus);

        using Events = GameConfig::EventsPenalty;
        TReaderMap events;
        // Each event has two penalties, one for land and one for sea, and either can be given
        // without the other.
        for (const auto& [name, field] : {std::pair{"Abduction", &Events::Abduction},
                                          std::pair{"AirlinerShotdown", &Events::AirlinerShotdown},
                                          std::pair{"MinorCivilianAttack", &Events::MinorCivilianAttack},
                                          std::pair{"MajorCivilianAttack", &Events::MajorCivilianAttack},
                                          std::pair{"MajorMilitaryAttack", &Events::MajorMilitaryAttack}})
            events[name] = [penalty = field](GameConfig& c, const TiXmlElement& e)
            {
                ReadInt(e, "land", (c.eventsPenalty.*penalty).land);
                ReadInt(e, "sea", (c.eventsPenalty.*penalty).sea);
            };
        Group("eventsPenalty", std::move(events));
        Bool("crashsiteFundingBonus", &GameConfig::crashsiteFundingBonus);
        Float("crashsiteFundingModifier", &GameConfig::crashsiteFundingModifier);
    }

    void AddAliens()
    {
        Float("alienWavePeriod", &GameConfig::alienWavePeriod);
        Float("alienWavePeriodVariation", &GameConfig::alienWavePeriodVariation);
        Float("alienWavePeriodMultiplier", &GameConfig::alienWavePeriodMultiplier);
        Float("alienMissionMaxStartDelay", &GameConfig::alienMissionMaxStartDelay);
        Float("researchTicksPerMinute", &GameConfig::researchTicksPerMinute);
        Int("researchAbductionEventChance", &GameConfig::researchAbductionEventChance);
        Float("groundAttackTicksPerMinute", &GameConfig::groundAttackTicksPerMinute);
        Int("groundAttackGAEventChance", &GameConfig::groundAttackGAEventChance);
        Int("groundAttackAirlinerEventChance", &GameConfig::groundAttackAirlinerEventChance);
        Int("bombingRunAerialTerrorChance", &GameConfig::bombingRunAerialTerrorChance);
        Float("bombingRunTicksPerMinute", &GameConfig::bombingRunTicksPerMinute);
        Int("bombingRunGAEventChance", &GameConfig::bombingRunGAEventChance);
        Float("airSuperiorityTicksPerMinute", &GameConfig::airSuperiorityTicksPerMinute);
        Int("airSuperiorityAirlinerEventChance", &GameConfig::airSuperiorityAirlinerEventChance);
        Int("airSuperiorityCooldownTime", &GameConfig::airSuperiorityCooldownTime);
        Float("scoutTicksPerMinute", &GameConfig::scoutTicksPerMinute);
        Float("alienBaseTickerPerMinute", &GameConfig::alienBaseTickerPerMinute);
        Float("supplyRunTicker", &GameConfig::supplyRunTicker);
        Float("alienBaseRelationsDamagePerDay", &GameConfig::alienBaseRelationsDamagePerDay);
        Int("constructionMissionTickerLimit1", &GameConfig::constructionMissionTickerLimit1);
        Int("constructionMissionTickerLimit2", &GameConfig::constructionMissionTickerLimit2);
        Int("constructionMissionTickerLimit3", &GameConfig::constructionMissionTickerLimit3);
        Int("constructionMissionDelay1", &GameConfig::constructionMissionDelay1);
        Int("constructionMissionDelay2", &GameConfig::constructionMissionDelay2);
        Int("constructionMissionDelay3", &GameConfig::constructionMissionDelay3);
        Int("constructionMissionDelay4", &GameConfig::constructionMissionDelay4);
        Int("baseAttackMissionDelay", &GameConfig::baseAttackMissionDelay);
        Int("terrorMissionDelay", &GameConfig::terrorMissionDelay);
        // Both durations are ranges with a "min" and a "max" attribute. They are stored just as
        // written, with no check that the first is the smaller.
        for (const auto& [name, field] :
             {std::pair{"terrorMissionDuration", &GameConfig::terrorMissionDuration},
              std::pair{"aerialTerrorMissionDuration", &GameConfig::aerialTerrorMissionDuration}})
            Key(name,
                [range = field](GameConfig& c, const TiXmlElement& e)
                {
                    ReadInt(e, "min", (c.*range).min);
                    ReadInt(e, "max", (c.*range).max);
                });
        Int("reinforcementChance", &GameConfig::reinforcementChance);
        Float("minimumMissionsLandTime", &GameConfig::minimumMissionsLandTime);
        Int("alienBaseDiscoveryChance", &GameConfig::alienBaseDiscoveryChance);
        // Written in days but kept in game minutes, the unit in which the campaign clock advances:
        // 2 in the file becomes 2880 in the record.
        Key("alienBaseDiscoveryCycle",
            [](GameConfig& c, const TiXmlElement& e) { ReadDaysAsMinutes(e, c.alienBaseDiscoveryCycle); });
        Float("alienAITickerIdle", &GameConfig::alienAITickerIdle);
        Int("minMissionCount", &GameConfig::minMissionCount);
        Int("maxMissionCount", &GameConfig::maxMissionCount);
        Int("highBandTicker", &GameConfig::highBandTicker);
        Float("parabolicPower", &GameConfig::parabolicPower);
        Int("maxMissionAlienBaseModifier", &GameConfig::maxMissionAlienBaseModifier);
        Int("maxMissionHumanBaseModifier", &GameConfig::maxMissionHumanBaseModifier);
        Int("startingAlienTicker", &GameConfig::startingAlienTicker);
        Int("mediumAlienBaseTickerLimit", &GameConfig::mediumAlienBaseTickerLimit);
        Int("largeAlienBaseTickerLimit", &GameConfig::largeAlienBaseTickerLimit);
        Int("independentAlienBaseGrowth", &GameConfig::independentAlienBaseGrowth);
        Float("alienBaseGrowthPerDay", &GameConfig::alienBaseGrowthPerDay);
        Float("alienBaseStartingTickerMultiplier", &GameConfig::alienBaseStartingTickerMultiplier);
        Int("alienBaseSupplyGrowth", &GameConfig::alienBaseSupplyGrowth);

        // Seven arrays with four keys each, so a difficulty is tuned by 28 separate elements such
        // as "alienWeaponDamageVeteran".
        Floats("alienTickerSpeed", kDifficultySuffixes, &GameConfig::alienTickerSpeed);
        Floats("ufoHealth", kDifficultySuffixes, &GameConfig::ufoHealth);
        Floats("alienAttribute", kDifficultySuffixes, &GameConfig::alienAttribute);
        Floats("alienWeaponDamage", kDifficultySuffixes, &GameConfig::alienWeaponDamage);
        Floats("alienWeaponAccuracy", kDifficultySuffixes, &GameConfig::alienWeaponAccuracy);
        Floats("humanAirplaneSpeed", kDifficultySuffixes, &GameConfig::humanAirplaneSpeed);
        Floats("humanAirplaneRange", kDifficultySuffixes, &GameConfig::humanAirplaneRange);
    }

    void AddInterface()
    {
        Int("doubleClickRate", &GameConfig::doubleClickRate);
        Bool("reverseMouseWheelNextSoldier", &GameConfig::reverseMouseWheelNextSoldier);
        Bool("mouseWheelChangesCameraLevel", &GameConfig::mouseWheelChangesCameraLevel);
        Float("buttonRepeatTime", &GameConfig::buttonRepeatTime);
        Float("buttonRepeatAcceleration", &GameConfig::buttonRepeatAcceleration);
        Float("tooltipTimeout", &GameConfig::tooltipTimeout);
        Float("buttonsOverlapAdjust", &GameConfig::buttonsOverlapAdjust);
        Bool("autoscaleTexts", &GameConfig::autoscaleTexts);
        Float("instantResearchesPopupDelay", &GameConfig::instantResearchesPopupDelay);
        Float("disclaimerTextTimeout", &GameConfig::disclaimerTextTimeout);
        Int("disclaimerTextSize", &GameConfig::disclaimerTextSize);
        String("disclaimerText", &GameConfig::disclaimerText);
        Key("mouseSpeed",
            [](GameConfig& c, const TiXmlElement& e)
            {
                // Goes through the setter instead of writing a field, so a speed from a file is
                // handled just like one set by other callers of SetMouseSpeed.
                if (const char* text = e.Attribute(kValue))
                    c.SetMouseSpeed(TextToInt(text));
            });
        Int("keySpeed", &GameConfig::keySpeed);
        // These three may occur several times in a file with different attributes: each Volume
        // element names its own group and each KeyMapping its own action, so the repeats add up
        // instead of replacing one another.
        Key("MasterVolume", &ReadMasterVolume);
        Key("Volume", &ReadGroupVolume);
        Key("KeyMapping", &ReadKeyMapping);

        Bool("debugItems", &GameConfig::debugItems);
        Bool("oneDayHack", &GameConfig::oneDayHack);
        Bool("showAIDebug", &GameConfig::showAIDebug);
        Key("saveCompatibility",
            [](GameConfig& c, const TiXmlElement& e)
            {
                // A present attribute sets the flag either way, so a later file can switch off
                // what an earlier one switched on; a missing attribute changes nothing.
                if (const char* text = e.Attribute(kValue))
                    c.saveCompatibility = EqualsIgnoringCase(text, kSaveCompatibilityValue);
            });
    }

    TReaderMap m_keys;
    // Serves two users: Find looks up children here, and the readers made by Group hold pointers
    // to the inner maps. Removing an entry would leave its group's reader with a dangling pointer.
    std::map<std::string, TReaderMap, std::less<>> m_children;
};

const TKeyReaders& Readers()
{
    // Built once, at the first call, and constant afterwards, so the pointers given out by Find
    // stay valid while the program runs.
    static const TKeyReaders readers;
    return readers;
}

} // namespace

// Replaces the whole record, key bindings included, so anything loaded earlier is lost and the
// files have to be read again afterwards. Volumes already handed to the sound manager are not
// touched. The reference returned allows a call to be chained.
GameConfig& GameConfig::InitDefaults()
{
    *this = GameConfig();
    return *this;
}

// With alreadyParsed the document is used as it stands. Otherwise its value is taken as the name
// of the file to read into it. Values are laid over what the record holds, so calling this for
// several files in turn lets the later ones win, and a failed read returns before anything in the
// record has changed.
void GameConfig::Load(TiXmlDocument& document, bool alreadyParsed)
{
    if (!alreadyParsed)
    {
        // The player's own file is often not there yet; that is no error worth a log line. It lies in the
        // save folder, a folder of the real file system that the file layer knows nothing of.
        const str name(document.Value());
        // A file the file layer knows is read through it; any other name is tried as a path in the
        // real file system.
        if (FileExists(name))
        {
            if (!LoadXmlDocument(document, name))
                return;
        }
        else
        {
            std::string error;
            bool unreadable = false;
            if (!LoadXmlFile(document, name.CStr(), TIXML_DEFAULT_ENCODING, error, unreadable))
            {
                // The flag separates the two kinds of failure: a file that could not be read at
                // all is passed over in silence, while one that was read but is not valid XML is
                // logged with the parser's message.
                if (!unreadable)
                    LogWrite(str::Format("The player's settings file %s %s; the settings are left as they are.",
                                         name.CStr(), error.c_str()));
                return;
            }
        }
    }
    const TiXmlElement* root = document.FirstChildElement();
    // An empty document has no root element and is ignored just like one with a foreign root.
    if (!root || std::strcmp(root->Value(), kRootName) != 0)
        return;
    const TKeyReaders& readers = Readers();
    // Only direct children of the root are looked up here; deeper elements are reached through the
    // reader of their parent. Names without a reader are skipped without a message, and a key
    // given twice ends with the later value.
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
        if (const TKeyReader* reader = readers.Find(element->Value(), nullptr))
            (*reader)(*this, *element);
}

// Unlike Load this accepts a root of any name and expects a document that has already been parsed.
// Just three element names matter, and each colour is the element's text, four numbers separated
// by commas, instead of a "value" attribute.
void GameConfig::LoadAirCombatColours(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return;
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const char* name = element->Value();
        AirCombatColour* colour = nullptr;
        if (std::strcmp(name, "AirCombatGridColour") == 0)
            colour = &AirCombatGridColour;
        else if (std::strcmp(name, "AirCombatPlayerRangeColour") == 0)
            colour = &AirCombatPlayerRangeColour;
        else if (std::strcmp(name, "AirCombatEnemyRangeColour") == 0)
            colour = &AirCombatEnemyRangeColour;
        // TinyXML gives null when the element does not begin with text, as for an empty element;
        // the colour then stays as it is.
        if (colour && element->GetText())
            ScanColour(element->GetText(), *colour);
    }
}

// Speeds 2 to 4 have a factor each; every other number, 0 and negatives included, gets the factor
// of speed 1, so a caller always receives a configured value.
float GameConfig::GetGameSpeedFactor(int32_t speed) const
{
    switch (speed)
    {
    case 2:
        return gameSpeed2;
    case 3:
        return gameSpeed3;
    case 4:
        return gameSpeed4;
    default:
        return gameSpeed1;
    }
}

// The hue depends on whether the range is an actual or a possible one, and the opacity on the
// detection chance. Both constructors start with opacity 0 because each branch below sets it.
TColor GameConfig::GetRadarRangeColour(float chance, bool possible) const
{
    TColor colour = possible ? TColor(radarPossibleRangeColorRed, radarPossibleRangeColorGreen,
                                      radarPossibleRangeColorBlue, 0.0f)
                             : TColor(radarRangeColorRed, radarRangeColorGreen, radarRangeColorBlue, 0.0f);
    // Zero is tested first, since it would otherwise fall into the first step and be drawn. Each
    // bound belongs to the step below it: with bounds of 10, 30 and 60, a chance of 30 takes
    // radarAlpha2 and 31 takes radarAlpha3. Everything above the third bound takes radarAlpha4.
    if (chance == 0.0f)
        colour.a = 0.0f;
    else if (chance <= radarDetectionChance1)
        colour.a = radarAlpha1;
    else if (chance <= radarDetectionChance2)
        colour.a = radarAlpha2;
    else if (chance <= radarDetectionChance3)
        colour.a = radarAlpha3;
    else
        colour.a = radarAlpha4;
    return colour;
}

// Asks the table that Load uses, so a newly registered key is known here without further work. An
// empty parent means a key of the root: "Insane" is known under "lostContinentsLimit" but not on
// its own.
bool GameConfig::IsKnownElement(const str& name, const str& parent)
{
    return Readers().Find(name.CStr(), parent.CStr()) != nullptr;
}

// Turns a stat into one of seven shades by the first threshold it lies below. The same number can
// look different in the two ranges: 62 is below 65 and takes colour 2 in the high range, but takes
// the last colour in the low range, where every bound up to 50 is already passed.
TColor GetStatColour(int32_t value, bool highRange)
{
    const int32_t* thresholds = highRange ? kHighStatThresholds : kLowStatThresholds;
    // The thresholds rise, so the first one above the value is the right step; an unsorted list
    // would give wrong colours. A negative value takes the first colour.
    for (size_t i = 0; i < std::size(kStatColours); ++i)
        if (value < thresholds[i])
            return TColor(TColor32(kStatColours[i]));
    return TColor(TColor32(kOpaqueWhite));
}

// Every caller gets a reference to the same record, so a change made through one is seen by all.
// It starts with the defaults of GameConfig, and files take effect only once Load has been called
// on it.
GameConfig& GetGameConfig()
{
    // Made at the first call, so that the game shell's application record, which is built before main runs
    // as well and refers to it, finds it ready whichever static object the program initialises first.
    static GameConfig config;
    return config;
}

} // namespace Skarvelans

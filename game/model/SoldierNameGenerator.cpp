/*
 * Makes up new soldiers from two XML name files, one for each sex, and a table of pre-named
 * soldiers. CreateGeneratedSoldier draws the sex, takes the cached generator for it, lets Generate
 * fill a SoldierIdentity and passes the result to the Soldier constructor. The generators live as
 * long as the process, and their random state and face queues carry on from one soldier to the
 * next. A forced list, shared by both generators, takes the place of the random choice of a
 * pre-named soldier while its index points at a valid entry; Generate reads that index but does
 * not advance it.
 */
#include "game/model/SoldierNameGenerator.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/GameConfig.h"
#include "game/model/PreNamedSoldiers.h"
#include "game/model/Soldier.h"
#include "platform/CRuntimeRand.h"
#include "platform/PlatformTime.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kMaleNamesFile[] = "assets/soldiernames.xml";
constexpr char kFemaleNamesFile[] = "assets/soldiernamesfemale.xml";
// About one soldier in ten is pre-named: a raw draw modulo this below the chance.
constexpr uint32_t kPreNamedModulo = 100;
constexpr uint32_t kPreNamedChance = 10;
constexpr char kNoExperience[] = "None";
constexpr char kCustomFaceSet[] = "cust";
constexpr int32_t kNoIndex = -1;
constexpr int32_t kSexMan = 1;
constexpr int32_t kSexKeep = 0;
constexpr double kChancePercent = 100.0;

// TinyXML returns null for a missing attribute; empty text lets the callers build strings from the
// result without a check.
const char* NameFileText(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

// A missing or non-numeric attribute reads as 0, which for a chance means no weight in the draw.
int32_t NameFileInt(const TiXmlElement& element, const char* name)
{
    int value = 0;
    element.Attribute(name, &value);
    return value;
}

const char* ElementText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    return text ? text : "";
}

// Child elements of other kinds are ignored. A nation that lacks some list is logged but kept,
// because Generate copes with empty lists.
Nation ReadNation(const TiXmlElement& element)
{
    Nation nation;
    nation.name = NameFileText(element, "name");
    nation.chance = NameFileInt(element, "chance");
    nation.flag = NameFileText(element, "flag");
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* kind = child->Value();
        if (std::strcmp(kind, "FirstName") == 0)
            nation.firstNames.push_back(ElementText(*child));
        else if (std::strcmp(kind, "LastName") == 0)
            nation.lastNames.push_back(ElementText(*child));
        else if (std::strcmp(kind, "Regiment") == 0)
        {
            Regiment regiment;
            regiment.name = NameFileText(*child, "name");
            for (const TiXmlElement* experience = child->FirstChildElement("Experience"); experience;
                 experience = experience->NextSiblingElement("Experience"))
                regiment.experiences.push_back(ElementText(*experience));
            nation.regiments.push_back(std::move(regiment));
        }
        else if (std::strcmp(kind, "Ethnicity") == 0)
        {
            EthnicityChance ethnicity{NameFileText(*child, "name"), NameFileInt(*child, "chance")};
            // The total has to stay the sum of the list's weights: Generate draws a number below
            // it and PickWeighted walks the list with that number.
            nation.totalEthnicityChance += ethnicity.chance;
            nation.ethnicities.push_back(std::move(ethnicity));
        }
    }
    if (nation.firstNames.empty() || nation.lastNames.empty() || nation.regiments.empty() ||
        nation.ethnicities.empty())
        LogWrite(str::Format("The soldier nation %s lacks first names, last names, regiments or ethnicities; "
                             "its soldiers take what it has.",
                             nation.name.CStr()));
    return nation;
}

// The entry where m, walked down by each entry's weight, falls below it; the last when the weights do
// not reach m (weights of 0 or less in the file).
template <class List>
int32_t PickWeighted(const List& entries, int32_t m)
{
    // With weights 5, 3 and 2 and m = 6, the first entry takes off 5 and leaves 1, which is below
    // 3, so index 1 is returned. An empty list gives -1, so callers check for that before they
    // index.
    for (size_t index = 0; index < entries.size(); ++index)
    {
        if (m < entries[index].chance)
            return static_cast<int32_t>(index);
        m -= entries[index].chance;
    }
    return static_cast<int32_t>(entries.size()) - 1;
}

// The entry at the index, or empty text for an empty list.
str EntryOrEmpty(const std::vector<str>& list, int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[index] : str();
}

} // namespace

SoldierNameGenerator& SoldierNameGenerator::Get(bool male)
{
    static std::unique_ptr<SoldierNameGenerator> generators[2];
    std::unique_ptr<SoldierNameGenerator>& generator = generators[male ? 1 : 0];
    // A generator that found no names is read again on the next use: the data folder may not have been
    // mounted yet when a soldier was first asked for, and an empty cache would leave every later soldier
    // of the process without a nation or regiment. Only the first failed read is logged.
    if (!generator || generator->nations.empty())
    {
        // Read before the next line replaces the pointer, after which a first read could not be
        // told from a repeated one.
        const bool report = !generator;
        generator = std::make_unique<SoldierNameGenerator>();
        generator->Load(male, report);
    }
    return *generator;
}

void SoldierNameGenerator::Load(bool male, bool reportEmpty)
{
    const char* file = male ? kMaleNamesFile : kFemaleNamesFile;
    TiXmlDocument document;
    if (LoadXmlDocument(document, str(file)) && document.RootElement())
        Read(*document.RootElement());
    if (nations.empty() && reportEmpty)
        LogWrite(str::Format("The soldier name file %s gives no nation; new soldiers get no names from it.",
                             file));
    // Seeded even when the file gave nothing, since Generate still draws from it.
    random.Seed(PlatformGetMilliseconds());
}

// An Ethnicity element directly under the root describes a face set, while one inside a Nation
// gives the chance of using it. Generate joins the two by name, so the names must match exactly.
void SoldierNameGenerator::Read(const TiXmlElement& root)
{
    for (const TiXmlElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (std::strcmp(child->Value(), "Ethnicity") == 0)
        {
            FaceSet faceSet;
            faceSet.name = NameFileText(*child, "name");
            const int32_t count = NameFileInt(*child, "count");
            // Faces are numbered from 0 to count - 1. This is only the starting order of the
            // queue, which Generate rearranges with each face it hands out.
            for (int32_t face = 0; face < count; ++face)
                faceSet.faces.push_back(face);
            if (faceSet.faces.empty())
                LogWrite(str::Format("The face set %s has no faces; its soldiers take face 0.",
                                     faceSet.name.CStr()));
            faceSets.push_back(std::move(faceSet));
        }
        else if (std::strcmp(child->Value(), "Nation") == 0)
        {
            nations.push_back(ReadNation(*child));
            // Kept equal to the sum of the nations' weights, as the range for the weighted draw in
            // Generate.
            totalNationChance += nations.back().chance;
        }
    }
}

// A draw of 0.75 with n = 8 gives 6. For n of 0 or less the result is 0, but the draw is made all
// the same, so an empty list uses up a random number too.
int32_t SoldierNameGenerator::Pick(int32_t n)
{
    const double u = random.NextDouble();
    return n > 0 ? static_cast<int32_t>(u * n) : 0;
}

// The value of male changes only when a pre-named record sets a sex. The steps share one random
// sequence, so adding, removing or reordering a draw changes what follows for the same seed.
void SoldierNameGenerator::Generate(SoldierIdentity& identity, bool& male)
{
    // 1. A forced record for the starting squad, else one soldier in ten.
    const PreNamedSoldier* record = nullptr;
    std::vector<int32_t>& forced = ForcedPreNamedList();
    const int32_t forcedIndex = ForcedPreNamedIndex();
    // Both the position in the list and the table number stored there are checked; if either is
    // out of range, the ordinary one-in-ten draw decides.
    if (forcedIndex >= 0 && forcedIndex < static_cast<int32_t>(forced.size()) && forced[forcedIndex] >= 0 &&
        forced[forcedIndex] < kPreNamedSoldierCount)
        record = &kPreNamedSoldiers[forced[forcedIndex]];
    else
    {
        const bool preNamed = random.NextUInt32() % kPreNamedModulo < kPreNamedChance;
        // Drawn whether or not the soldier turns out to be pre-named, so both outcomes use up the
        // same two numbers here.
        const int32_t index = Pick(kPreNamedSoldierCount);
        if (preNamed)
            record = &kPreNamedSoldiers[index];
    }
    const bool hasNationality = record && record->nationality[0] != '\0';

    // 2 and 3. The nation (by weight; with equal weight for a record without nationality) and regiment.
    const Nation* nation = nullptr;
    if (!nations.empty())
    {
        int32_t index = PickWeighted(nations, Pick(totalNationChance));
        // The weighted draw above has been made by now and is simply replaced. A record with a
        // nationality keeps the weighted nation, which still supplies the regiment and the names
        // that the record leaves open.
        if (record && !hasNationality)
            index = Pick(static_cast<int32_t>(nations.size()));
        nation = &nations[index];
    }
    // An empty nation lets the steps below run without null checks when no names were read: its
    // lists are empty, so the texts taken from them are empty as well.
    static const Nation kNoNation;
    const Nation& from = nation ? *nation : kNoNation;
    const int32_t regimentIndex = Pick(static_cast<int32_t>(from.regiments.size()));
    const Regiment* regiment = from.regiments.empty() ? nullptr : &from.regiments[regimentIndex];

    // 4 to 8.
    identity.nation = hasNationality ? str(record->nationality) : from.name;
    // A name is drawn only when the record does not supply one, so a record may fix just the first
    // or just the last name.
    const str first = record && record->firstName[0]
                          ? str(record->firstName)
                          : EntryOrEmpty(from.firstNames, Pick(static_cast<int32_t>(from.firstNames.size())));
    const str last = record && record->lastName[0]
                         ? str(record->lastName)
                         : EntryOrEmpty(from.lastNames, Pick(static_cast<int32_t>(from.lastNames.size())));
    identity.name = first + str(" ") + last;
    identity.regiment = record && record->unit[0] ? str(record->unit) : (regiment ? regiment->name : str());
    if (record)
        identity.experience = kNoExperience;
    else
        identity.experience = regiment
                                  ? EntryOrEmpty(regiment->experiences,
                                                 Pick(static_cast<int32_t>(regiment->experiences.size())))
                                  : str();
    // With a nationality from the record, the drawn nation is a different choice and its flag need
    // not fit, so the flag stays empty.
    identity.flag = hasNationality ? str() : from.flag;

    // 9. The face set by the nation's weights.
    identity.ethnicity = str();
    if (!from.ethnicities.empty())
        identity.ethnicity =
            from.ethnicities[PickWeighted(from.ethnicities, Pick(from.totalEthnicityChance))].name;

    // 10. The age.
    const GameConfig& config = GetCurrentConfig();
    // A negative age in the record means that it is drawn. The + 1 makes the upper bound
    // reachable: 20 to 35 gives Pick(16), thus 0 to 15 and an age from 20 to 35.
    identity.age = record && record->age >= 0
                       ? record->age
                       : config.minSoldierAge + Pick(config.maxSoldierAge - config.minSoldierAge + 1);

    // 11. A face from the first half of the set's queue; the chosen one goes to the back.
    identity.face = 0;
    for (FaceSet& faceSet : faceSets)
    {
        if (faceSet.name != identity.ethnicity || faceSet.faces.empty())
            continue;
        const int32_t n = static_cast<int32_t>(faceSet.faces.size());
        // For 10 faces this is ceil(4.5) + 1 = 6, so j is 0 to 5. A face just used moves to
        // position 9 and needs four further draws from the set to get back to position 5, so it
        // cannot return before then. With one face, j is 0.
        const int32_t j = Pick(static_cast<int32_t>(std::ceil((n - 1) * 0.5)) + 1);
        identity.face = faceSet.faces[j];
        faceSet.faces.erase(faceSet.faces.begin() + j);
        faceSet.faces.push_back(identity.face);
        break;
    }

    // 12. A pre-named soldier's own face and sex.
    if (record)
    {
        // This comes after the queue step, so the set drawn above has moved on by one face even
        // though its face is not used here.
        if (record->customFace >= 0)
        {
            identity.ethnicity = kCustomFaceSet;
            identity.face = record->customFace;
        }
        // The names were already taken from the generator of the sex drawn first; a change here
        // does not draw them again.
        if (record->sex != kSexKeep)
            male = record->sex == kSexMan;
    }
}

std::vector<int32_t>& ForcedPreNamedList()
{
    static std::vector<int32_t> list;
    return list;
}

int32_t& ForcedPreNamedIndex()
{
    // The initial -1 fails the range check in Generate, so no soldier is forced until
    // SetForcedPreNamedList sets the index to 0.
    static int32_t index = kNoIndex;
    return index;
}

// Replaces the list with the numbers between semicolons. A piece that does not start with a number
// is skipped without leaving a gap: "4;;x;17" gives 4 and 17. Range is not checked here but in
// Generate.
void SetForcedPreNamedList(const str& text)
{
    std::vector<int32_t>& list = ForcedPreNamedList();
    list.clear();
    const char* piece = text.CStr();
    while (true)
    {
        int value = 0;
        if (std::sscanf(piece, "%d", &value) == 1)
            list.push_back(value);
        const char* separator = std::strchr(piece, ';');
        if (!separator)
            break;
        piece = separator + 1;
    }
    ForcedPreNamedIndex() = 0;
}

bool DrawSoldierIsMale(const GameConfig& config)
{
    // Uses the platform's random source because the sex must be known before a generator, with its
    // own random state, can be chosen. A chance of 25 makes every r up to 0.25 a woman.
    const double r = static_cast<double>(PlatformRand()) / kCRuntimeRandMax;
    return !(config.femaleSoldierChance / kChancePercent >= r);
}

Soldier* CreateGeneratedSoldier(bool startingBonus, Base* base)
{
    bool male = DrawSoldierIsMale(GetCurrentConfig());
    SoldierIdentity identity;
    // Generate may change male through the reference, so the constructor call has to come after it
    // to get the final sex. The soldier is made with new, and nothing here keeps or deletes him.
    SoldierNameGenerator::Get(male).Generate(identity, male);
    return new Soldier(male, identity.nation, identity.name, startingBonus, identity.regiment,
                       identity.experience, identity.ethnicity, identity.face, identity.flag, identity.age,
                       base);
}

} // namespace Skarvelans

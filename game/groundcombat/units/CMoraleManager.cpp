/*
 * Fills the morale rules from an XML table when the manager is constructed. Load checks the root
 * element, then passes the event-chance, human and alien sections to their own readers. The two
 * modifier readers try each child against a table of names and fields first, then against a chain
 * of names for elements of another shape. Nothing is reset before reading, so a value the table
 * leaves out keeps what its field held, which is 0 on the first load. CPlayerControl later takes
 * the officer, rookie and civilian values from the shared instance.
 */
#include "game/groundcombat/units/CMoraleManager.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace Skarvelans
{

namespace
{
// Rank children by rank index; Commander comes before Colonel.
constexpr const char* kRankNames[CMoraleManager::kRankCount] = {
    "Private", "Corporal", "Sergeant", "Lieutenant", "Captain", "Major", "Commander", "Colonel"};

// Ties an element name to the field it fills through a pointer to member, so a further Team/Actor
// modifier needs only a field and a table row.
struct tPairKey
{
    const char* element;
    tMoraleChange CMoraleManager::*change;
};

constexpr tPairKey kHumanPairs[] = {
    {"AlienKilled", &CMoraleManager::alienKilled},
    {"VehicleLoss", &CMoraleManager::humanVehicleLoss},
    {"AlienVehicleDestroyed", &CMoraleManager::alienVehicleDestroyed},
    {"VaskVehicleDestroyedByTeamMate", &CMoraleManager::vaskVehicleDestroyedByTeamMate},
    {"CivilianKilledBySkarvelan", &CMoraleManager::civilianKilledBySkarvelan},
    {"SkarvelanKilledByTeamMate", &CMoraleManager::skarvelanKilledByTeamMate},
};

// Kept apart from the human table because "VehicleLoss" occurs in both and fills a different field
// for each side.
constexpr tPairKey kAlienPairs[] = {
    {"AlienKillsSkarvelan", &CMoraleManager::alienKillsSkarvelan},
    {"AlienKillsCivilian", &CMoraleManager::alienKillsCivilian},
    {"AlienKilledByTeamMate", &CMoraleManager::alienKilledByTeamMate},
    {"VehicleLoss", &CMoraleManager::alienVehicleLoss},
    {"SkarvelanVehicleDestroyed", &CMoraleManager::skarvelanVehicleDestroyed},
    {"AlienVehicleDestroyedByTeamMate", &CMoraleManager::alienVehicleDestroyedByTeamMate},
};

bool IsNamed(const TiXmlElement& element, const char* name)
{
    return std::strcmp(element.Value(), name) == 0;
}

// The number at the start of the element's text; 0 for none.
int32_t TextInt(const TiXmlElement& element)
{
    return TextToInt(element.GetText());
}

// The text number of the first child of the name; unchanged without one.
void ReadChildText(const TiXmlElement& parent, const char* name, int32_t& out)
{
    // A child that is present but has no number stores 0, whereas QueryIntAttribute keeps the old
    // value in that case.
    if (const TiXmlElement* child = parent.FirstChildElement(name))
        out = TextInt(*child);
}

// An integer attribute, stored only when it starts with a number.
void QueryIntAttribute(const char* name, const TiXmlElement& element, int32_t& out)
{
    if (const char* text = element.Attribute(name))
        ReadIntPrefix(text, out);
}

// Reads a pair element of the table into its field; false when the element is no pair of the table.
template <size_t N>
bool ReadPair(const TiXmlElement& element, const tPairKey (&pairs)[N], CMoraleManager& manager)
{
    for (const tPairKey& pair : pairs)
    {
        if (IsNamed(element, pair.element))
        {
            // The dot binds tighter than the member-pointer operator, so pair.change is fetched
            // first and then applied to manager.
            CMoraleManager::ReadTeamActor(element, manager.*pair.change);
            return true;
        }
    }
    return false;
}
} // namespace

CMoraleManager::CMoraleManager(const KW50::str& file)
{
    // The result is dropped: after a failed load the manager still exists, with its fields at
    // their zero defaults.
    Load(file);
}

bool CMoraleManager::Load(const KW50::str& file)
{
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, file))
        return false;
    // Both failure returns come before the first write to a field, which is what keeps the old
    // values intact on failure.
    const TiXmlElement* root = document.FirstChildElement("MoraleConfig");
    if (!root)
    {
        KW50::LogWrite(
            KW50::str::Format("%s has no MoraleConfig element; morale stays unchanged", file.CStr()));
        return false;
    }
    if (const TiXmlElement* chance = root->FirstChildElement("MoraleEventChance"))
        ReadEventChance(*chance);
    if (const TiXmlElement* human = root->FirstChildElement("HumanMorale"))
    {
        ReadChildText(*human, "PerTurnRegeneration", humanRegeneration);
        if (const TiXmlElement* modifiers = human->FirstChildElement("Modifiers"))
            ReadHumanModifiers(*modifiers);
    }
    if (const TiXmlElement* alien = root->FirstChildElement("AlienMorale"))
    {
        ReadChildText(*alien, "PerTurnRegeneration", alienRegeneration);
        if (const TiXmlElement* modifiers = alien->FirstChildElement("Modifiers"))
            ReadAlienModifiers(*modifiers);
    }
    // Missing sections are no failure; their fields simply stay as they were.
    return true;
}

void CMoraleManager::ReadEventChance(const TiXmlElement& element)
{
    QueryIntAttribute("percentPoints", element, eventPercentPoints);
    QueryIntAttribute("everyMoralePointBelow", element, eventMoraleBelow);
    const TiXmlElement* chances = element.FirstChildElement("EventChances");
    if (!chances)
        return;
    // The members are references to the manager's fields. The const array fixes the references,
    // not the integers behind them, so the loop below writes straight into the manager.
    const struct
    {
        const char* name;
        int32_t& chance;
        int32_t& stabilisation;
    } events[] = {{"Panic", panicChance, panicStabilisation},
                  {"Flee", fleeChance, fleeStabilisation},
                  {"Berserk", berserkChance, berserkStabilisation}};
    for (const auto& event : events)
    {
        // Only the first child of each name counts here, unlike the modifiers, where a later
        // repeat wins.
        if (const TiXmlElement* child = chances->FirstChildElement(event.name))
        {
            QueryIntAttribute("value", *child, event.chance);
            QueryIntAttribute("stabilisation", *child, event.stabilisation);
        }
    }
}

// Every child is visited in order, so a repeated modifier overwrites what it names.
void CMoraleManager::ReadHumanModifiers(const TiXmlElement& modifiers)
{
    for (const TiXmlElement* e = modifiers.FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (ReadPair(*e, kHumanPairs, *this))
            continue;
        if (IsNamed(*e, "OfficerLeadership"))
        {
            ReadRankTable(*e, officerLeadership);
            if (const TiXmlElement* handicap = e->FirstChildElement("RookieHandicap"))
            {
                // StartBattleMorale multiplies the points by the number of rank 0 soldiers and
                // caps the result at maxPercent. With 5 points, a maximum of 30 and 8 rookies, 40
                // is cut to 30, and a bonus of 10 becomes 7.
                QueryIntAttribute("percentPoints", *handicap, rookieHandicapPercentPoints);
                QueryIntAttribute("maxPercent", *handicap, rookieHandicapMaxPercent);
            }
        }
        else if (IsNamed(*e, "SafetyInNumbers"))
        {
            ReadRankTable(*e, safetyInNumbers);
            QueryIntAttribute("range", *e, safetyInNumbersRange);
        }
        else if (IsNamed(*e, "SkarvelanDeath"))
        {
            ReadRankTable(*e, skarvelanDeath);
            QueryIntAttribute("range", *e, skarvelanDeathRange);
        }
        else if (IsNamed(*e, "CivilianKilledByAlien"))
        {
            // OnCivilianDeath expects losses, so both numbers should be negative. With -4 points
            // and a maximum of -10, successive deaths in a turn cost 4, 4 and 2, then nothing.
            ReadChildText(*e, "Points", civilianKilledByAlienPoints);
            ReadChildText(*e, "MaxPointsPerTurn", civilianKilledByAlienMaxPointsPerTurn);
        }
        else if (IsNamed(*e, "Wounded"))
            QueryFloatAttribute("value", *e, humanWounded);
        else if (IsNamed(*e, "Suppressed"))
            QueryFloatAttribute("value", *e, humanSuppressed);
    }
}

void CMoraleManager::ReadAlienModifiers(const TiXmlElement& modifiers)
{
    for (const TiXmlElement* e = modifiers.FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (ReadPair(*e, kAlienPairs, *this))
            continue;
        // One number in the element's own text, not a value per rank as for SkarvelanDeath.
        if (IsNamed(*e, "AlienDeath"))
            alienDeath = TextInt(*e);
        else if (IsNamed(*e, "Wounded"))
            QueryFloatAttribute("value", *e, alienWounded);
        else if (IsNamed(*e, "Suppressed"))
            QueryFloatAttribute("value", *e, alienSuppressed);
    }
}

int32_t CMoraleManager::GetRankValue(int32_t rank, const tRankTable& table)
{
    // Clamping at both ends keeps the index inside the table: rank 9 reads entry 7 and rank -1
    // reads entry 0.
    return table[static_cast<size_t>(std::clamp(rank, 0, kRankCount - 1))];
}

void CMoraleManager::ReadRankTable(const TiXmlElement& element, tRankTable& table)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        for (int32_t rank = 0; rank < kRankCount; ++rank)
        {
            // The position in kRankNames is the table index, so "Captain" fills entry 4.
            // RookieHandicap, a child of OfficerLeadership, matches no rank and is read separately
            // by ReadHumanModifiers.
            if (IsNamed(*child, kRankNames[rank]))
                table[static_cast<size_t>(rank)] = TextInt(*child);
        }
    }
}

void CMoraleManager::ReadTeamActor(const TiXmlElement& element, tMoraleChange& change)
{
    ReadChildText(element, "Team", change.team);
    ReadChildText(element, "Actor", change.actor);
}

int32_t CMoraleManager::QueryFloatAttribute(const char* name, const TiXmlElement& element, float& out)
{
    const char* text = element.Attribute(name);
    if (!text)
        return TIXML_NO_ATTRIBUTE;
    // The modifier readers ignore this status and rely on out staying unchanged when no number is
    // found.
    return ReadFloatPrefix(text, out) ? TIXML_SUCCESS : TIXML_WRONG_TYPE;
}

} // namespace Skarvelans

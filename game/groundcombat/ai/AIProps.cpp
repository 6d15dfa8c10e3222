/*
 * Fills the tables of AI races, ranks and psionic powers from XML and answers lookups in them.
 * Behaviour weights are handed down from the root to the race and on to the rank, with each level
 * laying its own values over a copy of what it received. Names pass through the same key function
 * when stored and when looked up, so the case of ASCII letters does not matter. Absent data is not
 * reported: depending on the reader used, a field keeps its value or becomes 0 or empty.
 */
#include "game/groundcombat/ai/AIProps.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/controller/CConfig.h"

#include <tinyxml.h>

#include <cctype>
#include <cstring>

namespace Skarvelans
{

namespace
{
constexpr const char* kAIPropsRoot = "AIProps";
constexpr const char* kPsionicPowersRoot = "PsionicPowers";
constexpr const char* kBehaviourElement = "Behaviour";

// The tables' key of a name: its ASCII letters in lower case, as str::ToLower writes them. Looked up for
// every traced shot of the AI's estimates, so made straight from the text.
std::string AIPropsKey(const KW50::str& name)
{
    std::string key(name.CStr());
    // "Elite" and "ELITE" both become "elite". Bytes from 0x80 up stay as they are, so accented
    // letters in UTF-8 are not damaged but still differ by case. The cast to unsigned char matters
    // because tolower is undefined for most negative values.
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

KW50::str AIPropsText(const TiXmlElement& element, const char* name)
{
    // Attribute gives null when the attribute is absent. The empty text returned then replaces
    // what the caller's field held, unlike with AIPropsTextIfPresent.
    const char* value = element.Attribute(name);
    return KW50::str(value ? value : "");
}

// An integer attribute; 0 when absent or not a number.
int32_t AIPropsInt(const TiXmlElement& element, const char* name)
{
    return TextToInt(element.Attribute(name));
}

// Sets the integer only when the attribute is present (a present text that is no number gives 0).
void AIPropsIntIfPresent(const TiXmlElement& element, const char* name, int32_t& value)
{
    if (const char* text = element.Attribute(name))
        value = TextToInt(text);
}

void AIPropsFlagIfPresent(const TiXmlElement& element, const char* name, bool& value)
{
    // Only a number other than 0 switches the flag on; a word such as "true" is no number, reads
    // as 0 and switches it off.
    if (const char* text = element.Attribute(name))
        value = TextToInt(text) != 0;
}

void AIPropsFloatIfPresent(const TiXmlElement& element, const char* name, float& value)
{
    if (const char* text = element.Attribute(name))
        value = TextToFloat(text);
}

void AIPropsTextIfPresent(const TiXmlElement& element, const char* name, KW50::str& value)
{
    // A present but empty attribute counts as given, so it clears a text set by an earlier
    // element.
    if (const char* text = element.Attribute(name))
        value = text;
}

// The record laid over by the element's first "Behaviour" child, when it has one.
AIWeights OverlaidByBehaviour(const AIWeights& base, const TiXmlElement& element)
{
    // The overlay goes onto a copy, since the base is used again for the other races or ranks on
    // the same level.
    AIWeights weights = base;
    if (const TiXmlElement* behaviour = element.FirstChildElement(kBehaviourElement))
        weights.Overlay(ReadWeights(*behaviour, true));
    return weights;
}

// The names of the items of the list element's "Item" children; unnamed items are left out.
std::vector<KW50::str> ReadItemNames(const TiXmlElement* list)
{
    std::vector<KW50::str> names;
    // Accepting null here lets callers pass the result of FirstChildElement straight in; an absent
    // list is an empty one.
    if (!list)
        return names;
    for (const TiXmlElement* item = list->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item"))
    {
        KW50::str name = AIPropsText(*item, "name");
        if (name.IsNotEmpty())
            names.push_back(name);
    }
    return names;
}

AIEquipmentSet ReadEquipmentSet(const TiXmlElement& equipment)
{
    AIEquipmentSet set;
    if (const TiXmlElement* primary = equipment.FirstChildElement("PrimaryWeapon"))
        set.primaryWeapon = AIPropsText(*primary, "name");
    if (const TiXmlElement* secondary = equipment.FirstChildElement("SecondaryWeapon"))
        set.secondaryWeapon = AIPropsText(*secondary, "name");
    set.beltItems = ReadItemNames(equipment.FirstChildElement("Belt"));
    set.backpackItems = ReadItemNames(equipment.FirstChildElement("Backpack"));
    return set;
}

// The record may already hold values from an earlier element of the same race. A section that is
// absent leaves its fields alone, but within a present section the fields read by AIPropsText and
// AIPropsInt are overwritten even when their attribute is absent.
void ReadRaceProps(const TiXmlElement& ai, AIRaceProps& race)
{
    if (const TiXmlElement* sounds = ai.FirstChildElement("Sounds"))
    {
        race.deathSound = AIPropsText(*sounds, "death");
        race.injurySound = AIPropsText(*sounds, "injury");
        race.movingSound = AIPropsText(*sounds, "movingSound");
    }
    if (const TiXmlElement* special = ai.FirstChildElement("Special"))
    {
        AIPropsFlagIfPresent(*special, "jumpPack", race.jumpPack);
        // The flag tested is that of the record, so it can also have been set by an earlier
        // element of the same race.
        if (race.jumpPack)
            race.jumpPackSound = AIPropsText(*special, "jumpPackSound");
    }
    if (const TiXmlElement* props = ai.FirstChildElement("Props"))
    {
        const CConfig* config = CConfig::GetInstance();
        // Speeds fall back to the configuration and not to the record: moveSpeed="1.5" gives 1.5,
        // no attribute gives the configured speed, and without a configuration it is 0. Only the
        // presence of the text decides, so an unreadable number does not bring the configured
        // speed back. A race without a "Props" element never gets here and keeps the speeds of its
        // record.
        auto speed = [&](const char* name, float configured)
        {
            const char* text = props->Attribute(name);
            return text ? TextToFloat(text) : configured;
        };
        AIPropsFlagIfPresent(*props, "noBloodStain", race.noBloodStain);
        // Becomes 0 when absent, whereas the flags and the multiplier in this section keep their
        // value.
        race.sightRange = AIPropsInt(*props, "sightRange");
        race.moveSpeed = speed("moveSpeed", config ? config->moveSpeed : 0.0f);
        race.stairsMoveSpeed = speed("stairsMoveSpeed", config ? config->stairsMoveSpeed : 0.0f);
        race.vaultMoveSpeed = speed("vaultMoveSpeed", config ? config->vaultMoveSpeed : 0.0f);
        race.deathExplosion = AIPropsText(*props, "deathExplosion");
        AIPropsFloatIfPresent(*props, "suppressionMultiplier", race.suppressionMultiplier);
        AIPropsFlagIfPresent(*props, "noSmokeAccuracyPenalty", race.noSmokeAccuracyPenalty);
    }
    if (const TiXmlElement* gibbed = ai.FirstChildElement("GibbedSpectre"))
        race.gibbedSpectre = AIPropsText(*gibbed, "name");
}

// Every "Props" child of a rank, later ones overriding earlier ones where they give a value.
void ReadRankStatistics(const TiXmlElement& rank, AIUnitProps& unit)
{
    // With APs="50" Strength="40" in the first element and APs="60" in the second, the rank ends
    // with 60 action points and a strength of 40. What no element gives keeps the default of
    // AIUnitProps.
    for (const TiXmlElement* props = rank.FirstChildElement("Props"); props;
         props = props->NextSiblingElement("Props"))
    {
        AIPropsIntIfPresent(*props, "APs", unit.actionPoints);
        AIPropsIntIfPresent(*props, "Resilience", unit.resilience);
        AIPropsIntIfPresent(*props, "Strength", unit.strength);
        AIPropsIntIfPresent(*props, "Accuracy", unit.accuracy);
        AIPropsIntIfPresent(*props, "Reflexes", unit.reflexes);
        AIPropsIntIfPresent(*props, "Bravery", unit.bravery);
        AIPropsIntIfPresent(*props, "PsionicPower", unit.psionicPower);
        AIPropsIntIfPresent(*props, "Recklessness", unit.recklessness);
        AIPropsIntIfPresent(*props, "Tactical", unit.tactical);
        AIPropsIntIfPresent(*props, "Grenade", unit.grenade);
        AIPropsIntIfPresent(*props, "Situational", unit.situational);
        AIPropsIntIfPresent(*props, "PreferredRange", unit.preferredRange);
        // Attribute names must match in case, and this one begins with a small letter unlike its
        // neighbours.
        AIPropsIntIfPresent(*props, "pathWidth", unit.pathWidth);
        AIPropsFlagIfPresent(*props, "CrouchDisabled", unit.crouchDisabled);
        AIPropsFlagIfPresent(*props, "Hovering", unit.hovering);
        AIPropsTextIfPresent(*props, "Abilities", unit.abilities);
        AIPropsTextIfPresent(*props, "PsionicAttacks", unit.psionicAttacks);
    }
}

AIUnitProps ReadRankProps(const TiXmlElement& rank, const AIWeights& raceWeights)
{
    // A rank is built from a new record each time, so nothing carries over from an earlier reading
    // of the same rank.
    AIUnitProps unit;
    // The rank's own "Behaviour" goes over the race's weights first, and the result then goes over
    // the default weights of the record.
    unit.weights.Overlay(OverlaidByBehaviour(raceWeights, rank));
    ReadRankStatistics(rank, unit);
    // A rank without an "Armour" element keeps the 0 that an element without the values gives.
    if (const TiXmlElement* armour = rank.FirstChildElement("Armour"))
    {
        unit.kineticArmour = AIPropsInt(*armour, "kinetic");
        unit.energyArmour = AIPropsInt(*armour, "energy");
        unit.chemicalArmour = AIPropsInt(*armour, "chemical");
        unit.incendiaryArmour = AIPropsInt(*armour, "incendiary");
    }
    if (const TiXmlElement* items = rank.FirstChildElement("Items"))
    {
        unit.killedItem = AIPropsText(*items, "killed");
        unit.stunnedItem = AIPropsText(*items, "stunned");
    }
    if (const TiXmlElement* blood = rank.FirstChildElement("BloodHitSprite"))
        unit.bloodHitSprite = AIPropsText(*blood, "name");
    if (const TiXmlElement* finalMission = rank.FirstChildElement("FinalMission"))
        AIPropsFlagIfPresent(*finalMission, "endGameOnKill", unit.endGameOnKill);
    if (const TiXmlElement* equipments = rank.FirstChildElement("Equipments"))
    {
        // The sets keep the order of the file, and an "Equipment" element without children still
        // adds one.
        for (const TiXmlElement* equipment = equipments->FirstChildElement("Equipment"); equipment;
             equipment = equipment->NextSiblingElement("Equipment"))
            unit.equipmentSets.push_back(ReadEquipmentSet(*equipment));
    }
    return unit;
}

// The document of a table file, read as it is (no mod copies merged); false when it is missing or damaged.
bool LoadAITable(TiXmlDocument& document, const KW50::str& fileName)
{
    return KW50::FileExists(fileName) && KW50::LoadXmlDocument(document, fileName);
}

// Works on any record with these three members, so the powers need no common base. The duration
// and the modifier keep their defaults when absent, but the range becomes 0.
template <typename Power>
void ReadCommonPower(const TiXmlElement& element, Power& power)
{
    if (const char* duration = element.Attribute("messageDuration"))
        power.messageDuration = TextToFloat(duration);
    AIPropsFloatIfPresent(element, "strengthModifier", power.strengthModifier);
    power.range = AIPropsInt(element, "range");
}

// Serves the powers whose elements share this layout: paralyse, mind control and bezerk.
void ReadAnimatedPower(const TiXmlElement& element, AIAnimatedPower& power)
{
    power.ap = AIPropsInt(element, "ap");
    power.anim = AIPropsText(element, "anim");
    power.sound = AIPropsText(element, "sound");
    ReadCommonPower(element, power);
}
} // namespace

// Adds to the tables without clearing them, so a second file can extend the first: races named
// again are updated in place, ranks named again are replaced whole. A file that cannot be read, or
// has another root, changes nothing.
void AIPropsTables::LoadAIProps(const KW50::str& fileName)
{
    TiXmlDocument document;
    if (!LoadAITable(document, fileName))
        return;
    const TiXmlElement* root = document.FirstChildElement(kAIPropsRoot);
    if (!root)
        return;
    AIWeights globalWeights(0.0);
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        if (std::strcmp(element->Value(), kBehaviourElement) == 0)
        {
            // The order in the file matters: these weights reach only the "AI" elements that
            // follow. In a file with race A, then a "Behaviour", then race B, only B inherits from
            // it. Several such elements add up, the later ones laid over the earlier.
            globalWeights.Overlay(ReadWeights(*element, true));
            continue;
        }
        if (std::strcmp(element->Value(), "AI") != 0)
            continue;
        const std::string race = AIPropsKey(AIPropsText(*element, "race"));
        const AIWeights raceWeights = OverlaidByBehaviour(globalWeights, *element);
        // The index operator makes the record on the first mention of a race and finds the same
        // one again on a repeat, which is why ReadRaceProps must cope with filled fields.
        ReadRaceProps(*element, m_races[race]);
        // The race gets its entry even when it has no "Rank" child; GetAIUnitProps then finds the
        // race but no rank, and gives null.
        std::map<std::string, AIUnitProps>& ranks = m_ranks[race];
        // When two ranks of a race have types that differ only in case, they share a key and the
        // later one wins.
        for (const TiXmlElement* rank = element->FirstChildElement("Rank"); rank;
             rank = rank->NextSiblingElement("Rank"))
            ranks[AIPropsKey(AIPropsText(*rank, "type"))] = ReadRankProps(*rank, raceWeights);
    }
}

void AIPropsTables::LoadPsionicPowers(const KW50::str& fileName)
{
    if (m_psionicPowers.loaded)
        return;
    // Set before the file is opened, so a missing or damaged file is not tried again and the
    // powers keep their defaults. Later calls return at once, whatever file name they bring.
    m_psionicPowers.loaded = true;
    TiXmlDocument document;
    if (!LoadAITable(document, fileName))
        return;
    const TiXmlElement* root = document.FirstChildElement(kPsionicPowersRoot);
    if (!root)
        return;
    AIPsionicPowers& powers = m_psionicPowers;
    // Read field by field because of the morale damage, which ReadAnimatedPower does not know.
    if (const TiXmlElement* fear = root->FirstChildElement("Fear"))
    {
        powers.fear.ap = AIPropsInt(*fear, "ap");
        powers.fear.moraleDamage = AIPropsInt(*fear, "moraleDamage");
        powers.fear.anim = AIPropsText(*fear, "anim");
        powers.fear.sound = AIPropsText(*fear, "sound");
        ReadCommonPower(*fear, powers.fear);
    }
    // Does not go through ReadCommonPower, so a messageDuration on this element is ignored.
    if (const TiXmlElement* hallucination = root->FirstChildElement("Hallucination"))
    {
        powers.hallucination.ap = AIPropsInt(*hallucination, "ap");
        AIPropsFloatIfPresent(*hallucination, "strengthModifier", powers.hallucination.strengthModifier);
        powers.hallucination.range = AIPropsInt(*hallucination, "range");
    }
    if (const TiXmlElement* locate = root->FirstChildElement("LocateEnemies"))
    {
        powers.locateEnemies.ap = AIPropsInt(*locate, "ap");
        ReadCommonPower(*locate, powers.locateEnemies);
    }
    if (const TiXmlElement* paralyse = root->FirstChildElement("Paralyse"))
        ReadAnimatedPower(*paralyse, powers.paralyse);
    if (const TiXmlElement* mindControl = root->FirstChildElement("MindControl"))
        ReadAnimatedPower(*mindControl, powers.mindControl);
    // Takes no "ap" attribute; the action points given here are those in loseAP.
    if (const TiXmlElement* dread = root->FirstChildElement("Dread"))
    {
        powers.dread.loseAP = AIPropsInt(*dread, "loseAP");
        ReadCommonPower(*dread, powers.dread);
    }
    if (const TiXmlElement* bezerk = root->FirstChildElement("Bezerk"))
        ReadAnimatedPower(*bezerk, powers.bezerk);
}

// Looks up the race first and the rank within it, and gives null when either is unknown. The
// pointer leads into the table: a later load that names the same rank assigns to that record, so
// the caller sees new values behind the same pointer.
const AIUnitProps* AIPropsTables::GetAIUnitProps(const KW50::str& race, const KW50::str& rank) const
{
    const auto ranks = m_ranks.find(AIPropsKey(race));
    if (ranks == m_ranks.end())
        return nullptr;
    const auto found = ranks->second.find(AIPropsKey(rank));
    return found == ranks->second.end() ? nullptr : &found->second;
}

const AIRaceProps* AIPropsTables::GetAIRaceProps(const KW50::str& race) const
{
    // Searches with find and not the index operator, which would add an empty record for an
    // unknown race and is not allowed in a const method.
    const auto found = m_races.find(AIPropsKey(race));
    return found == m_races.end() ? nullptr : &found->second;
}

} // namespace Skarvelans

/*
 * Parses the armour table with TinyXML into two maps, one for character suits and one for vehicle
 * platings, and answers lookups by name. The constructor does the reading: it walks the root's
 * children, hands each known element to the reader for its kind, and files the result under its
 * name. Both readers share the helpers for sight values, the hovering flag and resistances. The
 * maps own the definitions, so the pointers the lookups return are borrowed. When the table can't
 * be loaded or has the wrong root, the maps stay empty and lookups give null.
 */
#include "game/groundcombat/units/CArmourManager.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/controller/CConfig.h"

#include <tinyxml.h>

#include <cstring>

namespace Skarvelans
{

namespace
{
// The order is the damage type's index into tResistance, so it must stay kinetic, energy,
// chemical, incendiary; swapping two names would store resistances under the wrong type.
constexpr const char* kResistanceNames[kDamageTypeCount] = {"kinetic", "energy", "chemical", "incendiary"};

// An integer attribute; 0 when absent.
int32_t IntAttribute(const TiXmlElement& element, const char* name)
{
    return TextToInt(element.Attribute(name));
}

// A float attribute, read only when present.
void ReadFloatAttribute(const TiXmlElement& element, const char* name, float& value)
{
    // An absent attribute keeps what the caller put there, so any default must be set before the
    // call, as ReadArmour does with the configured speeds.
    if (const char* text = element.Attribute(name))
        value = TextToFloat(text);
}

// A flag attribute: any number but 0 sets it; absent leaves it.
void ReadFlagAttribute(const TiXmlElement& element, const char* name, uint8_t& flag)
{
    // A value of 0 does not clear a flag that is already set; it only leaves it alone.
    if (IntAttribute(element, name) != 0)
        flag = 1;
}

void ReadResistanceElement(const TiXmlElement* parent, tResistance& block)
{
    // A null parent is accepted so that ReadVehicleArmour can pass on a missing face element
    // directly. The block then keeps its starting values.
    const TiXmlElement* resistance = parent ? parent->FirstChildElement("Resistance") : nullptr;
    if (!resistance)
        return;
    // Once the element exists, the whole block is overwritten: with only kinetic="30" the result
    // is 30, 0, 0, 0.
    for (int32_t type = 0; type < kDamageTypeCount; ++type)
        block[static_cast<size_t>(type)] = IntAttribute(*resistance, kResistanceNames[type]);
}

// The sight values and the hovering flag that both kinds of armour give.
void ReadBaseElements(const TiXmlElement& element, CArmourBase& armour)
{
    if (const char* name = element.Attribute("name"))
        armour.name = name;
    const TiXmlElement* visual = element.FirstChildElement("VisualParams");
    // The element's presence decides, not its contents: an empty VisualParams counts as given and
    // sets range, cone and night bonus to 0.
    armour.hasVisualParams = visual != nullptr;
    if (visual)
    {
        armour.range = IntAttribute(*visual, "range");
        armour.coneAngle = IntAttribute(*visual, "coneAngle");
        armour.nightRangeBonus = IntAttribute(*visual, "nightRangeBonus");
    }
    if (const TiXmlElement* special = element.FirstChildElement("Special"))
        ReadFlagAttribute(*special, "hovering", armour.hovering);
}
} // namespace

CArmourManager::CArmourManager(const KW50::str& file)
{
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, file))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "Armours") != 0)
    {
        KW50::LogWrite(KW50::str::Format("%s has no Armours element; no armour is known", file.CStr()));
        return;
    }
    // A later definition of a name takes the earlier one's place.
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // Elements of other names are skipped without a log line.
        if (std::strcmp(child->Value(), "Armour") == 0)
        {
            std::unique_ptr<CArmour> armour = ReadArmour(*child);
            // An element without a name attribute is filed under the name a new CArmour starts
            // with, so of several such elements only the last is kept.
            KW50::str name = armour->name;
            // Replacing an entry deletes the earlier definition. That harms no borrower, because
            // the constructor is still running and no lookup has been made.
            armours[name] = std::move(armour);
        }
        else if (std::strcmp(child->Value(), "VehicleArmour") == 0)
        {
            std::unique_ptr<CVehicleArmour> armour = ReadVehicleArmour(*child);
            KW50::str name = armour->name;
            vehicleArmours[name] = std::move(armour);
        }
    }
}

const CArmour* CArmourManager::GetArmour(const KW50::str& name) const
{
    // Uses find rather than the index operator, which would add an empty entry for an unknown name
    // and cannot be used on a const map.
    auto found = armours.find(name);
    return found == armours.end() ? nullptr : found->second.get();
}

const CVehicleArmour* CArmourManager::GetVehicleArmour(const KW50::str& name) const
{
    auto found = vehicleArmours.find(name);
    return found == vehicleArmours.end() ? nullptr : found->second.get();
}

std::unique_ptr<CArmour> CArmourManager::ReadArmour(const TiXmlElement& element)
{
    auto armour = std::make_unique<CArmour>();
    ReadBaseElements(element, *armour);
    ReadResistanceElement(&element, armour->resistance);
    if (const TiXmlElement* special = element.FirstChildElement("Special"))
    {
        ReadFlagAttribute(*special, "heavy", armour->heavy);
        ReadFlagAttribute(*special, "strength", armour->strength);
        ReadFlagAttribute(*special, "jumpPack", armour->jumpPack);
        // The sound is read only for a suit that has the jump pack; a jumpPackSound without the
        // flag is ignored.
        if (armour->jumpPack)
        {
            if (const char* sound = special->Attribute("jumpPackSound"))
                armour->jumpPackSound = sound;
        }
        ReadFloatAttribute(*special, "weaponCostMul", armour->weaponCostMul);
    }
    // Speeds the element leaves out are the configuration's; without the element they stay 0.
    if (const TiXmlElement* props = element.FirstChildElement("Props"))
    {
        // The configured speeds go in first and the attributes then override them one by one: a
        // Props with only moveSpeed keeps the configured stairs and vault speeds.
        if (const CConfig* config = CConfig::GetInstance())
        {
            armour->moveSpeed = config->moveSpeed;
            armour->stairsMoveSpeed = config->stairsMoveSpeed;
            armour->vaultMoveSpeed = config->vaultMoveSpeed;
        }
        ReadFloatAttribute(*props, "moveSpeed", armour->moveSpeed);
        ReadFloatAttribute(*props, "stairsMoveSpeed", armour->stairsMoveSpeed);
        ReadFloatAttribute(*props, "vaultMoveSpeed", armour->vaultMoveSpeed);
    }
    // Each value is read on its own: a suit needs both a defence and points to block a psionic attack.
    if (const TiXmlElement* psionic = element.FirstChildElement("PsionicDefence"))
    {
        armour->psionicDefence = IntAttribute(*psionic, "defence");
        armour->psionicPoints = IntAttribute(*psionic, "points");
        armour->psionicDegradation = IntAttribute(*psionic, "degradation");
    }
    return armour;
}

std::unique_ptr<CVehicleArmour> CArmourManager::ReadVehicleArmour(const TiXmlElement& element)
{
    auto armour = std::make_unique<CVehicleArmour>();
    ReadBaseElements(element, *armour);
    // Every face has its own child element with a Resistance inside; a face left out doesn't
    // affect the other two.
    ReadResistanceElement(element.FirstChildElement("Front"), armour->front);
    ReadResistanceElement(element.FirstChildElement("Side"), armour->side);
    ReadResistanceElement(element.FirstChildElement("Rear"), armour->rear);
    return armour;
}

} // namespace Skarvelans

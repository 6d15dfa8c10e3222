/*
 * Loads the gas table once, in the constructor, and afterwards answers lookups by name from the
 * map. ReadGasType turns each element into a complete record before it is stored, and a table that
 * cannot be loaded leaves every lookup returning null.
 */
#include "game/groundcombat/weapons/CGasTypeManager.h"

#include "game/groundcombat/weapons/TableAttributes.h"

#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
const char kGasRootName[] = "GasTypes";

tGasType ReadGasType(const TiXmlElement& element)
{
    tGasType type;
    type.name = TextAttribute(element, "name");
    if (const TiXmlElement* anim = element.FirstChildElement("Anim"))
        type.animName = AssetAttribute(*anim, "name");
    // The record's defaults hold only when the whole element is missing.
    if (const TiXmlElement* props = element.FirstChildElement("Props"))
    {
        type.damage = IntAttribute(*props, "damage");
        type.stunDamage = IntAttribute(*props, "stunDamage");
        type.dissipationChance = IntAttribute(*props, "dissipationChance");
        type.accuracyReduction = IntAttribute(*props, "accuracyReduction");
        type.blockLOS = FlagAttribute(*props, "blockLOS");
        // TinyXML gives null for an absent attribute, so DamageTypeFromWord has to cope with a
        // null word.
        type.damageType = DamageTypeFromWord(props->Attribute("damageType"));
    }
    return type;
}
} // namespace

CGasTypeManager::CGasTypeManager(const str& path)
{
    TiXmlDocument document;
    const TiXmlElement* root = LoadTableRoot(document, path, kGasRootName);
    if (!root)
        return;
    for (const TiXmlElement* element = root->FirstChildElement("GasType"); element;
         element = element->NextSiblingElement("GasType"))
    {
        tGasType type = ReadGasType(*element);
        // The key is copied out first, since the move below may empty type.name.
        std::string key = type.name.CStr();
        m_types[key] = std::move(type);
    }
}

CGasTypeManager::~CGasTypeManager() = default;

const tGasType* CGasTypeManager::GetGasType(const str& name) const
{
    const auto found = m_types.find(name.CStr());
    // Nodes of a std::map do not move, so the pointer stays good when other records are added.
    return found == m_types.end() ? nullptr : &found->second;
}

} // namespace Skarvelans

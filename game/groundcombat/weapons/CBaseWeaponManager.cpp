/*
 * Turns an XML weapons table into weapon records and keeps them by name. Read loads the document
 * and walks its Weapon elements; ReadWeapon builds one record from each, passing the larger child
 * elements to helpers, and the finished record moves into the map. GetProps hands out plain
 * pointers to these records. A further Read that meets a known name destroys the older record, so
 * tables have to be read before such pointers are kept.
 */
#include "game/groundcombat/weapons/CBaseWeaponManager.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/weapons/TableAttributes.h"

#include <tinyxml.h>

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{
const char kWeaponsRootName[] = "Weapons";
// This limit only decides whether Read logs a weapon; it does not change the range that is stored.
constexpr int32_t kSmallestUsableRange = 1;

// A table without the element leaves the caller's values as they are, so factors set earlier are
// not put back to 1.0.
void ReadModifiers(const TiXmlElement& root, CBaseWeaponManager::TModifiers& modifiers)
{
    const TiXmlElement* element = root.FirstChildElement("Modifiers");
    if (!element)
        return;
    // A missing factor keeps its 1.0; a present one reads as written.
    if (element->Attribute("skarvelanAccuracyModifier"))
        modifiers.skarvelanAccuracyModifier = FloatAttribute(*element, "skarvelanAccuracyModifier");
    if (element->Attribute("coverModifier"))
        modifiers.coverModifier = FloatAttribute(*element, "coverModifier");
}

// Inside a present "props" element every missing attribute reads 0: the record's defaults hold only when
// the whole element is missing.
void ReadProps(const TiXmlElement& props, tWeaponProps& weapon)
{
    weapon.range = IntAttribute(props, "range");
    weapon.hands = IntAttribute(props, "hands");
    weapon.recoil = IntAttribute(props, "recoil");
    weapon.weight = IntAttribute(props, "weight");
    weapon.clipSize = IntAttribute(props, "clipSize");
    weapon.reloadAPCost = IntAttribute(props, "reloadAPCost");
    weapon.reactionModifier = FloatAttribute(props, "reactionModifier");
    weapon.throwingRangeModifier = FloatAttribute(props, "throwingRangeModifier");
    weapon.reloadSound = AssetAttribute(props, "reloadSound");
    weapon.isHeavy = FlagAttribute(props, "isHeavy");
    weapon.disableReactionFire = FlagAttribute(props, "disableReactionFire");
    weapon.isMelee = FlagAttribute(props, "isMelee");
    weapon.isIntegrated = FlagAttribute(props, "isIntegrated");
    weapon.isMonoUse = FlagAttribute(props, "isMonoUse");
    weapon.disableDamageScaling = FlagAttribute(props, "disableDamageScaling");
    weapon.explodeAtTurnEnd = FlagAttribute(props, "explodeAtTurnEnd");
    weapon.disableShortRangeHitBonus = FlagAttribute(props, "disableShortRangeHitBonus");
    weapon.isAlien = FlagAttribute(props, "isAlien");
    weapon.infiniteAlienAmmo = FlagAttribute(props, "infiniteAlienAmmo");
    weapon.strengthLimited = FlagAttribute(props, "strengthLimited");
}

// The sets are "Set1", "Set2", ... up to the first number without one.
void ReadSingleShot(const TiXmlElement& single, tWeaponProps& weapon)
{
    weapon.singleShotSound = AssetAttribute(single, "sound");
    weapon.singleShotDelay = FloatAttribute(single, "delay");
    weapon.singleSuppressionValue = IntAttribute(single, "suppressionValue");
    weapon.singleSuppressionRadius = FloatAttribute(single, "suppressionRadius");
    // Set1, Set2 and Set4 give two sets, because the search ends at the missing Set3. A set's
    // place in the vector is therefore always its number minus one.
    for (int32_t number = 1;; ++number)
    {
        const str setName = str::Format("Set%i", number);
        const TiXmlElement* set = single.FirstChildElement(setName.CStr());
        if (!set)
            break;
        weapon.singleShotSets.push_back({IntAttribute(*set, "ap"), IntAttribute(*set, "accuracy")});
    }
    // The sets decide, not the element: a SingleShot with a sound and a delay but no Set1 leaves
    // the weapon without single shots.
    weapon.hasSingleShot = !weapon.singleShotSets.empty();
}

// A burst needs its action-point cost: without "ap" the element is passed over whole.
void ReadBurst(const TiXmlElement& burst, tWeaponProps& weapon)
{
    // Only the attribute's presence counts, so a burst with a written cost of 0 is still a burst.
    if (!burst.Attribute("ap"))
        return;
    weapon.hasBurst = true;
    weapon.burstAP = IntAttribute(burst, "ap");
    weapon.burstAccuracy = IntAttribute(burst, "accuracy");
    weapon.burstSound = AssetAttribute(burst, "sound");
    weapon.shotCount = IntAttribute(burst, "shotCount");
    weapon.burstSoundDelay = FloatAttribute(burst, "delay");
    weapon.burstDelay = FloatAttribute(burst, "burstdelay");
    weapon.burstSuppressionValue = IntAttribute(burst, "suppressionValue");
    weapon.burstSuppressionRadius = FloatAttribute(burst, "suppressionRadius");
}

tAmmoProps ReadAmmo(const TiXmlElement& element)
{
    tAmmoProps ammo;
    ammo.name = TextAttribute(element, "name");
    ammo.damageType = DamageTypeFromWord(element.Attribute("type"));
    ammo.damage = IntAttribute(element, "damage");
    ammo.stunDamage = IntAttribute(element, "stunDamage");
    ammo.empDamage = IntAttribute(element, "empDamage");
    ammo.apDamage = IntAttribute(element, "apDamage");
    ammo.moraleDamage = IntAttribute(element, "moraleDamage");
    ammo.mitigation = IntAttribute(element, "mitigation");
    // Tested first because a missing attribute would read as 0 and overwrite the record's default.
    // The damage values above have no such test, so leaving one out means 0.
    if (element.Attribute("pelletCount"))
        ammo.pelletCount = IntAttribute(element, "pelletCount");
    ammo.isHypervelocity = FlagAttribute(element, "isHypervelocity");
    ammo.isOverdamage = FlagAttribute(element, "isOverdamage");
    ammo.dontDetonateExplosives = FlagAttribute(element, "dontDetonateExplosives");

    if (const TiXmlElement* projectile = element.FirstChildElement("Projectile"))
    {
        ammo.projectileSpectre = AssetAttribute(*projectile, "spectre");
        // The substitute speed applies only to a Projectile element that has no speed. A written 0
        // is kept as 0, and without the element the record's own default stays.
        ammo.projectileSpeed = projectile->Attribute("speed") ? IntAttribute(*projectile, "speed")
                                                              : tAmmoProps::kSpeedWithoutSpeed;
        if (projectile->Attribute("showAfterDistance"))
            ammo.showAfterDistance = FloatAttribute(*projectile, "showAfterDistance");
    }
    if (const TiXmlElement* impact = element.FirstChildElement("Impact"))
    {
        ammo.impactSpectre = AssetAttribute(*impact, "spectre");
        ammo.impactSound = AssetAttribute(*impact, "sound");
        // A missing or too small radius is raised to the smallest allowed one. This happens only
        // inside a present Impact element; without it the radius keeps the record's default.
        ammo.impactRadius = std::max(FloatAttribute(*impact, "radius"), tAmmoProps::kSmallestImpactRadius);
        ammo.fireChance = IntAttribute(*impact, "fireChance");
        ammo.smokeChance = IntAttribute(*impact, "smokeChance");
        ammo.gasType = TextAttribute(*impact, "gasType");
    }
    if (const TiXmlElement* afterImpact = element.FirstChildElement("AfterImpact"))
        ammo.afterImpactSpectre = AssetAttribute(*afterImpact, "spectre");
    return ammo;
}

// Children are looked up by name, so their order in the table does not matter, and of two with the
// same name the first is used. Each absent child leaves its part of the record at the defaults.
// The caller owns the result.
std::unique_ptr<tWeaponProps> ReadWeapon(const TiXmlElement& element)
{
    auto weapon = std::make_unique<tWeaponProps>();
    weapon->name = TextAttribute(element, "name");
    weapon->bulletType = BulletTypeFromWord(element.Attribute("bulletType"));
    weapon->emptySound = AssetAttribute(element, "emptySound");
    weapon->exotic = FlagAttribute(element, "exotic");
    if (const TiXmlElement* props = element.FirstChildElement("props"))
        ReadProps(*props, *weapon);
    if (const TiXmlElement* single = element.FirstChildElement("SingleShot"))
        ReadSingleShot(*single, *weapon);
    if (const TiXmlElement* burst = element.FirstChildElement("BurstFire"))
        ReadBurst(*burst, *weapon);
    if (const TiXmlElement* image = element.FirstChildElement("GUIImage"))
        weapon->guiImage = AssetAttribute(*image, "name");
    if (const TiXmlElement* image = element.FirstChildElement("GroundImage"))
        weapon->groundImage = AssetAttribute(*image, "name");
    if (const TiXmlElement* ammos = element.FirstChildElement("Ammos"))
    {
        // Ammunition keeps the order of the table, and a projectile saves its ammunition as a
        // position in this list. Reordering the Ammo elements therefore changes what existing
        // saves refer to.
        for (const TiXmlElement* ammo = ammos->FirstChildElement("Ammo"); ammo;
             ammo = ammo->NextSiblingElement("Ammo"))
            weapon->ammos.push_back(ReadAmmo(*ammo));
    }
    return weapon;
}
} // namespace

CBaseWeaponManager::~CBaseWeaponManager() = default;

// Uses find rather than the index operator, so asking for an unknown name gives null and adds no
// empty entry.
const tWeaponProps* CBaseWeaponManager::GetProps(const str& name) const
{
    const auto found = m_props.find(name.CStr());
    return found == m_props.end() ? nullptr : found->second.get();
}

void CBaseWeaponManager::Read(const str& path, TModifiers* modifiers)
{
    // The root and every element reached from it belong to this document, so it must stay alive
    // until the last weapon has been read.
    TiXmlDocument document;
    const TiXmlElement* root = LoadTableRoot(document, path, kWeaponsRootName);
    if (!root)
        return;
    if (modifiers)
        ReadModifiers(*root, *modifiers);
    for (const TiXmlElement* element = root->FirstChildElement("Weapon"); element;
         element = element->NextSiblingElement("Weapon"))
    {
        std::unique_ptr<tWeaponProps> weapon = ReadWeapon(*element);
        // A props element without a range gives 0 and ends up here. The weapon is stored all the
        // same with the range it was given, and the divisor is worked out only for the message.
        if (weapon->range < kSmallestUsableRange)
            LogWrite(str::Format("Weapons table \"%s\": weapon \"%s\" has range %i; chances divide by %i.",
                                 path.CStr(), weapon->name.CStr(), weapon->range,
                                 RangeDivisor(weapon->range)));
        // The name is copied out before the record is moved away. Assigning to a name already in
        // the map frees the older record, so two weapons called "Rifle" leave only the second and
        // count as one.
        std::string key = weapon->name.CStr();
        m_props[key] = std::move(weapon);
    }
}

} // namespace Skarvelans

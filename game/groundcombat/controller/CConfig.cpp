/*
 * Fills a CConfig with battle settings from XML, converting the percentages and milliseconds it
 * knows by name into fractions and seconds. The constructor drives the loading: LoadConfig hands
 * each section under the root to its own reader, and the psionic effects come from a separate
 * document. Plain numbers go through tables that pair an element name with a CConfig member;
 * values that need scaling, attributes or a special default are picked out by name in the readers.
 * Two families of helpers decide what a gap in the XML means: the Keep ones leave the member as it
 * was, the others overwrite it with 0 or an empty string. Unknown elements are passed over
 * silently.
 */
#include "game/groundcombat/controller/CConfig.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"
#include "game/shell/GameShell.h"

#include <tinyxml.h>

#include <cstring>
#include <string_view>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Percentages and milliseconds of the file become fractions and seconds.
constexpr float kPercent = 100.0f;
constexpr float kMilliseconds = 1000.0f;

// The damage-text switch of each difficulty level.
constexpr const char* kDamageTextSwitches[] = {"difficultyEasyOn", "difficultyNormalOn",
                                               "difficultyVeteranOn", "difficultySuperhumanOn"};

// An overlay image is named without its file ending or tile-object suffix.
constexpr std::string_view kOverlayCuts[] = {".png", "_spectre"};

// TinyXML's Value() of an element is its tag name. The comparison is case-sensitive, so "shot"
// does not match "Shot".
bool IsNamed(const TiXmlElement& element, const char* name)
{
    return std::strcmp(element.Value(), name) == 0;
}

// --- Text values: a key without text reads as 0. ---

float TextFloat(const TiXmlElement& element)
{
    // TinyXML's GetText gives null unless the element's first child is text, so the conversion has
    // to cope with null as well as with digits.
    return TextToFloat(element.GetText());
}

int32_t TextInt(const TiXmlElement& element)
{
    return TextToInt(element.GetText());
}

// Goes through the integer reading, so any non-zero number switches the flag on, not just 1.
bool TextBool(const TiXmlElement& element)
{
    return TextInt(element) != 0;
}

// A text value that keeps its default when the key has no text.
void KeepTextFloat(const TiXmlElement& element, float& value, float divisor = 1.0f)
{
    // The divisor applies only to a value read from the XML; a kept default must already be in the
    // member's own unit. With a divisor of 1000 the text "250" stores 0.25.
    if (const char* text = element.GetText())
        value = TextToFloat(text) / divisor;
}

void KeepTextInt(const TiXmlElement& element, int32_t& value)
{
    if (const char* text = element.GetText())
        value = TextToInt(text);
}

// --- Attribute values without a default: a missing attribute reads as 0 or as empty. ---

float AttributeFloat(const TiXmlElement& element, const char* name)
{
    return TextToFloat(element.Attribute(name));
}

int32_t AttributeInt(const TiXmlElement& element, const char* name)
{
    return TextToInt(element.Attribute(name));
}

str AttributeString(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    // A missing attribute is turned into an empty string before the str is built, so callers
    // cannot tell it from an attribute that is present but empty.
    return str(text ? text : "");
}

// --- Attribute values with a default: a missing attribute keeps the value. ---

void KeepAttributeFloat(const TiXmlElement& element, const char* name, float& value, float divisor = 1.0f)
{
    // As with KeepTextFloat, the default is not divided. A percentage attribute of "20" with a
    // divisor of 100 stores 0.2, while a missing one leaves the member untouched.
    if (const char* text = element.Attribute(name))
        value = TextToFloat(text) / divisor;
}

void KeepAttributeInt(const TiXmlElement& element, const char* name, int32_t& value)
{
    if (const char* text = element.Attribute(name))
        value = TextToInt(text);
}

// An attribute that is present always decides the flag, so "0" can switch off a default of true;
// only its absence keeps the default.
void KeepAttributeBool(const TiXmlElement& element, const char* name, bool& value)
{
    if (const char* text = element.Attribute(name))
        value = TextToInt(text) != 0;
}

// The red, green and blue attributes of a colour element; alpha is not in the file.
void ReadRgb(const TiXmlElement& element, TColor& colour)
{
    // All three channels are overwritten: an element with only red="1" gives 1, 0, 0 whatever the
    // colour was before. Alpha keeps its value.
    colour.r = AttributeFloat(element, "red");
    colour.g = AttributeFloat(element, "green");
    colour.b = AttributeFloat(element, "blue");
}

// The counterpart of ReadRgb for colours with defaults: an element with only red given changes red
// and leaves green and blue alone.
void KeepRgb(const TiXmlElement& element, TColor& colour)
{
    KeepAttributeFloat(element, "red", colour.r);
    KeepAttributeFloat(element, "green", colour.g);
    KeepAttributeFloat(element, "blue", colour.b);
}

// Appends the attribute of every child of that name, skipping children without it (or, when
// skipEmpty, with it empty).
void AppendChildNames(const TiXmlElement* parent, const char* child, const char* attribute,
                      std::vector<str>& names, bool skipEmpty)
{
    // Callers pass the result of FirstChildElement straight in, so a null parent is a normal case
    // and means there is no list to add.
    if (!parent)
        return;
    for (const TiXmlElement* e = parent->FirstChildElement(child); e; e = e->NextSiblingElement(child))
    {
        const char* name = e->Attribute(attribute);
        // A missing attribute is always skipped. An empty one is skipped only with skipEmpty;
        // otherwise it goes in as an empty name and keeps its place in the list.
        if (name && (!skipEmpty || *name))
            names.push_back(str(name));
    }
}

// Cuts the name at the first entry of kOverlayCuts found anywhere in it and drops everything from
// there on: "crater.png" and "crater_spectre" both give "crater". At most one cut is made, and the
// entries are tried in table order, not by their position in the name.
str OverlayName(std::string_view name)
{
    for (std::string_view cut : kOverlayCuts)
    {
        const size_t at = name.find(cut);
        // The view is not null-terminated at the cut, so the length has to be passed along with
        // the pointer.
        if (at != std::string_view::npos)
            return str(name.data(), static_cast<int>(at));
    }
    return str(name.data(), static_cast<int>(name.size()));
}

// Expects the images one level down, as Image children of the element called kind. Either level
// may be missing, which adds nothing, and names are appended to whatever the list already holds.
void AppendOverlays(const TiXmlElement* overlays, const char* kind, std::vector<str>& names)
{
    const TiXmlElement* list = overlays ? overlays->FirstChildElement(kind) : nullptr;
    if (!list)
        return;
    for (const TiXmlElement* e = list->FirstChildElement("Image"); e; e = e->NextSiblingElement("Image"))
        if (const char* name = e->Attribute("name"))
            names.push_back(OverlayName(name));
}

// A missing element leaves the images as they were. A present one overwrites both sizes, with 0
// for a missing attribute, but appends to the two name lists, so reading a second one makes the
// lists longer.
void ReadDestroyedItemImages(const TiXmlElement* element, tDestroyedItemImages& images)
{
    if (!element)
        return;
    images.sizeX = AttributeInt(*element, "sizex");
    images.sizeY = AttributeInt(*element, "sizey");
    AppendChildNames(element->FirstChildElement("InventoryImages"), "Img", "name", images.inventoryImages,
                     false);
    AppendChildNames(element->FirstChildElement("GroundImages"), "Img", "name", images.groundImages, false);
}

// Visits the direct children in document order. FirstChildElement and NextSiblingElement step over
// comments and text, so the visitor gets elements only. With visitors that assign a member, the
// last of several elements with one name wins.
template <class TFunction>
void ForEachChild(const TiXmlElement& parent, TFunction&& visit)
{
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
        visit(*child);
}

// The text keys of a section that hold plain numbers, by name.
struct tFloatKey
{
    const char* name;
    // A pointer to member names a field without an object; ReadKey applies it to the CConfig being
    // loaded. Its type ties each table to one kind of field, so a float row naming an integer
    // member does not compile.
    float CConfig::*member;
};
struct tIntKey
{
    const char* name;
    int32_t CConfig::*member;
};
struct tUnsignedKey
{
    const char* name;
    uint32_t CConfig::*member;
};
struct tBoolKey
{
    const char* name;
    bool CConfig::*member;
};

// Values listed here are stored exactly as written. A key whose text must be divided or shifted,
// such as "BurstDelay", belongs in ReadShot's chain instead, because ReadKey has no scaling.
constexpr tFloatKey kShotFloats[] = {
    {"HeavyWeaponMovePenalty", &CConfig::heavyWeaponMovePenalty},
    {"MinChance", &CConfig::minChance},
    {"MaxChance", &CConfig::maxChance},
    {"DamageRandomChance", &CConfig::damageRandomChance},
    {"FlameThrowerAngle", &CConfig::flameThrowerAngle},
    {"GrenadeExplosionDelay", &CConfig::grenadeExplosionDelay},
    {"GrenadeSmokeDelay", &CConfig::grenadeSmokeDelay},
    {"IncendiaryDamageBonusMul", &CConfig::incendiaryDamageBonusMul},
    {"ShortRangeHitBonusMinDistance", &CConfig::shortRangeHitBonusMinDistance},
    {"BaseThrowingRangeLimit", &CConfig::baseThrowingRangeLimit},
    {"BurstReactionFireRange", &CConfig::burstReactionFireRange},
    {"NoTargetPenalty", &CConfig::noTargetPenalty},
    {"AlienWeaponAccuracyPenalty", &CConfig::alienWeaponAccuracyPenalty},
    {"MinExplosiveDamageLevel", &CConfig::minExplosiveDamageLevel},
};
constexpr tIntKey kShotInts[] = {
    {"MedkitCost", &CConfig::medkitCost},
    {"ShortRangeHitBonusPerTile", &CConfig::shortRangeHitBonusPerTile},
};
// These fields are unsigned, so ReadAP converts them with TextToUnsigned rather than with the
// shared TextInt.
constexpr tUnsignedKey kAPKeys[] = {
    {"MoveAP", &CConfig::moveAP},
    {"MoveAPDiagonal", &CConfig::moveAPDiagonal},
    {"TurnAP", &CConfig::turnAP},
    {"KneelingAP", &CConfig::kneelingAP},
    {"KneeledTurnAP", &CConfig::kneeledTurnAP},
    {"StairAP", &CConfig::stairAP},
    {"DoorOpenAP", &CConfig::doorOpenAP},
    {"HandsFreeingAP", &CConfig::handsFreeingAP},
    {"HandDragAP", &CConfig::handDragAP},
    {"BackpackDragAP", &CConfig::backpackDragAP},
    {"BeltDragAP", &CConfig::beltDragAP},
    {"GroundDragAP", &CConfig::groundDragAP},
    {"JumpPackVertAP", &CConfig::jumpPackVertAP},
    {"JumpPackHorzAP", &CConfig::jumpPackHorzAP},
    {"JumpPackHorzAPDiag", &CConfig::jumpPackHorzAPDiag},
    {"TeleportAP", &CConfig::teleportAP},
    {"ExtraVaultAP", &CConfig::extraVaultAP},
    {"ExplosiveArmingAP", &CConfig::explosiveArmingAP},
    {"ExplosiveUnarmingAP", &CConfig::explosiveUnarmingAP},
    {"CrushableGrassAP", &CConfig::crushableGrassAP},
};
// The "LOS" section is spread over three tables only because its fields have three types; a key
// belongs in the table that matches its member.
constexpr tFloatKey kLOSFloats[] = {
    {"LOSAngle", &CConfig::losAngle},
    {"LOSNightMultiplier", &CConfig::losNightMultiplier},
    {"FireLightRadius", &CConfig::fireLightRadius},
};
constexpr tIntKey kLOSInts[] = {
    {"DefaultViewRange", &CConfig::defaultViewRange},
    {"FlareTurnCount", &CConfig::flareTurnCount},
};
constexpr tBoolKey kLOSBools[] = {
    {"PersistentLOS", &CConfig::persistentLOS},
    {"OriginalMode", &CConfig::originalMode},
};
constexpr tFloatKey kCharacterFloats[] = {
    {"MoveSpeed", &CConfig::moveSpeed},
    {"StairsMoveSpeed", &CConfig::stairsMoveSpeed},
    {"VaultMoveSpeed", &CConfig::vaultMoveSpeed},
    {"TurnSpeed", &CConfig::turnSpeed},
};
// Switches of the "Testing" section, read through TextBool, so an element without text turns its
// switch off.
constexpr tBoolKey kTestingBools[] = {
    {"NightMission", &CConfig::testingNightMission},
    {"AlwaysScatter", &CConfig::testingAlwaysScatter},
};

// Reads the element into its member when it is one of the keys; true when it was.
template <class TKey, std::size_t N, class TRead>
bool ReadKey(CConfig& config, const TiXmlElement& element, const TKey (&keys)[N], TRead read)
{
    // A linear search that stops at the first matching name. The read function is called only on a
    // match, and the result lets callers chain tables with || or fall through to their own
    // handling.
    for (const TKey& key : keys)
        if (IsNamed(element, key.name))
        {
            // The dot binds tighter than .*, so this takes key.member first and then applies it to
            // config.
            config.*key.member = read(element);
            return true;
        }
    return false;
}

} // namespace

CConfig::CConfig(const str& configFile, const str& soundsFile, const str& psionicEffectsFile)
{
    // Seeded from the engine's millisecond clock, cut to 32 bits, so the sequence depends on when
    // the config is made.
    random.Seed(static_cast<uint32_t>(GetEngineMilliseconds()));
    LoadConfig(configFile);
    // Colour elements give only red, green and blue, and the readers never touch alpha, so the
    // damage-text colours all get the same fixed alpha here.
    for (TColor* colour : {&damageColour, &stunDamageColour, &healingColour, &resistedColour})
        colour->a = kDamageTextAlpha;
    LoadSounds(soundsFile);
    LoadPsionicEffects(psionicEffectsFile);
}

CConfig::~CConfig() = default;

// When the document cannot be loaded or has no "Config" element, this returns without an error and
// the members keep the values they had. The constructor carries on with the other documents either
// way.
void CConfig::LoadConfig(const str& file)
{
    TiXmlDocument document;
    if (!LoadXmlDocument(document, file))
        return;
    const TiXmlElement* root = document.FirstChildElement("Config");
    if (!root)
        return;
    // Sections in document order: one given twice is read twice, the later values winning.
    ForEachChild(*root,
                 [this](const TiXmlElement& section)
                 {
                     if (IsNamed(section, "Shot"))
                         ReadShot(section);
                     else if (IsNamed(section, "AP"))
                         ReadAP(section);
                     else if (IsNamed(section, "LOS"))
                         ReadLOS(section);
                     else if (IsNamed(section, "Character"))
                         ReadCharacter(section);
                     else if (IsNamed(section, "Vehicle"))
                         ReadVehicle(section);
                     else if (IsNamed(section, "CombatWindow"))
                         ReadCombatWindow(section);
                     else if (IsNamed(section, "SkarvelanBase"))
                         ReadSkarvelanBase(section);
                     else if (IsNamed(section, "DestroyedItems"))
                         ReadDestroyedItems(section);
                     else if (IsNamed(section, "Testing"))
                         ReadTesting(section);
                 });
}

// Tries the plain-number tables first, then the names that need their own handling. The order of
// the elements does not matter, and a repeated one overwrites the earlier value.
void CConfig::ReadShot(const TiXmlElement& section)
{
    ForEachChild(section,
                 [this](const TiXmlElement& e)
                 {
                     // The || stops at the first table that has the name, and the return then
                     // skips the chain below, so a name listed in a table never reaches the chain.
                     if (ReadKey(*this, e, kShotFloats, TextFloat) || ReadKey(*this, e, kShotInts, TextInt))
                         return;
                     // Some values change their form on the way in. A burst delay of 150 becomes
                     // 0.15 seconds, armour degradation of 50 becomes 0.5, and a kneeling boost of
                     // 25 becomes 1.25, a multiplier rather than an added share.
                     if (IsNamed(e, "BurstDelay"))
                         burstDelay = TextFloat(e) / kMilliseconds;
                     else if (IsNamed(e, "AimHighlightColor"))
                         ReadRgb(e, aimHighlightColor);
                     else if (IsNamed(e, "KneelingBoost"))
                         kneelingBoost = TextFloat(e) / kPercent + 1.0f;
                     else if (IsNamed(e, "GrenadeDamageAreaHighlightPersent"))
                         grenadeDamageAreaHighlightPersent = static_cast<float>(TextInt(e)) / kPercent;
                     else if (IsNamed(e, "TerrainExplosive"))
                     {
                         // Both chances stay whole numbers as written, and a missing attribute
                         // sets its chance to 0 rather than keeping the earlier value.
                         terrainExplosiveFireChance = AttributeInt(e, "fireChance");
                         terrainExplosiveSmokeChance = AttributeInt(e, "smokeChance");
                     }
                     else if (IsNamed(e, "ArmourDegradation"))
                         armourDegradation = TextFloat(e) / kPercent;
                     else if (IsNamed(e, "Shield"))
                     {
                         // Here a missing attribute goes back to its default.
                         const char* angle = e.Attribute("angle");
                         const char* angle2 = e.Attribute("angle2");
                         const char* chance = e.Attribute("stoppingChance");
                         const char* chance2 = e.Attribute("stoppingChance2");
                         // Each of the four is assigned whether or not its attribute is there, so
                         // a second "Shield" element replaces the first completely, with nothing
                         // carried over.
                         shieldAngle = angle ? TextToFloat(angle) : kDefaultShieldAngle;
                         shieldAngle2 = angle2 ? TextToFloat(angle2) : kDefaultShieldAngle2;
                         shieldStoppingChance = chance ? TextToInt(chance) : kDefaultShieldStoppingChance;
                         shieldStoppingChance2 = chance2 ? TextToInt(chance2) : kDefaultShieldStoppingChance2;
                     }
                     else if (IsNamed(e, "ReactionFriendlyRisk"))
                         reactionFriendlyRisk = static_cast<float>(TextInt(e));
                     else if (IsNamed(e, "PercentageWeaponCosts"))
                         percentageWeaponCosts = TextBool(e);
                     else if (IsNamed(e, "Camera"))
                     {
                         // An element without the attribute means kUnlimited, not 0. With no
                         // "Camera" element at all the member keeps its initial value.
                         const char* distance = e.Attribute("useCetrePointOnDist");
                         cameraUseCentrePointOnDist = distance ? TextToInt(distance) : kUnlimited;
                     }
                 });
}

// ReadKey's result is dropped on purpose: the section holds nothing but table keys, so an unlisted
// name is just ignored.
void CConfig::ReadAP(const TiXmlElement& section)
{
    ForEachChild(
        section, [this](const TiXmlElement& e)
        { ReadKey(*this, e, kAPKeys, [](const TiXmlElement& k) { return TextToUnsigned(k.GetText()); }); });
}

void CConfig::ReadLOS(const TiXmlElement& section)
{
    ForEachChild(section,
                 [this](const TiXmlElement& e)
                 {
                     // The tables are tried one after another until one has the name, so each
                     // element is read at most once and with the conversion for its type.
                     if (!ReadKey(*this, e, kLOSFloats, TextFloat) && !ReadKey(*this, e, kLOSInts, TextInt))
                         ReadKey(*this, e, kLOSBools, TextBool);
                 });
}

// Movement speeds come from a table; the rest are elements whose values mostly sit in attributes.
// Whether a missing attribute keeps the default or clears the member differs per element and even
// within one, so check the helper used before relying on a default.
void CConfig::ReadCharacter(const TiXmlElement& section)
{
    ForEachChild(section,
                 [this](const TiXmlElement& e)
                 {
                     if (ReadKey(*this, e, kCharacterFloats, TextFloat))
                         return;
                     if (IsNamed(e, "BloodStains"))
                         AppendChildNames(&e, "BloodStain", "name", bloodStains, true);
                     else if (IsNamed(e, "AlienBloodStains"))
                         AppendChildNames(&e, "BloodStain", "name", alienBloodStains, true);
                     else if (IsNamed(e, "Suppression"))
                     {
                         // All three suppression values are overwritten: a missing percentage or
                         // offset becomes 0 and a missing icon name becomes empty. A percentage of
                         // 30 is stored as 0.3.
                         suppressionRegenerationPercent = AttributeFloat(e, "regenerationPercent") / kPercent;
                         suppressionIconOffset = AttributeInt(e, "iconOffset");
                         suppressionIconName = AttributeString(e, "iconName");
                     }
                     else if (IsNamed(e, "BleedingWound"))
                     {
                         // Leaving out an attribute here keeps its default, so the XML may
                         // override just one of the three.
                         KeepAttributeInt(e, "damageAmount", bleedingWoundDamageAmount);
                         KeepAttributeInt(e, "chance", bleedingWoundChance);
                         KeepAttributeInt(e, "hpLossPerTurn", bleedingWoundHpLossPerTurn);
                     }
                     else if (IsNamed(e, "BloodSplatter"))
                     {
                         KeepAttributeInt(e, "randomOffset", bloodSplatterRandomOffset);
                         KeepAttributeInt(e, "yOffset", bloodSplatterYOffset);
                         // The offsets above keep their defaults, but the animation name does not:
                         // without the attribute it becomes empty.
                         bloodSplatterVaskAnim = AttributeString(e, "vaskAnim");
                     }
                     else if (IsNamed(e, "HitSpark"))
                     {
                         KeepAttributeInt(e, "randomOffset", hitSparkRandomOffset);
                         KeepAttributeInt(e, "yOffset", hitSparkYOffset);
                         hitSparkAnim = AttributeString(e, "anim");
                         hitSparkSound = AttributeString(e, "sound");
                     }
                     // Not the shield of the "Shot" section: this one says whether the squad carries shields.
                     else if (IsNamed(e, "Shield"))
                         shieldEquip = AttributeInt(e, "equip") != 0;
                     else if (IsNamed(e, "Teleporters"))
                         teleportersDelay = AttributeFloat(e, "delay");
                     else if (IsNamed(e, "DamageText"))
                         ReadDamageText(e);
                     else if (IsNamed(e, "Gibbed"))
                     {
                         gibbedSpectre = AttributeString(e, "spectre");
                         gibbedSound = AttributeString(e, "sound");
                     }
                     else if (IsNamed(e, "TargetCrouchingBonus"))
                     {
                         // Both bonuses are percentages in the XML and fractions in the members:
                         // "20" becomes 0.2. The divisor does not touch a default that is kept.
                         KeepAttributeFloat(e, "default", targetCrouchingBonus, kPercent);
                         KeepAttributeFloat(e, "oneTileDist", targetCrouchingBonusOneTileDist, kPercent);
                     }
                     else if (IsNamed(e, "InterveningStoppingChance"))
                     {
                         // The file gives stopping chances in percent; kept are the chances to pass.
                         auto passing = [&e](const char* name)
                         {
                             // A stopping chance of 30 gives 1 - 30 / 100 = 0.7. A missing
                             // attribute takes the constant as it is, without the inversion, so
                             // that constant has to be a chance to pass already.
                             const char* text = e.Attribute(name);
                             return text ? 1.0f - TextToFloat(text) / kPercent
                                         : kDefaultInterveningStoppingChance;
                         };
                         // Each of the three falls back to the same constant on its own; a missing
                         // "crouched" does not take over the value given for "default".
                         interveningStoppingChance = passing("default");
                         interveningStoppingChanceCrouched = passing("crouched");
                         interveningStoppingChanceOneTileDistCrouched = passing("oneTileDistCrouched");
                     }
                     else if (IsNamed(e, "JumpPack"))
                     {
                         jumpPackPreHoverSound = AttributeString(e, "preHoverSound");
                         jumpPackPostHoverSound = AttributeString(e, "postHoverSound");
                     }
                     else if (IsNamed(e, "HealingAnim"))
                         healingAnim = AttributeString(e, "name");
                     else if (IsNamed(e, "RegenerateHPPercent"))
                         regenerateHPPercent = TextFloat(e) / kPercent;
                     else if (IsNamed(e, "PsionicBerserking"))
                         psionicBerserkingFireAtUnitChance = AttributeInt(e, "fireAtUnitChance");
                 });
}

// Offsets, delays and colours all keep their defaults where the XML is silent. The on/off switch
// depends on the current difficulty at the moment of loading, so the difficulty must be set before
// the config is built; a later change has no effect here.
void CConfig::ReadDamageText(const TiXmlElement& element)
{
    KeepAttributeInt(element, "offset", damageTextOffset);
    KeepAttributeInt(element, "offsetCrouched", damageTextOffsetCrouched);
    KeepAttributeInt(element, "offsetVehicle", damageTextOffsetVehicle);
    KeepAttributeFloat(element, "displayDelay", damageTextDisplayDelay);
    KeepAttributeFloat(element, "fadeDelay", damageTextFadeDelay);
    // Only the switch of the campaign's difficulty counts.
    const int32_t difficulty = GetGameShell().game.difficulty;
    // The difficulty indexes kDamageTextSwitches, so 2 reads "difficultyVeteranOn". Outside 0 to 3
    // no switch is read and damageTextOn keeps its default; the signed comparison also catches
    // negative values.
    if (difficulty >= 0 && difficulty < static_cast<int32_t>(std::size(kDamageTextSwitches)))
        KeepAttributeBool(element, kDamageTextSwitches[difficulty], damageTextOn);
    const std::pair<const char*, TColor*> colours[] = {{"DamageColour", &damageColour},
                                                       {"StunDamageColour", &stunDamageColour},
                                                       {"HealingColour", &healingColour},
                                                       {"ResistedColour", &resistedColour}};
    // Each colour is optional, and so is each channel in it, because KeepRgb changes only the
    // attributes that are present.
    for (const auto& [name, colour] : colours)
        if (const TiXmlElement* child = element.FirstChildElement(name))
            KeepRgb(*child, *colour);
}

// With a "Headlight" element both values are replaced, a missing attribute giving 0; without one
// both keep their defaults.
void CConfig::ReadVehicle(const TiXmlElement& section)
{
    if (const TiXmlElement* headlight = section.FirstChildElement("Headlight"))
    {
        headlightConeAngle = AttributeInt(*headlight, "coneAngle");
        headlightDistance = AttributeInt(*headlight, "distance");
    }
}

// Looks its elements up by name instead of walking the children, so of two elements with the same
// name the first counts, whereas in the sections read through ForEachChild the last one wins.
void CConfig::ReadCombatWindow(const TiXmlElement& section)
{
    if (const TiXmlElement* e = section.FirstChildElement("ScrollSpeed"))
        KeepTextFloat(*e, scrollSpeed);
    if (const TiXmlElement* e = section.FirstChildElement("CoverAlpha"))
        KeepTextFloat(*e, coverAlpha);
    if (const TiXmlElement* e = section.FirstChildElement("FireChanceOfDissipating"))
        KeepTextInt(*e, fireChanceOfDissipating);
    if (const TiXmlElement* e = section.FirstChildElement("SmokeChanceOfDissipating"))
        KeepTextInt(*e, smokeChanceOfDissipating);
    if (const TiXmlElement* e = section.FirstChildElement("DefaultGroundTileOverlays"))
    {
        // Both lists are appended to, never cleared, so a second "CombatWindow" section adds its
        // overlays to those of the first, while the single values are replaced.
        AppendOverlays(e, "Damaged", damagedGroundTileOverlays);
        AppendOverlays(e, "Destroyed", destroyedGroundTileOverlays);
    }
    if (const TiXmlElement* e = section.FirstChildElement("PropDestruction"))
        propDestructionAnim = AttributeString(*e, "anim");
    if (const TiXmlElement* e = section.FirstChildElement("SelectionCircle"))
        if (const char* offset = e->Attribute("yOffset"))
            selectionCircleYOffset = -TextToInt(offset);
    // Only "1" hides the roofs.
    if (const TiXmlElement* e = section.FirstChildElement("ToggleRoof"))
        toggleRoof = AttributeInt(*e, "on") == 1;
    if (const TiXmlElement* e = section.FirstChildElement("StructuralWallAlpha"))
        structuralWallAlpha = TextFloat(*e);
    if (const TiXmlElement* e = section.FirstChildElement("SpottedAlienHighlightColour"))
        ReadRgb(*e, spottedAlienHighlightColour);
    // Given in milliseconds and kept in seconds: "500" is stored as 0.5. An element without text
    // leaves the default.
    if (const TiXmlElement* e = section.FirstChildElement("SpottedAlienHighlightDelay"))
        KeepTextFloat(*e, spottedAlienHighlightDelay, kMilliseconds);
    if (const TiXmlElement* e = section.FirstChildElement("AITurnSoundVolumeMul"))
        KeepTextFloat(*e, aiTurnSoundVolumeMul);
    if (const TiXmlElement* e = section.FirstChildElement("AICamera"))
    {
        // These times are stored as written, without the division by 1000 that the highlight delay
        // above gets, so they must be given in the unit the member uses.
        KeepAttributeFloat(*e, "followPostTime", aiCameraFollowPostTime);
        KeepAttributeFloat(*e, "shootPostTime", aiCameraShootPostTime);
        KeepAttributeFloat(*e, "meleePreTime", aiCameraMeleePreTime);
        KeepAttributeInt(*e, "followScreenMargin", aiCameraFollowScreenMargin);
    }
    if (const TiXmlElement* e = section.FirstChildElement("RevealAllTiles"))
        KeepAttributeInt(*e, "afterTurns", revealAllTilesAfterTurns);
}

// Building names have two fallbacks: without the element the default name is used, but an element
// without a "name" attribute gives an empty name. Both names are assigned every time the section
// is read, so a second section that leaves an element out puts the default back.
void CConfig::ReadSkarvelanBase(const TiXmlElement& section)
{
    const TiXmlElement* alien = section.FirstChildElement("AlienSpawnBuilding");
    alienSpawnBuilding = alien ? AttributeString(*alien, "name") : str(kDefaultAlienSpawnBuilding);
    const TiXmlElement* human = section.FirstChildElement("HumanSpawnBuilding");
    humanSpawnBuilding = human ? AttributeString(*human, "name") : str(kDefaultHumanSpawnBuilding);
    // An element without text sets the multiplier to 0; only leaving out the element keeps the
    // default.
    if (const TiXmlElement* e = section.FirstChildElement("BuildingSizeMul"))
        buildingSizeMul = TextInt(*e);
    if (const TiXmlElement* e = section.FirstChildElement("RearrangementSprites"))
        KeepAttributeFloat(*e, "alpha", rearrangementSpritesAlpha);
    if (const TiXmlElement* e = section.FirstChildElement("WallBreaches"))
        KeepAttributeInt(*e, "ratio", wallBreachesRatio);
}

// The three groups are independent, and any of them may be missing, since ReadDestroyedItemImages
// accepts null.
void CConfig::ReadDestroyedItems(const TiXmlElement& section)
{
    ReadDestroyedItemImages(section.FirstChildElement("AlienCorpses"), destroyedAlienCorpses);
    ReadDestroyedItemImages(section.FirstChildElement("HumanCorpses"), destroyedHumanCorpses);
    ReadDestroyedItemImages(section.FirstChildElement("Items"), destroyedItems);
}

void CConfig::ReadTesting(const TiXmlElement& section)
{
    ForEachChild(section, [this](const TiXmlElement& e) { ReadKey(*this, e, kTestingBools, TextBool); });
}

// Kept apart from LoadConfig because the effects have their own document. If it cannot be loaded,
// the animation and sound names stay as they were.
void CConfig::LoadPsionicEffects(const str& file)
{
    TiXmlDocument document;
    if (!LoadXmlDocument(document, file))
        return;
    const TiXmlElement* root = document.FirstChildElement();
    // The very first element must be "PsionicEffects"; unlike in LoadConfig, a matching element
    // further down is not searched for.
    if (!root || !IsNamed(*root, "PsionicEffects"))
        return;
    ForEachChild(*root,
                 [this](const TiXmlElement& e)
                 {
                     if (IsNamed(e, "Zombify"))
                     {
                         // For an effect that is listed, a missing "anim" or "sfx" empties the
                         // name; an effect that is not listed keeps both of its names.
                         zombifyAnim = AttributeString(e, "anim");
                         zombifySound = AttributeString(e, "sfx");
                     }
                     else if (IsNamed(e, "Teleportation"))
                     {
                         teleportationAnim = AttributeString(e, "anim");
                         teleportationSound = AttributeString(e, "sfx");
                     }
                 });
}

} // namespace Skarvelans

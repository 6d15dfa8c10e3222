/*
 * Turns an optional level set-up XML file into the combat window's tLevelSetup record.
 * CCombatWindow::ReadLevelSetup picks the file from the quick-battle flag and the tileset, and
 * ReadLevelSetupFile checks that it exists, parses and has the right root before it hands that
 * root to one reader for each section. The readers write straight into the caller's record, so all
 * the checks must come before the first of them. What a file leaves out is treated differently
 * from section to section: some fields are reset, others keep what the record already held.
 */
#include "game/groundcombat/combatwindow/LevelSetup.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/shell/ShellFlags.h"

#include <tinyxml.h>

#include <cstring>

namespace Skarvelans
{

namespace
{

constexpr char kQuickBattleSetupFile[] = "assets/levelsetup_quickbattle.xml";
constexpr char kFinalMissionSetupFile[] = "assets/levelsetup_finalmission.xml";
constexpr char kGeneralSetupFile[] = "assets/levelsetup.xml";
constexpr char kLevelSetupRoot[] = "LevelSetup";
constexpr int32_t kNoAlienId = -1;
constexpr int kKilledValue = 1;

KW50::str SetupAttribute(const TiXmlElement& element, const char* name)
{
    // TinyXML answers null for an absent attribute. It becomes an empty string here, so callers
    // cannot tell an absent attribute from an empty one.
    const char* text = element.Attribute(name);
    return KW50::str(text ? text : "");
}

// The attribute's value when it is there; the value stays otherwise.
void KeepSetupInt(const TiXmlElement& element, const char* name, int32_t& value)
{
    // The call below answers whether the attribute exists, not whether its text is a number. Text
    // that is no number therefore stores 0 instead of keeping the old value.
    int read = 0;
    if (element.Attribute(name, &read))
        value = read;
}

KW50::str ChildName(const TiXmlElement& parent, const char* child)
{
    // A missing child and a child without a "name" both give an empty string.
    const TiXmlElement* element = parent.FirstChildElement(child);
    return element ? SetupAttribute(*element, "name") : KW50::str();
}

// The "name" of every "Item" of the child in order; unnamed items are left out.
void AppendItemNames(const TiXmlElement& parent, const char* child, std::vector<KW50::str>& names)
{
    const TiXmlElement* list = parent.FirstChildElement(child);
    if (!list)
        return;
    // Only direct "Item" children are visited; elements of other names in the list are passed
    // over.
    for (const TiXmlElement* item = list->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item"))
    {
        KW50::str name = SetupAttribute(*item, "name");
        if (name.IsNotEmpty())
            names.push_back(name);
    }
}

void ReadSetupMap(const TiXmlElement& root, tLevelSetup& setup)
{
    const TiXmlElement* map = root.FirstChildElement("Map");
    if (!map)
    {
        // Without a "Map" everything is reset, so that no map or position from an earlier read
        // stays in force.
        setup.tileset = KW50::str();
        setup.mapName = KW50::str();
        setup.spawnMapX = setup.spawnMapY = setup.targetMapX = setup.targetMapY = -1;
        return;
    }
    setup.tileset = SetupAttribute(*map, "tileset");
    setup.mapName = SetupAttribute(*map, "mapname");
    // Unlike the two strings above, which become empty when absent, an absent position keeps the
    // number already in the record.
    KeepSetupInt(*map, "spawnMapX", setup.spawnMapX);
    KeepSetupInt(*map, "spawnMapY", setup.spawnMapY);
    KeepSetupInt(*map, "targetMapX", setup.targetMapX);
    KeepSetupInt(*map, "targetMapY", setup.targetMapY);
}

void ReadSetupSpawnTarget(const TiXmlElement& root, tLevelSetup& setup)
{
    const TiXmlElement* target = root.FirstChildElement("SpawnTarget");
    if (!target)
    {
        setup.dropshipType = KW50::str();
        setup.ufoType = KW50::str();
        setup.ufoLandStatus = tLevelSetup::kUfoNone;
        return;
    }
    setup.dropshipType = SetupAttribute(*target, "dropshipType");
    setup.ufoType = SetupAttribute(*target, "ufoType");
    const KW50::str status = SetupAttribute(*target, "ufoLandStatus");
    // Upper and lower case count as the same here. Any other text, or none, keeps the status the
    // record already had; only a missing "SpawnTarget" sets it back to kUfoNone.
    if (status.Compare(KW50::str("landed"), KW50::kStrIgnoreCase) == 0)
        setup.ufoLandStatus = tLevelSetup::kUfoLanded;
    else if (status.Compare(KW50::str("crashed"), KW50::kStrIgnoreCase) == 0)
        setup.ufoLandStatus = tLevelSetup::kUfoCrashed;
}

void ReadSetupAliens(const TiXmlElement& root, tLevelSetup& setup)
{
    // Cleared before the list is looked up, so a file without "Aliens" also leaves no aliens from
    // an earlier read.
    setup.aliens.clear();
    const TiXmlElement* list = root.FirstChildElement("Aliens");
    if (!list)
        return;
    for (const TiXmlElement* element = list->FirstChildElement("Alien"); element;
         element = element->NextSiblingElement("Alien"))
    {
        tSetupAlien alien;
        alien.name = SetupAttribute(*element, "name");
        alien.race = SetupAttribute(*element, "race");
        alien.rank = SetupAttribute(*element, "rank");
        alien.script = SetupAttribute(*element, "script");
        int killed = 0;
        // Only the number 1 marks the alien as killed: "0", "2" and a word such as "true", which
        // reads as 0, all leave it alive.
        alien.isKilled = element->Attribute("isKilled", &killed) && killed == kKilledValue;
        KeepSetupInt(*element, "id", alien.id);
        // Every id below -1 is raised to -1, so -5 and -1 both end as the same "no id" value.
        if (alien.id < kNoAlienId)
            alien.id = kNoAlienId;
        setup.aliens.push_back(alien);
    }
}

void ReadSetupSoldiers(const TiXmlElement& root, tLevelSetup& setup)
{
    // The list is not cleared first, in contrast to the aliens: reading a second file into the
    // same record adds its soldiers after those already there.
    const TiXmlElement* list = root.FirstChildElement("Soldiers");
    if (!list)
        return;
    for (const TiXmlElement* element = list->FirstChildElement("Soldier"); element;
         element = element->NextSiblingElement("Soldier"))
    {
        tSetupSoldier soldier;
        soldier.name = SetupAttribute(*element, "name");
        soldier.primaryWeapon = ChildName(*element, "PrimaryWeapon");
        soldier.secondaryWeapon = ChildName(*element, "SecondaryWeapon");
        soldier.armour = ChildName(*element, "Armour");
        AppendItemNames(*element, "Belt", soldier.beltItems);
        AppendItemNames(*element, "Backpack", soldier.backpackItems);
        setup.soldiers.push_back(soldier);
    }
}

} // namespace

const char* LevelSetupFileName(bool quickBattle, int32_t tilesetIndex)
{
    // The quick battle is tested first, so it uses its own file even on the final mission's
    // tileset.
    if (quickBattle)
        return kQuickBattleSetupFile;
    return tilesetIndex == kTilesetFinalMission ? kFinalMissionSetupFile : kGeneralSetupFile;
}

bool ReadLevelSetupFile(const KW50::str& fileName, tLevelSetup& setup)
{
    // Most battles have no set-up file: its absence is the normal case and no error.
    if (!KW50::FileExists(fileName))
        return false;
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, fileName))
        return false;
    const TiXmlElement* root = document.RootElement();
    // A document can parse and still have no root element, so null is tested before strcmp reads
    // the name. The comparison is case-sensitive.
    if (!root || std::strcmp(root->Value(), kLevelSetupRoot) != 0)
    {
        KW50::LogWrite(KW50::str::Format("Level set-up: %s does not begin with the element \"%s\"; not used.",
                                         fileName.CStr(), kLevelSetupRoot));
        return false;
    }
    ReadSetupMap(*root, setup);
    ReadSetupSpawnTarget(*root, setup);
    if (const TiXmlElement* base = root->FirstChildElement("AlienBase"))
        setup.alienBase = SetupAttribute(*base, "name");
    ReadSetupAliens(*root, setup);
    ReadSetupSoldiers(*root, setup);
    return true;
}

void CCombatWindow::ReadLevelSetup()
{
    // The flag is cleared first, so a failed read leaves it at 0. levelSetup itself is not reset
    // here, so the flag and not the record's content tells whether a file was read.
    levelSetupPresent = 0;
    if (ReadLevelSetupFile(KW50::str(LevelSetupFileName(g_quickBattle, tilesetIndex)), levelSetup))
        levelSetupPresent = 1;
}

} // namespace Skarvelans

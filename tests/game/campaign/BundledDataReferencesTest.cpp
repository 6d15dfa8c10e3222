#include "engine/foundation/FileTable.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TextureName.h"
#include "engine/ui/TScript.h"
#include "game/campaign/SoundDefinition.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/model/AircraftType.h"
#include "game/model/Armour.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/PreNamedSoldiers.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/Research.h"
#include "game/model/RulesScript.h"
#include "tests/game/campaign/BundledDataFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace BundledDataReferencesTestFile
{
namespace
{

using KW50::str;

// What a name given in the data must be for the game to find it.
enum class Kind
{
    Label,          // a row of the string table
    Picture,        // an image file
    Sound,          // a sound file, named with or without its extension
    Cue,            // a named sound of the sound table
    Item,           // a row of the item table
    Research,       // a research topic
    Manufacture,    // a manufacture project
    Knowledge,      // an encyclopedia entry
    Building,       // a building type
    AircraftType,   // an aircraft type
    AircraftWeapon, // an aircraft weapon
    VehicleType,    // a vehicle type
    VehicleWeapon,  // a vehicle weapon
    Ammo,           // ammunition
    Armour,         // an armour
    Equipable,      // anything a soldier can carry: a weapon, ammunition or an armour
    Requirement,    // what a research can wait for: a finished topic, an item or an alien craft type
    AlienRace,      // a race that crews alien craft
    DataPanel,      // a panel of figures of the encyclopedia
};

const char* KindName(Kind kind)
{
    static const std::map<Kind, const char*> names = {
        {Kind::Label, "label"},
        {Kind::Picture, "picture"},
        {Kind::Sound, "sound"},
        {Kind::Cue, "sound cue"},
        {Kind::Item, "item"},
        {Kind::Research, "research"},
        {Kind::Manufacture, "manufacture"},
        {Kind::Knowledge, "encyclopedia entry"},
        {Kind::DataPanel, "encyclopedia panel"},
        {Kind::Building, "building type"},
        {Kind::AircraftType, "aircraft type"},
        {Kind::AircraftWeapon, "aircraft weapon"},
        {Kind::VehicleType, "vehicle type"},
        {Kind::VehicleWeapon, "vehicle weapon"},
        {Kind::Ammo, "ammunition"},
        {Kind::Armour, "armour"},
        {Kind::Equipable, "equipable"},
        {Kind::Requirement, "research, item or alien craft"},
        {Kind::AlienRace, "alien race"},
    };
    return names.at(kind);
}

// Pictures and sounds of screens that are not built yet, by the folder they will be drawn in, each with the
// screen that needs them. An entry goes when its screen comes with its files; one that no missing file
// falls under any more fails the test.
struct FilesToCome
{
    const char* folder;
    const char* screen;
};
const FilesToCome kFilesOfScreensToCome[] = {
    {"uitextures/vehicleweapons/", "vehicle equipment screen"},
    {"sounds/reload_", "combat window"},
};

// A column of a worksheet whose cells name something; the label form adds a prefix and a suffix to the
// cell, and a list cell holds names separated by ";". Empty cells name nothing.
struct SheetColumn
{
    const char* file;
    const char* column;
    Kind kind;
    const char* prefix = "";
    const char* suffix = "";
    bool list = false;
};
const SheetColumn kSheetColumns[] = {
    {"researches.xml", "Name", Kind::Label},
    {"researches.xml", "Category", Kind::Label, "Rese."},
    {"researches.xml", "Knowledge shown", Kind::Knowledge},
    {"manufactures.xml", "Name", Kind::Label},
    {"manufactures.xml", "Name", Kind::Label, "", "Desc"},
    {"manufactures.xml", "Name", Kind::Item},
    {"manufactures.xml", "Category", Kind::Label, "Manu."},
    {"manufactures.xml", "Image", Kind::Picture},
    {"vaskpedia.xml", "Name", Kind::Label},
    {"vaskpedia.xml", "Description", Kind::Label},
    {"vaskpedia.xml", "Image", Kind::Picture},
    {"vaskpedia.xml", "Interface", Kind::DataPanel},
    {"items.xml", "Name", Kind::Label},
    {"items.xml", "Image", Kind::Picture},
    {"items.xml", "DestroyText", Kind::Label},
    {"aircrafts.xml", "Name", Kind::Label},
    {"aircrafts.xml", "PowerPlant", Kind::Label},
    {"aircrafts.xml", "Airframe", Kind::Label},
    {"aircrafts.xml", "Image", Kind::Picture},
    {"aircrafts.xml", "ACImage", Kind::Picture},
    {"aircrafts.xml", "SEQBackground", Kind::Picture},
    {"aircrafts.xml", "Loadout", Kind::AircraftWeapon, "", "", true},
    {"aircraftweapons.xml", "Name", Kind::Label},
    {"aircraftweapons.xml", "Image", Kind::Picture},
    {"aircraftweapons.xml", "ACImage", Kind::Picture},
    {"aircraftweapons.xml", "ProjImage", Kind::Picture},
    {"aircraftweapons.xml", "ProjName", Kind::Item},
    {"aircraftweapons.xml", "LaunchSFX", Kind::Cue},
    {"aircraftweapons.xml", "ImpactSFX", Kind::Cue},
    {"vehicles.xml", "Name", Kind::Label},
    {"vehicles.xml", "Name", Kind::Item},
    {"vehicles.xml", "Powerplant", Kind::Label},
    {"vehicles.xml", "Chassis", Kind::Label},
    {"vehicles.xml", "Image", Kind::Picture},
    {"vehicles.xml", "PrimaryWeapons", Kind::VehicleWeapon, "", "", true},
    {"vehicles.xml", "SecondaryWeapons", Kind::VehicleWeapon, "", "", true},
    {"vehicleweapons.xml", "Name", Kind::Label},
    {"vehicleweapons.xml", "Name", Kind::Item},
    {"vehicleweapons.xml", "Image", Kind::Picture},
    {"buildings.xml", "Name", Kind::Label},
    {"buildings.xml", "Texture", Kind::Picture},
    // A building's turned and unfinished pictures are named after its texture.
    {"buildings.xml", "Texture", Kind::Picture, "", "_side"},
    {"buildings.xml", "Texture", Kind::Picture, "", "_cons"},
    {"buildings.xml", "Texture", Kind::Picture, "", "_side_cons"},
    {"weapons.xml", "name", Kind::Label},
    {"weapons.xml", "name", Kind::Label, "", ".desc"},
    {"weapons.xml", "name", Kind::Item},
    {"weapons.xml", "dragTextureName", Kind::Picture},
    {"weapons.xml", "stockTextureName", Kind::Picture},
    {"weapons.xml", "reloadSound", Kind::Sound},
    {"weapons.xml", "ammo", Kind::Ammo, "", "", true},
};

// A field of the rows of an element table: "@name" is an attribute of the row, "A/B" the fields B of
// every child element A. Every element of the name counts.
struct ElementField
{
    const char* file;
    const char* row;
    const char* field;
    Kind kind;
};
const ElementField kElementFields[] = {
    {"ammos.xml", "Ammo", "@name", Kind::Label},
    {"ammos.xml", "Ammo", "@name", Kind::Item},
    {"ammos.xml", "Ammo", "dragTextureName", Kind::Picture},
    {"ammos.xml", "Ammo", "stockTextureName", Kind::Picture},
    {"armours.xml", "Armour", "@name", Kind::Label},
    {"armours.xml", "Armour", "@name", Kind::Item},
    {"armours.xml", "Armour", "dragTextureName", Kind::Picture},
    {"armours.xml", "Armour", "stockTextureName", Kind::Picture},
    {"loadouts.xml", "Loadout", "Name", Kind::Label},
    {"loadouts.xml", "Loadout", "Image", Kind::Picture},
    {"loadouts.xml", "Loadout", "Armour", Kind::Armour},
    {"loadouts.xml", "Loadout", "RightHand", Kind::Equipable},
    {"loadouts.xml", "Loadout", "LeftHand", Kind::Equipable},
    {"loadouts.xml", "Loadout", "BeltItem/Name", Kind::Equipable},
    {"loadouts.xml", "Loadout", "BackpackItem/Name", Kind::Equipable},
    {"cities.xml", "City", "Name", Kind::Label},
    {"cities.xml", "City", "Country", Kind::Label},
    {"mission_researches.xml", "MissionResearch", "Research", Kind::Research},
    {"mission_researches.xml", "MissionResearch", "UfoType", Kind::AircraftType},
    {"sounds.xml", "Sound", "Wave", Kind::Sound},
};

// The campaign functions a rules text may call, with what each of their name arguments must be.
struct TextFunction
{
    const char* name;
    std::vector<Kind> arguments;
};
const TextFunction kTextFunctions[] = {
    {"UnlockResearch", {Kind::Research}},
    {"UnlockManufacture", {Kind::Manufacture}},
    {"UnlockKnowledge", {Kind::Knowledge}},
    {"UnlockItem", {Kind::Item}},
    {"LockResearch", {Kind::Research}},
    {"DisableItem", {Kind::Item}},
    {"ReplaceItem", {Kind::Item, Kind::Item}},
    {"UnlockBuilding", {Kind::Building}},
    {"StockItem", {Kind::Item}},
    {"BuildAlienBase", {}},
    {"AddDamageBonus", {Kind::AlienRace}},
    {"UnlockFinalMission", {}},
    {"OnLaunchFinalMission", {}},
    {"SetCurrentBackgroundLevel", {}},
    {"UpgradeBuilding", {Kind::Building, Kind::Building}},
    {"OnAureliteResearched", {}},
    {"SetGameObjective", {Kind::Label}},
};

// One name a text passed to a campaign function.
struct TextReference
{
    str name;
    Kind kind;
};
std::vector<TextReference>& TextReferences()
{
    static std::vector<TextReference> references;
    return references;
}

// Stands in for a campaign function: notes its name arguments with what they must be.
int NoteTextReferences(lua_State* state)
{
    const auto* function = static_cast<const TextFunction*>(lua_touserdata(state, lua_upvalueindex(1)));
    for (size_t index = 0; index < function->arguments.size(); ++index)
    {
        const char* argument = lua_tostring(state, static_cast<int>(index) + 1);
        TextReferences().push_back({str(argument ? argument : ""), function->arguments[index]});
    }
    return 0;
}

// A string literal of a Lua text, with whether a ".." follows it (then it is only the start of a name).
struct ScriptLiteral
{
    std::string text;
    int line = 0;
    bool joined = false;
};

// The string literals of a Lua text outside its comments; long brackets ("[[...]]") are skipped whole.
std::vector<ScriptLiteral> ScriptLiterals(const std::string& text)
{
    std::vector<ScriptLiteral> literals;
    int line = 1;
    const auto skipLong = [&](size_t at) // at: the first "[" of "[[" or "[=["
    {
        size_t level = 0;
        size_t open = at + 1;
        while (open < text.size() && text[open] == '=')
            ++level, ++open;
        const std::string close = "]" + std::string(level, '=') + "]";
        const size_t end = text.find(close, open);
        const size_t stop = end == std::string::npos ? text.size() : end + close.size();
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                            text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        return stop;
    };
    const auto isLongOpen = [&text](size_t at)
    {
        size_t next = at + 1;
        while (next < text.size() && text[next] == '=')
            ++next;
        return text[at] == '[' && next < text.size() && text[next] == '[';
    };
    for (size_t at = 0; at < text.size();)
    {
        const char c = text[at];
        if (c == '\n')
        {
            ++line, ++at;
        }
        else if (text.compare(at, 2, "--") == 0)
        {
            if (at + 2 < text.size() && isLongOpen(at + 2))
                at = skipLong(at + 2);
            else
                at = std::min(text.find('\n', at), text.size());
        }
        else if (isLongOpen(at))
        {
            at = skipLong(at);
        }
        else if (c == '"' || c == '\'')
        {
            ScriptLiteral literal;
            literal.line = line;
            for (++at; at < text.size() && text[at] != c && text[at] != '\n'; ++at)
            {
                if (text[at] == '\\' && at + 1 < text.size())
                    ++at;
                literal.text += text[at];
            }
            ++at;
            size_t next = at;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
                ++next;
            literal.joined = text.compare(next, 2, "..") == 0;
            literals.push_back(std::move(literal));
        }
        else
        {
            ++at;
        }
    }
    return literals;
}

std::vector<str> SplitList(const str& text)
{
    std::vector<str> names;
    std::string rest = text.CStr();
    for (size_t start = 0; start <= rest.size();)
    {
        size_t end = rest.find(';', start);
        if (end == std::string::npos)
            end = rest.size();
        if (end > start)
            names.emplace_back(rest.substr(start, end - start).c_str());
        start = end + 1;
    }
    return names;
}

// Every row of the whole bundled data set that names a key, an item, a vehicle, a label or a file names
// one that a table or the data folder defines: the names are looked up, not counted.
class BundledDataReferencesTest : public BundledDataTest
{
protected:
    void SetUp() override
    {
        BundledDataTest::SetUp();
        game.LoadTables();
        ASSERT_TRUE(m_strings.Load("assets/strings.xml"));
        for (const AircraftType& type : game.aircraftTypes)
            for (const auto& [column, byRace] : type.cargo)
                for (const auto& [race, entries] : byRace)
                    m_races.insert(race.CStr());
    }

    bool IsDefined(Kind kind, const str& name)
    {
        switch (kind)
        {
        case Kind::Label:
            return m_strings.HasString(name);
        case Kind::Picture:
            return KW50::ResolveImageFile(name).IsNotEmpty();
        case Kind::Sound:
            return KW50::FileExists(name) || KW50::FileExists(name + str(".ogg"));
        case Kind::Cue:
            return std::any_of(game.sounds.begin(), game.sounds.end(),
                               [&name](const SoundDefinition& sound) { return sound.name == name; });
        case Kind::Item:
            return game.FindItem(name) != nullptr;
        case Kind::Research:
            return game.FindResearch(name) != nullptr;
        case Kind::Manufacture:
            return std::any_of(game.manufactures.begin(), game.manufactures.end(),
                               [&name](const Manufacture* manufacture) { return manufacture->name == name; });
        case Kind::Knowledge:
            return std::any_of(game.vaskpedia.begin(), game.vaskpedia.end(),
                               [&name](const Corporation::Knowledge& entry) { return entry.name == name; });
        case Kind::Building:
            return game.FindBuildingTech(name) != nullptr;
        case Kind::AircraftType:
            return game.FindAircraftType(name) != nullptr;
        case Kind::AircraftWeapon:
            return game.FindAircraftWeapon(name) != nullptr;
        case Kind::VehicleType:
            return game.FindVehicleType(name) != nullptr;
        case Kind::VehicleWeapon:
            return game.FindVehicleWeapon(name) != nullptr;
        case Kind::Ammo:
            return game.FindAmmo(name) != nullptr;
        case Kind::Armour:
            return game.FindArmour(name) != nullptr;
        case Kind::Equipable:
            return game.FindEquipable(name) != nullptr;
        case Kind::Requirement:
            return IsDefined(Kind::Research, name) || IsDefined(Kind::Item, name) ||
                   IsDefined(Kind::AircraftType, name);
        case Kind::AlienRace:
            return m_races.count(name.CStr()) > 0;
        case Kind::DataPanel:
            for (const char* panel : {"AC", "UFO", "ACW", "VH", "VHW", "WEP", "ARM"})
                if (name == str(panel))
                    return true;
            return false;
        }
        return false;
    }

    // The folder entry of a picture or sound of a screen to come that covers the name, or null.
    const FilesToCome* ToCome(Kind kind, const str& name) const
    {
        if (kind != Kind::Picture && kind != Kind::Sound)
            return nullptr;
        for (const FilesToCome& entry : kFilesOfScreensToCome)
            if (std::string(name.CStr()).rfind(entry.folder, 0) == 0)
                return &entry;
        return nullptr;
    }

    // Checks one name; where says which row and field gave it.
    void Check(Kind kind, const str& name, const std::string& where)
    {
        if (name.IsEmpty() || IsDefined(kind, name))
            return;
        if (const FilesToCome* entry = ToCome(kind, name))
        {
            m_usedToCome.insert(entry->folder);
            return;
        }
        ADD_FAILURE() << where << " names the " << KindName(kind) << " \"" << name.CStr()
                      << "\", which nothing defines";
    }

    void CheckSheetColumns()
    {
        for (const SheetColumn& column : kSheetColumns)
        {
            SpreadsheetTable table;
            table.LoadWithMods(str("assets/") + str(column.file));
            ASSERT_GT(table.GetRowCount(), 0) << column.file;
            ASSERT_GE(table.FindColumn(column.column), 0)
                << column.file << " has no column " << column.column;
            for (int32_t row = 0; row < table.GetRowCount(); ++row)
            {
                const str cell = table.GetString(row, column.column, str());
                const std::string where = std::string(column.file) + " row " +
                                          table.GetString(row, table.GetColumnNames()[0], str()).CStr() +
                                          " column " + column.column;
                for (const str& name : column.list ? SplitList(cell) : std::vector<str>{cell})
                    Check(column.kind, name.IsEmpty() ? name : str(column.prefix) + name + str(column.suffix),
                          where);
            }
        }
    }

    void CheckElementFields()
    {
        for (const ElementField& field : kElementFields)
        {
            TiXmlDocument document((m_world / (std::string("assets/") + field.file)).c_str());
            ASSERT_TRUE(document.LoadFile()) << field.file;
            const std::string path = field.field;
            const size_t slash = path.find('/');
            int rows = 0;
            for (const TiXmlElement* row = document.RootElement()->FirstChildElement(field.row); row;
                 row = row->NextSiblingElement(field.row), ++rows)
            {
                const std::string where = std::string(field.file) + " " + field.row + " " +
                                          std::to_string(rows + 1) + " field " + field.field;
                if (path[0] == '@')
                {
                    Check(field.kind, str(row->Attribute(path.c_str() + 1)), where);
                    continue;
                }
                const std::string outer = slash == std::string::npos ? path : path.substr(0, slash);
                for (const TiXmlElement* element = row->FirstChildElement(outer.c_str()); element;
                     element = element->NextSiblingElement(outer.c_str()))
                {
                    const TiXmlElement* value = slash == std::string::npos
                                                    ? element
                                                    : element->FirstChildElement(path.c_str() + slash + 1);
                    if (value && value->GetText())
                        Check(field.kind, str(value->GetText()), where);
                }
            }
            EXPECT_GT(rows, 0) << field.file << " has no " << field.row;
        }
    }

    // The requirements and materials as the game parsed them, and the item types that stand for craft.
    void CheckParsedNames()
    {
        for (const Research* research : game.researches)
            for (const Research::RequirementGroup& group : research->requirements)
                for (const Research::Requirement& requirement : group)
                    Check(Kind::Requirement, requirement.first,
                          std::string("researches.xml row ") + research->name.CStr() + " column Requires");
        for (const Manufacture* manufacture : game.manufactures)
            for (const auto& material : manufacture->materials)
                Check(Kind::Item, material.first,
                      std::string("manufactures.xml row ") + manufacture->name.CStr() +
                          " column Unit materials");
        for (const Item* item : game.items)
        {
            const std::string where = std::string("items.xml row ") + item->name.CStr() + " column Type";
            if (item->type == Item::kVehicle)
                Check(Kind::VehicleType, item->name, where);
            else if (item->type == Item::kAirplane)
                Check(Kind::AircraftType, item->name, where);
        }
    }

    // Runs every rules text with stand-ins for the campaign functions that note the names passed.
    void CheckTexts()
    {
        KW50::TScript script;
        lua_State* state = script.GetLuaState();
        for (const TextFunction& function : kTextFunctions)
        {
            lua_pushlightuserdata(state, const_cast<TextFunction*>(&function));
            lua_pushcclosure(state, &NoteTextReferences, 1);
            lua_setglobal(state, function.name);
        }
        auto run = [this, &script](const str& text, const std::string& where)
        {
            if (text.IsEmpty())
                return;
            TextReferences().clear();
            EXPECT_TRUE(RulesScript::Run(script, text, str(where.c_str()))) << where << ": " << LogText();
            for (const TextReference& reference : TextReferences())
                Check(reference.kind, reference.name, where);
        };
        for (const Research* research : game.researches)
        {
            run(research->whenUnlocked,
                std::string("researches.xml row ") + research->name.CStr() + " When unlocked");
            run(research->whenFinished,
                std::string("researches.xml row ") + research->name.CStr() + " When finished");
        }
        for (const Manufacture* manufacture : game.manufactures)
        {
            run(manufacture->whenUnlocked,
                std::string("manufactures.xml row ") + manufacture->name.CStr() + " When unlocked");
            run(manufacture->whenUnitProduced,
                std::string("manufactures.xml row ") + manufacture->name.CStr() + " When unit produced");
        }
    }

    KW50::TStringTable m_strings;
    std::set<std::string> m_races;
    std::set<std::string> m_usedToCome;
};

TEST_F(BundledDataReferencesTest, EveryNameARowGivesIsDefinedOrBelongsToAScreenToCome)
{
    // The look-ups themselves find what is there.
    ASSERT_TRUE(IsDefined(Kind::Picture, "uitextures/black"));
    ASSERT_TRUE(IsDefined(Kind::Sound, "sounds/click"));
    ASSERT_TRUE(IsDefined(Kind::Label, "GAME_TITLE"));
    ASSERT_FALSE(IsDefined(Kind::Label, "No.Such.Label"));
    ASSERT_FALSE(m_races.empty());

    CheckSheetColumns();
    CheckElementFields();
    CheckParsedNames();
    CheckTexts();

    for (const FilesToCome& entry : kFilesOfScreensToCome)
        EXPECT_EQ(m_usedToCome.count(entry.folder), 1u)
            << "no missing file falls under " << entry.folder << " any more: the " << entry.screen
            << " has its files, so its entry goes";
}

// Finishing a research topic opens the encyclopedia at the topic's own entry, which its finishing text
// unlocks, and every category of the encyclopedia has its name in the string table.
TEST_F(BundledDataReferencesTest, EveryResearchTopicOpensItsOwnEntryAndEveryEntryCategoryHasAName)
{
    ASSERT_FALSE(game.researches.empty());
    std::set<std::string> shown;
    for (const Research* research : game.researches)
    {
        const std::string where = research->name.CStr();
        EXPECT_TRUE(research->knowledge.IsNotEmpty()) << where << " shows no entry of its own";
        if (research->knowledge.IsEmpty())
            continue;
        EXPECT_TRUE(IsDefined(Kind::Knowledge, research->knowledge)) << where;
        EXPECT_TRUE(shown.insert(research->knowledge.CStr()).second) << where << " shares its entry";
        const str unlock = str("UnlockKnowledge(\"") + research->knowledge + "\")";
        EXPECT_GE(research->whenFinished.Find(unlock), 0) << where << " does not unlock the entry it shows";
    }
    for (const Corporation::Knowledge& entry : game.vaskpedia)
        EXPECT_TRUE(IsDefined(Kind::Label, str("VPD.Category.") + entry.category))
            << entry.name.CStr() << ": category " << entry.category.CStr();
}

// The pictures the game names by a rule rather than by a table cell: every face a recruit or a pre-named
// soldier can get, in every armour, for the portrait and the equipment screen's doll, and the hangar picture
// of every craft.
TEST_F(BundledDataReferencesTest, EveryPictureNamedByARuleFromTheTablesExists)
{
    ASSERT_FALSE(game.armours.empty());
    const auto check = [&](bool male, const str& faceSet, int32_t face)
    {
        Soldier soldier;
        soldier.male = male;
        soldier.ethnicity = faceSet;
        soldier.face = face;
        const std::string where = std::string(male ? "man " : "woman ") + faceSet.CStr() + std::to_string(face);
        EXPECT_TRUE(IsDefined(Kind::Picture, soldier.GetPortraitImageName())) << where << ": portrait";
        EXPECT_TRUE(IsDefined(Kind::Picture, soldier.GetHandsImageName())) << where << ": hands";
        for (const std::shared_ptr<Armour>& armour : game.armours)
        {
            soldier.carried.armour = armour;
            const std::string worn = where + " in " + armour->name.CStr();
            EXPECT_TRUE(IsDefined(Kind::Picture, soldier.GetBodyImageName())) << worn;
            EXPECT_TRUE(IsDefined(Kind::Picture, soldier.GetArmourImageName())) << worn;
            EXPECT_TRUE(IsDefined(Kind::Picture, soldier.GetArmourBackImageName())) << worn;
        }
        soldier.carried.armour = nullptr;
    };
    for (const bool male : {true, false})
    {
        SoldierNameGenerator names;
        names.Load(male);
        ASSERT_FALSE(names.faceSets.empty()) << (male ? "men" : "women");
        for (const FaceSet& set : names.faceSets)
            for (const int32_t face : set.faces)
                check(male, set.name, face);
    }
    for (const PreNamedSoldier& record : kPreNamedSoldiers)
        if (record.customFace >= 0)
            for (const bool male : {true, false})
                if (record.sex == 0 || record.sex == (male ? 1 : 2))
                    check(male, "cust", record.customFace);

    ASSERT_FALSE(game.aircraftTypes.empty());
    for (const AircraftType& type : game.aircraftTypes)
    {
        const std::string image = type.image.CStr();
        if (image.empty())
            continue;
        const size_t folderEnd = image.rfind('/') == std::string::npos ? 0 : image.rfind('/') + 1;
        const std::string hangar = image.substr(0, folderEnd) + "hangar/" + image.substr(folderEnd);
        EXPECT_TRUE(IsDefined(Kind::Picture, str(hangar.c_str()))) << type.name.CStr() << ": " << hangar;
    }
}

// The battle's tables name their pictures in element attributes: the hands' and the ground's pictures of the
// weapons, and the ground and inventory pictures of the generic remains.
TEST_F(BundledDataReferencesTest, EveryPictureTheBattleTablesNameExists)
{
    const std::vector<std::pair<const char*, std::set<std::string>>> sources = {
        {"assets/weapons_gc.xml", {"GUIImage", "GroundImage"}},
        {"assets/vehicleweapons_gc.xml", {"GUIImage"}},
        {"assets/config.xml", {"Img"}},
    };
    std::set<std::string> found;
    for (const auto& [file, elements] : sources)
    {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(file)) << file;
        std::vector<const TiXmlElement*> open = {document.RootElement()};
        while (!open.empty())
        {
            const TiXmlElement* element = open.back();
            open.pop_back();
            if (!element)
                continue;
            if (elements.count(element->Value()) != 0)
            {
                const char* name = element->Attribute("name");
                ASSERT_NE(name, nullptr) << file << ": " << element->Value() << " without a name";
                found.insert(name);
                EXPECT_TRUE(IsDefined(Kind::Picture, str(name))) << file << ": " << name;
            }
            for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                open.push_back(child);
        }
    }
    // Each kind is there: a weapon in the hand and on the ground, a vehicle's weapon and a remains heap.
    for (const char* name : {"combathud/weapons/rifle", "grounditemimages/rifle.png",
                             "combathud/vehicleweapons/cannon", "grounditemimages/remains_human.png"})
        EXPECT_EQ(found.count(name), 1u) << name;
    EXPECT_TRUE(IsDefined(Kind::Picture, str(CClipItem::kGroundImage)));
}

// The screen scripts name their pictures (and the scripts and fonts they load) as plain string literals: every
// literal shaped like a path under a folder of the data names a file that is there. A literal that a ".."
// continues is only the start of a name and is left out, as are patterns and folders.
TEST_F(BundledDataReferencesTest, EveryFileTheScreenScriptsNameExists)
{
    const std::filesystem::path assets = m_world / "assets";
    size_t pictures = 0;
    size_t scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "scripts"))
    {
        if (entry.path().extension() != ".lua")
            continue;
        ++scripts;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const ScriptLiteral& literal : ScriptLiterals(text))
        {
            const std::string& name = literal.text;
            const size_t slash = name.find('/');
            if (literal.joined || slash == std::string::npos || slash == 0 || name.back() == '/' ||
                name.find_first_of("<>%* ") != std::string::npos ||
                !std::filesystem::is_directory(assets / name.substr(0, slash)))
                continue;
            const std::string where = entry.path().filename().string() + ":" + std::to_string(literal.line);
            if (!std::filesystem::path(name).extension().empty())
            {
                EXPECT_TRUE(KW50::FileExists(str(name.c_str()))) << where << " names the file " << name;
                continue;
            }
            ++pictures;
            EXPECT_TRUE(IsDefined(Kind::Picture, str(name.c_str()))) << where << " names the picture " << name;
        }
    }
    EXPECT_GT(scripts, 50u);
    // The reading itself finds the names: the scripts name many pictures.
    EXPECT_GT(pictures, 100u);

    const std::vector<ScriptLiteral> sample = ScriptLiterals("-- \"gone/comment\"\n--[[ \"gone/long\" ]]\n"
                                                             "x = \"uitextures/a\" .. n\n"
                                                             "y = 'gui/b' z = [[c/d]] w = \"e\\\"f\"");
    ASSERT_EQ(sample.size(), 3u);
    EXPECT_EQ(sample[0].text, "uitextures/a");
    EXPECT_TRUE(sample[0].joined);
    EXPECT_EQ(sample[0].line, 3);
    EXPECT_EQ(sample[1].text, "gui/b");
    EXPECT_FALSE(sample[1].joined);
    EXPECT_EQ(sample[2].text, "e\"f");
}

} // namespace
} // namespace BundledDataReferencesTestFile
} // namespace Skarvelans

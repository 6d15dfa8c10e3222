/*
 * Drives the loaders of Game over small files in a scratch assets folder, then over the bundled
 * data, and checks the tables they fill. A test writes its XML first, calls a loader and then
 * inspects the public containers of the game. The tables are tied to other state: ClearTables also
 * empties the organisation's research list and drops the cue sound pointer, and LoadTables sets
 * that pointer again. Probes record calls into local vectors, so a test takes them off before the
 * teardown clears the tables once more. The last tests follow names from one bundled table to
 * another.
 */
#include "engine/foundation/FileTable.h"
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundInstance.h"
#include "game/campaign/Game.h"
#include "game/campaign/SoundDefinition.h"
#include "game/geoscape/Cue.h"
#include "game/model/AircraftType.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/BuildingTech.h"
#include "game/model/City.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Research.h"
#include "game/model/Weapon.h"
#include "platform/PlatformLog.h"
#include "tests/game/campaign/BundledDataFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/campaign/CommaDecimalLocale.h"
#include "tests/game/campaign/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ElementTablesTestFile
{
namespace
{

using KW50::str;

// A campaign over a scratch assets folder; the tables it reads are freed again at the end.
class ElementTablesTest : public ModWorldTest
{
protected:
    // Runs after every test body, so ClearTables must also work on tables a test has already
    // cleared. It comes before the base teardown, while the fixture's world is still in place.
    void TearDown() override
    {
        game.ClearTables();
        ModWorldTest::TearDown();
    }

    // Copies one of the bundled sound files into the scratch assets, readable as Ogg Vorbis.
    void CopySound(const std::string& name)
    {
        // The Ogg builder is registered before any wave is loaded, since the waves are read by
        // LoadSounds later in the test.
        KW50::RegisterOggBuilder();
        const std::filesystem::path folder = m_world / "assets/sounds";
        std::filesystem::create_directories(folder);
        // The copy throws when the target already exists, so a test can bring in each name only
        // once. The rescan has to follow the copy for the new file to be found.
        std::filesystem::copy_file(RepositoryPath("assets/sounds/" + name), folder / name);
        Rescan();
    }

    // Declared before the game because members are built in this order and the game's constructor
    // takes the config.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
};

// A worksheet of one header row and data rows, every cell a string.
std::string Worksheet(const std::vector<std::vector<std::string>>& rows)
{
    // Cell texts go into the XML unescaped, so they must not contain characters such as "<" or
    // "&". Rows may differ in length: {{"Name"}, {"b.one"}} becomes a header row and one data row
    // with a single cell each.
    std::string xml = "<Workbook><Worksheet><Table>";
    for (const auto& row : rows)
    {
        xml += "<Row>";
        for (const std::string& cell : row)
            xml += "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
        xml += "</Row>";
    }
    return xml + "</Table></Worksheet></Workbook>";
}

// --- Sounds ---

struct RepeatCase
{
    // Raw XML pasted behind the volume attribute, which is why the filled cases begin with a
    // space. An empty text leaves the attribute out.
    const char* attribute;
    int32_t minimum;
    int32_t maximum;
};

TEST_F(ElementTablesTest, RepeatTimeIsOneNumberOrARange)
{
    // A single number is both ends of the range, so "20" gives 20 and 20, while "20-45" is split
    // at the dash. Without the attribute both ends hold kNoRepeat.
    const RepeatCase cases[] = {
        {"", SoundDefinition::kNoRepeat, SoundDefinition::kNoRepeat},
        {" repeattime=\"20\"", 20, 20},
        {" repeattime=\"20-45\"", 20, 45},
    };
    std::string xml = "<Sounds>";
    for (const RepeatCase& item : cases)
        xml += std::string("<Sound name=\"s\" volume=\"0.5\"") + item.attribute + "/>";
    WriteAsset("sounds.xml", xml + "</Sounds>");

    game.LoadSounds();

    // Stops the test here if the count is wrong, as the loop below indexes the table by case.
    ASSERT_EQ(game.sounds.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        SCOPED_TRACE(cases[index].attribute);
        EXPECT_EQ(game.sounds[index].repeatMinimum, cases[index].minimum);
        EXPECT_EQ(game.sounds[index].repeatMaximum, cases[index].maximum);
        EXPECT_FLOAT_EQ(game.sounds[index].volume, 0.5f);
    }
}

TEST_F(ElementTablesTest, EachWaveIsLoadedAtOnceInTheSoundsGroup)
{
    // Only click.ogg is copied, so the second wave of the sound names a file that does not exist.
    // The Other element checks that only Sound elements make rows.
    CopySound("click.ogg");
    WriteAsset("sounds.xml", "<Sounds><Other name=\"skipped\" volume=\"1\"/>"
                             "<Sound name=\"Click\" volume=\"0.8\" group=\"3\">"
                             "<Wave>sounds/click.ogg</Wave><Wave>sounds/missing.ogg</Wave></Sound></Sounds>");

    game.LoadSounds();

    ASSERT_EQ(game.sounds.size(), 1u);
    const SoundDefinition& sound = game.sounds[0];
    EXPECT_EQ(sound.name, str("Click"));
    // A wave without a file could never play.
    ASSERT_EQ(sound.waves.size(), 1u);
    // The group is part of the wave's name, added behind the path as "?group=3", and can also be
    // read as a number.
    EXPECT_EQ(sound.waves[0]->GetName(), str("sounds/click.ogg?group=3"));
    EXPECT_EQ(sound.waves[0]->GetGroup(), 3);
    EXPECT_NE(sound.waves[0]->GetDataSource(), nullptr);
}

// --- Cues ---

TEST_F(ElementTablesTest, ACuePlaysOneWaveOfItsSoundAndStopsWithIt)
{
    CopySound("click.ogg");
    WriteAsset("sounds.xml",
               "<Sounds><Sound name=\"Click\" volume=\"0.8\"><Wave>sounds/click.ogg</Wave></Sound>"
               "<Sound name=\"Silent\" volume=\"1\"/></Sounds>");
    game.LoadSounds();
    // LoadSounds is called on its own here, so the test itself has to tell the cues which table to
    // search.
    SetCueSoundTable(&game.sounds);

    // An empty name gives no cue at all, unlike an unknown name, which gives a cue without an
    // instance.
    EXPECT_EQ(PlayCue("", 0.0f), nullptr);

    // Not in the table, or without waves: nothing plays and the cue stays until its owner deletes it.
    for (const char* name : {"Unknown", "Silent"})
    {
        std::unique_ptr<Cue> cue(PlayCue(name, 0.0f));
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->GetInstance(), nullptr) << name;
    }

    std::unique_ptr<Cue> cue(PlayCue("Click", 0.0f));
    ASSERT_NE(cue, nullptr);
    // Click is the first sound in the file, hence record 0.
    EXPECT_EQ(cue->GetRecordIndex(), 0);
    // This shared pointer keeps the instance alive through the callback below, after the cue has
    // let go of its own.
    const std::shared_ptr<KW50::TSoundInstance> instance = cue->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSound(), game.sounds[0].waves[0]);
    // The instance reports back to the cue through a plain pointer, so the cue has to be there as
    // long as events can arrive.
    EXPECT_EQ(instance->GetCallBack(), cue.get());
    // The end of the wave stops the cue; its owner deletes it (the sanitizer sees a second delete otherwise).
    cue->OnSoundEvent(instance, true);
    EXPECT_EQ(cue->GetInstance(), nullptr);
    // The cues hold a pointer to this fixture's table, which must not be left behind for a later
    // test.
    SetCueSoundTable(nullptr);
}

// --- Cities ---

struct CityCase
{
    // Child elements of one City, pasted in as raw XML.
    const char* fields;
    int32_t x;
    int32_t y;
};

TEST_F(ElementTablesTest, ALocationThatDoesNotParseKeepsTheDefaultPoint)
{
    // Both numbers are needed: "300" alone leaves 100,100 and not 300,100. When the element is
    // repeated the last one wins, so 1,2 followed by 7,8 ends at 7,8.
    const CityCase cases[] = {
        {"<Location>300,200</Location>", 300, 200},
        {"<Location>north</Location>", 100, 100},
        {"<Location>300</Location>", 100, 100},
        {"", 100, 100},
        {"<Location>1,2</Location><Location>7,8</Location>", 7, 8},
    };
    std::string xml = "<Cities>";
    for (const CityCase& item : cases)
        xml += std::string("<City>") + item.fields + "</City>";
    WriteAsset("cities.xml", xml + "</Cities>");

    game.LoadCities();

    ASSERT_EQ(game.cities.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        SCOPED_TRACE(cases[index].fields);
        EXPECT_EQ(game.cities[index].x, cases[index].x);
        EXPECT_EQ(game.cities[index].y, cases[index].y);
    }
}

TEST_F(ElementTablesTest, ACityReadsItsFieldsOverTheDefaults)
{
    // The first city has only an element the loader does not know, which must be passed over and
    // leave every field at its default. The second sets each field, and the Town element must not
    // become a row.
    WriteAsset("cities.xml", "<Cities><City><Unknown>1</Unknown></City>"
                             "<City><Name>City.Oslo</Name><Country>Country.Norway</Country>"
                             "<Population>700000 people</Population><PopupDistance>0.25</PopupDistance>"
                             "<DetailDistance>0.9</DetailDistance><Location>4250,700</Location></City>"
                             "<Town><Name>skipped</Name></Town></Cities>");

    game.LoadCities();

    ASSERT_EQ(game.cities.size(), 2u);
    const City& blank = game.cities[0];
    EXPECT_EQ(blank.name, str("undefined"));
    EXPECT_EQ(blank.country, str("undefined"));
    EXPECT_EQ(blank.population, 0);
    EXPECT_FLOAT_EQ(blank.popupDistance, 0.5f);
    EXPECT_FLOAT_EQ(blank.detailDistance, 0.7f);
    const City& oslo = game.cities[1];
    EXPECT_EQ(oslo.name, str("City.Oslo"));
    EXPECT_EQ(oslo.country, str("Country.Norway"));
    // The number is read from the front of "700000 people" and the rest is ignored.
    EXPECT_EQ(oslo.population, 700000);
    EXPECT_FLOAT_EQ(oslo.popupDistance, 0.25f);
    EXPECT_FLOAT_EQ(oslo.detailDistance, 0.9f);
    EXPECT_EQ(oslo.x, 4250);
    EXPECT_EQ(oslo.y, 700);
}

// Numbers in the data are written with a decimal point whatever the player's locale.
TEST_F(ElementTablesTest, VolumesAndDistancesReadTheSameUnderACommaDecimalLocale)
{
    WriteAsset("sounds.xml",
               "<Sounds><Sound name=\"s\" volume=\"0.25\"/><Sound name=\"t\" volume=\"x\"/></Sounds>");
    // Both distances differ from the defaults 0.5 and 0.7, so a value that was not read would
    // show. Cut off at the point, 0.375 would come out as 0 and 1.5 as 1.
    WriteAsset("cities.xml", "<Cities><City><PopupDistance>0.375</PopupDistance>"
                             "<DetailDistance>1.5</DetailDistance></City></Cities>");
    CommaDecimalLocale locale;
    // Not every machine has a locale with a decimal comma; without one the test can prove nothing
    // and is skipped.
    if (!locale.Found())
        GTEST_SKIP() << CommaDecimalLocale::kMissing;
    // Makes sure the locale is really in force. If atof still read 0.25, the checks below would
    // pass even for a loader that depends on the locale.
    ASSERT_EQ(std::atof("0.25"), 0.0) << "the C library's own conversion stops at the point here";

    game.LoadSounds();
    game.LoadCities();

    ASSERT_EQ(game.sounds.size(), 2u);
    EXPECT_FLOAT_EQ(game.sounds[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(game.sounds[1].volume, 1.0f) << "a volume that is no number keeps the full volume";
    ASSERT_EQ(game.cities.size(), 1u);
    EXPECT_FLOAT_EQ(game.cities[0].popupDistance, 0.375f);
    EXPECT_FLOAT_EQ(game.cities[0].detailDistance, 1.5f);
}

TEST_F(ElementTablesTest, AMissingFileGivesEmptyTables)
{
    // No asset is written in this test, so each loader meets a missing file and has to return with
    // its table empty.
    game.LoadSounds();
    game.LoadCities();
    game.LoadLoadouts();
    game.LoadMissionResearches();
    game.LoadBuildingTechs();
    EXPECT_TRUE(game.sounds.empty());
    EXPECT_TRUE(game.cities.empty());
    EXPECT_TRUE(game.loadouts.empty());
    EXPECT_TRUE(game.missionResearches.empty());
    EXPECT_TRUE(game.buildingTechs.empty());
}

// --- Loadouts ---

std::vector<std::string> Entries(const std::vector<Loadout::Entry>& entries)
{
    // Turns each entry into text such as "ammo.rifle@2,0", so that name, position and order are
    // compared in one step and a failure prints readably.
    std::vector<std::string> texts;
    for (const Loadout::Entry& entry : entries)
        texts.push_back(std::string(entry.itemName.CStr()) + "@" + std::to_string(entry.x) + "," +
                        std::to_string(entry.y));
    return texts;
}

TEST_F(ElementTablesTest, ALoadoutWithoutArmourWearsTheBasicOneAndKeepsDocumentOrder)
{
    // Belt and backpack items are mixed on purpose: each list must keep the order of its own
    // items. One belt item has no name and a point that does not parse, and one backpack item has
    // no point.
    WriteAsset("loadouts.xml", "<Loadouts><Loadout><Name>Loadout.A</Name><RightHand>weapon.rifle</RightHand>"
                               "<BeltItem><Name>ammo.rifle</Name><Point>2,0</Point></BeltItem>"
                               "<BackpackItem><Name>medkit</Name><Point>0,1</Point></BackpackItem>"
                               "<BeltItem><Name>grenade</Name><Point>0,0</Point></BeltItem>"
                               "<BeltItem><Point>bad</Point></BeltItem>"
                               "<BackpackItem><Name>ammo.rifle</Name></BackpackItem></Loadout>"
                               "<Loadout><Armour>armour.plated</Armour><LeftHand>shield</LeftHand></Loadout>"
                               "</Loadouts>");

    game.LoadLoadouts();

    ASSERT_EQ(game.loadouts.size(), 2u);
    const Loadout& first = game.loadouts[0];
    EXPECT_EQ(first.armour, str("armour.basic"));
    // The defaults differ by field: a missing image reads "undefined", but a missing hand is
    // empty, which means nothing is carried there.
    EXPECT_EQ(first.image, str("undefined"));
    EXPECT_EQ(first.rightHand, str("weapon.rifle"));
    EXPECT_EQ(first.leftHand, str(""));
    // The nameless item is kept as "undefined" at 0,0 instead of being dropped.
    EXPECT_EQ(Entries(first.belt),
              (std::vector<std::string>{"ammo.rifle@2,0", "grenade@0,0", "undefined@0,0"}));
    EXPECT_EQ(Entries(first.backpack), (std::vector<std::string>{"medkit@0,1", "ammo.rifle@0,0"}));
    const Loadout& second = game.loadouts[1];
    EXPECT_EQ(second.armour, str("armour.plated"));
    EXPECT_EQ(second.leftHand, str("shield"));
    EXPECT_TRUE(second.belt.empty());
    EXPECT_TRUE(second.backpack.empty());
}

TEST(LoadoutNameTest, TheNameIsTheStringTableTextOfItsLabel)
{
    // The label has to be in the string table before the loadouts are read, because the name is
    // looked up during loading.
    StringWorld world(std::vector<std::pair<std::string, std::string>>{{"Loadout.Rifleman", "Rifleman"}});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the file table is built again.
    std::ofstream("assets/loadouts.xml")
        << "<Loadouts><Loadout><Name>Loadout.Rifleman</Name></Loadout></Loadouts>";
    // The file table is emptied and built again because loadouts.xml was added by hand, after the
    // world was set up.
    KW50::ClearFileTable();
    KW50::InitFileTable();
    GameConfig config;
    Game game(config, CampaignShellLinks());

    game.LoadLoadouts();

    ASSERT_EQ(game.loadouts.size(), 1u);
    EXPECT_EQ(game.loadouts[0].name, str("Rifleman"));
}

// --- Mission researches ---

TEST_F(ElementTablesTest, TheFirstMissionResearchOfAKeyWins)
{
    // The key is the pair of mission name and UFO type. The first two rows share it, so
    // Researches.Second must be dropped; the third has no mission name and is filed under
    // "undefined"; the fourth differs only in its type and gets an entry of its own.
    WriteAsset(
        "mission_researches.xml",
        "<MissionResearches>"
        "<MissionResearch><MissionName>TerrorMission</MissionName><UfoType>scout</UfoType>"
        "<Research>Researches.First</Research></MissionResearch>"
        "<MissionResearch><MissionName>TerrorMission</MissionName><UfoType>scout</UfoType>"
        "<Research>Researches.Second</Research></MissionResearch>"
        "<MissionResearch><UfoType>scout</UfoType><Research>Researches.Third</Research></MissionResearch>"
        "<MissionResearch><MissionName>TerrorMission</MissionName><UfoType>fighter</UfoType>"
        "<Research>Researches.Fourth</Research></MissionResearch>"
        "</MissionResearches>");

    game.LoadMissionResearches();

    const std::map<std::pair<str, str>, str> expected = {
        {{str("TerrorMission"), str("scout")}, str("Researches.First")},
        {{str("undefined"), str("scout")}, str("Researches.Third")},
        {{str("TerrorMission"), str("fighter")}, str("Researches.Fourth")},
    };
    EXPECT_EQ(game.missionResearches, expected);
}

// --- Building types ---

TEST_F(ElementTablesTest, ABuildingTypeReadsItsRow)
{
    // The eleven columns from LivingSpace to RadarStrength hold 6 to 16 without a repeat, so two
    // columns mixed up in the loader would show. The three flags are written as "1", "yes" and
    // "true", and all of them must read as true.
    WriteAsset("buildings.xml", Worksheet({{"Name",
                                            "Cost",
                                            "Upkeep",
                                            "Damage",
                                            "Accuracy",
                                            "TurretLevel",
                                            "Texture",
                                            "Construction",
                                            "Size",
                                            "CommandCenter",
                                            "LivingSpace",
                                            "ResearchSpace",
                                            "WorkshopSpace",
                                            "MedicSpace",
                                            "MedicalBoost",
                                            "AlienSpace",
                                            "GarageSpace",
                                            "Defence",
                                            "HangarSpace",
                                            "StorageSpace",
                                            "RadarStrength",
                                            "QuantumDecryptor",
                                            "StartingTech",
                                            "SetResearchEfficiency",
                                            "SetManufactureEfficiency"},
                                           {"Buildings.Lab",
                                            "1000",
                                            "50",
                                            "3",
                                            "4",
                                            "5",
                                            "buildings/lab",
                                            "2",
                                            "2;1",
                                            "1",
                                            "6",
                                            "7",
                                            "8",
                                            "9",
                                            "10",
                                            "11",
                                            "12",
                                            "13",
                                            "14",
                                            "15",
                                            "16",
                                            "yes",
                                            "true",
                                            "1.5",
                                            "0"}}));

    game.LoadBuildingTechs();

    ASSERT_EQ(game.buildingTechs.size(), 1u);
    const BuildingTech& tech = *game.buildingTechs[0];
    EXPECT_EQ(tech.GetName(), str("Buildings.Lab"));
    EXPECT_EQ(tech.cost, 1000);
    EXPECT_EQ(tech.upkeep, 50);
    EXPECT_EQ(tech.damage, 3);
    EXPECT_EQ(tech.accuracy, 4);
    EXPECT_EQ(tech.turretLevel, 5);
    EXPECT_EQ(tech.GetTexture(), str("buildings/lab"));
    // The column counts days and the field minutes: 2 days are 2 * 24 * 60 = 2880.
    EXPECT_FLOAT_EQ(tech.constructionMinutes, 2.0f * 24.0f * 60.0f);
    // Size is written as width;height, so "2;1" is two wide and one high.
    EXPECT_EQ(tech.width, 2);
    EXPECT_EQ(tech.height, 1);
    EXPECT_TRUE(tech.commandCenter);
    // Listed in the order of the columns, so the field at index i must hold i + 6: livingSpace at
    // 0 holds 6 and radarStrength at 10 holds 16.
    const int32_t spaces[] = {tech.livingSpace,  tech.researchSpace, tech.workshopSpace, tech.medicSpace,
                              tech.medicalBoost, tech.alienSpace,    tech.garageSpace,   tech.defence,
                              tech.hangarSpace,  tech.storageSpace,  tech.radarStrength};
    for (size_t index = 0; index < std::size(spaces); ++index)
        EXPECT_EQ(spaces[index], static_cast<int32_t>(index) + 6) << index;
    EXPECT_TRUE(tech.quantumDecryptor);
    EXPECT_TRUE(tech.startingTech);
    EXPECT_FLOAT_EQ(tech.researchEfficiency, 1.5f);
    // A written 0 is a real value and must stay apart from the -1 that a building has when the
    // column is absent.
    EXPECT_FLOAT_EQ(tech.manufactureEfficiency, 0.0f);
}

struct SizeCase
{
    const char* size;
    int32_t width;
    int32_t height;
};

TEST_F(ElementTablesTest, ASizeThatDoesNotScanLeavesZero)
{
    // Scanning stops at the first mismatch and keeps what it has: "2x2" gives the width 2, then
    // finds "x" where ";" is due, so the height stays 0. "big" fails at once and leaves both at 0.
    const SizeCase cases[] = {{"3;2", 3, 2}, {"2x2", 2, 0}, {"big", 0, 0}, {"", 0, 0}};
    std::vector<std::vector<std::string>> rows = {{"Name", "Size"}};
    // The size is also part of the name, which gives each row a name of its own.
    for (const SizeCase& item : cases)
        rows.push_back({std::string("b.") + item.size, item.size});
    WriteAsset("buildings.xml", Worksheet(rows));

    game.LoadBuildingTechs();

    ASSERT_EQ(game.buildingTechs.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        SCOPED_TRACE(cases[index].size);
        EXPECT_EQ(game.buildingTechs[index]->width, cases[index].width);
        EXPECT_EQ(game.buildingTechs[index]->height, cases[index].height);
        // Without the columns a building changes neither efficiency.
        EXPECT_FLOAT_EQ(game.buildingTechs[index]->researchEfficiency, -1.0f);
        EXPECT_FLOAT_EQ(game.buildingTechs[index]->manufactureEfficiency, -1.0f);
        EXPECT_FALSE(game.buildingTechs[index]->commandCenter);
    }
}

TEST_F(ElementTablesTest, ReadingTheBuildingTypesAgainReplacesTheListButNotTheTypesInUse)
{
    WriteAsset("buildings.xml", Worksheet({{"Name"}, {"b.one"}, {"b.two"}}));
    game.LoadBuildingTechs();
    // Stands for a building in the campaign that still uses its type when the list is read again.
    const std::shared_ptr<BuildingTech> inUse = game.buildingTechs[0];

    game.LoadBuildingTechs();

    ASSERT_EQ(game.buildingTechs.size(), 2u);
    // The old type is still held here, so its address cannot be reused, and different pointers
    // really mean different objects.
    EXPECT_NE(game.buildingTechs[0], inUse);
    EXPECT_EQ(inUse->GetName(), str("b.one"));
}

// --- Clearing the tables ---

// An item whose destruction is counted.
class CountedItem : public Item
{
public:
    // The counter is held by reference and must outlive the item.
    explicit CountedItem(int& destroyed) : m_destroyed(destroyed) {}
    // The game deletes its items through Item pointers, so the count goes up only because the
    // destructor is virtual.
    ~CountedItem() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST_F(ElementTablesTest, ClearingTheTablesFreesOwnedDefinitionsReleasesSharedOnesAndTheWaves)
{
    // Fills the tables with one example of each kind of ownership: raw pointers the game deletes,
    // a shared armour, a research that the organisation also points to, and a wave that only the
    // sound table keeps alive.
    CopySound("click.ogg");
    WriteAsset("sounds.xml",
               "<Sounds><Sound name=\"Click\" volume=\"1\"><Wave>sounds/click.ogg</Wave></Sound></Sounds>");
    game.LoadSounds();
    SetCueSoundTable(&game.sounds);
    // A weak pointer watches the wave without keeping it alive, so it expires only if the table
    // held the last reference.
    const std::weak_ptr<KW50::TSound> wave = game.sounds[0].waves[0];
    int destroyed = 0;
    // The game owns these raw pointers; the test must not delete them.
    game.items.push_back(new CountedItem(destroyed));
    game.items.push_back(new CountedItem(destroyed));
    auto wornArmour = std::make_shared<Armour>();
    game.armours.push_back(wornArmour);
    game.researches.push_back(new Research("Researches.Test", 1, "Rese.Armour", "", "", "", ""));
    // The same pointer as in the researches table, not a copy. It would dangle if clearing freed
    // the table but left this list alone.
    game.corporation.availableResearches.push_back(game.researches.back());
    std::vector<std::string> calls;
    // Makes one probe per part. Each keeps its own part name but shares the calls vector by
    // reference, so the order across all parts is recorded as texts such as "director.Clear".
    auto recorder = [&calls](const char* part)
    { return [&calls, part](const char* call, float) { calls.push_back(std::string(part) + "." + call); }; };
    game.alienDirector.probe = recorder("director");
    game.alienCorporations.probe = recorder("aliens");
    game.corporation.probe = recorder("corporation");
    game.flightControl.probe = recorder("flights");

    game.ClearTables();

    // The order is checked along with the calls: the director first, then the aliens, the
    // corporation and the flights.
    EXPECT_EQ(calls, (std::vector<std::string>{"director.Clear", "aliens.Clear", "corporation.Clear",
                                               "flights.Clear"}));
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(game.items.empty());
    // The organisation keeps no pointer into the freed tables.
    EXPECT_TRUE(game.researches.empty());
    EXPECT_TRUE(game.corporation.availableResearches.empty());
    // What a soldier still wears stays alive; the table lets go of it.
    EXPECT_TRUE(game.armours.empty());
    // A count of 1 means that the table gave up its share and only the test's pointer is left.
    EXPECT_EQ(wornArmour.use_count(), 1);
    // The waves go now, while the sound manager still stands, and no cue finds them any more.
    EXPECT_TRUE(game.sounds.empty());
    EXPECT_TRUE(wave.expired());
    EXPECT_EQ(GetCueSoundTable(), nullptr);
    // The teardown calls ClearTables again after this function has returned. Probes left in place
    // would then write into a calls vector that no longer exists.
    game.alienDirector.probe = nullptr;
    game.alienCorporations.probe = nullptr;
    game.corporation.probe = nullptr;
    game.flightControl.probe = nullptr;
}

// --- Loading every table ---

TEST_F(ElementTablesTest, LoadingTheTablesEndsWithTheRouteTextureTheWaveTablesAndTheRocketSubstitute)
{
    std::vector<std::string> calls;
    auto recorder = [&calls](const char* part)
    { return [&calls, part](const char* call, float) { calls.push_back(std::string(part) + "." + call); }; };
    game.alienDirector.probe = recorder("director");
    game.flightControl.probe = recorder("flights");
    // Neither name is in a table, as no asset is written here. LoadTables must still empty both
    // pending lists and not keep the unknown names for later.
    game.pendingResearchUnlocks.push_back("Researches.Nowhere");
    game.pendingManufactureUnlocks.push_back("Manufactures.Nowhere");

    game.LoadTables();

    std::vector<std::string> expected = {"flights.LoadRouteTexture"};
    // One read is expected for each wave entry of both arrays, all of them after the route
    // texture.
    expected.insert(expected.end(), AlienDirector::kWaveCount + AlienDirector::kFurtherWaveCount,
                    "director.ReadWaveTable");
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(game.pendingResearchUnlocks.empty());
    EXPECT_TRUE(game.pendingManufactureUnlocks.empty());
    EXPECT_EQ(game.rocketSubstitute, str("weapon.rocket.frag"));
    // LoadTables connects the cues to the sound table itself; only tests that call LoadSounds
    // directly have to do it by hand.
    EXPECT_EQ(GetCueSoundTable(), &game.sounds);
    // Taken off before the teardown, as the probes refer to the local calls vector.
    game.alienDirector.probe = nullptr;
    game.flightControl.probe = nullptr;
}

TEST_F(ElementTablesTest, AMissionFileChangesOnlyTheWaveKeysItGives)
{
    // The file leaves out the key for the chance and has an aircraft row with a third cell between
    // the wave keys. That row must not disturb the keys around it.
    WriteAsset("AM_Scout.xml", Worksheet({{"Key", "Value", "Count"},
                                          {"Ticker", "42"},
                                          {"Once per wave", "yes"},
                                          {"airplane.alien.fighter", "1", "3"},
                                          {"Landing chance", "60"}}));
    // A copy, so reading the file changes this entry and not the director's own. The assertion
    // below makes sure that index 1 is still the entry that reads AM_Scout.xml.
    AlienDirector::WaveEntry entry = game.alienDirector.furtherWaves[1];
    ASSERT_EQ(entry.missionFile, str("assets/AM_Scout.xml"));

    game.alienDirector.ReadWaveTable(entry);

    EXPECT_EQ(entry.ticker, 42);
    // Not given in the file, so the entry keeps the 40 it started with. The 60 of "Landing chance"
    // must not end up here.
    EXPECT_EQ(entry.chance, 40);
    EXPECT_TRUE(entry.oncePerWave);
    EXPECT_EQ(entry.landingChance, 60);
}

// The bundled rules, read as at start-up without a display: every table loads, no data error is
// reported and every name the code looks up is there.
class BundledTablesTest : public BundledDataTest
{
};

// The engine can start more than once in one process; each start reads the tables again.
TEST_F(BundledTablesTest, ASecondReadAfterTheTablesWereClearedHoldsEveryRowOnce)
{
    game.LoadTables();
    // Reads the live tables at each call, so the same function serves before and after the reload.
    auto sizes = [this]
    {
        return std::vector<size_t>{game.aircraftTypes.size(), game.vehicleTypes.size(), game.cities.size(),
                                   game.vaskpedia.size(),     game.missionResearches.size(),
                                   game.loadouts.size(),      game.buildingTechs.size(),
                                   game.researches.size(),    game.items.size(),
                                   game.armours.size(),       game.sounds.size()};
    };
    const std::vector<size_t> first = sizes();
    ASSERT_FALSE(game.aircraftTypes.empty());
    // Marks a row in memory. If clearing left the row behind, the 4 would still be there after the
    // second read, where a fresh row has 0.
    game.aircraftTypes.front().count = 4;

    game.ClearTables();
    game.LoadTables();

    // Equal sizes rule out rows added a second time as well as rows lost.
    EXPECT_EQ(sizes(), first);
    EXPECT_EQ(game.aircraftTypes.front().count, 0) << "the type found first is the one read again";
}

TEST_F(BundledTablesTest, EveryTableLoadsWithoutAnErrorAndHoldsEveryKeyTheCodeNames)
{
    game.LoadTables();

    // Searching backwards from position 0 can match only at the start of the line, so a line that
    // merely mentions ERROR further on does not fail the test.
    for (const std::string& line : PlatformLines())
        EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
    EXPECT_EQ(LogText().find("MOD ERROR"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("not found"), std::string::npos) << LogText();

    for (const char* name : {"airplane.human.base", "airplane.human.carrack", "airplane.alien.lightscout",
                             "airplane.alien.corvette", "airplane.alien.fighter"})
        EXPECT_NE(game.FindAircraftType(name), nullptr) << name;
    EXPECT_NE(game.FindEquipment("weapon.rocket.frag"), nullptr);
    EXPECT_NE(game.FindAmmo("ammo.rocket"), nullptr);
    EXPECT_NE(game.FindArmour("armour.basic"), nullptr);
    for (const char* name : {"Researches.AlienAlloys", "Researches.VelariAutopsy",
                             "Researches.KorrathAutopsy", "Researches.AlienInvasion"})
        EXPECT_NE(game.FindResearch(name), nullptr) << name;

    // Each key pairs a mission with an aircraft type, and each value names a research. Both names
    // must lead to a row in their own table, and the missions are collected for the check below.
    std::set<std::string> missions;
    for (const auto& [key, research] : game.missionResearches)
    {
        missions.insert(key.first.CStr());
        EXPECT_NE(game.FindAircraftType(key.second), nullptr) << key.second.CStr();
        EXPECT_NE(game.FindResearch(research), nullptr) << research.CStr();
    }
    for (const char* mission : {"FinalMission", "TerrorMission", "ForcedCS"})
        EXPECT_EQ(missions.count(mission), 1u) << mission;

    // The cargo is nested by column and then by race. The races of all columns are gathered into
    // one set, so a race counts as present if any column has it.
    const AircraftType* scout = game.FindAircraftType("airplane.alien.lightscout");
    ASSERT_NE(scout, nullptr);
    std::set<std::string> races;
    for (const auto& [column, byRace] : scout->cargo)
        for (const auto& [race, entries] : byRace)
            races.insert(race.CStr());
    for (const char* race : {"velari", "korrath", "mechanoid"})
        EXPECT_EQ(races.count(race), 1u) << race;

    for (const char* name : {"Click", "Invalid", "Message", "Geomusic", "MainMenumusic"})
    {
        const auto found =
            std::find_if(game.sounds.begin(), game.sounds.end(),
                         [name](const SoundDefinition& sound) { return sound.name == str(name); });
        // Ends the test before the iterator is used, as a missing sound would leave it at the end
        // of the table.
        ASSERT_NE(found, game.sounds.end()) << name;
        EXPECT_FALSE(found->waves.empty()) << name;
        for (const std::shared_ptr<KW50::TSound>& wave : found->waves)
            EXPECT_NE(wave->GetDataSource(), nullptr) << name;
    }

    // A lower bound, so cities can be added to the data without changing this test.
    EXPECT_GE(game.cities.size(), 12u);
    EXPECT_NE(game.FindCommandCenterType(), nullptr);
    ASSERT_FALSE(game.loadouts.empty());
    for (const Loadout& loadout : game.loadouts)
    {
        // The armour is checked without a test for empty, since a loadout that names none gets the
        // basic one.
        EXPECT_NE(game.FindArmour(loadout.armour), nullptr) << loadout.armour.CStr();
        std::vector<str> carried = {loadout.leftHand, loadout.rightHand};
        for (const Loadout::Entry& entry : loadout.belt)
            carried.push_back(entry.itemName);
        for (const Loadout::Entry& entry : loadout.backpack)
            carried.push_back(entry.itemName);
        for (const str& item : carried)
        {
            // An empty hand is allowed and has nothing to look up; any other name must belong to
            // something that can be equipped.
            if (item.IsNotEmpty())
            {
                EXPECT_NE(game.FindEquipable(item), nullptr) << item.CStr();
            }
        }
    }
    // A research without a requirement and a starting manufacture give a new campaign work to do.
    EXPECT_FALSE(game.corporation.availableResearches.empty());
    EXPECT_FALSE(game.corporation.availableManufactures.empty());
    EXPECT_EQ(game.rocketSubstitute, str("weapon.rocket.frag"));
}

// Each kind's mission file shows the modder every wave key, with the value the game carries when the file
// is left out.
TEST_F(BundledTablesTest, EveryMissionFileGivesAllWaveKeysWithTheGamesOwnValues)
{
    // A fresh director holds the values built into the game and serves as the expected side,
    // independent of the one that reads the files.
    const AlienDirector defaults;
    std::vector<AlienDirector::WaveEntry> entries(std::begin(defaults.waves), std::end(defaults.waves));
    entries.insert(entries.end(), std::begin(defaults.furtherWaves), std::end(defaults.furtherWaves));
    for (const AlienDirector::WaveEntry& expected : entries)
    {
        // The copy keeps the path of its mission file, but its four values are spoiled before
        // reading. A key missing from the file then leaves -1 behind and fails, instead of passing
        // on the built-in value.
        AlienDirector::WaveEntry read = expected;
        read.ticker = -1;
        read.chance = -1;
        // A flag has no spare value like -1, so it starts as the opposite of what the file should
        // give.
        read.oncePerWave = !expected.oncePerWave;
        read.landingChance = -1;
        game.alienDirector.ReadWaveTable(read);
        const char* file = expected.missionFile.CStr();
        EXPECT_EQ(read.ticker, expected.ticker) << file;
        EXPECT_EQ(read.chance, expected.chance) << file;
        EXPECT_EQ(read.oncePerWave, expected.oncePerWave) << file;
        EXPECT_EQ(read.landingChance, expected.landingChance) << file;
    }
    EXPECT_EQ(LogText().find("not found"), std::string::npos) << LogText();
}

} // namespace
} // namespace ElementTablesTestFile
} // namespace Skarvelans

/*
 * Checks how a battle's set-up XML is read into the window's level set-up record and which file is
 * chosen for which kind of battle. A test writes a file to the scratch assets folder, lets the
 * window read it and compares the record, flattened by Describe to one line of text. The record
 * outlives a read: some fields are reset, some kept and the soldiers appended to, so the result
 * can depend on what was read before. The choice of file hangs on the global quick-battle switch,
 * which tests set before reading. The last test holds the shipped quick battle against the shipped
 * data tables.
 */
#include "game/groundcombat/combatwindow/LevelSetup.h"

#include "game/shell/ShellFlags.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace LevelSetupTestFile
{
namespace
{

// "-" stands for an empty string.
std::string Text(const KW50::str& value)
{
    // The dash keeps an empty field visible, so that the fields after it do not seem to move up in
    // the line.
    return value.IsEmpty() ? "-" : value.CStr();
}

std::string Names(const std::vector<KW50::str>& names)
{
    std::string text;
    // An empty name in the list would come out as "-", so a result without one shows that the
    // reader dropped it.
    for (const KW50::str& name : names)
        text += (text.empty() ? "" : ",") + Text(name);
    return "[" + text + "]";
}

// The record in one line: tileset/map, spawn and target sub-map, dropship/UFO/status, base, then each
// alien "name race rank script killed id" and each soldier "name primary secondary armour [belt] [pack]".
std::string Describe(const tLevelSetup& setup)
{
    // Changing the order or the separators here breaks the expected texts of two tests below.
    std::string text = Text(setup.tileset) + "/" + Text(setup.mapName) + " " +
                       std::to_string(setup.spawnMapX) + "," + std::to_string(setup.spawnMapY) + " " +
                       std::to_string(setup.targetMapX) + "," + std::to_string(setup.targetMapY) + " " +
                       Text(setup.dropshipType) + "/" + Text(setup.ufoType) + "/" +
                       std::to_string(setup.ufoLandStatus) + " " + Text(setup.alienBase);
    for (const tSetupAlien& alien : setup.aliens)
        text += " | " + Text(alien.name) + " " + Text(alien.race) + " " + Text(alien.rank) + " " +
                Text(alien.script) + " " + (alien.isKilled ? "dead" : "alive") + " " +
                std::to_string(alien.id);
    for (const tSetupSoldier& soldier : setup.soldiers)
        text += " | " + Text(soldier.name) + " " + Text(soldier.primaryWeapon) + " " +
                Text(soldier.secondaryWeapon) + " " + Text(soldier.armour) + " " + Names(soldier.beltItems) +
                " " + Names(soldier.backpackItems);
    return text;
}

// The scratch world of the tile-data tests, whose "assets" folder the set-up files are written to, and a
// combat window. The quick-battle switch is put back as it was.
class LevelSetupTest : public TileDataTest
{
protected:
    void SetUp() override
    {
        TileDataTest::SetUp();
        // Made after the base set-up, so the scratch folder is there before the window exists.
        window = std::make_unique<RecordingGroundCombatWindow>();
    }
    void TearDown() override
    {
        // The window goes before the world it was built in is taken down.
        window.reset();
        g_quickBattle = m_quickBattle;
        TileDataTest::TearDown();
    }

    // Writes the general set-up file and reads it into the window.
    bool Read(const std::string& text)
    {
        // Each call overwrites the file of the call before, while the window and its record stay,
        // which lets a test read one file over another.
        Write("levelsetup.xml", text);
        window->ReadLevelSetup();
        return window->levelSetupPresent != 0;
    }

    std::unique_ptr<RecordingGroundCombatWindow> window;

private:
    // Initialised when the fixture is constructed, before a test body can change the switch.
    bool m_quickBattle = g_quickBattle;
};

TEST_F(LevelSetupTest, EveryElementIsReadAndTheRootIsTheFirstElementAfterTheDeclarationAndComments)
{
    // With the switch on, the reader would look for the quick battle's file and not the one that
    // Read writes.
    g_quickBattle = false;
    ASSERT_TRUE(Read(R"(<?xml version="1.0"?>
<!-- a fixed battle --><!-- and a second comment -->
<LevelSetup>
  <Map tileset="farm" mapname="fields" spawnMapX="2" spawnMapY="3" targetMapX="40" targetMapY="41"/>
  <SpawnTarget dropshipType="carrack" ufoType="scout" ufoLandStatus="LANDED"/>
  <AlienBase name="small"/>
  <Aliens>
    <Alien name="A" race="korrath" rank="brute" script="guard" isKilled="1" id="4"/>
    <Alien name="B" race="velari" isKilled="2" id="-5"/>
    <Alien/>
  </Aliens>
  <Soldiers>
    <Soldier name="S">
      <PrimaryWeapon name="rifle"/><SecondaryWeapon name="pistol"/><Armour name="vest"/>
      <Belt><Item name="clip"/><Item name=""/><Item/><Item name="grenade"/></Belt>
      <Backpack><Item name="medkit"/></Backpack>
    </Soldier>
    <Soldier/>
  </Soldiers>
</LevelSetup>)"));
    // LANDED becomes 1 whatever its case. isKilled="2" leaves the alien alive, and an id of -5
    // reads as -1, just like a missing one. Items with an empty name or none are dropped from the
    // belt, but an Alien or Soldier without attributes still gets an entry.
    EXPECT_EQ(Describe(window->levelSetup), "farm/fields 2,3 40,41 carrack/scout/1 small"
                                            " | A korrath brute guard dead 4"
                                            " | B velari - - alive -1"
                                            " | - - - - alive -1"
                                            " | S rifle pistol vest [clip,grenade] [medkit]"
                                            " | - - - - [] []");
}

TEST_F(LevelSetupTest, MissingPartsResetOrKeepTheirFieldsAsTheFileReaderDefines)
{
    g_quickBattle = false;
    struct Case
    {
        const char* name;
        const char* body;
        const char* expected;
    };
    // Each file is read over the record that this first file leaves.
    const char* first = R"(<Map tileset="farm" mapname="fields" spawnMapX="2" spawnMapY="3"/>
        <SpawnTarget dropshipType="carrack" ufoType="scout" ufoLandStatus="landed"/><AlienBase name="small"/>
        <Aliens><Alien name="A"/></Aliens><Soldiers><Soldier name="S"/></Soldiers>)";
    // A Map element without spawnMapX leaves the 2 of the first file, whereas no Map element at
    // all resets it to -1. A missing SpawnTarget sets the status to 0, but one with an unknown
    // status keeps the 1 for landed while its craft types are emptied. The base's name survives in
    // all four cases.
    const Case cases[] = {
        {"a map without spawnMapX keeps the column", R"(<Map tileset="desert" spawnMapY="7"/>)",
         "desert/- 2,7 -1,-1 -/-/0 small | S - - - [] []"},
        {"no map or spawn target empties them, no base keeps it", "",
         "-/- -1,-1 -1,-1 -/-/0 small | S - - - [] []"},
        {"a status of another name is kept", R"(<SpawnTarget ufoLandStatus="hovering"/>)",
         "-/- -1,-1 -1,-1 -/-/1 small | S - - - [] []"},
        {"crashed in any case", R"(<SpawnTarget ufoLandStatus="Crashed"/>)",
         "-/- -1,-1 -1,-1 -/-/2 small | S - - - [] []"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, since soldiers are appended and would otherwise pile up
        // from case to case.
        window->levelSetup = tLevelSetup();
        ASSERT_TRUE(Read(std::string("<LevelSetup>") + first + "</LevelSetup>"));
        // Read over the first file's record; this second read is the one under test.
        ASSERT_TRUE(Read(std::string("<LevelSetup>") + c.body + "</LevelSetup>"));
        // The second read leaves the first file's soldier (the list is appended to) but no alien.
        EXPECT_EQ(Describe(window->levelSetup), c.expected);
    }
}

TEST_F(LevelSetupTest, AFileThatIsMissingBrokenOrHasAnotherRootLeavesNoSetUpAndTheRecordAsItWas)
{
    g_quickBattle = false;
    ASSERT_TRUE(Read(R"(<LevelSetup><Map tileset="farm"/></LevelSetup>)"));
    // A root in the wrong case, a file cut off inside a tag, and a right element that comes second
    // after another root. Unlike the landing status, the root's name must match in case.
    for (const char* text : {"<levelsetup><Map tileset=\"desert\"/></levelsetup>", "<LevelSetup><Map",
                             "<Other/><LevelSetup><Map tileset=\"desert\"/></LevelSetup>"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Read(text));
        // "desert" would show that the reader had begun to fill the record before it refused the
        // file.
        EXPECT_EQ(Text(window->levelSetup.tileset), "farm");
    }
    Remove("levelsetup.xml");
    window->ReadLevelSetup();
    EXPECT_EQ(window->levelSetupPresent, 0);
}

TEST_F(LevelSetupTest, TheQuickBattleAndTheFinalMissionHaveTheirOwnFiles)
{
    struct Case
    {
        bool quickBattle;
        int32_t tileset;
        const char* file;
    };
    // The first case sets both conditions: the quick battle wins over the final mission.
    const Case cases[] = {
        {true, CCombatWindow::kTilesetFinalMission, "assets/levelsetup_quickbattle.xml"},
        {false, CCombatWindow::kTilesetFinalMission, "assets/levelsetup_finalmission.xml"},
        {false, 1, "assets/levelsetup.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(LevelSetupFileName(c.quickBattle, c.tileset)), c.file);

    // The quick battle's file is the one written here, so a read that succeeds must have chosen
    // it.
    Write("levelsetup_quickbattle.xml", R"(<LevelSetup><Map tileset="farm"/></LevelSetup>)");
    g_quickBattle = true;
    window->ReadLevelSetup();
    EXPECT_EQ(window->levelSetupPresent, 1);
    g_quickBattle = false;
    window->tilesetIndex = CCombatWindow::kTilesetFinalMission;
    // The flag was 1 after the read above, so a missing file must clear it and not just leave it
    // alone.
    window->ReadLevelSetup();
    EXPECT_EQ(window->levelSetupPresent, 0) << "the final mission's file is missing";
}

TEST_F(LevelSetupTest, TheShippedQuickBattleNamesTheFarmOurCraftAndItemsOfOurTables)
{
    // An unreadable file becomes an empty text, which the ASSERT below reports before anything is
    // compared.
    const std::string shipped =
        ReadWholeFile(RepositoryPath("assets/levelsetup_quickbattle.xml").string()).value_or("");
    ASSERT_FALSE(shipped.empty());
    // Copied to the scratch folder under the same name, because that is where the window reads
    // from in these tests.
    Write("levelsetup_quickbattle.xml", shipped);
    g_quickBattle = true;
    window->ReadLevelSetup();
    ASSERT_EQ(window->levelSetupPresent, 1);
    const tLevelSetup& setup = window->levelSetup;
    EXPECT_EQ(Text(setup.tileset), "farm");
    EXPECT_EQ(Text(setup.dropshipType), "airplane.human.carrack");
    EXPECT_EQ(setup.ufoLandStatus, tLevelSetup::kUfoLanded);
    EXPECT_EQ(setup.aliens.size(), 2u);
    // Exact counts also keep the loops below from passing on empty lists.
    ASSERT_EQ(setup.soldiers.size(), 2u);

    // Every name must be a row of the shipped tables.
    const auto inTable = [](const char* table, const KW50::str& name)
    {
        // A plain text search for the name attribute with its quotes, so a name that is merely
        // part of a longer one does not match.
        const std::string text =
            ReadWholeFile(RepositoryPath(std::string("assets/") + table).string()).value_or("");
        return text.find("name=\"" + Text(name) + "\"") != std::string::npos;
    };
    // Craft types are looked for as the whole text of an element, between ">" and "<", and not as
    // an attribute.
    const std::string craft = ReadWholeFile(RepositoryPath("assets/aircrafts.xml").string()).value_or("");
    for (const KW50::str& type : {setup.dropshipType, setup.ufoType})
        EXPECT_NE(craft.find(">" + Text(type) + "<"), std::string::npos) << Text(type);
    for (const tSetupAlien& alien : setup.aliens)
    {
        // The crew file's name joins the UFO type and the race. If there is no such file the text
        // is empty and the search below fails.
        const std::string crews = ReadWholeFile(RepositoryPath("assets/ufocontents/" + Text(setup.ufoType) +
                                                               "." + Text(alien.race) + ".xml")
                                                    .string())
                                      .value_or("");
        // Crew unit ids read race_rank_order.
        EXPECT_NE(crews.find(Text(alien.race) + "_" + Text(alien.rank) + "_"), std::string::npos)
            << Text(alien.name);
    }
    for (const tSetupSoldier& soldier : setup.soldiers)
    {
        EXPECT_TRUE(inTable("armours_gc.xml", soldier.armour)) << Text(soldier.name);
        // Belt, backpack and weapons are gathered in one copy, since they must all be rows of the
        // same table.
        std::vector<KW50::str> items = soldier.beltItems;
        items.insert(items.end(), soldier.backpackItems.begin(), soldier.backpackItems.end());
        items.push_back(soldier.primaryWeapon);
        // A soldier may go without a second weapon. The check is needed because Text would turn
        // the empty name into "-", which would then be searched for as an item.
        if (soldier.secondaryWeapon.IsNotEmpty())
            items.push_back(soldier.secondaryWeapon);
        for (const KW50::str& item : items)
            EXPECT_TRUE(inTable("weapons_gc.xml", item)) << Text(item);
    }
}

} // namespace
} // namespace LevelSetupTestFile
} // namespace Skarvelans

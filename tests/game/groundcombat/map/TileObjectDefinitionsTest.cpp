/*
 * Checks how a tile-object definition is found, read, completed and cached. Most tests write one
 * "_spectre.xml" file, fetch it through spectres and examine its states: values left out get
 * defaults, values out of range are bounded with the load still succeeding, and damaged and
 * destroyed states are added when the file has none. A definition without states or a name that is
 * no asset name gives null. Loaded definitions stay cached, so tests use a new name for each new
 * content.
 */
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace TileObjectDefinitionsTestFile
{
namespace
{

using KW50::str;

// The id is the same for every file. Lookups and log messages go by the file's name instead, as
// the tests below show.
std::string Definition(const std::string& spectreAttributes, const std::string& states)
{
    return "<spectre id=\"test\" " + spectreAttributes + ">" + states + "</spectre>";
}

class TileObjectDefinitionsTest : public TileDataTest
{
protected:
    // The default state of a definition of one state with the attributes and the children.
    const tSpectreState* StateOf(const std::string& name, const std::string& attributes,
                                 const std::string& children = "")
    {
        // The name must be new for each call within a test: a definition already loaded under it
        // would be returned from the cache, and the text written here would never be read. The
        // state belongs to spectres and lasts as long as the definition does.
        Write("tiles/" + name + "_spectre.xml",
              Definition("", "<state id=\"default\" " + attributes + ">" + children + "</state>"));
        const CSpectre* spectre = spectres->Get(name.c_str());
        return spectre ? spectre->GetDefaultState() : nullptr;
    }
};

TEST_F(TileObjectDefinitionsTest, FootprintsAndScoresTakeTheirDefaults)
{
    // An empty footprint counts as not given and yields 1. The two scores that are left out come
    // out as 0 beside pathScore 0, and as 1 further down, where pathScore itself defaults to 1.
    Write("tiles/empty_spectre.xml",
          Definition("width=\"\" height=\"\"", "<state id=\"default\" pathScore=\"0\"/>"));
    const CSpectre* empty = spectres->Get("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWidth(), 1);
    EXPECT_EQ(empty->GetHeight(), 1);
    EXPECT_EQ(empty->GetDefaultState()->visibilityScore, 0.0f);
    EXPECT_EQ(empty->GetDefaultState()->bulletScore, 0.0f);
    // Empty attributes must not cause a warning. This has to be checked before the next file is
    // loaded, because that one does log.
    EXPECT_EQ(LogText().find("Tile-object"), std::string::npos);

    // Written directly under "assets", so it also shows that a definition need not be in "tiles".
    Write("zero_spectre.xml", Definition("width=\"0\" height=\"-2\"", "<state id=\"default\"/>"));
    const CSpectre* zero = spectres->Get("zero");
    ASSERT_NE(zero, nullptr);
    // Unlike empty values, 0 and -2 are given but too small, so they are raised to 1 and reported.
    EXPECT_EQ(zero->GetWidth(), 1);
    EXPECT_EQ(zero->GetHeight(), 1);
    EXPECT_NE(LogText().find("Tile-object definition zero: width \"0\" is below 1; 1 is used."),
              std::string::npos);
    const tSpectreState* plain = zero->GetDefaultState();
    EXPECT_EQ(plain->pathScore, 1);
    EXPECT_EQ(plain->visibilityScore, 1.0f);
    EXPECT_EQ(plain->bulletScore, 1.0f);
    EXPECT_EQ(plain->hp, 100);
    EXPECT_EQ(plain->sortPoint, 0.5f);

    // A footprint of 2^31 - 1 tiles would wrap the sums of its edges and fill every cell of a map.
    Write("vast_spectre.xml", Definition("width=\"2147483647\" height=\"33\"", "<state id=\"default\"/>"));
    const CSpectre* vast = spectres->Get("vast");
    ASSERT_NE(vast, nullptr);
    // The height of 33 is just one past the limit of 32, the width is the largest int32_t; both
    // end at the same bound.
    EXPECT_EQ(vast->GetWidth(), kMaxFootprintSide);
    EXPECT_EQ(vast->GetHeight(), kMaxFootprintSide);
    EXPECT_NE(LogText().find("Tile-object definition vast: width \"2147483647\" is above 32; 32 is used."),
              std::string::npos);
}

TEST_F(TileObjectDefinitionsTest, CoverStopsMoreBulletsByTheWeaponsTablesFactorButNeverAll)
{
    struct Case
    {
        const char* bulletScore;
        const char* modifier;
        float expected;
    };
    // The results match 1 - (1 - score) * factor. For 0.6 and 1.5 that is 1 - 0.4 * 1.5 = 0.4. For
    // 0.6 and 3 it would be -0.2, so 0.01 is used and some bullets still pass. A score of 0 stays
    // 0, and a score of 1 has nothing to scale.
    const Case cases[] = {
        {"0.6", "1.5", 0.4f}, {"0.6", "3.0", 0.01f}, {"0", "3.0", 0.0f},
        {"1", "3.0", 1.0f},   {"0.6", "1", 0.6f},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        Write("weapons.xml",
              std::string("<Weapons><Modifiers coverModifier=\"") + c.modifier + "\"/></Weapons>");
        // Nothing hands the manager to the loader; it only has to be alive while StateOf loads the
        // definition. It ends with each pass, so the next pass reads its own factor.
        CWeaponManager weapons("assets/weapons.xml");
        const std::string name = "cover" + std::to_string(index++);
        const tSpectreState* state =
            StateOf(name, std::string("isCover=\"1\" bulletScore=\"") + c.bulletScore + "\"");
        ASSERT_NE(state, nullptr);
        EXPECT_NEAR(state->bulletScore, c.expected, 1e-6f) << c.bulletScore << " x " << c.modifier;
    }
    // Without a weapons table the factor is 1; a state that is no cover is never adjusted.
    EXPECT_EQ(StateOf("notable", "isCover=\"1\" bulletScore=\"0.6\"")->bulletScore, 0.6f);
    Write("weapons.xml", "<Weapons><Modifiers coverModifier=\"3\"/></Weapons>");
    CWeaponManager weapons("assets/weapons.xml");
    // The factor of 3 would have brought a cover state down to 0.01.
    EXPECT_EQ(StateOf("nocover", "bulletScore=\"0.6\"")->bulletScore, 0.6f);
}

TEST_F(TileObjectDefinitionsTest, ValuesReadOnlyForTheirKindAreBounded)
{
    // ".big" is not taken for a picture extension, so ".png" is added. The "-o3" in the image name
    // gives orientation 3 + 1 = 4, and no attribute is needed for it.
    const tSpectreState* wall = StateOf("wall", "", "<image src=\"tiles/test/fence-o3.big\"/>");
    EXPECT_EQ(wall->image, str("tiles/test/fence-o3.big.png"));
    EXPECT_EQ(wall->orientation, 4);
    EXPECT_EQ(wall->sortPoint, 0.99f);
    EXPECT_EQ(StateOf("post", "orientation=\"7\"")->sortPoint, 0.0f);

    // A radius that is left out stays 0, while a given 0 is raised to 0.001 two checks below.
    // Negative damage becomes 0.
    const tSpectreState* noRadius = StateOf("noradius", "isExplosive=\"1\" explosionDamage=\"-5\"");
    EXPECT_EQ(noRadius->explosionRadius, 0.0f);
    EXPECT_EQ(noRadius->explosionDamage, 0);
    EXPECT_EQ(StateOf("zeroradius", "isExplosive=\"1\" explosionRadius=\"0\"")->explosionRadius, 0.001f);
    // Without isExplosive the explosion values are not taken over, however sensible they are.
    EXPECT_EQ(StateOf("inert", "explosionRadius=\"3\" explosionDamage=\"9\"")->explosionDamage, 0);
    EXPECT_EQ(StateOf("lamp", "isLamp=\"1\"")->lightRadius, 1.0f);
    // The lamp radius follows the same pattern: 1 when left out, at least 0.001 when given, and
    // ignored for a state that is no lamp.
    EXPECT_EQ(StateOf("dimlamp", "isLamp=\"1\" lightRadius=\"-1\"")->lightRadius, 0.001f);
    EXPECT_EQ(StateOf("nolamp", "lightRadius=\"4\"")->lightRadius, 1.0f);
    EXPECT_EQ(StateOf("tall", "wallType=\"tall\"")->wallType, tSpectreState::kWallTall);
    // The value is compared with its case, so "Tall" is an unknown type and leaves the state
    // without a wall.
    EXPECT_EQ(StateOf("Tall", "wallType=\"Tall\"")->wallType, tSpectreState::kWallNone);
    // A structural wall is collapsible unless the definition says otherwise; an explicit 0 wins.
    EXPECT_TRUE(StateOf("structural", "isStructuralWall=\"1\"")->isCollapsibleTile);
    EXPECT_FALSE(
        StateOf("notcollapsible", "isCollapsibleTile=\"0\" isStructuralWall=\"1\"")->isCollapsibleTile);
}

TEST_F(TileObjectDefinitionsTest, StatesAreCompletedAndDefaultWinsOverTheFirstState)
{
    // "closed" comes first in the file to show that position does not decide the default once a
    // state is called "default".
    Write("tiles/door_spectre.xml",
          Definition(
              "", "<state id=\"closed\" pivotX=\"3\" pivotY=\"4\" doorSound=\"Knock\" footstepSound=\"Wood\">"
                  "<image src=\"tiles/test/door_closed.png\"/></state>"
                  "<state id=\"default\" pivotX=\"5\" pivotY=\"6\" sortPoint=\"0.25\" doorSound=\"Knock\">"
                  "<image src=\"tiles/test/door.png\"/></state>"
                  "<state id=\"open\" pivotX=\"7\" pivotY=\"8\" doorSound=\"Creak\"/>"));
    const CSpectre* door = spectres->Get("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetDefaultStateName(), str("default"));
    // An empty name asks for the default state, recognised here by its pivot of 5.
    EXPECT_EQ(door->GetState("")->pivotX, 5);
    EXPECT_EQ(door->GetState("open")->doorSound, str("Creak"));
    // "closed" repeats the default state's "Knock" and ends up with no door sound, while the
    // different "Creak" of "open" is kept. The footstep sound is not affected.
    EXPECT_EQ(door->GetState("closed")->doorSound, str(""));
    EXPECT_EQ(door->GetState("closed")->footstepsSound, str("Wood"));
    // The three written states plus the added "damaged" and "destroyed".
    EXPECT_EQ(door->GetStates().size(), 5u);
    EXPECT_EQ(door->GetState("missing"), nullptr);

    Write("tiles/crate_spectre.xml",
          Definition(
              "", "<state id=\"default\" name=\"Crate\" pivotX=\"5\" pivotY=\"6\" hp=\"40\" pathScore=\"0\" "
                  "orientation=\"2\" destructionSound=\"Crash\"><image src=\"tiles/test/crate\"/></state>"));
    const CSpectre* crate = spectres->Get("crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->GetStates().size(), 3u);
    // The added damaged state still looks like the default one and keeps its 40 hit points.
    const tSpectreState* damaged = crate->GetState("damaged");
    EXPECT_EQ(damaged->image, str("tiles/test/crate.png"));
    EXPECT_EQ(damaged->hp, 40);
    // The destroyed state keeps the place, name, orientation and destruction sound of the default,
    // but loses the picture and the hit points. Its pathScore is 1 although the default has 0, so
    // that value is not copied.
    const tSpectreState* destroyed = crate->GetState("destroyed");
    EXPECT_EQ(destroyed->image, str(""));
    EXPECT_EQ(destroyed->pivotX, 5);
    EXPECT_EQ(destroyed->name, str("Crate"));
    EXPECT_EQ(destroyed->orientation, 2);
    EXPECT_EQ(destroyed->sortPoint, 0.01f);
    EXPECT_EQ(destroyed->destructionSound, str("Crash"));
    EXPECT_EQ(destroyed->hp, 0);
    EXPECT_EQ(destroyed->pathScore, 1);
}

TEST_F(TileObjectDefinitionsTest, PivotsAreMeasuredFromThePictureOrZeroWhenItIsMissing)
{
    // The file only has to exist; the fixture's factory supplies a picture of 40 x 30. An empty
    // pivot asks for measuring and gives the middle of the bottom edge: 40 / 2 = 20 and 30.
    Write("tiles/test/bush.png", "picture");
    const tSpectreState* measured =
        StateOf("bush", "pivotX=\"\" pivotY=\"\"", "<image src=\"tiles/test/bush\"/>");
    EXPECT_EQ(measured->pivotX, kPictureWidth / 2);
    EXPECT_EQ(measured->pivotY, kPictureHeight);

    // This image is never written, so there is nothing to measure. The state is still usable, with
    // a pivot of 0, 0 and a warning.
    const tSpectreState* missing =
        StateOf("ghost", "pivotX=\"\" pivotY=\"\"", "<image src=\"tiles/test/ghost\"/>");
    EXPECT_EQ(missing->pivotX, 0);
    EXPECT_EQ(missing->pivotY, 0);
    EXPECT_NE(LogText().find("Tile-object image tiles/test/ghost.png cannot be loaded to place its pivot"),
              std::string::npos);
}

TEST_F(TileObjectDefinitionsTest, ABareImageUnderTilesBecomesAOneStateDefinition)
{
    // No definition file exists for this name, so the picture itself supplies the state. The "-o1"
    // gives orientation 2, the pivot is measured, and hp is 0 where a written state would default
    // to 100.
    Write("tiles/farm/bale-o1.png", "picture");
    const CSpectre* bale = spectres->Get("farm/bale-o1");
    ASSERT_NE(bale, nullptr);
    EXPECT_EQ(bale->GetId(), str("farm/bale-o1"));
    EXPECT_EQ(bale->GetWidth(), 1);
    const tSpectreState* state = bale->GetState("default");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->image, str("tiles/farm/bale-o1.png"));
    EXPECT_EQ(state->hp, 0);
    EXPECT_EQ(state->orientation, 2);
    EXPECT_EQ(state->pivotX, kPictureWidth / 2);
    EXPECT_EQ(state->pivotY, kPictureHeight);
    // Even a definition made from a picture is completed with the damaged and destroyed states.
    EXPECT_EQ(bale->GetStates().size(), 3u);
}

TEST_F(TileObjectDefinitionsTest, ADefinitionWithoutStatesIsRefused)
{
    // The file is well formed and has content, so the refusal rests on the lack of a state alone.
    Write("tiles/hollow_spectre.xml", Definition("", "<Stairs pathScore=\"2\"/>"));
    EXPECT_EQ(spectres->Get("hollow"), nullptr);
    EXPECT_FALSE(spectres->Has("hollow"));
    EXPECT_NE(LogText().find("Tile-object definition hollow has no state; it is refused."),
              std::string::npos);
}

TEST_F(TileObjectDefinitionsTest, StairsAreReadIntoBytes)
{
    // 260 does not fit in a byte and keeps its low eight bits: 260 - 256 = 4. The level missing
    // from "to" reads as 0.
    Write("tiles/stairs_spectre.xml",
          Definition("", "<Stairs pathScore=\"6\"><from level=\"2\" x=\"1\" y=\"3\"/><to y=\"260\"/></Stairs>"
                         "<state id=\"default\" hasStairs=\"1\"/>"));
    const CSpectre* stairs = spectres->Get("stairs");
    ASSERT_NE(stairs, nullptr);
    EXPECT_EQ(stairs->stairs.pathScore, 6);
    EXPECT_EQ(stairs->stairs.fromLevel, 2);
    EXPECT_EQ(stairs->stairs.fromX, 1);
    EXPECT_EQ(stairs->stairs.fromY, 3);
    EXPECT_EQ(stairs->stairs.toLevel, 0);
    EXPECT_EQ(stairs->stairs.toY, 4);
    EXPECT_TRUE(stairs->GetDefaultState()->hasStairs);

    Write("tiles/ramp_spectre.xml", Definition("", "<state id=\"default\"/>"));
    // Without a Stairs element the values of a newly made tStairs must remain, among them 2 for
    // toX and 4 for pathScore.
    const tStairs fresh;
    const tStairs& none = spectres->Get("ramp")->stairs;
    EXPECT_EQ(none.toLevel, fresh.toLevel);
    EXPECT_EQ(none.toX, 2);
    EXPECT_EQ(none.pathScore, 4);
}

TEST_F(TileObjectDefinitionsTest, TheCacheLoadsOnceTellsCaseApartRetriesFailuresAndFreesAll)
{
    Write("tiles/barrel_spectre.xml", Definition("", "<state id=\"default\"/>"));
    const CSpectre* first = spectres->Get("barrel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(spectres->Get("barrel"), first);
    EXPECT_TRUE(spectres->Has("barrel"));
    EXPECT_FALSE(spectres->Has("Barrel"));
    // Finding the file ignores case but the cache does not, so one file yields two separate
    // definitions.
    const CSpectre* other = spectres->Get("Barrel");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);

    // A failure is not remembered. Once Write has added the file and rebuilt the table, the same
    // name loads.
    EXPECT_EQ(spectres->Get("later"), nullptr);
    EXPECT_FALSE(spectres->Has("later"));
    Write("tiles/later_spectre.xml", Definition("", "<state id=\"default\"/>"));
    EXPECT_NE(spectres->Get("later"), nullptr);

    // Destroying the container also clears the global instance. No map was loaded in this test, so
    // no cell is left pointing at a freed definition, and the later reset in TearDown finds
    // nothing to do.
    spectres.reset();
    EXPECT_EQ(CSpectreContainer::GetInstance(), nullptr);
}

TEST_F(TileObjectDefinitionsTest, NamesThatCouldLeaveTheAssetFoldersAreRefused)
{
    // A real file is put in place so that names leading back to it fail because of their form and
    // not for want of a file.
    Write("tiles/ok_spectre.xml", Definition("", "<state id=\"default\"/>"));
    // Covers steps to a parent folder, a leading slash, colons and backslashes. Each name goes
    // through all four ways of loading by name used here.
    for (const char* name :
         {"../tiles/ok", "tiles/../../ok", "/tiles/ok", "user:ok", "c:/ok", "tiles\\ok", "::ok"})
    {
        EXPECT_EQ(spectres->Get(name), nullptr) << name;
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_FALSE(ReadTileMapSize(name, width, height)) << name;
        EXPECT_EQ(tileMaps->Get(name), nullptr) << name;
        // The atlas loader's outcome is read from its cache, which nothing else in this test
        // fills.
        LoadTilesetAtlas(name);
        EXPECT_TRUE(GetTilesetAtlasCache().empty()) << name;
        EXPECT_NE(LogText().find(std::string("name \"") + name + "\" is not an asset name; refused."),
                  std::string::npos)
            << name;
    }
}

} // namespace
} // namespace TileObjectDefinitionsTestFile
} // namespace Skarvelans

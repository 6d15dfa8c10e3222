/*
 * Checks how CConfig turns its XML documents into values: the defaults that stand without input,
 * the unit conversions, the treatment of missing or unreadable entries and the choice of a setting
 * by difficulty. The tests hand XML text to the fixture's Read, which writes it to the scratch
 * assets folder and builds a CConfig from there. The object is the registered instance while it
 * lives, so the test that owns it also decides when that registration ends. The campaign's
 * difficulty is shared global state, which the fixture puts back after each test.
 */
#include "game/groundcombat/controller/CConfig.h"

#include "game/shell/GameShell.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace CConfigTestFile
{
namespace
{

using KW50::str;
using KW50::TColor;

// The configuration read from fixture files in a scratch assets folder; the sounds file is absent.
class CConfigTest : public ModWorldTest
{
protected:
    void TearDown() override
    {
        // The difficulty lives in the global shell and would otherwise carry over into the next
        // test.
        GetGameShell().game.difficulty = Game::kDifficultyNormal;
        ModWorldTest::TearDown();
    }

    // Writes the documents and parses them at once; the caller owns the result. An empty psionic
    // text writes no file, so one written by an earlier call in the same test stays in place.
    std::unique_ptr<CConfig> Read(const std::string& config, const std::string& psionic = "")
    {
        WriteAsset("config.xml", config);
        if (!psionic.empty())
            WriteAsset("psionic.xml", psionic);
        return std::make_unique<CConfig>("assets/config.xml", "assets/nosounds.xml", "assets/psionic.xml");
    }
};

TEST_F(CConfigTest, WithoutSectionsOrWithoutAFileTheDefaultsStand)
{
    // The second document holds a valid section under the wrong root name, so its scroll speed of
    // 1 must not get through.
    for (const char* config :
         {"<Config/>", "<Other><CombatWindow><ScrollSpeed>1</ScrollSpeed></CombatWindow></Other>"})
    {
        SCOPED_TRACE(config);
        std::unique_ptr<CConfig> read = Read(config);
        EXPECT_EQ(CConfig::GetInstance(), read.get());
        EXPECT_FLOAT_EQ(read->scrollSpeed, 650.0f);
        EXPECT_FLOAT_EQ(read->coverAlpha, 0.4f);
        EXPECT_EQ(read->buildingSizeMul, 12);
        EXPECT_EQ(read->wallBreachesRatio, std::numeric_limits<int32_t>::max());
        EXPECT_EQ(read->cameraUseCentrePointOnDist, std::numeric_limits<int32_t>::max());
        EXPECT_EQ(read->selectionCircleYOffset, -80);
        // Without a SkarvelanBase section the name is empty; once that section is read, an unnamed
        // building becomes "hangar", as a case further down shows.
        EXPECT_TRUE(read->alienSpawnBuilding.IsEmpty());
        for (const TColor& colour :
             {read->damageColour, read->stunDamageColour, read->healingColour, read->resistedColour})
            EXPECT_EQ(colour, TColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
    std::unique_ptr<CConfig> missing =
        std::make_unique<CConfig>("assets/none.xml", "assets/none.xml", "assets/none.xml");
    EXPECT_FLOAT_EQ(missing->scrollSpeed, 650.0f);
    EXPECT_EQ(missing->damageColour, TColor(0.0f, 0.0f, 0.0f, 1.0f));
    // Destroying the object must also clear the registration, or later code would reach a dead
    // instance.
    missing.reset();
    EXPECT_FALSE(CConfig::HasInstance());
}

TEST_F(CConfigTest, WithoutAnUpperBoundNoChanceIsCapped)
{
    // A lower bound alone must leave the upper one at 100, which cuts off no percentage.
    std::unique_ptr<CConfig> read = Read("<Config><Shot><MinChance>5</MinChance></Shot></Config>");
    EXPECT_FLOAT_EQ(read->minChance, 5.0f);
    EXPECT_FLOAT_EQ(read->maxChance, 100.0f);
    read = Read("<Config><Shot><MaxChance>95</MaxChance></Shot></Config>");
    EXPECT_FLOAT_EQ(read->maxChance, 95.0f);
}

TEST_F(CConfigTest, EachKeyIsReadWithItsConversion)
{
    // Each case gives a fragment for the inside of the root element and a check on the object read
    // from it.
    const struct
    {
        const char* config;
        std::function<void(const CConfig&)> check;
    } cases[] = {
        {"<CombatWindow><ToggleRoof on=\"2\"/></CombatWindow>",
         [](const CConfig& c) { EXPECT_FALSE(c.toggleRoof); }},
        {"<CombatWindow><ToggleRoof on=\"1\"/></CombatWindow>",
         [](const CConfig& c) { EXPECT_TRUE(c.toggleRoof); }},
        {"<Character><InterveningStoppingChance default=\"40\" crouched=\"10\"/></Character>",
         [](const CConfig& c)
         {
             // The file gives a percentage and the field holds what is left of one: 40 becomes 1 -
             // 0.40 = 0.6, and 10 becomes 0.9.
             EXPECT_FLOAT_EQ(c.interveningStoppingChance, 0.6f);
             EXPECT_FLOAT_EQ(c.interveningStoppingChanceCrouched, 0.9f);
             EXPECT_FLOAT_EQ(c.interveningStoppingChanceOneTileDistCrouched, 0.75f);
         }},
        {"<Shot><KneelingBoost>20</KneelingBoost><BurstDelay>150</BurstDelay>"
         "<GrenadeDamageAreaHighlightPersent>25.9</GrenadeDamageAreaHighlightPersent>"
         "<ReactionFriendlyRisk>12.7</ReactionFriendlyRisk><Camera/></Shot>",
         [](const CConfig& c)
         {
             // A boost in percent is stored as a factor: 20 becomes 1 + 0.20 = 1.2.
             EXPECT_FLOAT_EQ(c.kneelingBoost, 1.2f);
             // The file counts in thousandths of the field's unit: 150 becomes 0.15.
             EXPECT_FLOAT_EQ(c.burstDelay, 0.15f);
             // The fraction is dropped before the division by 100: 25.9 becomes 25 and then 0.25,
             // not 0.259. The friendly risk below loses its fraction too, but is not divided.
             EXPECT_FLOAT_EQ(c.grenadeDamageAreaHighlightPersent, 0.25f);
             EXPECT_FLOAT_EQ(c.reactionFriendlyRisk, 12.0f);
             EXPECT_EQ(c.cameraUseCentrePointOnDist, std::numeric_limits<int32_t>::max());
         }},
        // The two shields are different keys.
        {"<Shot><Shield angle=\"70\" stoppingChance2=\"30\"/></Shot><Character><Shield "
         "equip=\"1\"/></Character>",
         [](const CConfig& c)
         {
             EXPECT_FLOAT_EQ(c.shieldAngle, 70.0f);
             // An attribute left out keeps its own default and does not follow its neighbour: the
             // first angle is 70, the second stays 45.
             EXPECT_FLOAT_EQ(c.shieldAngle2, 45.0f);
             EXPECT_EQ(c.shieldStoppingChance, 80);
             EXPECT_EQ(c.shieldStoppingChance2, 30);
             EXPECT_TRUE(c.shieldEquip);
         }},
        {"<Character><Shield angle=\"10\"/></Character>",
         [](const CConfig& c)
         {
             // An angle given under Character does not reach the shot's shield, so the 10 is
             // ignored and 90 stands.
             EXPECT_FLOAT_EQ(c.shieldAngle, 90.0f);
             EXPECT_FALSE(c.shieldEquip);
         }},
        {"<AP><MoveAP>4</MoveAP><CrushableGrassAP>-1</CrushableGrassAP></AP>",
         [](const CConfig& c)
         {
             EXPECT_EQ(c.moveAP, 4u);
             // The field is unsigned, so -1 wraps round to 2^32 - 1.
             EXPECT_EQ(c.crushableGrassAP, 4294967295u);
         }},
        {"<Shot><MedkitCost>lots</MedkitCost><MinChance/></Shot><AP><TurnAP>one</TurnAP></AP>"
         "<LOS><LOSAngle>wide</LOSAngle><PersistentLOS>yes</PersistentLOS></LOS>"
         "<SkarvelanBase><BuildingSizeMul>big</BuildingSizeMul></SkarvelanBase>",
         [](const CConfig& c)
         {
             // Text that is no number reads as 0 and does not bring the default back; the empty
             // MinChance does the same.
             EXPECT_EQ(c.medkitCost, 0);
             EXPECT_FLOAT_EQ(c.minChance, 0.0f);
             EXPECT_EQ(c.turnAP, 0u);
             EXPECT_FLOAT_EQ(c.losAngle, 0.0f);
             EXPECT_FALSE(c.persistentLOS);
             EXPECT_EQ(c.buildingSizeMul, 0);
         }},
        // A repeated section is read again: the later value wins, lists grow.
        {"<CombatWindow><ScrollSpeed>100</ScrollSpeed></CombatWindow><Unknown/>"
         "<CombatWindow><ScrollSpeed>200</ScrollSpeed><ScrollSpeed>300</ScrollSpeed><CoverAlpha/></"
         "CombatWindow>"
         "<Character><BloodStains><BloodStain name=\"a\"/><BloodStain name=\"\"/></BloodStains></Character>"
         "<Character><BloodStains><BloodStain name=\"b\"/></BloodStains></Character>",
         [](const CConfig& c)
         {
             // Within one section the first of two equal keys counts, so 300 is ignored; the 200
             // replaces the 100 because its section comes later.
             EXPECT_FLOAT_EQ(c.scrollSpeed, 200.0f);
             // Unlike the empty MinChance above, an empty CoverAlpha leaves the default in place.
             EXPECT_FLOAT_EQ(c.coverAlpha, 0.4f);
             // The stain with an empty name is left out, and the second section adds to the list
             // instead of replacing it.
             EXPECT_EQ(c.bloodStains, (std::vector<str>{"a", "b"}));
         }},
        {"<CombatWindow><SelectionCircle yOffset=\"70\"/><SpottedAlienHighlightColour red=\"0.5\"/>"
         "<SpottedAlienHighlightDelay>1500</SpottedAlienHighlightDelay></CombatWindow>"
         "<SkarvelanBase><HumanSpawnBuilding name=\"barracks\"/></SkarvelanBase>",
         [](const CConfig& c)
         {
             // The offset is stored with its sign turned: 70 in the file becomes -70.
             EXPECT_EQ(c.selectionCircleYOffset, -70);
             // Colour channels not given are 0, while alpha is 1.
             EXPECT_EQ(c.spottedAlienHighlightColour, TColor(0.5f, 0.0f, 0.0f, 1.0f));
             EXPECT_FLOAT_EQ(c.spottedAlienHighlightDelay, 1.5f);
             EXPECT_EQ(c.alienSpawnBuilding, str("hangar"));
             EXPECT_EQ(c.humanSpawnBuilding, str("barracks"));
         }},
        {"<DestroyedItems><Items sizex=\"2\"><GroundImages><Img name=\"g1\"/><Img/><Img "
         "name=\"g2\"/></GroundImages>"
         "</Items></DestroyedItems><Testing><AlwaysScatter>1</AlwaysScatter></Testing>",
         [](const CConfig& c)
         {
             EXPECT_EQ(c.destroyedItems.sizeX, 2);
             // A size left out is 0 here.
             EXPECT_EQ(c.destroyedItems.sizeY, 0);
             // The image without a name adds no empty entry between its neighbours.
             EXPECT_EQ(c.destroyedItems.groundImages, (std::vector<str>{"g1", "g2"}));
             EXPECT_TRUE(c.destroyedItems.inventoryImages.empty());
             EXPECT_TRUE(c.testingAlwaysScatter);
             EXPECT_FALSE(c.testingNightMission);
         }},
        {"<Character><DamageText offset=\"-90\"><HealingColour green=\"0.75\"/></DamageText></Character>",
         [](const CConfig& c)
         {
             // This offset keeps its sign, unlike that of the selection circle.
             EXPECT_EQ(c.damageTextOffset, -90);
             EXPECT_EQ(c.damageTextOffsetCrouched, -60);
             EXPECT_FLOAT_EQ(c.damageTextDisplayDelay, 1.5f);
             EXPECT_EQ(c.healingColour, TColor(0.0f, 0.75f, 0.0f, 1.0f));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.config);
        // The temporary configuration lives until the end of this statement, so the check runs on
        // a live object and the instance is gone before the next case.
        c.check(*Read(std::string("<Config>") + c.config + "</Config>"));
    }
}

TEST_F(CConfigTest, OnlyTheSwitchOfTheCampaignsDifficultyCounts)
{
    // Must be set before Read, because the switch is chosen while the document is parsed.
    GetGameShell().game.difficulty = Game::kDifficultyVeteran;
    const struct
    {
        // The third case names every difficulty but the current one, all switched off; the text
        // stays on because the veteran switch is missing.
        const char* attributes;
        bool on;
    } cases[] = {
        {"difficultyEasyOn=\"0\" difficultyVeteranOn=\"1\"", true},
        {"difficultyEasyOn=\"1\" difficultyVeteranOn=\"0\"", false},
        {"difficultyEasyOn=\"0\" difficultyNormalOn=\"0\" difficultySuperhumanOn=\"0\"", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(
            Read(std::string("<Config><Character><DamageText ") + c.attributes + "/></Character></Config>")
                ->damageTextOn,
            c.on);
    }
}

TEST_F(CConfigTest, OverlayNamesEndBeforeTheirFileEndingOrTileObjectSuffix)
{
    std::unique_ptr<CConfig> read = Read(
        "<Config><CombatWindow><DefaultGroundTileOverlays>"
        "<Damaged><Image name=\"crack.png\"/><Image name=\"hole_spectre.png\"/><Image name=\"d.png.png\"/>"
        "<Image/></Damaged>"
        "<Destroyed><Image name=\"crater_spectre_b\"/><Image name=\"plain\"/></Destroyed>"
        "<Destroyed><Image name=\"ignored.png\"/></Destroyed>"
        "</DefaultGroundTileOverlays></CombatWindow></Config>");
    // Damaged names are cut at the first ".png", so "d.png.png" gives "d", but they keep
    // "_spectre". The image without a name is skipped.
    EXPECT_EQ(read->damagedGroundTileOverlays, (std::vector<str>{"crack", "hole_spectre", "d"}));
    // Destroyed names are cut where "_spectre" begins, so "crater_spectre_b" gives "crater"; a
    // name without it stays whole. Only the first Destroyed block is read.
    EXPECT_EQ(read->destroyedGroundTileOverlays, (std::vector<str>{"crater", "plain"}));
}

TEST_F(CConfigTest, ThePsionicEffectsAreReadOnlyFromTheirOwnDocument)
{
    std::unique_ptr<CConfig> read =
        Read("<Config/>", "<PsionicEffects><Teleportation anim=\"blink\"/><Other anim=\"x\" sfx=\"y\"/>"
                          "<Zombify anim=\"rise\" sfx=\"Groan\"/></PsionicEffects>");
    EXPECT_EQ(read->zombifyAnim, str("rise"));
    EXPECT_EQ(read->zombifySound, str("Groan"));
    EXPECT_EQ(read->teleportationAnim, str("blink"));
    // The element has no sfx attribute, and the unknown element's "y" must not end up here.
    EXPECT_TRUE(read->teleportationSound.IsEmpty());
    // The first configuration has to go before the next is built, so that its end cannot disturb
    // the new registration.
    read.reset();

    // The same element under another root name is not read at all.
    read = Read("<Config/>", "<Effects><Zombify anim=\"rise\" sfx=\"Groan\"/></Effects>");
    for (const str* text :
         {&read->zombifyAnim, &read->zombifySound, &read->teleportationAnim, &read->teleportationSound})
        EXPECT_TRUE(text->IsEmpty());
}

} // namespace
} // namespace CConfigTestFile
} // namespace Skarvelans

/*
 * Checks how the game's configuration is filled from XML and how some colours are worked out. A
 * GameConfig starts with built-in defaults, and Load overwrites just the values whose elements and
 * attributes it finds, so documents can be layered by loading them one after another into the same
 * object. Load's second argument is true for the game's own file, whose key mappings also become
 * the default bindings, and false for the player's file. The fragment tests go through Read, and
 * the tests with files on disk go through LoadLayers.
 */
#include "game/campaign/GameConfig.h"

#include "engine/foundation/TColor32.h"
#include "engine/sound/TSoundManager.h"
#include "game/campaign/DataText.h"
#include "game/campaign/ModXmlMerge.h"
#include "game/campaign/SpreadsheetTable.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/campaign/CommaDecimalLocale.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace GameConfigTestFile
{
namespace
{

using KW50::str;
using KW50::TColor;
using KW50::TColor32;

// A configuration with the defaults, then the keys of one document read into it.
GameConfig Read(const std::string& keys, GameConfig config = GameConfig())
{
    // The root element is added here because Load ignores a document with another root. The
    // configuration is taken by value, so a caller's own object stays as it was and the changed
    // copy is returned.
    TiXmlDocument document;
    document.Parse(("<GameConfig>" + keys + "</GameConfig>").c_str());
    config.Load(document, true);
    return config;
}

TEST(GameConfigTest, StartsWithTheDefaultsAndInitDefaultsRestoresThem)
{
    GameConfig config;
    EXPECT_FLOAT_EQ(config.gameSpeed1, 0.3f);
    EXPECT_FLOAT_EQ(config.gameSpeed4, 600.0f);
    EXPECT_EQ(config.startingTime.year, 1979);
    EXPECT_FLOAT_EQ(config.refuelRate, 0.12f);
    EXPECT_EQ(config.alienBaseDiscoveryCycle, 43200);
    EXPECT_EQ(config.soldierRanks[7].label, str("rank.colonel"));
    EXPECT_EQ(config.soldierRanks[7].rankPoints, 110);
    EXPECT_EQ(config.disclaimerText, str("asadasdasdasdadasda\ndasdasdasdasd\nasdasdadasd"));
    EXPECT_EQ(config.mouseSpeed, config.startupMouseSpeed);
    EXPECT_TRUE(config.keyBindings.empty());
    EXPECT_FLOAT_EQ(GetGameConfig().gameSpeed4, 600.0f) << "the record is filled before main runs";

    // One plain value and one binding are changed first, so that InitDefaults has to restore the
    // value and also empty the list of bindings.
    config = Read(R"(<gameSpeed1 value="9"/><KeyMapping function="GSSpeed1" key="1"/>)");
    config.InitDefaults();
    EXPECT_FLOAT_EQ(config.gameSpeed1, 0.3f);
    EXPECT_TRUE(config.keyBindings.empty());
}

TEST(GameConfigTest, ReadsEachValueFormByItsRule)
{
    // Numbers are converted by the kind of the key. A whole number skips leading blanks and stops
    // at the first character that does not fit, so " -12e5xyz" gives -12 and "lots" gives 0, while
    // a float key understands the exponent in "1e3". lwRadarRangeThickness is a float field that
    // is read as a whole number, so 3.7 becomes 3.
    struct Case
    {
        const char* keys;
        // Each check receives the configuration after its fragment was read over the defaults, so
        // it can also test that a neighbouring value kept its default.
        std::function<void(const GameConfig&)> check;
    };
    // The show and allow flags are switched off by the word false in any of the spellings tried
    // here; "no" and an empty text leave them on. airplaneRecovery is read as a number instead,
    // and 2 does not count as on. Rates are given in percent, so 12 is stored as 0.12, but
    // femaleSoldierChance stays a whole 30. The discovery cycle is given in days and kept in
    // minutes: 30 * 1440 = 43200, and 9999999 * 1440 is held at the largest int32_t.
    const Case cases[] = {
        {R"(<showPossibleRadarRanges value="FALSE"/>)",
         [](auto& c) { EXPECT_FALSE(c.showPossibleRadarRanges); }},
        {R"(<showPossibleRadarRanges value="no"/>)", [](auto& c) { EXPECT_TRUE(c.showPossibleRadarRanges); }},
        {R"(<showAIDebug value=""/>)", [](auto& c) { EXPECT_TRUE(c.showAIDebug); }},
        {R"(<allowFiringReservedTUs value="False"/>)",
         [](auto& c) { EXPECT_FALSE(c.allowFiringReservedTUs); }},
        {R"(<airplaneRecovery value="2"/>)", [](auto& c) { EXPECT_FALSE(c.airplaneRecovery); }},
        {R"(<airplaneRecovery value=" 1"/>)", [](auto& c) { EXPECT_TRUE(c.airplaneRecovery); }},
        {R"(<refuelRate value="12"/>)", [](auto& c) { EXPECT_FLOAT_EQ(c.refuelRate, 0.12f); }},
        {R"(<repairRate value="5"/>)", [](auto& c) { EXPECT_FLOAT_EQ(c.repairRate, 0.05f); }},
        {R"(<femaleSoldierChance value="30"/>)", [](auto& c) { EXPECT_EQ(c.femaleSoldierChance, 30); }},
        {R"(<alienBaseDiscoveryCycle value="30"/>)",
         [](auto& c) { EXPECT_EQ(c.alienBaseDiscoveryCycle, 43200); }},
        {R"(<alienBaseDiscoveryCycle value="9999999"/>)",
         [](auto& c) { EXPECT_EQ(c.alienBaseDiscoveryCycle, 2147483647) << "held in range"; }},
        {R"(<soldierDevelopment><resilienceProgress pointsToProgress="6" maxPointsInSingleBattle="9"/></soldierDevelopment>)",
         [](auto& c)
         {
             // From this element pointsToProgress is taken, while the 9 for a single battle does
             // not arrive in the field.
             EXPECT_EQ(c.soldierDevelopment.resilienceProgress.pointsToProgress, 6);
             EXPECT_EQ(c.soldierDevelopment.resilienceProgress.maxPointsInSingleBattle, 0);
         }},
        {R"(<soldierDevelopment><strengthProgress strengthCoeff="90.5"/><luck pointsToProgress="1"/></soldierDevelopment>)",
         [](auto& c) { EXPECT_FLOAT_EQ(c.soldierDevelopment.strengthCoeff, 90.5f); }},
        {R"(<soldierDevelopment><strengthProgress strengthCoeff="much" pointsToProgress="7"/></soldierDevelopment>)",
         [](auto& c)
         {
             // Text that is no number leaves this coefficient at 80, unlike startingMoney, which
             // "lots" sets to 0. The bad attribute does not stop the next one from being read.
             EXPECT_FLOAT_EQ(c.soldierDevelopment.strengthCoeff, 80.0f);
             EXPECT_EQ(c.soldierDevelopment.strengthProgress.pointsToProgress, 7);
         }},
        {R"(<saveCompatibility value="BV107"/>)", [](auto& c) { EXPECT_TRUE(c.saveCompatibility); }},
        {R"(<saveCompatibility value="bv107 "/>)", [](auto& c) { EXPECT_FALSE(c.saveCompatibility); }},
        {R"(<lwRadarRangeThickness value="3.7"/>)",
         [](auto& c) { EXPECT_FLOAT_EQ(c.lwRadarRangeThickness, 3.0f); }},
        {R"(<startingMoney value=" -12e5xyz"/>)", [](auto& c) { EXPECT_EQ(c.startingMoney, -12); }},
        {R"(<startingMoney value="lots"/>)", [](auto& c) { EXPECT_EQ(c.startingMoney, 0); }},
        {R"(<startingMoney/>)",
         [](auto& c) { EXPECT_EQ(c.startingMoney, 1000000) << "no attribute, no change"; }},
        {R"(<gameSpeed2 value="1e3"/>)", [](auto& c) { EXPECT_FLOAT_EQ(c.gameSpeed2, 1000.0f); }},
        {R"(<gameSpeed2 value="4"/><gameSpeed2 value="5"/>)",
         [](auto& c) { EXPECT_FLOAT_EQ(c.gameSpeed2, 5.0f); }},
        {R"(<GameSpeed2 value="4"/><unknownKey value="1"/>)",
         [](auto& c) { EXPECT_FLOAT_EQ(c.gameSpeed2, 10.0f); }},
        {R"(<startingTime year="2031" day="17"/>)",
         [](auto& c)
         {
             // Attributes are read one by one: the absent month keeps its default of 9. The cases
             // before this one show the rules for elements: the last of two equal keys wins, names
             // must match in upper and lower case, and unknown keys are passed over.
             EXPECT_EQ(c.startingTime.year, 2031);
             EXPECT_EQ(c.startingTime.month, 9);
             EXPECT_EQ(c.startingTime.day, 17);
         }},
        {R"(<startingAlienTicker value="250"/>)", [](auto& c) { EXPECT_EQ(c.startingAlienTicker, 250); }},
        {R"(<disclaimerText value="one&#10;two"/>)",
         [](auto& c) { EXPECT_EQ(c.disclaimerText, str("one\ntwo")); }},
        {R"(<soldierStats><strength min="40" max="60"/><luck min="1"/></soldierStats>)",
         [](auto& c)
         {
             // Both bounds come from the strength element; bravery is not mentioned in the
             // fragment and keeps its default minimum.
             EXPECT_EQ(c.soldierStats.strength.min, 40);
             EXPECT_EQ(c.soldierStats.strength.max, 60);
             EXPECT_EQ(c.soldierStats.bravery.min, 45);
         }},
        {R"(<soldierRanks><Captain rankPoints="45"/></soldierRanks>)",
         [](auto& c) { EXPECT_EQ(c.soldierRanks[4].rankPoints, 45); }},
        {R"(<lostContinentsLimit><Insane value="2"/></lostContinentsLimit>)",
         [](auto& c) { EXPECT_EQ(c.lostContinentsLimit[3], 2); }},
        {R"(<eventsPenalty><AirlinerShotdown land="3" sea="4"/></eventsPenalty>)",
         [](auto& c)
         {
             // Land and sea are separate attributes of one event, so a swap of the two would show
             // in the numbers 3 and 4.
             EXPECT_EQ(c.eventsPenalty.AirlinerShotdown.land, 3);
             EXPECT_EQ(c.eventsPenalty.AirlinerShotdown.sea, 4);
         }},
        {R"(<alienWeaponDamageVeteran value="1.5"/><continentModSAF value="0.5"/>)",
         [](auto& c)
         {
             // Here the end of the key's name picks the entry of the table: Veteran is index 2 of
             // the difficulties and SAF is index 6 of the regions. The child elements Captain and
             // Insane pick ranks and difficulties in the same way.
             EXPECT_FLOAT_EQ(c.alienWeaponDamage[2], 1.5f);
             EXPECT_FLOAT_EQ(c.continentMod[6], 0.5f);
         }},
        {R"(<airCombatAIThinkChance difficultyNormal="0.2"/>)",
         [](auto& c)
         {
             // This key names the difficulty in an attribute, so the others keep their values when
             // just one is given.
             EXPECT_FLOAT_EQ(c.airCombatAIThinkChance[1], 0.2f);
             EXPECT_FLOAT_EQ(c.airCombatAIThinkChance[3], 1.0f);
         }},
        {R"(<projectileColorUfo g="0.5"/>)",
         [](auto& c) { EXPECT_EQ(c.projectileColorUfo, TColor(0.8f, 0.5f, 0.02f, 1.0f)); }},
        {R"(<mouseSpeed value="14"/>)",
         [](auto& c)
         {
             // The element changes the speed in use but not the startup speed, which the defaults
             // had set to the same 10.
             EXPECT_EQ(c.mouseSpeed, 14);
             EXPECT_EQ(c.startupMouseSpeed, 10);
         }},
    };
    for (const Case& c : cases)
    {
        // The checks carry no text that names their case, so the fragment is added to the failure
        // messages here.
        SCOPED_TRACE(c.keys);
        c.check(Read(c.keys));
    }
}

TEST(GameConfigTest, ADocumentWithAnotherRootChangesNothing)
{
    TiXmlDocument document;
    // The key inside is valid; the wrong root alone makes Load skip it.
    document.Parse(R"(<Config><gameSpeed1 value="9"/></Config>)");
    GameConfig config;
    config.Load(document, true);
    EXPECT_FLOAT_EQ(config.gameSpeed1, 0.3f);
}

TEST(GameConfigTest, KeyMappingsBindByDisplayNameAndCountModifiersByPresence)
{
    struct Case
    {
        const char* mapping;
        HotkeyBinding expected;
    };
    // The expected values are the key code, then shift, ctrl and alt. A printable key is its own
    // character and a named key has a negative code. A modifier counts as soon as its attribute is
    // there, so ctrl="false" still asks for ctrl. An empty or absent key gives a binding with code
    // -255, which is different from having no binding.
    const Case cases[] = {
        {R"(<KeyMapping function="GSSpeed2" key="q"/>)", {'q', false, false, false}},
        {R"(<KeyMapping function="GSSpeed2" key="F5" ctrl="false"/>)", {-96, false, true, false}},
        {R"(<KeyMapping function="GSSpeed2" key="Left" shift="0" alt="no"/>)", {-126, true, false, true}},
        {R"(<KeyMapping function="GSSpeed2" key="ShiftKey"/>)", {-121, false, false, false}},
        {R"(<KeyMapping function="GSSpeed2" key=""/>)", {-255, false, false, false}},
        {R"(<KeyMapping function="GSSpeed2"/>)", {-255, false, false, false}},
    };
    for (const Case& c : cases)
    {
        GameConfig config = Read(c.mapping);
        // 9 is the number of the function GSSpeed2; GSSpeed1 is 8 in the file tests below.
        EXPECT_EQ(GetHotkeyBinding(config.keyBindings, 9), c.expected) << c.mapping;
    }
    // An unknown function or an unknown key name drops the mapping entirely, instead of storing it
    // with the code for no key.
    for (const char* ignored :
         {R"(<KeyMapping function="GSSpeed9" key="q"/>)", R"(<KeyMapping function="GSSpeed2" key="F13"/>)",
          R"(<KeyMapping function="GSSpeed2" key="Paste"/>)"})
        EXPECT_TRUE(Read(ignored).keyBindings.empty()) << ignored;
}

TEST(GameConfigTest, SoundVolumesGoToTheSoundManagerAtOnce)
{
    // This read comes before the manager is made, to show that the volume elements can be met
    // without one.
    EXPECT_FLOAT_EQ(Read(R"(<MasterVolume value="0.5"/>)").gameSpeed1, 0.3f)
        << "no sound manager: nothing happens";

    // Fake mode is switched on before the manager exists and off after it is destroyed, so that
    // its whole life runs without a real audio device.
    KW50::PlatformAudioDevice::SetFakeMode(true);
    auto sound = std::make_unique<KW50::TSoundManager>();
    // The manager is not passed to Read, so Load finds it by itself. Group volumes are reported
    // with the master volume applied: 0.25 * 0.5 = 0.125 for group 2, and 1 * 0.5 = 0.5 for group
    // 0.
    Read(R"(<MasterVolume value="0.5"/><Volume group="2" value="0.25"/><Volume value="0.1"/>)");
    EXPECT_FLOAT_EQ(sound->GetVolume(KW50::TSoundManager::kMasterGroup), 0.5f);
    EXPECT_FLOAT_EQ(sound->GetVolume(2), 0.125f);
    EXPECT_FLOAT_EQ(sound->GetVolume(0), 0.5f) << "a Volume without its group changes nothing";
    sound.reset();
    KW50::PlatformAudioDevice::SetFakeMode(false);
}

TEST(GameConfigTest, AirCombatColoursAreReadAsFourComponents)
{
    TiXmlDocument document;
    // A blank after a comma is accepted, but one before it ends the reading: "1,2 ,3,4" yields 1
    // and 2, and the last two components stay 0. Text without numbers leaves the four of them at
    // 0.
    document.Parse(
        "<Colours><AirCombatGridColour>10, 20,30,40</AirCombatGridColour>"
        "<AirCombatPlayerRangeColour>1,2 ,3,4</AirCombatPlayerRangeColour>"
        "<AirCombatEnemyRangeColour>red</AirCombatEnemyRangeColour><Other>5,5,5,5</Other></Colours>");
    GameConfig config;
    config.LoadAirCombatColours(document);
    auto components = [](const GameConfig::AirCombatColour& c) {
        return std::vector<int>{c.red, c.green, c.blue, c.alpha};
    };
    EXPECT_EQ(components(config.AirCombatGridColour), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(components(config.AirCombatPlayerRangeColour), (std::vector<int>{1, 2, 0, 0}))
        << "a blank before a comma ends the pattern";
    EXPECT_EQ(components(config.AirCombatEnemyRangeColour), (std::vector<int>{0, 0, 0, 0}));
}

TEST(GameConfigTest, StatColoursStepThroughTheirRange)
{
    struct Case
    {
        int32_t value;
        bool high;
        uint32_t colour;
    };
    // With high set, the first step is at 55 and the last colour is reached at 80. Without it the
    // steps begin at 5 and are finished by 54. That is why 54 gives the first colour in one mode
    // and the last in the other. A value below the range, such as -3, keeps the first colour.
    const Case cases[] = {
        {54, true, 0xFFAFE297}, {54, false, 0xFF2F8E07}, {55, true, 0xFF9FD188},
        {79, true, 0xFF32861C}, {80, true, 0xFF2F8E07},  {4, false, 0xFFAFE297},
        {5, false, 0xFF9FD188}, {-3, true, 0xFFAFE297},  {2147483647, true, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStatColour(c.value, c.high), TColor(TColor32(c.colour)))
            << c.value << (c.high ? " high" : " low");
}

TEST(GameConfigTest, RadarAlphaStepsWithTheDetectionChance)
{
    const GameConfig config;
    struct Case
    {
        float chance;
        float alpha;
    };
    // The upper edges belong to the lower step: 0.1 still gives 0.3, 0.4 gives 0.35 and 0.7 gives
    // 0.4. A chance of 0 makes the range invisible, and a chance above 1 stays at the last step.
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{0.05f, 0.3f}, Case{0.1f, 0.3f}, Case{0.2f, 0.35f}, Case{0.4f, 0.35f},
          Case{0.41f, 0.4f}, Case{0.7f, 0.4f}, Case{0.9f, 0.45f}, Case{1.5f, 0.45f}})
        EXPECT_FLOAT_EQ(config.GetRadarRangeColour(c.chance, false).a, c.alpha) << c.chance;
    EXPECT_EQ(config.GetRadarRangeColour(0.5f, false), TColor(0.1882f, 0.4196f, 0.529f, 0.4f));
    // The flag exchanges the base colour; the alpha still follows from the chance and is 0.4 in
    // both.
    EXPECT_EQ(config.GetRadarRangeColour(0.5f, true), TColor(0.3f, 0.0f, 0.0f, 0.4f));
}

// The two layers on disk: the assets' file merged with the mods, then the player's own file.
class GameConfigFilesTest : public ModWorldTest
{
protected:
    GameConfig LoadLayers()
    {
        GameConfig config;
        TiXmlDocument assets;
        // Without an asset file the defaults stay as they are, and the player's file is applied to
        // them directly.
        if (LoadMergedXml(assets, "assets/gameconfig.xml"))
            config.Load(assets, true);
        // This constructor only stores the file name; TinyXML reads nothing yet, so reading the
        // file is left to Load. It has to come last, because a later load overwrites an earlier
        // one.
        TiXmlDocument player("user:gameconfig.xml");
        config.Load(player, false);
        return config;
    }
};

TEST_F(GameConfigFilesTest, ThePlayersFileOverridesOnlyTheKeysItHolds)
{
    WriteAsset("gameconfig.xml", R"(<GameConfig><gameSpeed1 value="1"/><gameSpeed4 value="400"/>
        <KeyMapping function="GSSpeed1" key="1"/></GameConfig>)");
    GameConfig assetsOnly = LoadLayers();
    EXPECT_FLOAT_EQ(assetsOnly.gameSpeed1, 1.0f) << "no player file: the assets' values stand";
    EXPECT_FLOAT_EQ(assetsOnly.gameSpeed4, 400.0f);

    m_world.Write(
        "userdata/Skarvelans/gameconfig.xml",
        R"(<GameConfig><gameSpeed4 value="900"/><KeyMapping function="GSSpeed1" key="F1" alt="true"/></GameConfig>)");
    Rescan();
    GameConfig both = LoadLayers();
    EXPECT_FLOAT_EQ(both.gameSpeed1, 1.0f);
    EXPECT_FLOAT_EQ(both.gameSpeed4, 900.0f);
    // The player's mapping replaces the binding in use, but the default from the asset file is
    // kept beside it.
    EXPECT_EQ(GetHotkeyBinding(both.defaultKeyBindings, 8), (HotkeyBinding{'1', false, false, false}));
    EXPECT_EQ(GetHotkeyBinding(both.keyBindings, 8), (HotkeyBinding{-100, false, false, true}));
}

TEST_F(GameConfigFilesTest, AModChangesTheAssetsValuesAndThePlayersFileStillWins)
{
    // gameSpeed1 is set by the asset file and the mod, so the mod's 5 wins. gameSpeed2 is set in
    // all three places and ends with the player's 7.
    WriteAsset("gameconfig.xml",
               R"(<GameConfig><gameSpeed1 value="1"/><gameSpeed2 value="2"/></GameConfig>)");
    WriteAsset("mods/m/gameconfig.xml",
               R"(<GameConfig><gameSpeed1 value="5"/><gameSpeed2 value="6"/></GameConfig>)");
    m_world.Write("userdata/Skarvelans/gameconfig.xml",
                  R"(<GameConfig><gameSpeed2 value="7"/></GameConfig>)");
    Rescan();
    SetMods({"m"});
    GameConfig config = LoadLayers();
    EXPECT_FLOAT_EQ(config.gameSpeed1, 5.0f);
    EXPECT_FLOAT_EQ(config.gameSpeed2, 7.0f);
}

TEST_F(GameConfigFilesTest, AnEmptyOrBrokenPlayersFileChangesNothing)
{
    // The second text breaks off before its elements are closed. Its gameSpeed1 stands before the
    // break and still must not be applied. No asset file is written in this test, so 0.3 is the
    // built-in default.
    for (const char* text :
         {"", "<GameConfig><gameSpeed1 value=\"5\">", "<Other><gameSpeed1 value=\"5\"/></Other>"})
    {
        m_world.Write("userdata/Skarvelans/gameconfig.xml", text);
        Rescan();
        EXPECT_FLOAT_EQ(LoadLayers().gameSpeed1, 0.3f) << text;
    }
}

// Every element of the bundled files names a key, and the files load.
TEST(BundledConfigurationTest, EveryElementOfGameconfigNamesAKey)
{
    TiXmlDocument document(RepositoryPath("assets/gameconfig.xml").string().c_str());
    ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
    const TiXmlElement* root = document.FirstChildElement();
    ASSERT_NE(root, nullptr);
    ASSERT_STREQ(root->Value(), "GameConfig");
    // Unknown names are collected and printed together at the end, so that one run shows all the
    // wrong elements and not just the first.
    std::vector<std::string> unknown;
    for (const TiXmlElement* key = root->FirstChildElement(); key; key = key->NextSiblingElement())
    {
        if (!GameConfig::IsKnownElement(key->Value()))
            unknown.push_back(key->Value());
        // A child's name is checked together with its parent's, since the same name can be valid
        // under one key and unknown under another.
        for (const TiXmlElement* child = key->FirstChildElement(); child; child = child->NextSiblingElement())
            if (!GameConfig::IsKnownElement(child->Value(), key->Value()))
                unknown.push_back(std::string(key->Value()) + "/" + child->Value());
    }
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);

    GameConfig config;
    config.Load(document, true);
    // The bundled file is loaded as the game's own layer, which is what fills the default
    // bindings.
    EXPECT_EQ(config.defaultKeyBindings.size(), static_cast<size_t>(kHotkeyFunctionCount))
        << "every action has a default binding";
}

TEST(BundledConfigurationTest, ColoursLoad)
{
    TiXmlDocument document(RepositoryPath("assets/colours.xml").string().c_str());
    ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
    GameConfig config;
    config.LoadAirCombatColours(document);
    // A colour that is absent or cannot be read keeps an alpha of 0, so this also notices a
    // renamed element.
    for (const GameConfig::AirCombatColour* colour :
         {&config.AirCombatGridColour, &config.AirCombatPlayerRangeColour, &config.AirCombatEnemyRangeColour})
        EXPECT_GT(colour->alpha, 0);
}

TEST_F(GameConfigFilesTest, NumbersReadTheSameUnderACommaDecimalLocale)
{
    // The first row holds the column names, so the row with 2.75 is row 0 of the table.
    WriteAsset("weapons.xml",
               "<Workbook><Worksheet><Table><Row><Cell><Data>name</Data></Cell><Cell><Data>ratio</Data>"
               "</Cell></Row><Row><Cell><Data>a</Data></Cell><Cell><Data>2.75</Data></Cell></Row>"
               "</Table></Worksheet></Workbook>");
    CommaDecimalLocale locale;
    // Not every machine has such a locale installed; without one the test has nothing to show and
    // is skipped.
    if (!locale.Found())
        GTEST_SKIP() << CommaDecimalLocale::kMissing;
    // Proves that the locale is in force. Without this check the reads below would pass on a
    // machine where the decimal sign never changed.
    ASSERT_EQ(std::atof("1.5"), 1.0) << "the C library's own conversion stops at the point here";
    EXPECT_FLOAT_EQ(Read(R"(<gameSpeed1 value="1.5"/>)").gameSpeed1, 1.5f);
    EXPECT_FLOAT_EQ(TextToFloat("0.25e1"), 2.5f);
    SpreadsheetTable table;
    table.LoadWithMods("assets/weapons.xml");
    EXPECT_FLOAT_EQ(table.GetFloat(0, "ratio", 0.0f), 2.75f);
}

} // namespace
} // namespace GameConfigTestFile
} // namespace Skarvelans

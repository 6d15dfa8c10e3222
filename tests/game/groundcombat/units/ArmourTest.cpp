/*
 * Covers armour from table to battle: XML definitions are read into suits and vehicle plating,
 * hits wear their resistances down, and records are saved and loaded again. The fixture gives the
 * tests a known configuration, and its Read turns a snippet of XML into a manager. Saved and
 * ExpectRoundTrip turn an armour into bytes and back. The saveCompatibility switch in the game
 * configuration outlives a single test and decides whether records carry their tagged fields, so
 * it has to be put back after use.
 */
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ArmourTestFile
{
namespace
{

// The three speeds differ, so a default taken from the wrong setting would show up in the checks.
constexpr float kMoveSpeed = 110.0f;
constexpr float kStairsMoveSpeed = 70.0f;
constexpr float kVaultMoveSpeed = 60.0f;

// Armour tables written into a scratch assets folder, read under a configuration with known speeds and a
// degradation of a quarter.
class ArmourTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        // No test here writes the table these paths name; the values that matter are set by hand
        // below.
        config = std::make_unique<CConfig>("assets/none.xml", "assets/none.xml", "assets/none.xml");
        config->moveSpeed = kMoveSpeed;
        config->stairsMoveSpeed = kStairsMoveSpeed;
        config->vaultMoveSpeed = kVaultMoveSpeed;
        // At this rate a hit of 20 takes exactly 5 points and a hit of 10 takes 2.5, so the tests
        // reach both the plain and the rounded loss.
        config->armourDegradation = 0.25f;
    }
    void TearDown() override
    {
        // The round-trip test ends with this switch on. Left that way, later tests would save
        // records without their tags.
        GetGameConfig().saveCompatibility = false;
        ModWorldTest::TearDown();
    }

    // Adds the root element, so callers pass just the armour elements. The file name is the same
    // on every call, so in a loop a new table replaces that of the case before.
    std::unique_ptr<CArmourManager> Read(const std::string& armours)
    {
        WriteAsset("armours_gc.xml", "<Armours>" + armours + "</Armours>");
        return std::make_unique<CArmourManager>("assets/armours_gc.xml");
    }

    // Nothing hands this to the manager or to DegradeArmour, yet the expected speeds and losses
    // come from it, so it has to live as long as the test does.
    std::unique_ptr<CConfig> config;
};

TEST_F(ArmourTest, EachElementOfASuitIsReadAsTheTableGivesIt)
{
    // Pairs the content of one suit with the checks on it. The checks are functions because the
    // cases look at different fields.
    const struct
    {
        const char* xml;
        std::function<void(const CArmour&)> check;
    } cases[] = {
        {R"(<Resistance kinetic="12" energy="6" chemical="2" incendiary="x4"/>)",
         [](const CArmour& a) {
             // A value that is not a number, here "x4", counts as 0 and does not spoil the three
             // values beside it.
             EXPECT_EQ(a.resistance, (tResistance{12, 6, 2, 0}));
         }},
        {"",
         [](const CArmour& a)
         {
             // An empty element gives a usable suit: zero resistances and a neutral cost factor of
             // 1, not 0.
             EXPECT_EQ(a.resistance, (tResistance{0, 0, 0, 0}));
             EXPECT_EQ(a.range + a.coneAngle + a.nightRangeBonus, 0);
             EXPECT_FALSE(a.hasVisualParams);
             EXPECT_FLOAT_EQ(a.weaponCostMul, 1.0f);
             // Without a Props element the speeds stay 0. The configured speeds come in as
             // defaults when Props is present but leaves some out, as a later case shows.
             EXPECT_EQ(a.moveSpeed + a.stairsMoveSpeed + a.vaultMoveSpeed, 0.0f);
         }},
        {R"(<VisualParams range="0"/>)", [](const CArmour& a) { EXPECT_TRUE(a.hasVisualParams); }},
        {R"(<VisualParams range="16" coneAngle="90" nightRangeBonus="3"/>)",
         [](const CArmour& a)
         {
             EXPECT_EQ(a.range, 16);
             EXPECT_EQ(a.coneAngle, 90);
             EXPECT_EQ(a.nightRangeBonus, 3);
         }},
        {R"(<Special heavy="0" strength="0"/>)",
         [](const CArmour& a) { EXPECT_EQ(a.heavy + a.strength, 0); }},
        {R"(<Special heavy="2" strength="1" hovering="-1" weaponCostMul="1.25"/>)",
         [](const CArmour& a)
         {
             // Flags are stored as 0 or 1 whatever number the table holds: heavy 2 and hovering -1
             // both become 1.
             EXPECT_EQ(a.heavy, 1);
             EXPECT_EQ(a.strength, 1);
             EXPECT_EQ(a.hovering, 1);
             EXPECT_FLOAT_EQ(a.weaponCostMul, 1.25f);
         }},
        {R"(<Special jumpPackSound="Whoosh"/>)",
         [](const CArmour& a) { EXPECT_TRUE(a.jumpPackSound.IsEmpty()); }},
        {R"(<Special jumpPack="1" jumpPackSound="Whoosh"/>)",
         [](const CArmour& a)
         {
             // The sound is kept because the jump pack is switched on; the case before has the
             // same sound without the pack and ends up with an empty name.
             EXPECT_EQ(a.jumpPack, 1);
             EXPECT_STREQ(a.jumpPackSound.CStr(), "Whoosh");
         }},
        {R"(<Props moveSpeed="1.5"/>)",
         [](const CArmour& a)
         {
             EXPECT_FLOAT_EQ(a.moveSpeed, 1.5f);
             // Props named just moveSpeed, so the other two fall back to the configuration: 70 for
             // stairs and 60 for vaulting.
             EXPECT_FLOAT_EQ(a.stairsMoveSpeed, kStairsMoveSpeed);
             EXPECT_FLOAT_EQ(a.vaultMoveSpeed, kVaultMoveSpeed);
         }},
        {R"(<PsionicDefence defence="10" points="5"/>)",
         [](const CArmour& a)
         {
             EXPECT_EQ(a.psionicDefence, 10);
             EXPECT_EQ(a.psionicPoints, 5);
             EXPECT_EQ(a.psionicDegradation, 0);
         }},
        {R"(<PsionicDefence points="5" degradation="2"/>)",
         [](const CArmour& a)
         {
             EXPECT_EQ(a.psionicDefence, 0);
             EXPECT_EQ(a.psionicPoints, 5);
             EXPECT_EQ(a.psionicDegradation, 2);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        std::unique_ptr<CArmourManager> read =
            Read(std::string(R"(<Armour name="suit">)") + c.xml + "</Armour>");
        const CArmour* suit = read->GetArmour("suit");
        // Stops the test here, since the check below dereferences the pointer.
        ASSERT_NE(suit, nullptr);
        c.check(*suit);
    }
}

TEST_F(ArmourTest, VehiclePlatingHasABlockPerSideAndOnlyHovers)
{
    // The table leaves out the rear block and some side values to show that these read as 0. The
    // Plating element repeats the name, but it is not a known kind and must not replace the
    // plating above it.
    std::unique_ptr<CArmourManager> read = Read(R"(
        <VehicleArmour name="VEHICLE.TEST">
          <Front><Resistance kinetic="40" energy="30" chemical="20" incendiary="10"/></Front>
          <Side><Resistance kinetic="4" energy="3"/></Side>
          <Special hovering="1" heavy="1"/>
        </VehicleArmour>
        <Plating name="VEHICLE.TEST"/>)");
    const CVehicleArmour* plating = read->GetVehicleArmour("VEHICLE.TEST");
    ASSERT_NE(plating, nullptr);
    // Suits and plating are looked up separately, so a vehicle's name finds no suit.
    EXPECT_EQ(read->GetArmour("VEHICLE.TEST"), nullptr);
    EXPECT_EQ(plating->hovering, 1);
    EXPECT_FALSE(plating->hasVisualParams);
    // Side 0 is the front, 1 the side and 2 the rear; types run from 0, kinetic, to 3, incendiary.
    // So {0, 3} is the front's incendiary value, 10. The last three cases go past the ends, with
    // side 3, type 4 and side -1, and must give 0 instead of reading outside the blocks.
    const struct
    {
        int32_t side, type, value;
    } cases[] = {{0, 0, 40}, {0, 3, 10}, {1, 1, 3}, {1, 2, 0}, {2, 0, 0}, {3, 0, 0}, {0, 4, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetVehicleArmourValue(*plating, c.side, c.type), c.value) << c.side << "/" << c.type;
}

TEST_F(ArmourTest, ALaterDefinitionReplacesAnEarlierOneAndAMissingTableLeavesNone)
{
    std::unique_ptr<CArmourManager> read = Read(
        R"(<Armour name="suit"><Resistance kinetic="1"/></Armour><Armour name="suit"><Resistance kinetic="2"/></Armour>)");
    // One entry is left for the two definitions, and the check after it shows that the second one
    // won.
    ASSERT_EQ(read->armours.size(), 1u);
    EXPECT_EQ(GetArmourValue(*read->GetArmour("suit"), 0), 2);
    // A damage type outside the four known ones has no resistance, so the answer is 0.
    EXPECT_EQ(GetArmourValue(*read->GetArmour("suit"), 7), 0);

    // A table that cannot be found leaves an empty manager that can still be asked for armours.
    CArmourManager missing("assets/missing.xml");
    // The suit inside is well formed, so it is the name of the root element alone that keeps it
    // from being read.
    WriteAsset("other.xml", R"(<Suits><Armour name="suit"/></Suits>)");
    CArmourManager wrongRoot("assets/other.xml");
    for (const CArmourManager* empty : {&missing, &wrongRoot})
    {
        EXPECT_TRUE(empty->armours.empty());
        EXPECT_TRUE(empty->vehicleArmours.empty());
        EXPECT_EQ(empty->GetArmour("suit"), nullptr);
    }
    EXPECT_NE(LogText().find("other.xml has no Armours element"), std::string::npos);
}

TEST_F(ArmourTest, AKineticOrEnergyHitWearsDownBothOfThoseResistancesOnly)
{
    // Types 0 and 1 each wear down kinetic and energy together; types 2 and 3 wear down nothing. A
    // hit of 10 costs 3, so energy drops from 5 to 2, while kinetic stops at 0 instead of going
    // from 2 to -1. Zero and negative amounts change nothing.
    const struct
    {
        int32_t amount, type;
        tResistance after;
    } cases[] = {
        {10, 0, {0, 2, 7, 9}}, // a loss of 3 (2.5 rounded up)
        {10, 1, {0, 2, 7, 9}}, {10, 2, {2, 5, 7, 9}},
        {10, 3, {2, 5, 7, 9}}, {1, 0, {2, 5, 7, 9}}, // 0.25 rounds to nothing
        {0, 0, {2, 5, 7, 9}},  {-5, 0, {2, 5, 7, 9}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.amount) + " of type " + std::to_string(c.type));
        // A fresh suit for every case keeps the losses from adding up.
        CArmour suit("suit");
        suit.resistance = {2, 5, 7, 9};
        DegradeArmour(suit, c.amount, c.type);
        EXPECT_EQ(suit.resistance, c.after);

        CVehicleArmour plating("plating");
        plating.side = {2, 5, 7, 9};
        plating.front = {2, 5, 7, 9};
        DegradeVehicleArmour(plating, CVehicleArmour::kSide, c.amount, c.type);
        EXPECT_EQ(plating.side, c.after);
        // Wear stays on the side that was struck; the front started with the same values and keeps
        // them.
        EXPECT_EQ(plating.front, (tResistance{2, 5, 7, 9}));
    }
}

// Takes the base class so that suits and plating share one helper. The bytes depend on
// saveCompatibility at the moment of the call.
std::vector<uint8_t> Saved(const CArmourBase& armour)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    armour.Save(file);
    return file.GetMemoryBytes();
}

// The fields set here differ from what an empty suit holds, so one that is lost on the way through
// a save shows up.
CArmour FilledSuit()
{
    CArmour suit("armour.test");
    suit.range = 17;
    suit.nightRangeBonus = 3;
    suit.coneAngle = 95;
    suit.hovering = 1;
    suit.resistance = {12, 6, 2, 4};
    suit.heavy = 1;
    suit.strength = 1;
    suit.jumpPack = 1;
    suit.jumpPackSound = "Flames";
    suit.weaponCostMul = 1.2f;
    suit.moveSpeed = 100.0f;
    suit.stairsMoveSpeed = 65.0f;
    suit.vaultMoveSpeed = 55.0f;
    suit.psionicDefence = 60;
    suit.psionicPoints = 3;
    suit.psionicDegradation = 1;
    return suit;
}

CVehicleArmour FilledPlating()
{
    CVehicleArmour plating("VEHICLE.TEST");
    plating.range = 16;
    plating.nightRangeBonus = 2;
    plating.coneAngle = 90;
    // The three blocks differ from one another, so a load that mixes up the sides cannot pass.
    plating.front = {40, 30, 60, 40};
    plating.side = {28, 20, 60, 30};
    plating.rear = {18, 14, 60, 20};
    return plating;
}

// A record saved with or without its tags, read back into a fresh armour, and saved again.
template <class Armour>
void ExpectRoundTrip(const Armour& original, size_t recordBytes, bool tagged)
{
    const std::vector<uint8_t> bytes = Saved(original);
    // Pins the layout of the record: a field added or resized changes the length and fails here,
    // before older saves stop loading.
    EXPECT_EQ(bytes.size(), recordBytes);
    Armour loaded;
    SaveFile file;
    file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(file.BytesLeft(), 0u);
    // Comparing a second save byte for byte also covers the stored fields that have no check of
    // their own.
    EXPECT_EQ(Saved(loaded), bytes);
    EXPECT_STREQ(loaded.name.CStr(), original.name.CStr());
    // This field travels behind a tag, so a record saved without tags brings back its default of
    // 0.
    EXPECT_EQ(loaded.nightRangeBonus, tagged ? original.nightRangeBonus : 0);
}

TEST_F(ArmourTest, ArmourRecordsRoundTripWithAndWithoutTheirTags)
{
    const CArmour suit = FilledSuit();
    const CVehicleArmour plating = FilledPlating();
    const size_t name = 4 + suit.name.ByteLength();
    const size_t platingName = 4 + plating.name.ByteLength();
    const size_t sound = 4 + suit.jumpPackSound.ByteLength();
    // A tagged field takes the bytes of its tag and then its data: 43 and 4 here, 27 and 12 for
    // the three psionic values.
    const size_t nightTag = 43 + 4;
    const size_t psiTag = 27 + 12;
    for (bool tagged : {true, false})
    {
        SCOPED_TRACE(tagged ? "with tags" : "without tags");
        GetGameConfig().saveCompatibility = !tagged;
        // Nine bytes are common to both kinds of record; the night tag raises that to 56.
        const size_t base = 4 + 4 + 1 + (tagged ? nightTag : 0);
        // Beyond the two strings a suit takes 56 + 16 + 3 + 16 + 39 = 130 bytes with tags and 9 +
        // 16 + 3 + 16 = 44 without. Plating has three resistance blocks of 16 bytes, 48 in all,
        // and no psionic part.
        ExpectRoundTrip(suit, name + base + 16 + 3 + sound + 16 + (tagged ? psiTag : 0), tagged);
        ExpectRoundTrip(plating, platingName + base + 48, tagged);

        CArmour loaded;
        SaveFile file;
        file.OpenMemoryForReading(Saved(suit), SAVE_FILE_VERSION);
        ASSERT_TRUE(loaded.Load(file));
        EXPECT_EQ(loaded.psionicDefence, tagged ? 60 : 0);
        EXPECT_EQ(loaded.psionicPoints, tagged ? 3 : 0);
        EXPECT_EQ(loaded.psionicDegradation, tagged ? 1 : 0);
        EXPECT_EQ(loaded.resistance, suit.resistance);
        EXPECT_FLOAT_EQ(loaded.vaultMoveSpeed, 55.0f);
    }
}

TEST_F(ArmourTest, ACutArmourRecordFailsAndLeavesTheArmourAsItWas)
{
    const std::vector<uint8_t> suitBytes = Saved(FilledSuit());
    // A cut at or inside the psionic tag leaves a whole record of the older format (the bytes after it
    // belong to whatever follows); every other cut fails.
    const size_t olderFormat = suitBytes.size() - 27 - 12;
    for (size_t length = 0; length < suitBytes.size(); ++length)
    {
        // These 27 lengths are left out. Once the tag itself is complete the values have to
        // follow, so a cut from olderFormat + 27 onward must fail again.
        if (length >= olderFormat && length < olderFormat + 27)
            continue;
        CArmour loaded("before");
        SaveFile file;
        file.OpenMemoryForReading(
            std::vector<uint8_t>(suitBytes.begin(), suitBytes.begin() + static_cast<ptrdiff_t>(length)),
            SAVE_FILE_VERSION);
        EXPECT_FALSE(loaded.Load(file)) << length;
        // Even a record short of its last byte must leave the suit untouched, so Load may not
        // write fields into the armour as it goes.
        EXPECT_STREQ(loaded.name.CStr(), "before");
        EXPECT_EQ(loaded.resistance, (tResistance{0, 0, 0, 0}));
    }
    const std::vector<uint8_t> platingBytes = Saved(FilledPlating());
    CVehicleArmour loaded("before");
    SaveFile file;
    // Plating has no optional ending, so losing one byte is enough to make the record invalid.
    file.OpenMemoryForReading(std::vector<uint8_t>(platingBytes.begin(), platingBytes.end() - 1),
                              SAVE_FILE_VERSION);
    EXPECT_FALSE(loaded.Load(file));
    EXPECT_STREQ(loaded.name.CStr(), "before");
}

TEST_F(ArmourTest, ALoadedArmourTakesItsSightDefaultsFlagFromTheCatalogue)
{
    // Load is not given this manager but depends on what it holds, so it has to stay alive while
    // the records are loaded. The last name below is missing from it, and such an armour counts as
    // having its own sight values.
    std::unique_ptr<CArmourManager> catalogue = Read(
        R"(<Armour name="armour.plain"/><Armour name="armour.seeing"><VisualParams range="0"/></Armour>)");
    const struct
    {
        const char* name;
        bool hasVisualParams;
    } cases[] = {{"armour.plain", false}, {"armour.seeing", true}, {"armour.unlisted", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArmour saved(c.name);
        // Saved with the opposite flag, so a value carried over from the saved armour would fail
        // the check.
        saved.hasVisualParams = !c.hasVisualParams;
        CArmour loaded;
        SaveFile file;
        file.OpenMemoryForReading(Saved(saved), SAVE_FILE_VERSION);
        ASSERT_TRUE(loaded.Load(file));
        EXPECT_EQ(loaded.hasVisualParams, c.hasVisualParams);
    }
}

TEST_F(ArmourTest, AWornCopyIsIndependentOfItsDefinition)
{
    const CArmour definition = FilledSuit();
    std::unique_ptr<CArmour> worn = CopyArmour(definition);
    // A hit of 20 costs 5 points: kinetic goes from 12 to 7 and energy from 6 to 1. The definition
    // below must not follow, or one soldier's damage would reach everybody wearing the same
    // armour.
    DegradeArmour(*worn, 20, 0);
    EXPECT_EQ(worn->resistance, (tResistance{7, 1, 2, 4}));
    EXPECT_EQ(definition.resistance, (tResistance{12, 6, 2, 4}));
    EXPECT_STREQ(worn->jumpPackSound.CStr(), "Flames");
    // The plating passed in is a temporary that is gone after this statement, so the copy has to
    // hold its own values.
    std::unique_ptr<CVehicleArmour> plating = CopyVehicleArmour(FilledPlating());
    EXPECT_EQ(plating->rear, (tResistance{18, 14, 60, 20}));
}

} // namespace
} // namespace ArmourTestFile
} // namespace Skarvelans

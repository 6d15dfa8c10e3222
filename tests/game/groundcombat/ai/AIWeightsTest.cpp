/*
 * Checks the path an AI weight takes from the XML text to the unit that acts by it. The text is
 * parsed into tables, tables are laid over one another, and a unit's final weights are then picked
 * from its side's preset, its props and its role. The first tests compare whole AIWeights objects,
 * so a value that changed by accident fails them as surely as a missing one. Later tests work on
 * faction numbers alone, and the last one asks the same questions of real unit objects. That last
 * step needs an AI control object to exist, because roles and props are looked up there.
 */
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/AIProps.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace Skarvelans
{
namespace AIWeightsTestFile
{
namespace
{

using KW50::str;

// Reads the weights element of the text, keeping the developer traces it leaves.
AIWeights ReadWeightsText(const char* text, bool withOverrides, std::string& traces)
{
    TiXmlDocument document;
    document.Parse(text);
    EXPECT_NE(document.RootElement(), nullptr) << text;
    // The switch has to be on before the reading starts, since the traces are expected on stderr,
    // which is captured only around that one call.
    ScopedEnvironment on{KW50::kTraceSwitch, "1"};
    testing::internal::CaptureStderr();
    // EXPECT_NE above records a failure but does not stop the function, so a text without a root
    // element falls back to unset weights here instead of dereferencing null.
    AIWeights weights =
        document.RootElement() ? ReadWeights(*document.RootElement(), withOverrides) : AIWeights();
    traces = testing::internal::GetCapturedStderr();
    return weights;
}

class AIWeightsTest : public ModWorldTest
{
};

TEST_F(AIWeightsTest, AWeightsElementSetsOnlyWhatItGivesAndTracesWhatDoesNotFit)
{
    std::string traces;
    // The text mixes good and bad input on purpose. Attribute names are matched by case, so
    // "sight" is unknown beside "Sight", while role elements are not, so "Guard" means guard. A
    // number may have a leading space and an exponent: " -2e1" becomes -20. "abc" is no number, so
    // Cover stays unset although its name is known.
    const AIWeights weights = ReadWeightsText(R"(
      <Behaviour>
        <Pathing Sight="1.5" sight="3" Cover="abc" NearestEnemy=" -2e1"/>
        <Pathing Goal="9"/>
        <Faction Civilians="0" Aliens="-0.25"/>
        <WeaponDamage StunDamage="0.5"/>
        <ScriptOverrides>
          <Guard><Pathing Cover="5"/></Guard>
          <sniper><Pathing Cover="6"/></sniper>
          <aggressive><Target KillPreference="1"/></aggressive>
          <AGGRESSIVE><Target RankPreference="2"/></AGGRESSIVE>
        </ScriptOverrides>
      </Behaviour>)",
                                              true, traces);

    // Default weights are unset throughout, so whatever is not assigned below must have stayed
    // unset in the result as well.
    AIWeights expected;
    expected.pathing[static_cast<size_t>(Pathing::Sight)] = 1.5;
    expected.pathing[static_cast<size_t>(Pathing::NearestEnemy)] = -20.0;
    expected.faction[static_cast<size_t>(Faction::Civilians)] = 0.0;
    expected.faction[static_cast<size_t>(Faction::Aliens)] = -0.25;
    expected.weaponDamage[static_cast<size_t>(WeaponDamage::StunDamage)] = 0.5;
    // Only the first element of a table counts; the unknown role is passed over; the later of two elements
    // of one role replaces the earlier.
    expected.overrides[AIRole::guard].pathing[static_cast<size_t>(Pathing::Cover)] = 5.0;
    // The KillPreference of the first aggressive element is gone and only the RankPreference of
    // the second remains, as two elements of one role are not merged.
    expected.overrides[AIRole::aggressive].target[static_cast<size_t>(Target::RankPreference)] = 2.0;
    EXPECT_EQ(weights, expected);
    // The whole captured text is compared, so this also shows that the second Pathing element and
    // the unknown role "sniper" leave no trace. The two messages come in the order of the
    // attributes in the text.
    EXPECT_EQ(traces,
              "CAIControl::parseNodeAIWeights(): Error parsing Weights XML, encountered unknown "
              "attribute: sight \n"
              "CAIControl::parseNodeAIWeights(): Error parsing Weights XML, error in Attribute Cover, "
              "Weight maldefined: abc \n");
    EXPECT_EQ(LogText(), "") << "weights errors never reach the log file";

    // Without overrides allowed, ScriptOverrides is not read.
    const AIWeights plain = ReadWeightsText(
        R"(<Behaviour><ScriptOverrides><guard><Pathing Cover="5"/></guard></ScriptOverrides></Behaviour>)",
        false, traces);
    EXPECT_EQ(plain, AIWeights());
}

TEST_F(AIWeightsTest, AnOverlayReplacesOnlyGivenValuesAndMergesOverridesValueByValue)
{
    // The override for guard is in place before the overlay, so the test can tell merging from
    // replacing.
    AIWeights base(0.5);
    base.overrides[AIRole::guard].pathing[static_cast<size_t>(Pathing::Cover)] = 1.0;
    const AIWeights before = base;

    base.Overlay(AIWeights());
    EXPECT_EQ(base, before) << "an all-unset overlay changes nothing";

    AIWeights top;
    top.decision[static_cast<size_t>(Decision::EngagementRange)] = 12.0;
    // Guard exists on both sides: Cover 1.0 comes from the base and Goal 2.0 from the overlay, and
    // both must be there afterwards. This differs from reading a text, where a later element of
    // the same role drops the earlier one.
    top.overrides[AIRole::guard].pathing[static_cast<size_t>(Pathing::Goal)] = 2.0;
    top.overrides[AIRole::civilian].effect[static_cast<size_t>(Effect::SideEffect)] = 3.0;
    base.Overlay(top);

    AIWeights expected = before;
    expected.decision[static_cast<size_t>(Decision::EngagementRange)] = 12.0;
    expected.overrides[AIRole::guard].pathing[static_cast<size_t>(Pathing::Goal)] = 2.0;
    expected.overrides[AIRole::civilian].effect[static_cast<size_t>(Effect::SideEffect)] = 3.0;
    EXPECT_EQ(base, expected);
    // The civilian override did not exist in the base. It must not be filled from the base's
    // general 0.5, or those values would then count as given by the role.
    EXPECT_EQ(base.overrides[AIRole::civilian].effect[0], AIWeightUnset) << "a new override starts unset";
}

// The FromString functions compare exactly and answer Size for a name they do not know, so a
// caller has to test for Size before using the result as an index.
TEST_F(AIWeightsTest, NamesConvertCaseSensitivelyAndUnknownNamesGiveSize)
{
    EXPECT_EQ(PathingFromString("Sight"), Pathing::Sight);
    EXPECT_EQ(PathingFromString("sight"), Pathing::Size);
    EXPECT_EQ(PathingFromString("(DEBUG) Coordinates"), Pathing::DebugCoordinates);
    EXPECT_EQ(PathingMechanicsFromString("DisableMoveAnimations"), PathingMechanics::DisableMoveAnimations);
    EXPECT_EQ(FactionFromString("Skarvelans"), Faction::Skarvelans);
    EXPECT_EQ(FactionFromString("Unknown (Error)"), Faction::Unknown);
    EXPECT_EQ(EffectFromString("AlliedShotPreference"), Effect::AlliedShotPreference);
    EXPECT_EQ(DecisionFromString("ChanceForExpansionFromGoalTiles"),
              Decision::ChanceForExpansionFromGoalTiles);
    EXPECT_EQ(TargetFromString("RankPreference"), Target::RankPreference);
    EXPECT_EQ(WeaponDamageFromString("EmpDamage"), WeaponDamage::EmpDamage);
    EXPECT_EQ(WeaponDamageFromString(""), WeaponDamage::Size);
    EXPECT_EQ(AIRoleFromString("friendlyai"), AIRole::friendlyai);
    EXPECT_EQ(AIRoleFromString("Guard"), AIRole::Size);
    // ParseAIRole is the lenient counterpart: it accepts "Guard", which AIRoleFromString has just
    // refused.
    EXPECT_EQ(ParseAIRole(str("Guard")), AIRole::guard);
    EXPECT_EQ(ParseAIRole(str("unknown")), AIRole::unknown);
    EXPECT_STREQ(PathingMechanicsTypeName(), "PathingMechanics");
    EXPECT_STREQ(WeaponDamageTypeName(), "WeaponDamage");

    EXPECT_EQ(PathingToString(0), str("Environment"));
    EXPECT_EQ(PathingToString(17), str("Size / WeightedSum"));
    // 18 and -1 lie just outside the named indices at either end. Find returning 0 means that the
    // answer begins with the message, so an index out of range gives a text and not a failure.
    for (int32_t outside : {18, -1})
        EXPECT_EQ(PathingToString(outside).Find(str("Did not find enum for: ")), 0) << outside;
}

// The pathing presets of the four sides: Sight, Cover, EnemyLOS, AlliedLOS, EnemyInfluence, AlliedInfluence.
TEST_F(AIWeightsTest, EachFactionHasItsPresetAndAUnitWithPropsActsWithTheirWeights)
{
    // Each row is a faction number and its values in the order of the columns array. Factions 0
    // and 1 share one preset, 2 and 3 another, and 5 stands for a number without a preset, which
    // gets zeros.
    const struct
    {
        int32_t faction;
        double values[6];
    } cases[] = {
        {0, {-0.25, -1.0, 1.0, 0.25, 1.0, 0.5}}, {1, {-0.25, -1.0, 1.0, 0.25, 1.0, 0.5}},
        {2, {1.0, -0.1, 1.0, 0.0, 2.0, 0.2}},    {3, {1.0, -0.1, 1.0, 0.0, 2.0, 0.2}},
        {5, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    };
    const Pathing columns[] = {Pathing::Sight,     Pathing::Cover,          Pathing::EnemyLOS,
                               Pathing::AlliedLOS, Pathing::EnemyInfluence, Pathing::AlliedInfluence};
    for (const auto& c : cases)
    {
        // The weights start with 7.0 and a guard override so that leftovers would show.
        // SetDefaultWeights has to overwrite the old values, with 0.0 where the preset names
        // nothing, and drop the overrides.
        AIWeights weights(7.0);
        weights.overrides[AIRole::guard] = AIWeightTables(1.0);
        SetDefaultWeights(weights, c.faction);
        AIWeights expected(0.0);
        for (size_t i = 0; i < 6; ++i)
            expected.pathing[static_cast<size_t>(columns[i])] = c.values[i];
        EXPECT_EQ(weights, expected) << c.faction;
        // A unit without props (an unknown race) acts with its faction's preset.
        EXPECT_EQ(BuildUnitWeights(c.faction, nullptr, AIRole::guard), expected) << c.faction;
    }

    AIUnitProps props;
    props.weights.decision[static_cast<size_t>(Decision::EngagementRange)] = 9.0;
    props.weights.overrides[AIRole::guard].decision[static_cast<size_t>(Decision::EngagementRange)] = 3.0;
    // The result for faction 3 is compared with the weights of the props as a whole. For command,
    // which has no override, EngagementRange stays 9.0; for guard it becomes 3.0. The overrides
    // table itself is still part of the result in both cases.
    AIWeights alien = props.weights;
    EXPECT_EQ(BuildUnitWeights(3, &props, AIRole::command), alien) << "the props replace the preset";
    alien.decision[static_cast<size_t>(Decision::EngagementRange)] = 3.0;
    EXPECT_EQ(BuildUnitWeights(3, &props, AIRole::guard), alien) << "then the role's override";
    AIWeights player;
    SetDefaultWeights(player, 0);
    EXPECT_EQ(BuildUnitWeights(0, &props, AIRole::guard), player) << "the player's side keeps its preset";
}

TEST_F(AIWeightsTest, TheCharacterPreferenceIsTheFactionWeightOfThePropsOrElseTheInfluenceFactor)
{
    TiXmlDocument document;
    document.Parse(R"(<Behaviour><Faction Skarvelans="1" AlliedUnits="0.7" Civilians="0"/></Behaviour>)");
    AIUnitProps props;
    props.weights.Overlay(ReadWeights(*document.RootElement(), true));
    // With props the answer is the weight from the Faction element, so target 1 gives 0.7. Targets
    // 3 and 5 are not named there and give 0.0. Without props the influence factor answers
    // instead: 0.4 for target 1, and 1.0 for 3 and 5.
    const struct
    {
        int32_t target;
        double withProps;
        double withoutProps;
    } cases[] = {{0, 1.0, 1.0}, {1, 0.7, 0.4}, {2, 0.0, 0.2}, {3, 0.0, 1.0}, {5, 0.0, 1.0}};
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(GetCharacterPreference(&props, c.target), c.withProps) << c.target;
        EXPECT_DOUBLE_EQ(GetCharacterPreference(nullptr, c.target), c.withoutProps) << c.target;
        EXPECT_DOUBLE_EQ(FactionInfluenceFactor(c.target), c.withoutProps) << c.target;
    }
}

TEST_F(AIWeightsTest, UnitsOfTheBattleTakeTheirFactionFromTheirRoleAndTheirWeightsFromTheAISide)
{
    // The functions called below are not handed this object, yet their answers follow its role and
    // unitProps, so it has to live as long as they are used.
    RecordingAIControl ai;
    TestAICharacter alien(tCharacterStats{}, nullptr, str("alien"));
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TiXmlDocument document;
    document.Parse(R"(<Behaviour><Faction Civilians="0"/><Pathing Goal="4"/></Behaviour>)");
    ai.unitProps[&alien].weights.Overlay(ReadWeights(*document.RootElement(), true));

    // Only friendlyai and civilian lead to a side of their own; guard and even the unknown role
    // count as faction 3.
    const struct
    {
        AIRole role;
        int32_t faction;
    } cases[] = {{AIRole::friendlyai, 1}, {AIRole::civilian, 2}, {AIRole::guard, 3}, {AIRole::unknown, 3}};
    for (const auto& c : cases)
    {
        ai.role = static_cast<int32_t>(c.role);
        EXPECT_EQ(GetAIFactionIndex(alien), c.faction);
        EXPECT_EQ(GetAIFactionIndex(soldier), 0) << "not an AI character";
        // Goal stays 4.0 for each role, because the props hold no overrides and factions 1 to 3
        // all act by their props.
        EXPECT_DOUBLE_EQ(BuildUnitWeights(alien).Get(Pathing::Goal), 4.0);
    }
    ai.role = static_cast<int32_t>(AIRole::civilian);
    EXPECT_DOUBLE_EQ(GetCharacterPreference(alien, alien), 0.0) << "Civilians 0: no civilian matters";
    // The acting unit comes first and the target second. The soldier has no props here, so the
    // factor for a civilian target, 0.2, applies and not the alien's own weight of 0.
    EXPECT_DOUBLE_EQ(GetCharacterPreference(soldier, alien), 0.2);
    EXPECT_DOUBLE_EQ(BuildUnitWeights(soldier).Get(Pathing::Cover), -1.0);
}

} // namespace
} // namespace AIWeightsTestFile
} // namespace Skarvelans

/*
 * Checks what the debriefing after a turn battle writes into each soldier's campaign record and
 * what it then shows in the soldier's row. The first fixture builds a squad of battle units tied
 * to records, sets the outcome and has a dialog without lists settle them, so the tests read
 * results straight from the records. The second fixture opens the real dialog from a small layout
 * and reads the texts of the rows. In both, soldiers, outcome and base must be ready before the
 * debriefing runs, because it settles the records from them. The last two tests check a text
 * formatter and an index lookup without any battle.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameClock.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindowSoldiers.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/Soldier.h"
#include "game/widgets/ListControl.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldierResultsTestFile
{
namespace
{

using KW50::str;

// Full health is 100, so hit points in these tests can be read as percentages: 49 is 49 % and 50
// is exactly half.
constexpr int32_t kResultsResilience = 100;
// The base and the craft both get this name in SetUp. The shared name is what ties the squad to
// its base: a craft renamed to something else has no base to heal its soldiers.
constexpr const char* kResultsBaseName = "Base.North";
// The soldier's experience counter of strength.
constexpr size_t kResultsStrengthCounter = 4;

// A seed of the battle's generator whose first draw from 0 to 100 is the number.
uint32_t SeedDrawing(int32_t wanted)
{
    // There is no upper bound, so the number asked for must lie from 0 to 100, or the search would
    // not end. Trying seeds from 1 upwards gives the same seed on every run, which keeps the tests
    // repeatable.
    for (uint32_t seed = 1;; ++seed)
    {
        // A fresh generator for each seed makes sure the number compared is the first draw after
        // seeding, not a later one.
        KW50::TMersenneTwister generator;
        generator.Seed(seed);
        if (RandomIntInRange(generator, 0, 100) == wanted)
            return seed;
    }
}

// The turn battle with a squad of real soldiers, each with a campaign record of 100 hit points and
// the shipped strings, the squad's craft at home in a base, and a debriefing whose layout has no lists:
// what the soldiers bring back must not depend on what the debriefing shows.
class SoldierResultsTest : public TurnBattleTest
{
protected:
    void SetUp() override
    {
        TurnBattleTest::SetUp();
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        // If the strings fail to load, the assertion leaves SetUp here with m_base still null.
        // TearDown copes with that, since deleting a null pointer does nothing.
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        m_player.characters.clear();
        m_player.units.clear();
        m_base = new Base(KW50::TPoint(0, 0), str(kResultsBaseName), str());
        // The list holds a plain pointer while the fixture keeps ownership, so TearDown has to
        // take the base out of the list before deleting it.
        m_game.corporation.bases.push_back(m_base);
        m_craft->SetName(str(kResultsBaseName));
    }
    void TearDown() override
    {
        // The order matters: the dialog goes first, then the player's lists of plain pointers, and
        // only then the squad that owns the units and records they point to.
        m_dialog.reset();
        m_player.characters.clear();
        m_player.units.clear();
        m_squad.clear();
        std::erase(m_game.corporation.bases, m_base);
        delete m_base;
        TurnBattleTest::TearDown();
    }
    // A soldier of the squad at full health, with his record.
    CHumanCharacter& AddSoldier(const char* name)
    {
        // Each member lives in its own allocation, so the units' pointers to their records and the
        // references handed out by this method stay valid when the vector grows with the next
        // soldier.
        auto& member = m_squad.emplace_back(std::make_unique<SquadMember>());
        member->record.name = name;
        member->record.resilience = kResultsResilience;
        member->record.recoveringHitPoints = kResultsResilience;
        member->unit = std::make_unique<CHumanCharacter>(Window(), ICombatObject::kSidePlayer);
        member->unit->soldier = &member->record;
        member->unit->maxHitPoints = kResultsResilience;
        member->unit->hitPoints = kResultsResilience;
        // Each unit is entered in both of the player's lists. Neither owns it, so both must be
        // cleared before m_squad is.
        m_player.characters.push_back(member->unit.get());
        m_player.units.push_back(member->unit.get());
        return *member->unit;
    }
    static Soldier& RecordOf(const CHumanCharacter& unit) { return *unit.soldier; }
    // The debriefing settles the soldiers of a won or lost battle.
    void Debrief(bool won)
    {
        // The outcome has to be set before the list is filled, because filling it is the step that
        // settles health, medals and experience.
        Window()->won = won ? 1 : 0;
        m_dialog = std::make_unique<CEndCombatWindow>();
        m_dialog->FillSoldiersList();
    }
    // Gives the medal numbers in the order the record holds them. Comparing the result with a
    // vector therefore checks the order of award as well as which medals were given.
    static std::vector<int32_t> Medals(const Soldier& soldier)
    {
        std::vector<int32_t> medals;
        for (const MedalRecord& medal : soldier.medals)
            medals.push_back(medal.medal);
        return medals;
    }

    struct SquadMember
    {
        // Declared before the unit so that it is destroyed after it: members go in reverse order,
        // and the unit holds a pointer to this record.
        Soldier record;
        std::unique_ptr<CHumanCharacter> unit;
    };
    std::vector<std::unique_ptr<SquadMember>> m_squad;
    std::unique_ptr<CEndCombatWindow> m_dialog;
    Base* m_base = nullptr;
};

// Each row sets a fate, seeds the generator and debriefs a single soldier. The health carried back
// comes from the unit's maxHitPoints, not from its hitPoints: a soldier standing with 30 hit
// points and a maximum of 70 returns with 70. The hitPoints decide between standing, dying and
// dead.
TEST_F(SoldierResultsTest, TheHealthCarriedBackFollowsEachSoldiersFate)
{
    struct Case
    {
        const char* fate;
        int32_t hitPoints;
        int32_t carried;
        std::function<void(CHumanCharacter&)> mark;
        bool won;
        // The first number the battle's generator will give from 0 to 100. It matters to a dying
        // soldier of a won battle: at 51 he is saved and returns with 1 hit point, at 50 he is
        // lost. The dead soldier and the one dying in a lost battle also get 51, to show that the
        // lucky draw does not help them.
        int32_t draw;
        int32_t health;
        bool missing;
    };
    const auto none = [](CHumanCharacter&) {};
    const Case cases[] = {
        {"standing, wounded in battle", 30, 70, none, true, 0, 70, false},
        {"standing in a lost battle", 30, 70, none, false, 0, 70, false},
        {"dead", -20, 70, none, true, 51, 0, false},
        {"dying in a won battle, saved", -5, 70, none, true, 51, 1, false},
        {"dying in a won battle, not saved", -5, 70, none, true, 50, 0, false},
        {"dying in a lost battle", 0, 70, none, false, 51, 0, false},
        {"zombified", 30, 70, [](CHumanCharacter& u) { u.zombifyOnDeath = 1; }, true, 0, 0, false},
        {"body destroyed", 30, 70, [](CHumanCharacter& u) { u.bodyWasDestroyed = 1; }, true, 0, 0, false},
        {"left behind", 30, 70, [](CHumanCharacter& u) { u.KillAtDebriefing(); }, false, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fate);
        m_player.characters.clear();
        m_player.units.clear();
        m_squad.clear();
        CHumanCharacter& unit = AddSoldier("Ida");
        unit.hitPoints = c.hitPoints;
        unit.maxHitPoints = c.carried;
        c.mark(unit);
        // Seeded last, right before the debriefing, so that the next draw from the battle's
        // generator is the one the case asks for.
        Window()->GetRandom().Seed(SeedDrawing(c.draw));

        Debrief(c.won);

        EXPECT_EQ(RecordOf(unit).recoveringHitPoints, c.health);
        EXPECT_EQ(RecordOf(unit).missingInAction, c.missing);
    }
}

// Each case sets up one soldier's deeds and compares the whole list of medals, so a medal too many
// fails just like a missing one. Where a medal is already held, the expected list has one entry:
// the higher grade takes the place of the lower, and a grade still deserved is not given twice.
TEST_F(SoldierResultsTest, MedalsFollowTheirRulesInTheirOrderAndAHigherGradeReplacesTheOneBelow)
{
    using Setup = std::function<void(CHumanCharacter&, Soldier&)>;
    struct Case
    {
        const char* deed;
        Setup setup;
        bool won;
        int32_t tileset;
        std::vector<int32_t> medals;
    };
    const Case cases[] = {
        {"back with 49 %",
         [](CHumanCharacter& u, Soldier&) { u.maxHitPoints = 49; },
         false,
         1,
         {kCrimsonHeart}},
        {"back with 50 %", [](CHumanCharacter& u, Soldier&) { u.maxHitPoints = 50; }, true, 1, {}},
        {"five kills, dead, lost battle, captor of a leader and killer of a controller",
         [](CHumanCharacter& u, Soldier& s)
         {
             // Being dead in a lost battle does not cost him these three medals, and his death
             // brings no kCrimsonHeart either.
             u.hitPoints = -20;
             u.killCount = 5;
             s.kills = 5;
             u.capturedLeader = 1;
             u.killedMindController = 1;
         },
         false,
         1,
         {kMilitaryCross, kCruxSolaris, kSaviorMedal}},
        {"twelve kills in all",
         [](CHumanCharacter& u, Soldier& s)
         {
             // killCount counts this battle and the record's kills count the whole career. Four
             // kills here bring no kMilitaryCross, so the order expected below comes from the
             // total of twelve. The next case has the same numbers in a lost battle and earns
             // nothing.
             u.killCount = 4;
             s.kills = 12;
         },
         true,
         1,
         {kOrderOfMerit}},
        {"twelve kills in all, lost battle",
         [](CHumanCharacter& u, Soldier& s)
         {
             u.killCount = 4;
             s.kills = 12;
         },
         false,
         1,
         {}},
        {"twenty kills in all with the order below",
         [](CHumanCharacter&, Soldier& s)
         {
             s.kills = 20;
             s.medals.push_back({kOrderOfMerit, str("earlier")});
         },
         true,
         1,
         {kOrderOfTerra}},
        {"seven kills in all with the order held",
         [](CHumanCharacter&, Soldier& s)
         {
             // Seven kills in all keep the order he already holds: it is neither repeated nor
             // replaced.
             s.kills = 7;
             s.medals.push_back({kOrderOfGallantry, str("earlier")});
         },
         true,
         1,
         {kOrderOfGallantry}},
        {"twenty active missions before this one",
         [](CHumanCharacter&, Soldier& s)
         {
             // The soldier gathers no experience in this battle, so the twenty active battles
             // already on his record are enough for the higher grade.
             s.activeBattles = 20;
             s.medals.push_back({kServiceMedal, str("earlier")});
         },
         true,
         1,
         {kLongServiceMedal}},
        {"an active alien-base assault",
         [](CHumanCharacter& u, Soldier&)
         { u.experienceCounters[ICharacter::kExperienceActionPoints] = 100; },
         true,
         6,
         {kCitationForValor}},
        {"an active town battle",
         [](CHumanCharacter& u, Soldier&)
         { u.experienceCounters[ICharacter::kExperienceActionPoints] = 100; },
         true,
         9,
         {kCitationForCurage}},
        {"an active base defence",
         [](CHumanCharacter& u, Soldier&)
         { u.experienceCounters[ICharacter::kExperienceActionPoints] = 100; },
         true,
         7,
         {kCitationForBravery}},
        {"an active base defence, lost",
         [](CHumanCharacter& u, Soldier&)
         { u.experienceCounters[ICharacter::kExperienceActionPoints] = 100; },
         false,
         7,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deed);
        m_player.characters.clear();
        m_player.units.clear();
        m_squad.clear();
        // A comrade who comes back unharmed keeps the soldier from being the only survivor.
        AddSoldier("Comrade");
        CHumanCharacter& unit = AddSoldier("Ida");
        c.setup(unit, RecordOf(unit));
        // The tileset tells the kinds of battle apart: with the same 100 points of action
        // experience, 6, 9 and 7 each lead to a different citation. The cases about other medals
        // use 1.
        Window()->tilesetIndex = c.tileset;

        Debrief(c.won);

        EXPECT_EQ(Medals(RecordOf(unit)), c.medals);
        // The unharmed comrade did nothing of note and must stay without medals, which shows that
        // one soldier's deeds are not credited to another.
        EXPECT_TRUE(Medals(RecordOf(*m_squad[0]->unit)).empty());
    }
}

// Of three soldiers one is dead and one is left behind, so a single one returns. The medal also
// needs a victory: the same squad in a lost battle gets none.
TEST_F(SoldierResultsTest, OnlyTheSoleSurvivorOfAWonBattleGetsTheSurvivalMedal)
{
    for (const bool won : {true, false})
    {
        SCOPED_TRACE(won ? "won" : "lost");
        m_player.characters.clear();
        m_player.units.clear();
        m_squad.clear();
        CHumanCharacter& survivor = AddSoldier("Ida");
        AddSoldier("Fallen").hitPoints = -20;
        AddSoldier("Lost").KillAtDebriefing();

        Debrief(won);

        EXPECT_EQ(Medals(RecordOf(survivor)),
                  won ? std::vector<int32_t>{kSurvivalMedal} : std::vector<int32_t>{});
        EXPECT_TRUE(Medals(RecordOf(*m_squad[1]->unit)).empty());
        // The medal carries the date of the game's clock as its text. The check for an empty list
        // keeps the lost case, which has no medal, from reading an element that is not there.
        EXPECT_EQ(RecordOf(survivor).medals.empty() ? str() : RecordOf(survivor).medals[0].awardText,
                  won ? m_game.clock.FormatDate(true) : str());
    }
}

// The fields named after a death are filled for a soldier who comes home alive, so they describe
// his last mission whatever his fate.
TEST_F(SoldierResultsTest, TheLastMissionNamesTheNearestCityTheSiteAndTheOutcome)
{
    City near;
    near.name = "City.Oslo";
    near.x = 12;
    near.y = 10;
    City far;
    far.name = "City.Lima";
    far.x = 400;
    far.y = 300;
    // The distant city comes first in the list, so taking the first entry would fail. The craft at
    // (10, 10) is 2 away from Oslo at (12, 10) and hundreds away from Lima.
    m_game.cities = {far, near};
    m_craft->position = KW50::TVec2(10.0f, 10.0f);
    m_mission.siteName = "Crash site 4";
    CHumanCharacter& unit = AddSoldier("Ida");

    Debrief(true);

    EXPECT_EQ(RecordOf(unit).deathLocation, GetLocalizedText(str("City.Oslo")));
    EXPECT_EQ(RecordOf(unit).deathMission, str("Crash site 4"));
    EXPECT_TRUE(RecordOf(unit).missionSucceeded);
}

TEST_F(SoldierResultsTest, ExperienceRaisesTheStatsAndTheRankBonusAlsoHealsTheLiving)
{
    // Two steps of strength: 40 to 42 and two rank points, short of the rank that brings the bonus.
    CHumanCharacter& strong = AddSoldier("Strong");
    RecordOf(strong).strength = 40;
    strong.experienceCounters[kResultsStrengthCounter] = 40;
    // One step of action points takes this soldier to the third rank point: +2 to every stat and health.
    CHumanCharacter& ranked = AddSoldier("Ranked");
    RecordOf(ranked).rankPoints = 2;
    // He comes back with 60 of 100. The rank bonus of 2 raises his resilience to 102 and his
    // returning health to 62, so he does not jump to full health.
    ranked.maxHitPoints = 60;
    ranked.experienceCounters[ICharacter::kExperienceActionPoints] = 300;

    Debrief(true);

    EXPECT_EQ(RecordOf(strong).GetStrength(), 42);
    EXPECT_EQ(RecordOf(strong).battles, 1);
    EXPECT_EQ(RecordOf(ranked).GetResilience(), kResultsResilience + 2);
    EXPECT_EQ(RecordOf(ranked).recoveringHitPoints, 62);
    EXPECT_EQ(RecordOf(ranked).activeBattles, 1);
}

// The same battle debriefed by the real dialog from a layout with a soldiers list, so that the texts of
// each soldier's row can be read.
class SoldierRowsTest : public SoldierResultsTest
{
protected:
    // The window type, the font and the layout must all be in place before the debriefing opens,
    // since the dialog is built from them.
    void SetUp() override
    {
        SoldierResultsTest::SetUp();
        m_manager->AddWindowType(str(CEndCombatWindow::kTypeName), &CEndCombatWindow::Create);
        AddFile("fonts/skarvelans.mvec",
                ReadWholeFile(RepositoryPath("assets/fonts/skarvelans.mvec")).value_or(""));
        AddFile(
            CEndCombatWindow::kScript,
            "MakeDialog { name = 'debrief', EndCombat { name = 'endcombat', x = 0, y = 0, w = 640, h = 800,\n"
            "  ListControl { name = 'soldierslist', x = 0, y = 0, w = 620, h = 780,\n"
            "    font = { 'fonts/skarvelans.mvec', 12, { 1, 1, 1, 1 } }, column1x = 0, column1w = 600 } } "
            "}\n");
        // The whole squad stands in the landing zone.
        for (int32_t y = 0; y < kMapSize; ++y)
            for (int32_t x = 0; x < kMapSize; ++x)
                Window()->battleMap->GetCell(0, y, x).spawnPoint = 1;
    }
    void TearDown() override
    {
        // The dialog has to be closed while the soldiers it was filled from still exist, as the
        // base class's TearDown destroys the squad.
        CloseDebriefing();
        SoldierResultsTest::TearDown();
    }
    // Every text of the soldier's row, one after the other.
    std::string RowText(const Soldier& soldier)
    {
        // The debriefing opens on the first call and stays open for later ones, so everything
        // about the battle and the squad must be set before any row is read. Opening it again
        // would settle the same battle twice.
        if (!m_opened)
        {
            Window()->OpenDebriefing();
            Pump();
            m_opened = true;
        }
        // A missing list or row gives a readable text instead of stopping the test. The caller's
        // search then fails and, where it prints the row, shows the reason.
        const ListControl* list = CastToListControl(FindOnScreen("soldierslist"));
        if (!list)
            return "(no list)";
        for (const KW50::TWindow* row : list->GetRows())
        {
            // The ranked name is asked for after the debriefing has run, so a promotion earned
            // there is included. Soldiers in one test need different names, because the first
            // matching row is taken.
            if (row->GetName() != soldier.GetRankedName())
                continue;
            std::string text;
            for (const KW50::TWindow* child : row->GetChildren())
                if (const auto* label = dynamic_cast<const KW50::TText*>(child))
                    text += std::string(label->GetText().CStr()) + "|";
            return text;
        }
        return "(no row)";
    }
    static std::string Label(const char* label, const char* argument = "")
    {
        return FormatLocalizedText(str(label), str(argument)).CStr();
    }
    bool m_opened = false;
};

// The boundary lies at half health: 50 of 100 reads as injured, 49 as wounded, and the latter also
// earns kCrimsonHeart. The fallen soldier gets the text of his loss instead of days.
TEST_F(SoldierRowsTest, TheWoundTextNamesTheBasesHealingDaysOrTheLoss)
{
    CHumanCharacter& half = AddSoldier("Half");
    half.maxHitPoints = 50;
    CHumanCharacter& less = AddSoldier("Less than half");
    less.maxHitPoints = 49;
    CHumanCharacter& fallen = AddSoldier("Fallen");
    fallen.hitPoints = -20;
    // The days the base's medical care needs for the two at the health they bring back.
    RecordOf(half).recoveringHitPoints = 50;
    RecordOf(less).recoveringHitPoints = 49;
    std::vector<int32_t> days;
    // The expected days come from the base itself, not from fixed numbers, in the same order as
    // the soldiers passed in. The records get the health of their return beforehand because the
    // reckoning depends on it.
    m_base->GetRecoveryDays({&RecordOf(half), &RecordOf(less)}, days);
    ASSERT_EQ(days.size(), 2u);
    // More than one day is required so that the base's figure cannot be confused with the single
    // day shown when there is no base.
    ASSERT_GT(days[0], 1);
    Window()->won = 1;

    const struct
    {
        const CHumanCharacter& unit;
        std::string shown;
    } cases[] = {
        {half, Label("GC.MissionEnd.Injured_XX_Days", std::to_string(days[0]).c_str())},
        {less, Label("GC.MissionEnd.Wounded_XX_Days", std::to_string(days[1]).c_str())},
        {fallen, Label("GC.MissionEnd.KilledInAction")},
    };
    for (const auto& c : cases)
    {
        const std::string row = RowText(RecordOf(c.unit));
        EXPECT_NE(row.find(c.shown), std::string::npos) << c.shown << " in " << row;
    }
    EXPECT_TRUE(Medals(RecordOf(half)).empty());
    EXPECT_EQ(Medals(RecordOf(less)), std::vector<int32_t>{kCrimsonHeart});
}

TEST_F(SoldierRowsTest, WithoutABaseEveryWoundHealsInOneDayAndAStragglerOfALostBattleIsMissing)
{
    // No base carries this name, so the craft has no home and the wound text falls back to one
    // day.
    m_craft->SetName(str("Nowhere"));
    AddSoldier("Wounded").maxHitPoints = 60;
    CHumanCharacter& straggler = AddSoldier("Straggler");
    straggler.tile = KW50::TPoint(5, 5);
    // SetUp put every cell of this level in the landing zone. Taking out the straggler's own cell
    // leaves him outside it, while the other soldier still counts as brought back from the lost
    // battle.
    Window()->battleMap->GetCell(0, 5, 5).spawnPoint = 0;
    Window()->won = 0;

    EXPECT_NE(RowText(RecordOf(*m_squad[0]->unit)).find(Label("GC.MissionEnd.Injured_XX_Days", "1")),
              std::string::npos);
    EXPECT_NE(RowText(RecordOf(straggler)).find(Label("GC.MissionEnd.MissedInAction")), std::string::npos);
    EXPECT_TRUE(RecordOf(straggler).missingInAction);
}

TEST_F(SoldierRowsTest, TheStatLinesShowNewValuesOrIncreasesAndTheRankBonusShowsAllSix)
{
    for (const bool increments : {false, true})
    {
        SCOPED_TRACE(increments ? "increments" : "values");
        m_config.showStatsIncrements = increments;
        m_opened = false;
        // The old dialog is closed before its soldiers are destroyed, and m_opened is reset so
        // that RowText opens a new one. The setting must be changed before that, as the texts are
        // made when the debriefing opens.
        CloseDebriefing();
        m_player.characters.clear();
        m_player.units.clear();
        m_squad.clear();
        CHumanCharacter& strong = AddSoldier("Strong");
        RecordOf(strong).strength = 40;
        strong.experienceCounters[kResultsStrengthCounter] = 40;
        strong.killCount = 3;
        CHumanCharacter& ranked = AddSoldier("Ranked");
        RecordOf(ranked).rankPoints = 2;
        RecordOf(ranked).strength = 30;
        ranked.experienceCounters[ICharacter::kExperienceActionPoints] = 300;
        Window()->won = 1;

        const std::string strongRow = RowText(RecordOf(strong));
        const std::string expected = Label("GC.MissionEnd.Strength") + (increments ? " +2" : " 42");
        // The character after the number ends the match, so that +2 is not found inside +20, nor
        // 42 inside 420.
        EXPECT_NE(strongRow.find(expected + "<"), std::string::npos) << strongRow;
        // A stat that did not change gets no line. Two steps of strength leave this soldier short
        // of the rank bonus, so his accuracy stays as it was.
        EXPECT_EQ(strongRow.find(Label("GC.MissionEnd.Accuracy")), std::string::npos) << strongRow;
        EXPECT_NE(strongRow.find("     3 " + Label("SEQ.STATKILLS")), std::string::npos) << strongRow;

        const std::string rankedRow = RowText(RecordOf(ranked));
        for (const char* line : {"GC.MissionEnd.Strength", "GC.MissionEnd.Accuracy", "GC.MissionEnd.Bravery",
                                 "GC.MissionEnd.Reflexes", "GC.MissionEnd.APS", "GC.MissionEnd.HealthPoints"})
            EXPECT_NE(rankedRow.find(Label(line)), std::string::npos) << line << ": " << rankedRow;
        // Strength gained nothing from experience here. It rises from 30 to 32 through the rank
        // bonus alone, which one step of action points brings on top of the 2 rank points he had.
        EXPECT_NE(rankedRow.find(Label("GC.MissionEnd.Strength") + (increments ? " +2" : " 32")),
                  std::string::npos)
            << rankedRow;
    }
}

// The template decides where the number and the text go, whatever their order or how often they
// occur: with 12 and kills, "%s %s %d%%" gives "kills kills 12%". A doubled percent sign becomes a
// single one, and a template without conversions comes back unchanged.
TEST(SoldierResultsTextTest, TheTextFormatterFillsTextConversionsWithTheTextAndTheOthersWithTheNumber)
{
    const struct
    {
        const char* tmpl;
        const char* expected;
    } cases[] = {
        {"     %d %s", "     12 kills"},
        {"%s: %d", "kills: 12"},
        {"%s %s %d%%", "kills kills 12%"},
        {"none", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatText(str(c.tmpl), 12, str("kills")), str(c.expected)) << c.tmpl;
}

// The soldiers are left as constructed, so the lookup has to go by address. A soldier outside the
// list and a null pointer both give -1, which callers must check before using the result as an
// index.
TEST(SoldierResultsTextTest, ASoldiersIndexIsHisPlaceInTheListOrMinusOne)
{
    Soldier first;
    Soldier second;
    Soldier absent;
    const std::vector<Soldier*> list{&first, &second};
    EXPECT_EQ(FindSoldierIndex(&second, list), 1);
    EXPECT_EQ(FindSoldierIndex(&absent, list), -1);
    EXPECT_EQ(FindSoldierIndex(nullptr, list), -1);
}

} // namespace
} // namespace SoldierResultsTestFile
} // namespace Skarvelans

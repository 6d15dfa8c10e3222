/*
 * Exercises the AI side's roster: units joining and leaving, the turn driver that walks through
 * them, the start of the alien turn, and saving and loading. The fixture holds a battle window and
 * a side built on it. Roster tests queue requests on the side, let it process them and then read
 * its unit list, because a request does not change the roster at once. Their units report deletion
 * to a counter in the fixture, which can still be read when the unit is gone. The save tests work
 * in memory and load into a second side on the same window.
 */
#include "engine/foundation/FileTable.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/controller/CConfig.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"
#include "tests/game/groundcombat/ai/AIRosterText.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIRosterTestFile
{
namespace
{

// An AI unit of the roster tests: it counts its frame updates and turn starts, and its deletion.
class RosterTestUnit : public TestAICharacter
{
public:
    // Keeps a reference to the counter, not a copy, so the counter must outlive the unit.
    RosterTestUnit(CCombatWindow* window, const char* unitName, int32_t& deletedCount)
        : TestAICharacter(tCharacterStats(), window, KW50::str(unitName)), deleted(deletedCount)
    {
    }
    ~RosterTestUnit() override { ++deleted; }
    void Update(float) override { ++updates; }
    void OnTurnStart() override { ++turnStarts; }

    int32_t updates = 0;
    int32_t turnStarts = 0;
    int32_t& deleted;
};

// A side of a small battle whose roster starts with the units named.
class AIRosterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built once per test and not by Start, so a setting changed for one case of a table stays
        // until the next case assigns it again.
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        Start();
    }
    void TearDown() override
    {
        // The side holds a raw pointer to the window, so it goes first. Both are emptied here,
        // before the fixture's members end, because units may still write to the deletion counter
        // while they are destroyed.
        side.reset();
        window.reset();
    }
    // A fresh battle and side, for each case of a table.
    void Start()
    {
        // The old side must be gone before the assignment below destroys the window it points to.
        side.reset();
        window = std::make_unique<SavingCombatWindow>();
        window->MakeGrids(6, 6, 1);
        side = std::make_unique<CAIControl>(window.get());
        // Reset last, so that units deleted along with the previous side are not counted in the
        // new case.
        deleted = 0;
    }

    // The caller owns the unit until it passes it to AddAICharacter; a unit that is never passed
    // on must be deleted by the test.
    RosterTestUnit* Make(const char* name) { return new RosterTestUnit(window.get(), name, deleted); }
    void Join(const std::vector<const char*>& names)
    {
        for (const char* name : names)
            side->AddAICharacter(Make(name));
        // Added units wait in a list until this call, so without it the roster would still be
        // empty when the test begins.
        side->ProcessPendingAdditions();
    }
    // The cast is unchecked: use it only for units that came from Make, not for those of
    // CreateAIUnit.
    RosterTestUnit* Unit(size_t index) const { return static_cast<RosterTestUnit*>(side->units[index]); }
    std::string Names() const
    {
        // Each name is followed by a space, so expected texts end in one and an empty roster gives
        // an empty text.
        std::string names;
        for (const ICombatObject* unit : side->units)
            names += std::string(unit->name.CStr()) + " ";
        return names;
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<SavingCombatWindow> window;
    std::unique_ptr<CAIControl> side;
    int32_t deleted = 0;
};

TEST_F(AIRosterTest, ARemovalAtOrBeforeTheDriversIndexMovesItBackByOne)
{
    const struct
    {
        // Roster position of the unit to remove, then the driver's index before and after.
        // Removing B (1) while the index is 2 slides C down to 1, and the index follows it.
        // Removing C itself (2) leaves the index at 1, just before D, which now stands at 2.
        // Removing A at index 0 gives -1, before the first unit. Removing D (3) lies behind the
        // index and changes nothing.
        size_t removed;
        int32_t index;
        int32_t indexAfter;
        const char* namesAfter;
    } cases[] = {
        {1, 2, 1, "A C D "},
        {2, 2, 1, "A B D "},
        {0, 0, -1, "B C D "},
        {3, 2, 2, "A B C "},
    };
    for (const auto& c : cases)
    {
        Start();
        SCOPED_TRACE(c.removed);
        Join({"A", "B", "C", "D"});
        // Kept as a pointer because positions shift on removal. After the update the unit is
        // deleted, and from then on only the address is compared.
        ICombatObject* removed = side->units[c.removed];
        // The driver waits before a unit: this frame's tick leaves its index alone.
        side->turn->state = AITurn::kStateStarting;
        side->turn->currentIndex = c.index;
        // Facts written by and about the unit go with it; others stay.
        AIKnowledgeSystem& knowledge = *window->aiBlackboard->knowledge;
        AIFactEntry bySelf;
        bySelf.kind = AIKnowledgeSystem::kFactSighting;
        bySelf.first = removed;
        AIFactEntry aboutIt = bySelf;
        // The next unit round the roster: for the last one (3 + 1) % 4 = 0, so this is a different
        // unit from the removed one in each case.
        aboutIt.first = side->units[(c.removed + 1) % 4];
        aboutIt.second = removed;
        AIFactEntry other = aboutIt;
        // Both fields now name the neighbour, so nothing in this fact refers to the removed unit
        // and it has to survive.
        other.second = aboutIt.first;
        knowledge.facts[3] = {bySelf, aboutIt, other};

        side->RemoveAICharacter(removed);
        EXPECT_EQ(deleted, 0) << "a roster unit leaves at the next update";
        // A frame of no length is enough to carry out the waiting removal.
        side->Update(0.0f);

        EXPECT_EQ(side->turn->currentIndex, c.indexAfter);
        EXPECT_EQ(Names(), c.namesAfter);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(side->characters.size(), 3u);
        EXPECT_EQ(std::find(side->characters.begin(), side->characters.end(), removed), side->characters.end());
        ASSERT_EQ(knowledge.facts[3].size(), 1u);
        // Tells the survivor from the fact about the removed unit, which has the same first unit
        // but a different second one.
        EXPECT_EQ(knowledge.facts[3].front().second, other.second);
    }
}

TEST_F(AIRosterTest, DuringReactionFireRosterChangesAndTheTurnWaitWhileEveryUnitUpdates)
{
    Join({"A", "B"});
    RosterTestUnit* first = Unit(0);
    RosterTestUnit* second = Unit(1);
    side->turn->Begin();
    // Both requests are made before reaction fire begins, so they are already waiting when the
    // first update comes.
    side->RemoveAICharacter(first);
    side->AddAICharacter(Make("C"));
    CReactionFireWnd reactionFire;
    window->reactionFireWnd = &reactionFire;

    // Half a second is far longer than the start takes in the empty roster test below, so an
    // unchanged state and a timer still at 0 show that the turn did not tick at all.
    side->Update(0.5f);
    EXPECT_EQ(Names(), "A B ");
    EXPECT_EQ(side->turn->state, AITurn::kStateStarting);
    EXPECT_EQ(side->turn->timer, 0.0f);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);

    // The window must not keep this pointer, since the object is local to the test and the window
    // lives longer.
    window->reactionFireWnd = nullptr;
    side->Update(0.5f);
    EXPECT_EQ(Names(), "B C ");
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(second->updates, 2);
    // C has one update where B has two: it got none while it waited, and joined early enough to be
    // updated in the frame that let it in.
    EXPECT_EQ(Unit(1)->updates, 1);
    // The side's turn start began in that tick; its steps and the first unit's start take ticks of their
    // own, and with no tree for any unit the turn then ends.
    EXPECT_EQ(side->turn->state, AITurn::kStateRunning);
    // A bound on the loop, so that a turn which never ends fails the check below instead of
    // hanging the test.
    constexpr int32_t kManyTicks = 100;
    for (int32_t tick = 0; tick < kManyTicks && side->turn->state == AITurn::kStateRunning; ++tick)
        side->Update(0.5f);
    EXPECT_EQ(side->turn->state, AITurn::kStateEnding);
}

TEST_F(AIRosterTest, RequestsWithinOneFrameActOnceAndAnAddedUnitRemovedAgainNeverJoins)
{
    const struct
    {
        // Steps of three characters: a sign, a unit letter and a space. In "+N -N +R" they start
        // at 0, 3 and 6; N is deleted without having joined, and R, already present, is not listed
        // twice. A lone "-N" deletes nothing, as the side was never given N.
        const char* requests;
        const char* namesAfter;
        int32_t deletedAfter;
    } cases[] = {
        // +X asks for X to join, -X to leave; R is in the roster, N is new.
        {"+N +N", "R N ", 0},
        {"-R -R", "", 1},
        {"+N -N", "R ", 1},
        {"+N -N +R", "R ", 1},
        {"-N", "R ", 0},
        {"+R", "R ", 0},
    };
    for (const auto& c : cases)
    {
        Start();
        SCOPED_TRACE(c.requests);
        Join({"R"});
        ICombatObject* inRoster = side->units.front();
        RosterTestUnit* fresh = Make("N");
        bool freshHandedOver = false;
        const std::string requests = c.requests;
        for (size_t at = 0; at < requests.size(); at += 3)
        {
            const bool onFresh = requests[at + 1] == 'N';
            ICombatObject* unit = onFresh ? fresh : inRoster;
            if (requests[at] == '+')
            {
                side->AddAICharacter(unit);
                // Once added, the unit belongs to the side, even if a later request takes it back
                // out.
                freshHandedOver = freshHandedOver || onFresh;
            }
            else
            {
                side->RemoveAICharacter(unit);
            }
        }
        side->Update(0.0f);
        EXPECT_EQ(Names(), c.namesAfter);
        EXPECT_EQ(deleted, c.deletedAfter);
        // Comes after the check of the counter, because this deletion raises it too.
        if (!freshHandedOver)
            delete fresh;
    }
}

TEST_F(AIRosterTest, AUnitHoversWhenItsRaceAndRankDoInTheBundledTables)
{
    ScopedCurrentFolder repository(RepositoryPath("").string());
    // SetUp has already made a side, before this table was filled, so the table is rebuilt from
    // the repository folder first and Start then makes a new side.
    KW50::ClearFileTable();
    KW50::InitFileTable();
    // This side reads the bundled tables.
    Start();
    const struct
    {
        const char* race;
        const char* rank;
        uint8_t hovering;
    } cases[] = {
        {"MechanoidDrone", "drone", 1},
        {"velari", "SCOUT", 0},
        {"Nobody", "none", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.race);
        CAICharacter* unit = side->CreateAIUnit(KW50::str("unit"), CAIControl::kRoleDefensive, KW50::str(c.rank),
                                                KW50::str(c.race), KW50::str(), tCharacterStats());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(side->GetMovementProperties(*unit).hovering, c.hovering);
    }
    // CreateAIUnit has queued its units itself, so no AddAICharacter is needed before this.
    side->ProcessPendingAdditions();
    EXPECT_EQ(side->units.size(), 3u);
    // Empties the global table again, so that later tests do not find the bundled files through
    // it.
    KW50::ClearFileTable();
}

TEST_F(AIRosterTest, TheTurnOfAnEmptyRosterEndsAndIdlesEachAfterMoreThanItsGap)
{
    side->turn->Begin();
    EXPECT_EQ(window->aiBlackboard->knowledge->turnCounter, 0) << "the first alien turn is counted";
    const struct
    {
        // Frame times add up within a state. After 0.05 the turn is still starting and at 0.051 it
        // is ending. The next 0.05 does not finish the ending, so the time was counted afresh;
        // another 0.001 does.
        float dt;
        int32_t state;
    } ticks[] = {
        {0.05f, AITurn::kStateStarting},
        {0.001f, AITurn::kStateEnding},
        {0.05f, AITurn::kStateEnding},
        {0.001f, AITurn::kStateIdle},
        {1.0f, AITurn::kStateIdle},
    };
    for (const auto& tick : ticks)
    {
        side->Update(tick.dt);
        EXPECT_EQ(side->turn->state, tick.state);
        EXPECT_EQ(side->turn->currentIndex, -1);
    }
}

TEST_F(AIRosterTest, TheAlienTurnStartForgetsTheAliensSightUnlessKeptAndStartsUnitsUnlessLoading)
{
    const struct
    {
        // With originalMode set the aliens' sight is kept; while loading, sight is still forgotten
        // but the units' OnTurnStart is not called.
        bool originalMode;
        bool loading;
        bool sightForgotten;
        int32_t turnStarts;
    } cases[] = {
        {false, false, true, 1},
        {true, false, false, 1},
        {false, true, true, 0},
    };
    for (const auto& c : cases)
    {
        Start();
        SCOPED_TRACE(std::to_string(c.originalMode) + std::to_string(c.loading));
        Join({"A"});
        config->originalMode = c.originalMode;
        window->loadingInBackground.store(c.loading);
        CBattleMap& map = *window->battleMap;
        map.SetCellFlag3(0, 2, 1);
        map.SetCellFlag4(0, 2, 1, true);
        map.SetCellFlag9(0, 5, 5, true);
        tVisionMarks& subTile = window->visionGrid->CellMarks(0, 4, 7);
        subTile.seenFlags[3] = 1;
        subTile.seenFlags[6] = 1;

        side->OnAlienTurnStart();
        EXPECT_EQ(map.GetCell(0, 2, 1).flags[4], c.sightForgotten ? 0 : 1);
        EXPECT_EQ(map.GetCell(0, 5, 5).flags[9], c.sightForgotten ? 0 : 1);
        EXPECT_EQ(subTile.seenFlags[6], c.sightForgotten ? 0 : 1);
        EXPECT_EQ(map.GetCell(0, 2, 1).flags[3], 1) << "what the aliens explored stays";
        EXPECT_EQ(subTile.seenFlags[3], 1);
        EXPECT_EQ(Unit(0)->turnStarts, c.turnStarts);
    }
}

TEST_F(AIRosterTest, AnEmptyRosterSavesACountOfNoneAndNoActiveUnit)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    side->Save(file);
    const std::vector<uint8_t> bytes = file.GetMemoryBytes();
    // Four bytes for the count, 0, then four for the active unit's roster position, -1 for none.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));

    SaveFile reading;
    reading.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    CAIControl loaded(window.get());
    EXPECT_TRUE(loaded.Load(reading));
    EXPECT_EQ(reading.BytesLeft(), 0u);
    EXPECT_TRUE(loaded.units.empty());
    EXPECT_EQ(loaded.activeUnit, nullptr);
}

TEST_F(AIRosterTest, ThreeUnitsWithAHallucinationPairAndAnEmptyLinkComeBackFieldByField)
{
    for (const char* name : {"Twin", "Original", "Loner"})
        side->CreateAIUnit(KW50::str(name), CAIControl::kRoleAggressive, KW50::str("scout"), KW50::str("Velari"),
                           KW50::str(), tCharacterStats());
    side->ProcessPendingAdditions();
    ASSERT_EQ(side->units.size(), 3u);
    auto* twin = static_cast<CAICharacter*>(side->units[0]);
    auto* original = static_cast<CAICharacter*>(side->units[1]);
    auto* loner = static_cast<CAICharacter*>(side->units[2]);
    twin->isHallucination = true;
    twin->illusionThisTurn = true;
    // The links point both ways between positions 0 and 1. The roster text writes them as
    // positions, so the loaded units can match although they live at other addresses.
    twin->hallucinationPartner = original;
    original->hallucinationPartner = twin;
    original->removePartnerPending = true;
    // Distinct values, so that a field which is skipped or swapped on loading shows up in the
    // text.
    loner->tile = KW50::TPoint(3, 4);
    loner->facing = 5;
    loner->hitPoints = 7;
    loner->armourValues = {1, 2, 3, 4};
    side->activeUnit = loner;
    const std::string before = AIRosterText(*side);

    SaveFile file;
    file.OpenMemoryForWriting();
    side->Save(file);
    SaveFile reading;
    reading.OpenMemoryForReading(file.GetMemoryBytes(), SAVE_FILE_VERSION);
    CAIControl loaded(window.get());
    ASSERT_TRUE(loaded.Load(reading));
    EXPECT_EQ(reading.BytesLeft(), 0u);
    loaded.AfterLoad();
    EXPECT_EQ(AIRosterText(loaded), before);
    EXPECT_EQ(loaded.characters.size(), 3u);
    EXPECT_TRUE(loaded.pendingAdditions.empty()) << "a load bypasses the waiting lists";
}

TEST_F(AIRosterTest, ADamagedSectionFailsTheLoadCleanly)
{
    const struct
    {
        const char* what;
        // Numbers have their low byte first, so the first count is 2147483647 with only four bytes
        // behind it. The fourth case is an empty roster's section cut off before its active unit.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a count far beyond its bytes", {0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0}},
        {"a count of more units than are written", {2, 0, 0, 0, 1, 0, 0, 0}},
        {"a unit of an unknown class", {1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},
        {"no active unit after the units", {0, 0, 0, 0}},
        {"nothing at all", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFile file;
        file.OpenMemoryForReading(c.bytes, SAVE_FILE_VERSION);
        CAIControl loaded(window.get());
        EXPECT_FALSE(loaded.Load(file));
    }
}

} // namespace
} // namespace AIRosterTestFile
} // namespace Skarvelans

/*
 * Checks how a behaviour tree chooses and runs its leaves, how preconditions hold leaves back, how
 * trees are read from and written to XML, and what the bundled trees contain. The main fixture
 * builds a library whose leaf kinds are probes that log each start. A test reads XML text into
 * that library, attaches a tree to the fixture's unit, starts it, runs frames and compares the
 * log. The test body steers the attack test by setting a flag and counts how often the unit's
 * cache lets a question through. The later fixtures use the game's own factories and a copy of the
 * bundled file instead.
 */
#include "game/groundcombat/ai/AIBehaviour.h"
#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIBehaviourLibrary.h"
#include "game/groundcombat/ai/AIPreconditionCountPerTurn.h"
#include "tests/game/groundcombat/ai/AIAttackFixture.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIBehaviourTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The probes ignore the frame length; it matters only where a tree's running time is compared.
constexpr float kFrame = 0.02f;

// A leaf that logs its starts and finishes after one frame of work.
class ProbeLeaf : public AIBehaviour
{
public:
    // The log is borrowed, not owned: the vector has to outlive this leaf's last start and that of
    // every leaf made from it by Create.
    ProbeLeaf(const char* kindName, int32_t kindCode, std::vector<std::string>* startLog)
        : AIBehaviour(str(kindName)), m_kind(kindCode), m_log(startLog)
    {
    }
    void Start() override
    {
        // The base start runs first, so the leaf is already in its started state when the log gets
        // its name.
        AIBehaviour::Start();
        m_log->push_back(name.CStr());
    }
    // A probe takes two frames of its parent: one in which it is started and one in which this
    // update stops it. Four frames therefore log two starts.
    void Update(float) override { Stop(); }
    int32_t GetActionKind() const override { return m_kind; }
    std::unique_ptr<AIBehaviour> Create() const override
    {
        // The copy gets the same log pointer, so its starts land in the same list as those of the
        // leaf it came from.
        return std::make_unique<ProbeLeaf>(name.CStr(), m_kind, m_log);
    }

private:
    int32_t m_kind;
    std::vector<std::string>* m_log;
};

// A precondition with a fixed answer that counts how often it was asked.
class FixedPrecondition : public AIPrecondition
{
public:
    explicit FixedPrecondition(bool holds) : m_holds(holds) {}
    bool Check() override
    {
        // Counted before the answer is returned, so a precondition that does not hold is counted
        // as well.
        ++asked;
        return m_holds;
    }
    str GetName() const override { return "Fixed"; }
    int32_t asked = 0;

private:
    bool m_holds;
};

// The text of a document as TinyXML prints it without white space.
std::string Printed(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    // Stream printing drops indentation and line breaks, which lets a whole document be compared
    // with one string literal. TinyXML still puts a blank before the closing slash of a childless
    // element, so the expected texts carry it too.
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// A library without a file whose leaf kinds are probes, with one alien unit whose attack test the test
// answers.
class AIBehaviourTest : public AICharacterTest
{
protected:
    void SetUp() override
    {
        AICharacterTest::SetUp();
        // The callable captures the fixture, so the library must not be used after it. Each call
        // is counted before it answers, which makes attackTests the number of questions that the
        // unit's cache did not answer itself.
        library = std::make_unique<AIBehaviourLibrary>(
            [this](CAICharacter&)
            {
                ++attackTests;
                return enemyVisible;
            },
            str());
        const struct
        {
            const char* name;
            int32_t code;
        } kinds[] = {{"RunRandom", AIBehaviour::kActionRunRandom},
                     {"Shoot", AIBehaviour::kActionShoot},
                     {"Melee", AIBehaviour::kActionMelee},
                     {"Turn", AIBehaviour::kActionTurn}};
        // Each entry is captured by value because the factory calls the function long after the
        // loop variable is gone. Register gets no separate name, so the factory can only learn the
        // kind from the leaf that the function makes.
        for (const auto& kind : kinds)
            library->GetBehaviourFactory().Register(
                [this, kind] { return std::make_unique<ProbeLeaf>(kind.name, kind.code, &starts); });
        unit = &Make(kRoleAlien, "Grey", "Soldier");
        // Leaves room for the tests to lower the points: a changed value makes the unit's cached
        // attack answer stale.
        unit->ap = 30;
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, because attached trees still point at the
        // unit that it made.
        library.reset();
        AICharacterTest::TearDown();
    }

    void Read(const char* text)
    {
        // The document dies with this call, so the library has to build its trees completely
        // before it returns.
        TiXmlDocument document;
        document.Parse(text);
        // Guards the dereference below. A fatal assertion leaves only this helper, so the calling
        // test runs on without the trees.
        ASSERT_NE(document.RootElement(), nullptr) << text;
        library->LoadTrees(*document.RootElement());
    }
    // The tree of the name attached to the unit and started, as the turn driver hands it over.
    AIBehaviour& Begin(const char* name)
    {
        AIBehaviour* tree = library->Find(str(name));
        EXPECT_NE(tree, nullptr) << name;
        // Attach has to precede Start: it sets the start count back to 0 and leaves the node
        // inactive, which would undo a start made before it.
        tree->Attach(unit);
        tree->Start();
        return *tree;
    }
    // The leaves started during the frames.
    std::vector<std::string> Run(AIBehaviour& tree, int32_t frames)
    {
        // Only the log is cleared, not the tree: a leaf started in the last frame of one run is
        // still working in the first frame of the next.
        starts.clear();
        for (int32_t frame = 0; frame < frames; ++frame)
            tree.Update(kFrame);
        return starts;
    }

    std::unique_ptr<AIBehaviourLibrary> library;
    CAICharacter* unit = nullptr;
    std::vector<std::string> starts;
    // The answer of the attack test. Changing it alone is not enough after a negative answer; the
    // unit must change too, or its cache answers.
    bool enemyVisible = false;
    int32_t attackTests = 0;
};

using Starts = std::vector<std::string>;

TEST_F(AIBehaviourTest, AnOffensiveTreeShootsWhileAnEnemyIsVisibleAndElseStrikes)
{
    // The order of the children is their priority. Melee has no precondition, so it takes every
    // turn that Shoot cannot, and RunRandom behind it is never reached.
    Read(R"(<Behaviours><Behaviour Name="Offensive"><Children>
              <Behaviour Name="Shoot"><Preconditions><Precondition Name="EnemyVisible"/></Preconditions></Behaviour>
              <Behaviour Name="Melee"/>
              <Behaviour Name="RunRandom"/>
            </Children></Behaviour></Behaviours>)");
    AIBehaviour& tree = Begin("Offensive");
    EXPECT_EQ(tree.GetActionKind(), AIBehaviour::kActionNone);

    // Each leaf works one frame and stops; the next frame starts the first child that may start.
    EXPECT_EQ(Run(tree, 4), (Starts{"Melee", "Melee"}));
    // Frames 1 and 3 each choose a child and so ask about Shoot twice, but only the first question
    // reaches the attack test.
    EXPECT_EQ(attackTests, 1) << "the unit's cache keeps the negative answer while nothing changed";

    enemyVisible = true;
    // Without this change the cached negative answer would still hold and Melee would be chosen
    // again.
    unit->ap -= 4;
    // Shoot starts in frame 1, stops in frame 2 and starts again in frame 3, so it is still
    // running when the action kind is read.
    EXPECT_EQ(Run(tree, 3), (Starts{"Shoot", "Shoot"}));
    EXPECT_EQ(tree.GetActionKind(), AIBehaviour::kActionShoot);

    enemyVisible = false;
    unit->ap -= 4;
    // Frame 1 ends the Shoot left over from the last run, and frame 2 chooses Melee. A child that
    // may no longer start is not broken off.
    EXPECT_EQ(Run(tree, 2), (Starts{"Melee"})) << "the running Shoot finishes first";
    EXPECT_EQ(tree.GetActionKind(), AIBehaviour::kActionMelee);
    EXPECT_TRUE(tree.IsActive());
}

TEST_F(AIBehaviourTest, CountedLeavesStartTheirCountPerTurnAndTheTreeStopsWhenNoChildMayStart)
{
    // The attack test answers no throughout, so Shoot is passed over and the choice moves from
    // Turn to RunRandom once Turn has started twice.
    Read(R"(<Behaviours><Behaviour Name="Defensive"><Children>
              <Behaviour Name="Turn"><Preconditions><Precondition Name="CountPerTurn" MaxCount="2"/></Preconditions></Behaviour>
              <Behaviour Name="Shoot"><Preconditions><Precondition Name="EnemyVisible"/></Preconditions></Behaviour>
              <Behaviour Name="RunRandom"><Preconditions><Precondition Name="CountPerTurn"/></Preconditions></Behaviour>
            </Children></Behaviour>
            <Behaviour Name="Unguarded"><Children><Behaviour Name="Melee"/></Children></Behaviour></Behaviours>)");
    AIBehaviour& tree = Begin("Defensive");
    // Three leaves at two frames each fill 6 frames; in the 7th no child may start and the tree
    // stops. The remaining 13 frames add no start.
    EXPECT_EQ(Run(tree, 20), (Starts{"Turn", "Turn", "RunRandom"})) << "without MaxCount a leaf starts once";
    EXPECT_FALSE(tree.IsActive());
    // Twenty frames were run but only one is on the clock, so updates of a stopped tree add no
    // time.
    EXPECT_FLOAT_EQ(tree.runningTime, kFrame) << "stopping set it to 0, then the frame was added";

    // The next turn attaches the tree again, which starts the counting anew.
    AIBehaviour& again = Begin("Defensive");
    EXPECT_EQ(Run(again, 20), (Starts{"Turn", "Turn", "RunRandom"}));

    // A leaf without preconditions starts whenever it is asked, the same one again after it stopped.
    AIBehaviour& unguarded = Begin("Unguarded");
    // Six frames at two a leaf give three starts, and with nothing to use up the tree stays
    // active.
    EXPECT_EQ(Run(unguarded, 6), (Starts{"Melee", "Melee", "Melee"}));
    EXPECT_TRUE(unguarded.IsActive());
}

TEST_F(AIBehaviourTest, NamesThatAreNoKindMakeInnerNodesAndAChildlessOneStopsOnItsFirstUpdate)
{
    const AIBehaviourFactory& factory = library->GetBehaviourFactory();
    std::unique_ptr<AIBehaviour> shoot = factory.Create(str("Shoot"));
    EXPECT_EQ(shoot->GetActionKind(), AIBehaviour::kActionShoot);
    // The first leaf is still alive during the comparison, so differing addresses prove that
    // Create makes a new object on each call.
    EXPECT_NE(shoot.get(), factory.Create(str("Shoot")).get());
    // The game's own kinds, as the factory registers them.
    const AIBehaviourFactory game;
    const struct
    {
        const char* name;
        int32_t kind;
    } kinds[] = {{"RunRandom", AIBehaviour::kActionRunRandom},
                 {"Shoot", AIBehaviour::kActionShoot},
                 {"Melee", AIBehaviour::kActionMelee},
                 {"Turn", AIBehaviour::kActionTurn},
                 {"Psionic", AIBehaviour::kActionPsionic}};
    for (const auto& kind : kinds)
    {
        EXPECT_TRUE(game.IsKind(str(kind.name))) << kind.name;
        EXPECT_EQ(game.Create(str(kind.name))->GetActionKind(), kind.kind) << kind.name;
    }

    // Kind names are matched whole and by case: one letter more or a small initial already gives
    // an inner node.
    for (const char* name : {"Psionics", "Shoots", "shoot", ""})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<AIBehaviour> node = factory.Create(str(name));
        EXPECT_FALSE(factory.IsKind(str(name)));
        EXPECT_EQ(node->GetName(), str(name));
        EXPECT_EQ(node->GetActionKind(), AIBehaviour::kActionNone);
        node->Attach(unit);
        node->Start();
        EXPECT_TRUE(node->IsActive());
        // With no child to start, the node takes the same way out as a tree whose children are all
        // used up.
        node->Update(kFrame);
        EXPECT_FALSE(node->IsActive());
    }
}

TEST_F(AIBehaviourTest, ALaterTreeOfTheSameNameReplacesTheEarlierAndAnAbsentNameFindsNone)
{
    Read(R"(<Behaviours><Behaviour Name="Guard"><Children><Behaviour Name="Turn"/></Children></Behaviour>
            <Other Name="Guard"/>
            <Behaviour Name="Guard"><Children><Behaviour Name="Shoot"/></Children></Behaviour></Behaviours>)");
    // A second read adds to the library instead of emptying it, since Guard is still found below.
    // The name of the root element does not matter.
    Read(R"(<Any><Behaviour><Children><Behaviour Name="Melee"/></Children></Behaviour></Any>)");
    const AIBehaviour* guard = library->Find(str("Guard"));
    ASSERT_NE(guard, nullptr);
    // One child, not two: the later tree takes the place of the earlier one and their children are
    // not merged.
    ASSERT_EQ(guard->children.size(), 1u);
    EXPECT_EQ(guard->children[0]->GetName(), str("Shoot"));
    ASSERT_NE(library->Find(str()), nullptr) << "a tree without a Name is kept under the empty name";
    EXPECT_EQ(library->Find(str("Offensive")), nullptr);
}

TEST_F(AIBehaviourTest, AWrittenTreeReadsBackAsTheSameTree)
{
    // Group is no registered kind and therefore reads as an inner node. MaxCount is spelled out
    // even where it is 1, the count that applies without the attribute, because writing puts it
    // out every time.
    const char* tree =
        R"(<Behaviour Name="Offensive"><Preconditions><Precondition Name="CountPerTurn" MaxCount="3" />)"
        R"(</Preconditions><Children><Behaviour Name="Shoot"><Preconditions>)"
        R"(<Precondition Name="EnemyVisible" /><Precondition Name="CountPerTurn" MaxCount="1" />)"
        R"(</Preconditions></Behaviour><Behaviour Name="Group"><Children><Behaviour Name="Melee" />)"
        R"(</Children></Behaviour><Behaviour Name="RunRandom" /></Children></Behaviour>)";
    Read((std::string("<Behaviours>") + tree + "</Behaviours>").c_str());
    const AIBehaviour* read = library->Find(str("Offensive"));
    ASSERT_NE(read, nullptr);

    TiXmlDocument written;
    read->WriteXml(written, true, true);
    EXPECT_EQ(Printed(written), tree);

    // The written tree is read as the original was.
    TiXmlElement root("Behaviours");
    // WriteXml appends to whichever node it is given, here an element instead of a document, so a
    // tree can be nested under a root and read again.
    read->WriteXml(root, true, true);
    // ReadBehaviour hands the tree to the caller, so this second Offensive does not replace the
    // one in the library that is still in use through the pointer.
    const std::unique_ptr<AIBehaviour> again = library->ReadBehaviour(*root.FirstChildElement());
    TiXmlDocument rewritten;
    again->WriteXml(rewritten, true, true);
    EXPECT_EQ(Printed(rewritten), tree);

    TiXmlDocument bare;
    // With both flags off only the element and its name are left; preconditions and children are
    // omitted.
    read->WriteXml(bare, false, false);
    EXPECT_EQ(Printed(bare), R"(<Behaviour Name="Offensive" />)");
}

TEST_F(AIBehaviourTest, AnUnknownPreconditionIsSkippedWithATraceAndTheOthersStay)
{
    // Set before the read, because the trace is given while the preconditions are being made.
    ScopedEnvironment on{KW50::kTraceSwitch, "1"};
    testing::internal::CaptureStderr();
    Read(R"(<Behaviours><Behaviour Name="Guard"><Children>
              <Behaviour Name="Shoot"><Preconditions>
                <Precondition Name="EnemySeen" MaxCount="2"/><Precondition/><Precondition Name="CountPerTurn" MaxCount="2"/>
              </Preconditions></Behaviour>
            </Children></Behaviour></Behaviours>)");
    // Fetching the text also ends the capture, so it is kept in a string for the checks below.
    const std::string traces = testing::internal::GetCapturedStderr();
    EXPECT_NE(traces.find("\"EnemySeen\""), std::string::npos) << traces;
    EXPECT_EQ(LogText().find("EnemySeen"), std::string::npos) << "traces stay out of the log file";

    const AIBehaviour& shoot = *library->Find(str("Guard"))->children[0];
    ASSERT_EQ(shoot.preconditions.size(), 1u);
    EXPECT_EQ(shoot.preconditions[0]->GetName(), str(AIPreconditionCountPerTurn::kName));
    // The owner is the behaviour whose list holds the precondition, not the tree's root.
    EXPECT_EQ(shoot.preconditions[0]->owner, &shoot);
    // The cast relies on the name compared above.
    EXPECT_EQ(static_cast<const AIPreconditionCountPerTurn&>(*shoot.preconditions[0]).maxCount, 2);
}

TEST_F(AIBehaviourTest, EveryPreconditionIsAskedAndDeactivateReachesEveryDescendant)
{
    AIBehaviour node(str("Node"));
    // Raw pointers are kept because the node takes ownership below; they stay valid as long as the
    // node lives.
    auto* first = new FixedPrecondition(false);
    auto* second = new FixedPrecondition(true);
    node.AddPrecondition(std::unique_ptr<AIPrecondition>(first));
    node.AddPrecondition(std::unique_ptr<AIPrecondition>(second));
    EXPECT_FALSE(node.CheckPreconditions());
    EXPECT_EQ(first->asked, 1);
    EXPECT_EQ(second->asked, 1) << "a false answer does not end the asking";
    // A node without preconditions counts as allowed, which is what lets unguarded leaves start.
    EXPECT_TRUE(AIBehaviour().CheckPreconditions());

    auto inner = std::make_unique<AIBehaviour>(str("Inner"));
    inner->AddChild(std::make_unique<AIBehaviour>(str("Leaf")));
    // Taken before the move below. Moving the owning pointer does not move the nodes, so both
    // addresses stay good.
    AIBehaviour* leaf = inner->children[0].get();
    AIBehaviour* innerNode = inner.get();
    node.AddChild(std::move(inner));
    // The flags are set by hand so that only Deactivate is tested, without starting anything.
    node.active = innerNode->active = leaf->active = 1;
    node.Deactivate();
    EXPECT_EQ(node.active + innerNode->active + leaf->active, 0);
}

TEST_F(AIBehaviourTest, AttachingSetsAHomeTileOnlyWhereNoneIsAndStartingAttachesTheChildren)
{
    AIBehaviour node(str("Node"));
    node.AddChild(std::make_unique<AIBehaviour>(str("Child")));
    AIBehaviour& child = *node.children[0];
    unit->tile = TPoint(5, 3);
    node.Attach(unit);
    EXPECT_EQ(unit->homeTile, (tAITile{0, TPoint(5, 3)}));
    unit->tile = TPoint(6, 3);
    node.Attach(unit);
    EXPECT_EQ(unit->homeTile, (tAITile{0, TPoint(5, 3)})) << "a home tile once set stays";

    node.Start();
    // The child is started by this update, not by an earlier one, so both start counts are 1
    // afterwards.
    node.Update(kFrame);
    EXPECT_EQ(child.unit, unit);
    EXPECT_EQ(child.startCount, 1);
    EXPECT_EQ(node.startCount, 1);
    // Stopping also detaches the children, so they hold no unit until the node is started again.
    node.Stop();
    EXPECT_EQ(child.unit, nullptr);
    EXPECT_FLOAT_EQ(node.runningTime, 0.0f);
    // Attaching again clears the start count, which is how counted leaves get their full number on
    // the next turn.
    node.Attach(unit);
    EXPECT_EQ(node.startCount, 0);
    EXPECT_FALSE(node.IsActive());
}

TEST_F(AIBehaviourTest, EnemyVisibleAsksTheAttackTestThroughTheUnitsCache)
{
    std::unique_ptr<AIPrecondition> made =
        library->GetPreconditionFactory().CreatePrecondition(str("EnemyVisible"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(library->GetPreconditionFactory().CreatePrecondition(str("enemyvisible")), nullptr);
    AIBehaviour node(str("Shoot"));
    node.AddPrecondition(std::move(made));
    // Taken from the node, since the pointer it came in is empty after the move.
    AIPrecondition& visible = *node.preconditions[0];

    // Without a unit there is no cache to ask, so the answer is no and the attack test is not
    // called.
    EXPECT_FALSE(visible.Check()) << "no unit is attached";
    EXPECT_EQ(attackTests, 0);
    node.Attach(unit);
    EXPECT_FALSE(visible.Check());
    EXPECT_FALSE(visible.Check());
    EXPECT_EQ(attackTests, 1);
    enemyVisible = true;
    // Going from 30 to 29 points is enough to make the stored negative answer stale.
    unit->ap -= 1;
    EXPECT_TRUE(visible.Check());
    EXPECT_TRUE(visible.Check()) << "a positive answer is asked anew";
    // One test for the two negative checks and one for each of the two positive ones: 1 + 2 = 3.
    EXPECT_EQ(attackTests, 3);
}

// The preconditions the game makes without a test of its own, on the attack tests' battle.
using AIEnemyVisibleTest = AIAttackTest;

TEST_F(AIEnemyVisibleTest, TheGamesEnemyVisibleHoldsWhenTheUnitCanAttackAKnownTarget)
{
    const PreconditionFactory factory;
    for (const bool seen : {false, true})
    {
        SCOPED_TRACE(seen ? "seen" : "unseen");
        CAICharacter& alien = Unit(kRoleAlien, {0, 0});
        Arm(alien, 1, MakeWeapon(kBulletTypeBullet, 30, {{10, 60}}));
        TestCharacter& soldier = Soldier({3, 0});
        // The only difference between the passes, so weapon and distance alone do not make the
        // precondition hold.
        if (seen)
            See(alien, soldier);
        AIBehaviour node(str("Shoot"));
        node.AddPrecondition(factory.CreatePrecondition(str(AIPreconditionEnemyVisible::kName)));
        node.Attach(&alien);
        EXPECT_EQ(node.CheckPreconditions(), seen);
    }
}

// The bundled trees, read with the kinds the game registers.
class BundledBehavioursTest : public AICharacterTest
{
protected:
    void SetUp() override
    {
        AICharacterTest::SetUp();
        // The tests work on a copy in the fixture's folder, so one of them can remove the file
        // without touching the repository.
        Write("groundcombat/ai/behaviours.xml",
              ReadWholeFile(RepositoryPath("assets/groundcombat/ai/behaviours.xml")).value_or(""));
    }
};

// Whether the node and every node below it that may finish without acting carries a count: a leaf
// guarded by EnemyVisible is asked anew after every action.
void ExpectEveryLeafBounded(const AIBehaviour& node)
{
    SCOPED_TRACE(node.GetName().CStr());
    // An inner node is judged by its leaves alone; a count on the node itself would not satisfy
    // this check.
    if (!node.children.empty())
    {
        for (const std::unique_ptr<AIBehaviour>& child : node.children)
            ExpectEveryLeafBounded(*child);
        return;
    }
    // One of the two guards is enough, whichever place it has in the list.
    bool bounded = false;
    for (const std::unique_ptr<AIPrecondition>& precondition : node.preconditions)
        bounded = bounded || precondition->GetName() == str(AIPreconditionCountPerTurn::kName) ||
                  precondition->GetName() == str(AIPreconditionEnemyVisible::kName);
    EXPECT_TRUE(bounded);
}

TEST_F(BundledBehavioursTest, TheFourTreesLoadWithoutTracesAndEveryLeafCanRunOut)
{
    ScopedEnvironment on{KW50::kTraceSwitch, "1"};
    testing::internal::CaptureStderr();
    // The default constructor loads the file itself, so the capture has to begin before this line.
    const AIBehaviourLibrary library;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const char* name : {"Offensive", "Defensive", "Guard", "FinalBoss"})
    {
        SCOPED_TRACE(name);
        const AIBehaviour* tree = library.Find(str(name));
        ASSERT_NE(tree, nullptr);
        EXPECT_FALSE(tree->children.empty());
        ExpectEveryLeafBounded(*tree);
    }
}

TEST_F(BundledBehavioursTest, AMissingFileLeavesTheLibraryEmptyWithATrace)
{
    Remove("groundcombat/ai/behaviours.xml");
    ScopedEnvironment on{KW50::kTraceSwitch, "1"};
    testing::internal::CaptureStderr();
    AIBehaviourLibrary library;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("behaviours.xml"), std::string::npos);
    EXPECT_EQ(library.Find(str("Offensive")), nullptr);
    // Load reports a file that it cannot read by its return value.
    EXPECT_FALSE(library.Load(str("assets/groundcombat/ai/none.xml")));
}

} // namespace
} // namespace AIBehaviourTestFile
} // namespace Skarvelans

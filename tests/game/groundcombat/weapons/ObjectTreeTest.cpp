/*
 * Checks the life of battlefield objects in their tree: stepping, removal, order, type queries,
 * saving and loading. Test objects attach themselves to the root on construction and write their
 * steps and their end into a shared event list, so a test drives Update and compares that list.
 * For loading, a table maps type id 3 to a factory that makes the same kind of object, and the
 * saved bytes are either produced by the tree or written out by hand.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ObjectTreeTestFile
{
namespace
{

// What the test objects did, in order: "step A", "gone A".
using tEvents = std::vector<std::string>;

// A battlefield object of the tests: it notes its steps and its end, may finish or run an action in its
// step, and saves one number after its type id.
class TestObject : public IGameObject
{
public:
    TestObject(IGameObject* parentObject, tEvents* events, std::string name, int32_t typeId = 3)
        : IGameObject(parentObject), m_events(events), m_name(std::move(name)), m_typeId(typeId)
    {
    }
    // Writes to the event list even during teardown, so the list must outlive every object.
    ~TestObject() override { m_events->push_back("gone " + m_name); }

    bool Step(float) override
    {
        m_events->push_back("step " + m_name);
        if (finishInStep)
            finished = 1;
        if (onStep)
            onStep();
        return true;
    }
    bool IsKindOf(int32_t kind, IGameObject** out) override { return IsKindOfType(m_typeId, kind, out); }
    int32_t GetTypeId() const override { return m_typeId; }
    // The base class writes the 4-byte type id first and the value adds 4 more, so a restorable
    // record takes 8 bytes and one of id zero takes 4.
    void Save(SaveFile& file) const override
    {
        IGameObject::Save(file);
        // Objects that are not restored write their bare id.
        if (m_typeId != kTypeAny)
            file.WriteInt32(value);
    }
    // Reads only the value: the tree has already consumed the id to choose the factory.
    bool Load(SaveFile& file) override { return file.ReadInt32(value); }

    bool finishInStep = false;
    std::function<void()> onStep;
    int32_t value = 0;

private:
    tEvents* m_events;
    std::string m_name;
    int32_t m_typeId;
};

// The tree of a combat window; loaded objects of type id 3 are test objects named "loaded".
class ObjectTreeTest : public testing::Test
{
protected:
    CRootGameObject& Root() { return *window.objectTree; }
    TestObject* Make(const std::string& name, int32_t typeId = 3)
    {
        // The tree takes ownership through the parent, so the returned pointer is valid only while
        // the tree or another holder keeps the object.
        return new TestObject(&Root(), &events, name, typeId);
    }
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const std::string& event : events)
            if (event.rfind("step", 0) == 0)
                steps.push_back(event);
        return steps;
    }
    std::vector<uint8_t> Saved()
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        Root().Save(file);
        return file.GetMemoryBytes();
    }
    bool LoadInto(const std::vector<uint8_t>& bytes)
    {
        SaveFile file;
        file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        return Root().Load(file, window, types);
    }

    // The objects note their end into events when the window goes, so events outlives it.
    tEvents events;
    RecordingGroundCombatWindow window;
    // The factories in the table are plain functions without captures and cannot reach the
    // fixture, so the current test's event list is handed to them through this static, set in
    // SetUp.
    static inline tEvents* loadedEvents = nullptr;
    CRootGameObject::TSavedTypes types = []
    {
        // Value-initialised, so ids other than 3 have no factory; the damaged trees below count on
        // that.
        CRootGameObject::TSavedTypes table{};
        table[3] = [](CCombatWindow& w) -> IGameObject*
        { return new TestObject(w.objectTree.get(), loadedEvents, "loaded"); };
        return table;
    }();

    void SetUp() override { loadedEvents = &events; }
};

TEST_F(ObjectTreeTest, AnEmptyTreeSavesAsOneZeroAndLoadsBackEmpty)
{
    const std::vector<uint8_t> bytes = Saved();
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(LoadInto(bytes));
    EXPECT_TRUE(Root().children.empty());
}

TEST_F(ObjectTreeTest, AnObjectFinishedInItsStepGoesThatFrameAndOneFinishedFromOutsideAfterItsNextStep)
{
    TestObject* a = Make("A");
    TestObject* b = Make("B");
    a->finishInStep = true;
    Root().Update(0.1f);
    // B still steps before A goes: removal waits until all the objects have stepped.
    EXPECT_EQ(events, (tEvents{"step A", "step B", "gone A"}));

    events.clear();
    b->finished = 1;
    Root().Update(0.1f);
    // Being finished from outside does not skip the step; B steps once more and is then removed.
    EXPECT_EQ(events, (tEvents{"step B", "gone B"}));
    EXPECT_TRUE(Root().children.empty());
}

TEST_F(ObjectTreeTest, AnObjectMadeDuringAnUpdateStepsNextFrameButOneMadeFinishedGoesAtOnce)
{
    TestObject* a = Make("A");
    a->onStep = [this, a]
    {
        a->onStep = nullptr;
        Make("new");
        Make("done")->finished = 1;
    };
    Root().Update(0.1f);
    // The object made finished is removed in the same update without ever stepping, while "new"
    // stays and waits for the next one.
    EXPECT_EQ(events, (tEvents{"step A", "gone done"}));
    ASSERT_EQ(Root().children.size(), 2u);

    Root().Update(0.1f);
    // Both updates are in the list, so A appears twice and "new" once.
    EXPECT_EQ(Steps(), (tEvents{"step A", "step A", "step new"}));
}

TEST_F(ObjectTreeTest, ChildrenKeepTheirCreationOrderWithTheNewestLast)
{
    TestObject* a = Make("A");
    Make("B");
    TestObject* c = Make("C");
    EXPECT_EQ(Root().GetChildren().back().get(), c);
    EXPECT_EQ(c->parent, &Root());
    Root().Update(0.0f);
    EXPECT_EQ(Steps(), (tEvents{"step A", "step B", "step C"}));

    // The next attachment sorts stably by update order: a raised order goes behind, equal orders keep
    // their arrival.
    a->updateOrder = 1;
    // Raising updateOrder does not move A by itself; attaching D is what triggers the sort.
    Make("D");
    events.clear();
    Root().Update(0.0f);
    EXPECT_EQ(Steps(), (tEvents{"step B", "step C", "step D", "step A"}));

    // Releasing all children goes from the last to the first.
    events.clear();
    Root().ReleaseChildren();
    EXPECT_EQ(events, (tEvents{"gone A", "gone D", "gone C", "gone B"}));
    EXPECT_TRUE(Root().children.empty());
}

TEST_F(ObjectTreeTest, AnInactiveRootStopsEveryObjectWithoutRemovingAny)
{
    Make("A")->finished = 1;
    Make("B");
    Root().active = 0;
    EXPECT_FALSE(Root().Update(0.1f));
    // A is already marked finished, yet it neither steps nor leaves until the root is active
    // again.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Root().children.size(), 2u);

    Root().active = 1;
    EXPECT_TRUE(Root().Update(0.1f));
    EXPECT_EQ(events, (tEvents{"step A", "step B", "gone A"}));
}

TEST_F(ObjectTreeTest, AnotherHolderKeepsAFinishedObjectAliveOutOfTheTree)
{
    TestObject* a = Make("A");
    // A second owner: the tree lets go of the object, but its end is not noted while this pointer
    // lives.
    const std::shared_ptr<IGameObject> held = Root().GetChildren().front();
    a->finished = 1;
    Root().Update(0.1f);
    EXPECT_TRUE(Root().children.empty());
    EXPECT_EQ(events, (tEvents{"step A"}));
    EXPECT_FALSE(Root().Detach(held.get()));
}

TEST_F(ObjectTreeTest, TheTypeQueryAnswersInBothFormsForTheOwnIdAndForAnyObject)
{
    TestObject* fire = Make("fire", IGameObject::kTypeFireSmoke);
    IGameObject* out = nullptr;
    EXPECT_TRUE(fire->IsKindOf(IGameObject::kTypeFireSmoke, &out));
    EXPECT_EQ(out, fire);
    EXPECT_FALSE(fire->IsKindOf(IGameObject::kTypeFlare, &out));
    const IGameObject& constant = *fire;
    const IGameObject* constOut = nullptr;
    EXPECT_TRUE(constant.IsKindOf(IGameObject::kTypeAny, &constOut));
    EXPECT_EQ(constOut, fire);
    EXPECT_FALSE(constant.IsKindOf(IGameObject::kTypeFlare, &constOut));
    // The caller may pass null when only the answer matters; the cast chooses between the two
    // overloads.
    EXPECT_TRUE(Root().IsKindOf(IGameObject::kTypeAny, static_cast<IGameObject**>(nullptr)));
    EXPECT_EQ(Root().GetTypeId(), IGameObject::kTypeAny);
}

TEST_F(ObjectTreeTest, SavedObjectsComeBackByTypeIdAndObjectsOfIdZeroAreNotRestored)
{
    Make("A")->value = 7;
    Make("melee", IGameObject::kTypeAny);
    Make("B")->value = -2;
    const std::vector<uint8_t> bytes = Saved();
    // The count, then A with its value, the bare id of "melee", and B with its value: 24 bytes.
    // After loading only A and B remain, so the second save is 20.
    EXPECT_EQ(bytes.size(), 4u + 8u + 4u + 8u);

    Root().ReleaseChildren();
    events.clear();
    ASSERT_TRUE(LoadInto(bytes));
    ASSERT_EQ(Root().children.size(), 2u);
    EXPECT_EQ(static_cast<TestObject&>(*Root().children[0]).value, 7);
    EXPECT_EQ(static_cast<TestObject&>(*Root().children[1]).value, -2);
    EXPECT_EQ(Saved().size(), 4u + 8u + 8u);
}

TEST_F(ObjectTreeTest, ADamagedTreeEndsTheLoadWithNothingLeftOfTheBadRecord)
{
    struct tCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t kept;
    };
    // Numbers are stored lowest byte first. In the first case a count of 3 needs at least 12 bytes
    // for the ids alone but only 8 follow, so the load stops before the first record, complete as
    // it is. The truncated record has 2 of its 4 value bytes, so the object begun for it must go
    // again while the one before it stays.
    const tCase cases[] = {
        {"a count larger than the bytes left", {3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}, 0},
        {"a truncated record", {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 9, 0}, 1},
        {"an unknown id", {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}, 1},
        {"the bullet base id", {1, 0, 0, 0, 2, 0, 0, 0}, 0},
        {"an id without a class", {1, 0, 0, 0, 1, 0, 0, 0}, 0},
    };
    for (const tCase& c : cases)
    {
        // Objects kept from the previous case would otherwise be counted in this one.
        Root().ReleaseChildren();
        EXPECT_FALSE(LoadInto(c.bytes)) << c.what;
        EXPECT_EQ(Root().children.size(), c.kept) << c.what;
    }
}

} // namespace
} // namespace ObjectTreeTestFile
} // namespace Skarvelans

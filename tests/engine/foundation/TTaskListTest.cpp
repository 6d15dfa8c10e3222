/*
 * Runs scripted tasks through a task list and compares what the journal recorded: the order of
 * runs and the number of deletions per name. The main subject is changing the list while Update
 * walks it, when a task removes itself or another, clears the list or adds to it. Ownership is
 * followed throughout: the list deletes tasks that finish, are cleared or remain at its
 * destruction, while a removed task belongs to the caller again.
 */
#include "engine/foundation/TTaskList.h"

#include "engine/foundation/TTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace KW50;

namespace TTaskListTestFile
{
namespace
{
// What the tasks of one test did: the order in which they ran and how often each was deleted.
struct TaskJournal
{
    std::vector<std::string> runs;
    std::map<std::string, int> deletions;
};

// A task whose readiness and work each test scripts.
class ScriptedTask : public TTask
{
public:
    ScriptedTask(TaskJournal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    // Counting in the destructor is what exposes a leak (0) or a double deletion (2). The journal
    // is held by reference and must outlive the task.
    ~ScriptedTask() override { ++m_journal.deletions[m_name]; }

    bool IsReady(int32_t phase) override { return ready(phase); }
    bool DoTask() override
    {
        m_journal.runs.push_back(m_name);
        return work();
    }

    // Unless a test replaces them, a task is ready in every phase and its work returns true, which
    // keeps it in the list.
    std::function<bool(int32_t)> ready = [](int32_t) { return true; };
    std::function<bool()> work = [] { return true; };

private:
    TaskJournal& m_journal;
    std::string m_name;
};

class TaskListTest : public ::testing::Test
{
protected:
    // The list owns the new task. The returned pointer is for scripting and removal, and must not
    // be used once the list has deleted the task.
    ScriptedTask* AddTask(const std::string& name)
    {
        auto* task = new ScriptedTask(journal, name);
        list.Add(task);
        return task;
    }
    // A name that was never deleted reads as 0, because the map creates the missing entry.
    int Deletions(const std::string& name) { return journal.deletions[name]; }
    std::vector<std::string> TakeRuns()
    {
        std::vector<std::string> runs;
        // Swapping empties the journal, so the next call returns just the runs made since this
        // one.
        runs.swap(journal.runs);
        return runs;
    }

    // Declared first, so the list (destroyed first) can still write to it.
    TaskJournal journal;
    TTaskList list;
};

using Runs = std::vector<std::string>;
} // namespace

TEST_F(TaskListTest, RunsReadyTasksInOrderAndDeletesFinishedOnes)
{
    AddTask("a");
    ScriptedTask* b = AddTask("b");
    AddTask("c");
    // Returning false means the work is finished: b still appears in this walk, is deleted, and is
    // missing from the next.
    b->work = [] { return false; };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a", "b", "c"}));
    EXPECT_EQ(Deletions("b"), 1);

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a", "c"}));
}

TEST_F(TaskListTest, DrawPhaseRunsOnlyTasksReadyForIt)
{
    ScriptedTask* updater = AddTask("updater");
    ScriptedTask* drawer = AddTask("drawer");
    updater->ready = [](int32_t phase) { return phase == TTask::kUpdatePhase; };
    drawer->ready = [](int32_t phase) { return phase == TTask::kDrawPhase; };

    list.Update(TTask::kDrawPhase);
    EXPECT_EQ(TakeRuns(), (Runs{"drawer"}));
    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"updater"}));
}

TEST_F(TaskListTest, RemoveGivesTheTaskBack)
{
    ScriptedTask* a = AddTask("a");
    AddTask("b");
    EXPECT_TRUE(list.Remove(a));
    // The list no longer holds the task, so a second removal reports false. Its deletion is now up
    // to the test.
    EXPECT_FALSE(list.Remove(a));

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"b"}));
    EXPECT_EQ(Deletions("a"), 0);
    delete a;
}

TEST_F(TaskListTest, TaskRemovingItselfLeavesAtTheEndOfTheWalkUndeleted)
{
    ScriptedTask* a = AddTask("a");
    AddTask("b");
    a->work = [this, a]
    {
        // During a walk the removal is only noted and the entry stays until the walk ends. The
        // same call after Update therefore returns false.
        EXPECT_TRUE(list.Remove(a));
        return true;
    };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a", "b"}));
    EXPECT_FALSE(list.Remove(a));
    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"b"}));
    EXPECT_EQ(Deletions("a"), 0);
    delete a;
}

TEST_F(TaskListTest, TaskRemovedTwiceInOneWalkIsSkippedAndRemovedOnce)
{
    ScriptedTask* a = AddTask("a");
    ScriptedTask* b = AddTask("b");
    AddTask("c");
    a->work = [this, b]
    {
        // Both calls succeed because b keeps its place until the walk is over, yet it is skipped
        // when its turn comes.
        EXPECT_TRUE(list.Remove(b));
        EXPECT_TRUE(list.Remove(b));
        return true;
    };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a", "c"}));
    EXPECT_FALSE(list.Remove(b));
    EXPECT_EQ(Deletions("b"), 0);
    delete b;
}

TEST_F(TaskListTest, TaskFinishingAfterClearingItsListIsDeletedOnce)
{
    ScriptedTask* a = AddTask("a");
    AddTask("b");
    a->work = [this]
    {
        // The clear already marks a for deletion, and the false returned next would do so again.
        // The count of 1 shows that the two requests end in one deletion.
        list.Clear();
        return false;
    };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a"}));
    EXPECT_EQ(Deletions("a"), 1);
    EXPECT_EQ(Deletions("b"), 1);
}

TEST_F(TaskListTest, ClearDuringAWalkRunsNoFurtherTaskAndDeletesEachOnce)
{
    ScriptedTask* a = AddTask("a");
    AddTask("b");
    AddTask("c");
    a->work = [this]
    {
        list.Clear();
        // A second clear in the same walk must not queue the tasks for deletion again.
        list.Clear();
        return true;
    };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a"}));
    EXPECT_EQ(Deletions("a"), 1);
    EXPECT_EQ(Deletions("b"), 1);
    EXPECT_EQ(Deletions("c"), 1);

    list.Update(TTask::kUpdatePhase);
    EXPECT_TRUE(TakeRuns().empty());
}

TEST_F(TaskListTest, ClearDuringAWalkLeavesARemovedTaskToItsCaller)
{
    ScriptedTask* a = AddTask("a");
    ScriptedTask* b = AddTask("b");
    a->work = [this, b]
    {
        // The removal comes first and hands b to the caller, so the clear that follows must delete
        // a alone.
        list.Remove(b);
        list.Clear();
        return true;
    };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(Deletions("a"), 1);
    EXPECT_EQ(Deletions("b"), 0);
    delete b;
}

TEST_F(TaskListTest, TaskAddedDuringAWalkRunsInItUnlessTheLastTaskAddedIt)
{
    ScriptedTask* a = AddTask("a");
    AddTask("b");
    // The flags make each addition happen once. In the first walk a adds c while b is still to
    // come, so the walk reaches c. By then c is the last task, and the d it adds has to wait for
    // the second walk.
    bool addedC = false;
    bool addedD = false;
    a->work = [&]
    {
        if (!addedC)
        {
            addedC = true;
            AddTask("c")->work = [&]
            {
                if (!addedD)
                {
                    addedD = true;
                    AddTask("d");
                }
                return true;
            };
        }
        return true;
    };

    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a", "b", "c"}));
    list.Update(TTask::kUpdatePhase);
    EXPECT_EQ(TakeRuns(), (Runs{"a", "b", "c", "d"}));
}

TEST_F(TaskListTest, ClearAndDestructionDeleteEveryTask)
{
    AddTask("a");
    AddTask("b");
    list.Clear();
    EXPECT_EQ(Deletions("a"), 1);
    EXPECT_EQ(Deletions("b"), 1);
    list.Update(TTask::kUpdatePhase);
    EXPECT_TRUE(TakeRuns().empty());

    // This journal lives outside the inner block, so it can still be written when the list is
    // destroyed there and deletes x. The null task added along the way is not run and does not
    // disturb the walk.
    TaskJournal journal2;
    {
        TTaskList other;
        other.Add(new ScriptedTask(journal2, "x"));
        other.Add(nullptr);
        other.Update(TTask::kUpdatePhase);
    }
    EXPECT_EQ(journal2.runs, (Runs{"x"}));
    EXPECT_EQ(journal2.deletions["x"], 1);
}
} // namespace TTaskListTestFile

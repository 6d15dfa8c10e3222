#include "game/groundcombat/map/CPathOpenSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>

using namespace Skarvelans;

namespace
{

constexpr uint32_t kCells = 4000;

uint64_t Entry(uint32_t key, uint32_t cell)
{
    return (uint64_t{key} << CPathOpenSet::kKeyShift) | cell;
}

// The open set beside a plain ordered set of the same entries: after every change both must name the same
// least entry.
class PathOpenSetTest : public ::testing::Test
{
protected:
    void Push(uint32_t key, uint32_t cell)
    {
        if (const auto found = cells.find(cell); found != cells.end())
            entries.erase(found->second);
        const uint64_t value = Entry(key, cell);
        cells[cell] = value;
        entries.insert(value);
        open.Push(value, cell);
        ExpectSameTop();
    }
    void Pop()
    {
        const uint64_t least = *entries.begin();
        entries.erase(entries.begin());
        cells.erase(static_cast<uint32_t>(least & ((uint64_t{1} << CPathOpenSet::kKeyShift) - 1)));
        open.Pop();
        ExpectSameTop();
    }
    void ExpectSameTop()
    {
        ASSERT_EQ(open.IsEmpty(), entries.empty());
        if (entries.empty())
            return;
        ASSERT_EQ(open.TopValue(), *entries.begin());
        ASSERT_EQ(open.TopCell(), static_cast<uint32_t>(*entries.begin() & 0xFFFFFF));
    }

    CPathOpenSet open;
    std::set<uint64_t> entries;
    std::map<uint32_t, uint64_t> cells;
};

// Searches' ways of filling the set: keys near the least (in and around the bucket window), far dearer
// ones (through fire) and keys below the window, entries made cheaper or dearer again, and a set cleared
// with entries still in it and used for the next search.
TEST_F(PathOpenSetTest, TakesOutTheSameLeastEntryAsAnOrderedSet)
{
    std::mt19937 random(127);
    open.Clear(kCells);
    for (int32_t search = 0; search < 6; ++search)
    {
        SCOPED_TRACE(::testing::Message() << "search " << search);
        uint32_t least = 100000;
        for (int32_t step = 0; step < 6000; ++step)
        {
            const uint32_t cell = random() % kCells;
            const uint32_t kind = random() % 10;
            uint32_t key = least + random() % 40;
            if (kind == 0)
                key = least + 4000 + random() % 200;
            else if (kind == 1)
                key = least > 2000 ? least - 600 - random() % 1400 : least;
            else if (kind == 2)
                key = least + 500 + random() % 1500;
            if (random() % 3 == 0 && !entries.empty())
                Pop();
            else
                Push(key, cell);
            if (HasFatalFailure())
                return;
            if (!entries.empty())
                least = static_cast<uint32_t>(*entries.begin() >> CPathOpenSet::kKeyShift);
        }
        // The next search starts on a set cleared while entries were left in it (every other one runs dry).
        if (search % 2 == 1)
            while (!entries.empty() && !HasFatalFailure())
                Pop();
        open.Clear(kCells);
        entries.clear();
        cells.clear();
        ExpectSameTop();
    }
}

} // namespace

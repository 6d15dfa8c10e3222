/*
 * Tests of how a path search record fills and copies its weight lists and its nested records.
 */
#include "game/groundcombat/map/CPathSearch.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace CPathSearchTestFile
{
namespace
{

// A list of the wrong length fails as well, so an empty record cannot pass. Exact comparison is
// sound because the weights are stored values, not results of arithmetic.
bool AllWeightsAre(const CPathSearch& record, double value)
{
    for (size_t list = 0; list < CPathSearch::kLists; ++list)
    {
        if (record.weights[list].size() != CPathSearch::kListSizes[list])
            return false;
        for (double weight : record.weights[list])
            if (weight != value)
                return false;
    }
    return true;
}

TEST(CPathSearchTest, ANewRecordIsUnsetAndAValueRecordHoldsTheValue)
{
    EXPECT_TRUE(AllWeightsAre(CPathSearch(), CPathSearch::kUnset));
    EXPECT_TRUE(AllWeightsAre(CPathSearch(2.5), 2.5));
}

TEST(CPathSearchTest, FillReachesOneNestingLevelOnly)
{
    CPathSearch record(1.0);
    record.nested[0] = CPathSearch(1.0);
    record.nested[0].nested[7] = CPathSearch(1.0);
    // The flag carries the fill to the direct children only, so the grandchild keeps 1.0; with
    // false even the children keep their 3.0.
    record.Fill(true, 3.0);
    EXPECT_TRUE(AllWeightsAre(record, 3.0));
    EXPECT_TRUE(AllWeightsAre(record.nested[0], 3.0));
    EXPECT_TRUE(AllWeightsAre(record.nested[0].nested[7], 1.0));
    record.Fill(false, 4.0);
    EXPECT_TRUE(AllWeightsAre(record.nested[0], 3.0));
}

TEST(CPathSearchTest, CopiesKeepTheirOwnNestedRecordsAndSelfAssignmentKeepsThem)
{
    CPathSearch record(1.0);
    record.nested[5] = CPathSearch(5.0);
    CPathSearch target(2.0);
    target.nested[6] = CPathSearch(6.0);
    // Key 5 joins the existing key 6, which makes two, whereas the assignment below leaves only
    // key 5.
    target.CopyFrom(record);
    EXPECT_TRUE(AllWeightsAre(target, 1.0));
    EXPECT_EQ(target.nested.size(), 2u) << "CopyFrom adds to the nested records";
    target = record;
    EXPECT_EQ(target.nested.size(), 1u) << "assignment replaces them";
    EXPECT_TRUE(AllWeightsAre(target.nested[5], 5.0));
    CPathSearch& same = record;
    // An assignment that cleared the nested records before copying would lose them here.
    record = same;
    EXPECT_EQ(record.nested.size(), 1u);
    EXPECT_TRUE(AllWeightsAre(CPathSearch(record).nested[5], 5.0));
}

} // namespace
} // namespace CPathSearchTestFile
} // namespace Skarvelans

// Searches over a generated battle of 80 x 80 tiles on 4 levels must choose the paths, and leave the
// failure costs, that were recorded before the search was made faster.

#include "tests/game/groundcombat/map/GeneratedWalkGrid.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace RecordedPathsTestFile
{
namespace
{

using namespace generated_walk_grid;

constexpr size_t kRecordedCases = 300;
// Every so many recorded cases are replayed here; the path search benchmark replays them all.
constexpr size_t kStride = 10;

TEST(RecordedPathsTest, SearchesOverTheGeneratedBattleChooseTheRecordedPaths)
{
    std::ifstream in(RepositoryPath("tests/data/pathsearch/generated-walk-grid.txt"));
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    ASSERT_EQ(recorded.size(), kRecordedCases);
    GeneratedBattle battle;
    const std::vector<tReplayCase> cases = ReplayCases(kRecordedCases);
    // The replayed cases include every second search into the closed room.
    for (size_t i = kStride - 1; i < cases.size(); i += kStride)
        EXPECT_EQ(ReplayOutcome(battle, cases[i]), recorded[i]) << "case " << i;
}

} // namespace
} // namespace RecordedPathsTestFile
} // namespace Skarvelans

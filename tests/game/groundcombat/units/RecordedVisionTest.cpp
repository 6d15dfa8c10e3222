// Fields of view over a generated sight map must see, spot and flag what was recorded before the vision
// code was made faster.

#include "tests/game/groundcombat/units/VisionReplay.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace RecordedVisionTestFile
{
namespace
{

using namespace vision_replay;

TEST(RecordedVisionTest, FieldsOfViewOverTheGeneratedMapSeeWhatWasRecorded)
{
    std::ifstream in(RepositoryPath(kRecordedVision));
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    ASSERT_EQ(recorded.size(), kCaseCount);
    VisionReplayBattle battle;
    const std::vector<tVisionCase> cases = VisionCases(kCaseCount);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(VisionOutcome(battle, cases[i]), recorded[i]) << "case " << i;
}

} // namespace
} // namespace RecordedVisionTestFile
} // namespace Skarvelans

/*
 * Checks that QueueTerrorSite appends cities in call order and ignores calls made while the
 * campaign's justLoaded flag is set.
 */
#include "game/shell/QueueTerrorSite.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace QueueTerrorSiteTestFile
{
namespace
{

class QueueTerrorSiteTest : public testing::Test
{
protected:
    void SetUp() override { GetGameShell().terrorSites.clear(); }
    void TearDown() override
    {
        GetGameShell().terrorSites.clear();
        // Reset here too, so that a test that stops early leaves no loading flag behind for
        // others.
        GetGameShell().game.justLoaded = false;
    }

    // The loading flag is the current campaign's.
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(QueueTerrorSiteTest, ATerrorSiteIsQueuedInOrderButNotWhileASaveIsRestored)
{
    GameShell& shell = GetGameShell();
    shell.game.justLoaded = true;
    QueueTerrorSite("City.Restored");
    EXPECT_TRUE(shell.terrorSites.empty());

    shell.game.justLoaded = false;
    QueueTerrorSite("City.Aldmoor");
    QueueTerrorSite("City.Brenn");
    // Two entries, not three: the city named during loading was dropped, not held back until the
    // flag was cleared.
    ASSERT_EQ(shell.terrorSites.size(), 2u);
    EXPECT_EQ(shell.terrorSites[0].cityName, "City.Aldmoor");
    EXPECT_EQ(shell.terrorSites[1].cityName, "City.Brenn");
}

} // namespace
} // namespace QueueTerrorSiteTestFile
} // namespace Skarvelans

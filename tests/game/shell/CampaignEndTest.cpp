/*
 * Checks what happens when a campaign ends: Game::EndGame replaces the running campaign with the
 * new-campaign snapshot, drops waiting notices and opens the closing screen of the reason. SetUp
 * saves the snapshot first and then lets the campaign drift away from it in funds, bases, tallies
 * and fallen soldiers, so each test can tell which of the two it is looking at. The closing
 * scripts write what they found into Lua globals, which the tests read back through Global.
 */
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/Base.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace CampaignEndTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// It differs from the -90000 and -1 used for the running campaign, so the funds alone show whether
// the snapshot was loaded.
constexpr int32_t kSnapshotFunds = 1234;

// The shell's campaign with a new-campaign snapshot in a save folder of the test's own, the geoscape's
// navigation bar on screen, and closing screens that record which one opened and the victory text they
// found.
class CampaignEndTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        for (const char* screen : {"victory", "bankrupt", "eradicated", "mainmenu"})
            AddFile(std::string("scripts/") + screen + ".lua",
                    std::string("gClosing = '") + screen + "'\ngVictoryText = victoryDescription\n" +
                        "MakeDialog { name = '" + screen + "' }\n");
        // The first placeholder takes the campaign's tally and the second the number of fallen
        // soldiers.
        AddFile("test/end-strings.xml",
                "<Workbook>\n" + StringRow("GameOver.Victory.Description", "Tally %1%, %2% fallen") +
                    "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/end-strings.xml"));
        // The fixture's bar is renamed, so that the window added below is the one known by
        // NavigationBar::kWindowName.
        m_bar->SetName("speedPanel");
        m_navigation = Add(m_screen, new NavigationBar);
        m_navigation->SetName(NavigationBar::kWindowName);
        m_navigation->SetFlags(m_navigation->GetFlags() | TWindow::kFlagShownBits);

        Game& game = GetGameShell().game;
        game.endReason = Game::kCampaignGoesOn;
        game.corporation.funds = kSnapshotFunds;
        // The shell's campaign is shared by every test of the program: start from a world without tally.
        for (FundingRegion& continent : game.continents)
            continent.tally = 0;
        // The snapshot must be written before the changes below. Saved after them, it would equal
        // the running campaign and the tests could not tell the two apart.
        ASSERT_TRUE(game.Save(str(kNewCampaignSnapshot), str(kNewCampaignSnapshot)));
        // The campaign runs on from the snapshot.
        game.corporation.funds = -90000;
        game.corporation.bankrupt = true;
        // The tallies 40 and 2 add up to the 42 in the victory text. They lie in two continents,
        // so one region's tally alone would not do.
        game.continents[0].tally = 40;
        game.continents[3].tally = 2;
        game.corporation.fallenSoldiers.resize(3);
        game.corporation.bases.push_back(new Base(KW50::TPoint(5, 5), "North", "Europe"));
        // Something waits in each of the four queues that AnyNoticeWaits looks at.
        GameShell& shell = GetGameShell();
        shell.messageBoxQueue.push_back({"deficit", false});
        shell.discoveredCrashSites.push_back({7});
        shell.groundCombatRequests.push_back({});
        shell.fundingQueue = {"North 10", "Total 10"};
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        // The list holds plain pointers, so the bases are deleted before it is cleared. After a
        // load of the snapshot it is already empty and the loop does nothing.
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.corporation.funds = 0;
        game.corporation.bankrupt = false;
        game.corporation.fallenSoldiers.clear();
        for (FundingRegion& continent : game.continents)
            continent.tally = 0;
        game.endReason = Game::kCampaignGoesOn;
        game.ready = false;
        ShellScriptTest::TearDown();
    }

    std::string Global(const char* name)
    {
        Lua(std::string("gProbe = tostring(") + name + ")");
        return Probe();
    }
    bool AnyNoticeWaits() const
    {
        const GameShell& shell = GetGameShell();
        return !shell.messageBoxQueue.empty() || !shell.discoveredCrashSites.empty() ||
               !shell.groundCombatRequests.empty() || !shell.fundingQueue.empty();
    }

    NavigationBar* m_navigation = nullptr;
};

TEST_F(CampaignEndTest, BankruptcyShowsItsScreenOverTheSnapshotWithNoNoticeLeft)
{
    Game& game = GetGameShell().game;
    game.EndGame(Game::kEndBankrupt, str("scripts/bankrupt.lua"));
    EXPECT_EQ(TopModal(), "bankrupt");
    EXPECT_EQ(game.corporation.funds, kSnapshotFunds);
    EXPECT_FALSE(game.corporation.bankrupt);
    EXPECT_TRUE(game.corporation.bases.empty());
    EXPECT_FALSE(AnyNoticeWaits());
    EXPECT_TRUE(game.timeLocked);
    EXPECT_EQ(game.speedFactor, 0.0f);
    // Loading resets the reason, as the lines below show, so it has to be in place after EndGame
    // has brought in the snapshot.
    EXPECT_EQ(game.endReason, Game::kEndBankrupt);

    // Once over, a further end changes nothing until a campaign is loaded.
    game.EndGame(Game::kEndEradicated, str("scripts/eradicated.lua"));
    EXPECT_EQ(Global("gClosing"), "bankrupt");
    ASSERT_TRUE(game.Load(str(kNewCampaignSnapshot)));
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn);
    game.EndGame(Game::kEndEradicated, str("scripts/eradicated.lua"));
    EXPECT_EQ(Global("gClosing"), "eradicated");
}

TEST_F(CampaignEndTest, VictoryDescribesTheEndedCampaignsTallyAndFallen)
{
    Game& game = GetGameShell().game;
    game.EndGame(Game::kEndVictory, str("scripts/victory.lua"));
    EXPECT_EQ(TopModal(), "victory");
    // The snapshot has no tally and no fallen, so the text must be made from the ended campaign
    // before it is replaced. Made later, it would read "Tally 0, 0 fallen".
    EXPECT_EQ(Global("gVictoryText"), "Tally 42, 3 fallen");
    EXPECT_EQ(game.GetTotalRegionTally(), 0) << "the snapshot's";
    EXPECT_TRUE(game.corporation.fallenSoldiers.empty());
}

TEST_F(CampaignEndTest, EachReasonOpensItsScreenAndAnUnknownOneOnlyDropsTheNotices)
{
    struct Case
    {
        int32_t reason;
        const char* script;
        const char* screen;
    };
    // The reason 7 is none of the known ones. Its empty screen name marks that case: no script
    // runs, and funds and end reason stay as they were, though the notices still go.
    const Case cases[] = {
        {Game::kEndEradicated, "scripts/eradicated.lua", "eradicated"},
        {Game::kEndQuickBattle, "scripts/mainmenu.lua", "mainmenu"},
        {Game::kEndQuit, "scripts/mainmenu.lua", "mainmenu"},
        {7, "scripts/victory.lua", ""},
    };
    Game& game = GetGameShell().game;
    for (const Case& c : cases)
    {
        GetGameShell().messageBoxQueue.push_back({"waiting", false});
        // Each round starts at -1. A known reason brings the funds to 1234 through the snapshot,
        // while the unknown one leaves -1.
        game.corporation.funds = -1;
        Lua("gClosing = ''");
        game.EndGame(c.reason, str(c.script));
        EXPECT_EQ(Global("gClosing"), c.screen) << c.reason;
        EXPECT_FALSE(AnyNoticeWaits()) << c.reason;
        const bool known = *c.screen != '\0';
        EXPECT_EQ(game.corporation.funds, known ? kSnapshotFunds : -1) << c.reason;
        EXPECT_EQ(game.endReason, known ? c.reason : Game::kCampaignGoesOn) << c.reason;
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->Update();
        // An ended campaign ignores further ends, so the reason is reset by hand for the next
        // round.
        game.endReason = Game::kCampaignGoesOn;
    }
}

TEST_F(CampaignEndTest, ALoadedCampaignPlaysTheGeoscapeMusic)
{
    ASSERT_EQ(m_navigation->GetMusic(), nullptr);
    ASSERT_TRUE(GetGameShell().game.Load(str(kNewCampaignSnapshot)));
    EXPECT_NE(m_navigation->GetMusic(), nullptr);
}

} // namespace
} // namespace CampaignEndTestFile
} // namespace Skarvelans

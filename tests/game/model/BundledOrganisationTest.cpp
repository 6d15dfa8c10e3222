#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/shell/ClearNewsLists.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/model/BundledCampaignFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Skarvelans
{
namespace BundledOrganisationTestFile
{
namespace
{

using KW50::str;

// Geoscape minutes per update of the runs below: an hour.
constexpr float kMinutesPerUpdate = 60.0f;

// A new campaign on the bundled data, its geoscape time running an hour per update. The first base is
// founded by each test.
class BundledOrganisationTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        GetGameShell().vaskpediaUnlocks.clear();
        KW50::PlatformSrand(40);
        SoldierNameGenerator::Get(true).random.Seed(40);
        SoldierNameGenerator::Get(false).random.Seed(41);
        game.ready = true;
        game.speedFactor = kMinutesPerUpdate;
    }
    void TearDown() override
    {
        GetGameShell().vaskpediaUnlocks.clear();
        GetGameShell().messageBoxQueue.clear();
        // Three months of the alien side's missions fill the geoscape's queues of the one shell.
        ClearNewsLists(GetGameShell());
        BundledCampaignTest::TearDown();
    }

    Base* FoundFirstBase()
    {
        return game.corporation.BuildBase(KW50::TPoint(180, 90), "Base.North", "Europe");
    }
    // The soldiers', vehicles' and craft's records, then the organisation's.
    static std::vector<uint8_t> SaveOrganisation(const Corporation& corporation)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        WriteRegisteredRecords(file);
        corporation.Save(file);
        return file.GetMemoryBytes();
    }
};

TEST_F(BundledOrganisationTest, ThreeMonthsFromTheFirstBaseFinishResearchPayCostsAndAskForAutosaves)
{
    Corporation& corporation = game.corporation;
    Base* base = FoundFirstBase();
    Research* invasion = corporation.FindResearch("Researches.AlienInvasion");
    ASSERT_NE(invasion, nullptr);
    EXPECT_EQ(invasion->GetScientists(base->name), base->scientists);
    ASSERT_GT(corporation.GetTotalRunningCost(), 0);

    // Each month end charges the running costs, after the regions paid.
    int32_t monthEnds = 0;
    int32_t fundsAfterCosts = 0;
    corporation.probe = [&](const char* call, float)
    {
        if (str(call) != "MonthlyUpdate")
            return;
        ++monthEnds;
        fundsAfterCosts = corporation.funds - corporation.GetTotalRunningCost();
    };
    // Three month ends come within four months of hourly updates.
    for (int32_t hour = 0; hour < 4 * 31 * 24 && monthEnds < 3; ++hour)
    {
        const int32_t before = monthEnds;
        game.Update(1.0f);
        if (monthEnds > before)
        {
            EXPECT_EQ(corporation.funds, fundsAfterCosts) << "month end " << monthEnds;
            EXPECT_TRUE(autosaveRequested) << "month end " << monthEnds;
            autosaveRequested = false;
        }
    }
    corporation.probe = nullptr;
    ASSERT_EQ(monthEnds, 3);

    EXPECT_EQ(corporation.objective, str("Objectives.Objective1")) << "the first topic finished";
    EXPECT_FALSE(corporation.bankrupt);
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn);
    // Its notice, then the notice of the topic without work it opened.
    const auto& notices = GetGameShell().vaskpediaUnlocks;
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0].entryName, str("vaskpedia.invasion"));
    Research* signals = corporation.FindResearch("Researches.AlienSignals");
    ASSERT_NE(signals, nullptr);
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                            [](const GameShell::VaskpediaUnlock& notice) { return notice.instant; }));
    EXPECT_EQ(signals->completionDelay, 0.0f);
}

TEST_F(BundledOrganisationTest, TheOrganisationIsSavedLoadedIntoAFreshCampaignAndSavedToTheSameBytes)
{
    FoundFirstBase();
    for (int32_t hour = 0; hour < 24 * 5 + 7; ++hour)
        game.Update(1.0f);
    game.corporation.AddAirCombatSpoil("item.alloys");
    const std::vector<uint8_t> saved = SaveOrganisation(game.corporation);

    // The registries are rebuilt from the file, as a load rebuilds them; this campaign's objects stay
    // with its bases. Its alien craft belong to no base: they go first, or nothing would free them.
    game.alienDirector.DiscardMissions();
    game.flightControl.flights.clear();
    game.alienCorporations.Clear();
    SoldierRegistry().Clear();
    VehicleRegistry().Clear();
    AirplaneRegistry().Clear();
    GameConfig freshConfig;
    Game fresh{freshConfig, CampaignShellLinks()};
    {
        ScopedCurrentGame loading{fresh};
        LoadBundledCampaign(freshConfig, fresh);
        fresh.justLoaded = true;
        SaveFile file;
        file.OpenMemoryForReading(saved, SAVE_FILE_VERSION);
        ASSERT_TRUE(ReadRegisteredRecords(file));
        ASSERT_TRUE(fresh.corporation.Load(file));
        fresh.justLoaded = false;
        EXPECT_EQ(file.BytesLeft(), 0u);
        EXPECT_EQ(SaveOrganisation(fresh.corporation), saved);

        for (Base* base : fresh.corporation.bases)
            delete base;
        fresh.corporation.bases.clear();
        fresh.ClearTables();
    }
    FreeRegisteredRecords();
}

} // namespace
} // namespace BundledOrganisationTestFile
} // namespace Skarvelans

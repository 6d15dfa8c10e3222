/*
 * Checks what starting a campaign leaves behind and how the pool of recruitable soldiers is
 * filled, replaced and drawn, and ends with the difficulty labels. The tests act on the fixture's
 * game object, whose pool holds ids only, so soldiers are looked up through the registry. Random
 * draws come from the platform generator, which a test seeds before it relies on the outcome.
 */
#include "game/campaign/GetDifficultyName.h"
#include "tests/game/campaign/CampaignSaveFixture.h"

#include "game/model/AircraftType.h"
#include "game/model/PreNamedSoldiers.h"
#include "game/model/VehicleType.h"

#include <cctype>

namespace Skarvelans
{
namespace NewCampaignTestFile
{
namespace
{

using KW50::str;

class NewCampaignTest : public CampaignSaveTest
{
protected:
    std::vector<Soldier*> PoolSoldiers() const
    {
        // An id the registry no longer knows puts a null pointer in the list, so a caller that may
        // meet deleted soldiers has to check before it dereferences.
        std::vector<Soldier*> soldiers;
        for (const int32_t id : game.soldierIds)
            soldiers.push_back(SoldierRegistry().Find(id));
        return soldiers;
    }
};

TEST_F(NewCampaignTest, ANewCampaignHasAFullPoolOfNewSoldiersAnIdAndTimeLocked)
{
    // The state of a loaded and finished campaign is planted first, so the checks after the start
    // show that these fields are overwritten and not just left alone.
    game.speedFactor = config.gameSpeed2;
    game.endReason = Game::kEndBankrupt;
    game.justLoaded = true;
    // The campaign before made craft and vehicles: the new one numbers its own from 1.
    ASSERT_FALSE(game.aircraftTypes.empty());
    ASSERT_FALSE(game.vehicleTypes.empty());
    game.aircraftTypes.front().count = 7;
    game.vehicleTypes.front().count = 3;
    game.StartNewCampaign(true, Game::kDifficultyVeteran, true);

    EXPECT_TRUE(game.ready);
    EXPECT_FALSE(game.justLoaded) << "a new campaign is no loaded one";
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn) << "the last campaign's end is behind";
    EXPECT_TRUE(game.ironman);
    EXPECT_EQ(game.difficulty, Game::kDifficultyVeteran);
    EXPECT_TRUE(game.timeLocked);
    EXPECT_EQ(game.speedFactor, 0.0f);
    EXPECT_TRUE(game.clock.IsAtStart());
    EXPECT_EQ(game.aircraftTypes.front().count, 0);
    EXPECT_EQ(game.vehicleTypes.front().count, 0);
    // "%Y-%m-%d_%H.%M.%S": digits with the separators at their places.
    const std::string id = game.campaignId.CStr();
    ASSERT_EQ(id.size(), 19u) << id;
    for (size_t at = 0; at < id.size(); ++at)
    {
        // Four year digits and five pairs with five separators make 19 characters, the separators
        // standing at 4, 7, 10, 13 and 16. A '\0' here means that a digit belongs at this place.
        const char separator = at == 4 || at == 7 ? '-' : at == 10 ? '_' : at == 13 || at == 16 ? '.' : '\0';
        if (separator)
            EXPECT_EQ(id[at], separator) << id;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[at]))) << id;
    }
    const std::vector<Soldier*> pool = PoolSoldiers();
    ASSERT_EQ(pool.size(), 12u);
    for (const Soldier* soldier : pool)
    {
        ASSERT_NE(soldier, nullptr);
        EXPECT_FALSE(soldier->name.IsEmpty());
    }
}

TEST_F(NewCampaignTest, WithoutTooltipsTheFirstThreeHintsCountAsShown)
{
    for (const bool tooltips : {true, false})
    {
        // 0x55 has bits 0, 2, 4 and 6 set, so neither keeping it nor adding bits to it (0x55 | 7
        // is 0x57) can give the expected 0 or 7.
        game.shownHints = 0x55;
        game.StartNewCampaign(false, Game::kDifficultyNormal, tooltips);
        EXPECT_EQ(game.shownHints, tooltips ? 0 : 7) << tooltips;
    }
}

TEST_F(NewCampaignTest, ARefreshReplacesThePoolAndAMonthEndRenewsIt)
{
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(game.AddPoolSoldier());
    // A copy is needed, because the refresh changes the list itself.
    const std::vector<int32_t> old = game.soldierIds;
    game.RefreshSoldierPool();
    ASSERT_EQ(game.soldierIds.size(), 12u);
    for (const int32_t id : old)
    {
        EXPECT_EQ(SoldierRegistry().Find(id), nullptr) << "the old soldier " << id << " is deleted";
        // An id left in the pool after its soldier was deleted would resolve to null, so the list
        // is checked as well as the registry.
        EXPECT_EQ(std::count(game.soldierIds.begin(), game.soldierIds.end(), id), 0);
    }

    const std::vector<int32_t> beforeMonthEnd = game.soldierIds;
    game.corporation.MonthlyUpdate();
    ASSERT_EQ(game.soldierIds.size(), 12u);
    for (const int32_t id : beforeMonthEnd)
        EXPECT_EQ(SoldierRegistry().Find(id), nullptr);
}

// A pre-named soldier may bring his own sex; only the others show the drawn one.
bool HasFixedSex(const Soldier& soldier)
{
    for (const PreNamedSoldier& record : kPreNamedSoldiers)
    {
        // A record with sex 0 leaves the sex to the draw. The match is on the full name, first and
        // last joined by one space.
        if (record.sex != 0 && soldier.name == str(record.firstName) + str(" ") + str(record.lastName))
            return true;
    }
    return false;
}

// The first draw of the C runtime generator after this seed is 0.
uint32_t SeedDrawingZero()
{
    // The search has no upper limit and ends only when a seed fits. It leaves the generator one
    // draw further on, so the caller must seed again with the result.
    for (uint32_t seed = 0;; ++seed)
    {
        KW50::PlatformSrand(seed);
        if (KW50::PlatformRand() == 0)
            return seed;
    }
}

TEST_F(NewCampaignTest, TheFemaleChanceDecidesTheSexOfPoolSoldiers)
{
    struct Case
    {
        int32_t chance;
        bool male;
    };
    for (const Case c : {Case{0, true}, Case{100, false}})
    {
        config.femaleSoldierChance = c.chance;
        // Both cases start from the same generator state, so only the chance differs between them.
        KW50::PlatformSrand(7);
        for (int32_t i = 0; i < 20; ++i)
            ASSERT_TRUE(game.AddPoolSoldier());
        int32_t drawn = 0;
        for (const Soldier* soldier : PoolSoldiers())
        {
            if (HasFixedSex(*soldier))
                continue;
            ++drawn;
            EXPECT_EQ(soldier->male, c.male) << "chance " << c.chance << ": " << soldier->name.CStr();
        }
        // Soldiers with a fixed sex are skipped above; without this floor the loop could pass
        // having compared nobody.
        EXPECT_GE(drawn, 10);
        // The next case must see only its own soldiers, and after the last one the front of the
        // pool is the single soldier added below.
        game.EmptySoldierPool();
    }
    // A draw of 0 is below no chance: even at 0 percent that soldier is a woman.
    const uint32_t seed = SeedDrawingZero();
    KW50::PlatformSrand(seed);
    ASSERT_TRUE(game.AddPoolSoldier());
    ASSERT_FALSE(HasFixedSex(*PoolSoldiers().front()));
    EXPECT_FALSE(PoolSoldiers().front()->male);
}

TEST_F(NewCampaignTest, TheDifficultyNamesAreTheLocalisedLabels)
{
    EXPECT_EQ(GetDifficultyName(0), str("Easy"));
    EXPECT_EQ(GetDifficultyName(1), str("Normal"));
    EXPECT_EQ(GetDifficultyName(2), str("Veteran"));
    EXPECT_EQ(GetDifficultyName(3), str("Superhuman"));
    // The numbers just outside 0 to 3 give an empty text on both sides.
    EXPECT_EQ(GetDifficultyName(4), str());
    EXPECT_EQ(GetDifficultyName(-1), str());
}

} // namespace
} // namespace NewCampaignTestFile
} // namespace Skarvelans

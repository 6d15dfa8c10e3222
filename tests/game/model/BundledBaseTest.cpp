/*
 * Runs bases on the bundled campaign: the first base's set-up, its interceptor's speed, the
 * thumbnail and its redraw, a week of updates, and the founding of the campaign's first base. Most
 * tests make a base of their own and put its pointer in the corporation's list, so the test keeps
 * ownership; the last one lets the corporation build and destroy its bases. The shell's message
 * lists are shared state, which the tests that fill them clear themselves.
 */
#include "engine/render/TTexture.h"
#include "game/airtraffic/AlienMission.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/ThumbnailRefresher.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/model/BundledCampaignFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/NullFacadeFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace Skarvelans
{
namespace BundledBaseTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// Opaque black for the grid lines and opaque mid grey for a free cell. Both read the same
// whichever of red and blue comes first.
constexpr uint32_t kLine = 0xff000000u;
constexpr uint32_t kCell = 0xff808080u;

// The bundled campaign; the tests' bases are their own, and the campaign only lists them.
class BundledBaseTest : public BundledCampaignTest
{
protected:
    void TearDown() override
    {
        // The parent's clean-up deletes each base still listed. The tests' own bases are locals or
        // already deleted by now, so their pointers must leave the list first.
        game.corporation.bases.clear();
        BundledCampaignTest::TearDown();
    }

    // The thumbnail's pixels, row by row.
    static std::vector<uint32_t> ReadThumbnail(Base& base)
    {
        std::vector<uint32_t> read;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value. A failed lock gives an empty list instead.
        EXPECT_TRUE(base.thumbnail->Lock(&pixels, &pitch, KW50::TTexture::kLockReadOnly));
        if (!pixels)
            return read;
        // The pitch counts pixels, not bytes, as it indexes 32-bit values. The copy is packed, so
        // pixel x,y is found at y * 31 + x.
        for (int32_t y = 0; y < 31; ++y)
            for (int32_t x = 0; x < 31; ++x)
                read.push_back(pixels[y * pitch + x]);
        base.thumbnail->Unlock();
        return read;
    }
};

TEST_F(BundledBaseTest, TheFirstBaseHasItsLayoutSquadAndCraftAndLeavesMoney)
{
    EXPECT_GT(config.startingMoney, config.newBaseCost);
    KW50::PlatformSrand(37);
    // The two name generators have random sources of their own, which the platform seed does not
    // set.
    SoldierNameGenerator::Get(true).random.Seed(37);
    SoldierNameGenerator::Get(false).random.Seed(38);
    // Four soldiers, to match the four entries of the roles table below.
    config.startingSoldiers = 4;
    Base base(TPoint(100, 100), "Base.North", "Europe");
    game.corporation.bases.push_back(&base);
    // The set-up comes before the squad because it brings the craft that the soldiers are assigned
    // to.
    base.SetupStartingBase();
    base.CreateStartingSquad();

    std::vector<str> layout;
    for (const Building* building : base.buildings)
    {
        // Each building becomes text such as "Hangar 3,0". The comparison below also fixes the
        // order of building, with the command centre first.
        layout.push_back(str::Format("%s %d,%d", building->techName.CStr(), building->x, building->y));
        EXPECT_TRUE(building->IsComplete());
        EXPECT_NE(building->GetImage(false), nullptr) << building->techName.CStr();
    }
    EXPECT_EQ(layout, (std::vector<str>{"CommandCenter 2,2", "Hangar 1,0", "Hangar 2,0", "Hangar 3,0",
                                        "Hangar 4,0", "LivingQuarters 2,4", "Radar 1,4", "Storeroom 4,4",
                                        "Laboratory 1,2", "Workshop 4,2"}));
    EXPECT_GT(base.GetFreeLivingSpace(), 0) << "a new campaign has room to hire";
    EXPECT_GT(base.GetRadarRange(), 0.0f);
    EXPECT_EQ(base.manufactureEfficiency, 1.0f) << "no bundled building changes it";
    // Fatal, since the checks below read the first craft.
    ASSERT_GE(base.airplanes.size(), 1u);
    EXPECT_LE(base.airplanes.size(), 3u);
    EXPECT_EQ(base.airplanes.front()->GetTypeName(), str("airplane.human.carrack"));

    ASSERT_EQ(base.soldiers.size(), 4u);
    const char* roles[] = {"SoldierRoles.Assault", "SoldierRoles.Sniper", "SoldierRoles.Assault",
                           "SoldierRoles.Rifleman"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(base.soldiers[i]->loadoutName, FormatLocalizedText(roles[i])) << i;
        EXPECT_EQ(base.soldiers[i]->aircraftName, base.airplanes.front()->GetName()) << i;
        EXPECT_EQ(base.soldiers[i]->recoveringHitPoints, base.soldiers[i]->GetResilience());
        // The new base's stores hold no scattergun: the rifleman must not start empty-handed.
        EXPECT_NE(base.soldiers[i]->carried.hand1, nullptr) << i << " holds a weapon";
    }
    EXPECT_EQ(ForcedPreNamedIndex(), -1);
    base.Empty();
}

// The first research missions fly one small craft; the first base has an interceptor that outflies it on
// every difficulty.
TEST_F(BundledBaseTest, TheFirstBasesInterceptorOutfliesTheFirstMissionsCraftOnEveryDifficulty)
{
    Base base(TPoint(100, 100), "Base.North", "Europe");
    game.corporation.bases.push_back(&base);
    base.SetupStartingBase();
    // The interceptor is known by what it can do, with no soldier seats and at least one weapon,
    // and not by its type name.
    const auto interceptor = std::find_if(
        base.airplanes.begin(), base.airplanes.end(),
        [](const Airplane* craft) { return craft->soldierSeats <= 0 && !craft->weaponNames.empty(); });
    ASSERT_NE(interceptor, base.airplanes.end()) << "the first base has an interceptor";
    // The name is copied out before the base is emptied; the iterator is not used after that.
    const str interceptorType = (*interceptor)->GetTypeName();
    base.Empty();
    game.alienDirector.alienTicker = 0.0f;
    AircraftType* escort = nullptr;
    const AircraftType* first = AlienMission::ChooseMissionCraft("assets/AM_Research.xml", escort);
    ASSERT_NE(first, nullptr);
    // No escort comes with the craft, so its speed is the only one to beat.
    EXPECT_EQ(escort, nullptr);
    for (int32_t difficulty = Game::kDifficultyEasy; difficulty <= Game::kDifficultySuperhuman; ++difficulty)
    {
        // Both speeds are read after the scaling, so they belong to the same difficulty. The
        // pointer to the mission's craft is kept across the loop and must stay valid through each
        // scaling.
        game.ScaleAircraftTypesForDifficulty(difficulty);
        const AircraftType* type = game.FindAircraftType(interceptorType);
        ASSERT_NE(type, nullptr);
        EXPECT_GT(type->topSpeed, first->topSpeed) << first->name.CStr() << " on difficulty " << difficulty;
    }
    // Puts the table back to the campaign's own difficulty after the loop left it at the hardest.
    game.ScaleAircraftTypesForDifficulty(game.difficulty);
}

TEST_F(BundledBaseTest, TheThumbnailShowsTheGridWithPiecesOfTheDrawableSizes)
{
    Base base(TPoint(0, 0), "Base.North", "Europe");
    std::vector<uint32_t> pixels = ReadThumbnail(base);
    ASSERT_EQ(pixels.size(), 31u * 31u);
    // Cells are five pixels apart and start with a line: six cells and the closing line make 6 * 5
    // + 1 = 31. Cell 2 therefore has its first inner pixel at 2 * 5 + 1 = 11.
    const uint32_t buildingPiece = pixels[11 * 31 + 11];
    EXPECT_NE(buildingPiece, kCell) << "the command centre under construction";
    EXPECT_EQ(pixels[0], kLine);
    EXPECT_EQ(pixels[1 * 31 + 1], kCell);
    EXPECT_EQ(pixels[5 * 31 + 3], kLine);
    // Pixel 21 is the start of cell 4. The command centre stands at 2,2 and covers cells 2 and 3
    // both ways.
    EXPECT_EQ(pixels[21 * 31 + 21], kCell) << "the piece ends with its cells";

    // A 3 x 1 building has no piece; a finished 1 x 1 one has.
    BuildingTech wide;
    wide.width = 3;
    wide.height = 1;
    base.PlaceBuilding(wide, 0, 5, 0, true);
    BuildingTech small;
    small.width = 1;
    small.height = 1;
    base.PlaceBuilding(small, 5, 0, 0, true);
    pixels = ReadThumbnail(base);
    // Row 26 lies in cell row 5, and columns 1 and 11 are the first and last cells of the wide
    // building. Both keep the colour of a free cell.
    EXPECT_EQ(pixels[26 * 31 + 1], kCell);
    EXPECT_EQ(pixels[26 * 31 + 11], kCell);
    EXPECT_NE(pixels[1 * 31 + 26], kCell);
    EXPECT_NE(pixels[1 * 31 + 26], buildingPiece) << "finished and under construction differ";
    EXPECT_EQ(pixels[11 * 31 + 11], buildingPiece);
}

TEST_F(BundledBaseTest, TheResetTaskRedrawsItsBaseAndDoesNothingOnceTheBaseIsGone)
{
    // On the heap, because the test deletes the base halfway and goes on without it.
    auto* base = new Base(TPoint(0, 0), "Base.North", "Europe");
    game.corporation.bases.push_back(base);
    ASSERT_NE(base->thumbnailRefresher, nullptr);
    // Kept apart from the base, which can no longer be asked for it once deleted. The refresher
    // has to outlive its base.
    ThumbnailRefresher* refresher = base->thumbnailRefresher;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(base->thumbnail->Lock(&pixels, &pitch, KW50::TTexture::kLockWriteOnly));
    // A colour the grid does not use, put in cell 0,0, so that only a real redraw can bring the
    // grey back.
    pixels[1 * pitch + 1] = 0xff0000ffu;
    base->thumbnail->Unlock();
    KW50::TPlatform::Get()->GetResetTaskList()->Update(KW50::TTask::kUpdatePhase);
    EXPECT_EQ(ReadThumbnail(*base)[1 * 31 + 1], kCell);

    game.corporation.bases.clear();
    delete base;
    EXPECT_TRUE(refresher->DoTask()) << "it stays on the list and finds nothing";
}

TEST_F(BundledBaseTest, AFoundedBaseRunsAWeekOfHalfHourSteps)
{
    GameShell& shell = GetGameShell();
    // The checks below count exact entries, so nothing from an earlier test may be left in the
    // shell.
    shell.completedBuildings.clear();
    shell.messageBoxLists.clear();
    shell.goToBaseMessages.clear();
    KW50::PlatformSrand(41);
    Base base(TPoint(100, 100), "Base.North", "Europe");
    game.corporation.bases.push_back(&base);
    // The command centre is still being built; the rest stands already.
    for (const char* typeName : {"Workshop", "Storeroom", "LivingQuarters", "Infirmary"})
    {
        const BuildingTech* type = game.FindBuildingTech(typeName);
        ASSERT_NE(type, nullptr) << typeName;
        Building* building =
            base.PlaceBuilding(*type, base.buildings.size() % 3 * 2, base.buildings.size() / 3 * 3, 0, true);
        // These buildings are finished by hand, capacities included, so the week's completion news
        // holds the command centre alone.
        building->minutesLeft = 0.0f;
        base.AddCapacities(*building);
    }
    base.technicians = config.startingTechnicians;
    Soldier* wounded = base.CreateRandomSoldier();
    // Three points short of full, which the week of updates has to heal.
    wounded->recoveringHitPoints = wounded->GetResilience() - 3;
    base.CheckWounded(nullptr, wounded);
    // The two hires do not join at once: they travel as transfers, which the week must empty.
    base.HireScientist();
    base.HireTechnician();

    Manufacture* scattergun = nullptr;
    for (Manufacture* definition : game.corporation.availableManufactures)
        if (definition->name == str("weapon.scattergun"))
            scattergun = definition;
    ASSERT_NE(scattergun, nullptr);
    ManufactureProject* project = base.StartProject(scattergun);
    EXPECT_GT(project->engineers, 0);
    project->IncreaseQuantity();
    project->IncreaseQuantity();
    // Read after the quantity was raised to two. The later check for two unit costs less holds
    // because the money goes while the work is done, not when it is ordered.
    const int32_t funds = game.corporation.funds;
    const Item* produced = game.FindItem("weapon.scattergun");

    // 7 * 48 = 336 steps of 30 minutes make 10080 minutes, which is seven days.
    for (int32_t step = 0; step < 7 * 48; ++step)
        base.Update(30.0f);

    EXPECT_TRUE(base.buildings.front()->IsComplete());
    ASSERT_EQ(shell.completedBuildings.size(), 1u);
    EXPECT_EQ(shell.completedBuildings.front().buildingType, str("CommandCenter"));
    EXPECT_TRUE(base.projects.empty());
    EXPECT_EQ(base.techniciansBusy, 0);
    EXPECT_EQ(base.GetItemCount(produced), 2);
    EXPECT_EQ(game.corporation.funds, funds - 2 * scattergun->unitCost);
    EXPECT_EQ(shell.goToBaseMessages.size(), 1u);
    EXPECT_EQ(wounded->recoveringHitPoints, wounded->GetResilience());
    EXPECT_TRUE(base.wounded.empty());
    EXPECT_TRUE(base.transfers.empty());
    EXPECT_EQ(base.technicians, config.startingTechnicians + 1);
    EXPECT_EQ(base.scientists, 1);
    ASSERT_EQ(shell.messageBoxLists.size(), 1u);
    EXPECT_EQ(shell.messageBoxLists.front().title, FormatLocalizedText("ItemsArrived"));

    // The bundled vehicle and aircraft rows stock a vehicle and a craft at the producing base.
    for (const Manufacture* definition : game.manufactures)
        if (definition->category == kVehicleManufactureCategory ||
            definition->category == kAircraftManufactureCategory)
            definition->ProduceUnit(base);
    EXPECT_EQ(base.vehicles.size(), 1u);
    EXPECT_EQ(base.airplanes.size(), 1u);
    base.Empty();
    shell.completedBuildings.clear();
    shell.messageBoxLists.clear();
    shell.goToBaseMessages.clear();
}

} // namespace
} // namespace BundledBaseTestFile
} // namespace Skarvelans

namespace Skarvelans
{
namespace BundledBaseTestFile
{
namespace
{

TEST_F(BundledBaseTest, TheFirstFoundedBaseStartsTheCampaignAndItsResearchFinishes)
{
    Corporation& corporation = game.corporation;
    const int32_t funds = corporation.funds;
    // While this flag is set, BuildBase leaves out the set-up of a first base, which a save would
    // bring itself.
    game.justLoaded = true;
    Base* restored = corporation.BuildBase(TPoint(10, 10), "Base.Restored");
    EXPECT_TRUE(restored->soldiers.empty()) << "no set-up while a save is read";
    corporation.DestroyBase(restored);
    game.justLoaded = false;
    // The next base is set up as the campaign's first, so the list has to be empty again.
    ASSERT_TRUE(corporation.bases.empty());

    Base* base = corporation.BuildBase(TPoint(100, 100), "Base.North");
    // Both bases were charged, the one built under the loading flag too, and destroying it gave
    // nothing back.
    EXPECT_EQ(corporation.funds, funds - 2 * config.newBaseCost);
    EXPECT_FALSE(base->soldiers.empty());
    EXPECT_FALSE(base->airplanes.empty());
    Research* first = game.FindResearch("Researches.AlienInvasion");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->active);
    EXPECT_FALSE(first->isNew);
    EXPECT_GT(base->scientists, 0);
    EXPECT_EQ(first->GetScientists("Base.North"), base->scientists);
    // All the scientists start on the first topic, so none is idle.
    EXPECT_EQ(base->scientistsBusy, base->scientists);
    EXPECT_FALSE(corporation.HasPendingBuildingNotices());
    EXPECT_FALSE(corporation.HasPendingUnlockNotices());

    game.UnlockResearch("Researches.AlienInvasion");
    // The first topic is made the only one available, so the hours below advance no other.
    corporation.availableResearches = {first};
    // 24 * 4 = 96 updates of 60 minutes make four days, enough to finish the topic.
    for (int hour = 0; hour < 24 * 4; ++hour)
        corporation.Update(60.0f);
    EXPECT_EQ(first->daysLeft, 0.0f);
    EXPECT_EQ(base->scientistsBusy, 0);
    EXPECT_EQ(corporation.objective, str("Objectives.Objective1")) << "its finishing text ran";
    // Taken after the research ran, so that the difference below is the monthly charge alone.
    const int32_t beforeMonth = corporation.funds;
    corporation.MonthlyUpdate();
    EXPECT_EQ(corporation.funds, beforeMonth - base->GetRunningCost());
    GetGameShell().vaskpediaUnlocks.clear();
    // The corporation made this base and has to free it: TearDown only clears the list and would
    // lose the pointer.
    corporation.DestroyBase(base);
}

} // namespace
} // namespace BundledBaseTestFile
} // namespace Skarvelans

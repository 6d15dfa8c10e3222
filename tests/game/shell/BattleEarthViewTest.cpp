#include "game/geoscape/AddAlienBaseUI.h"
#include "game/geoscape/EarthView.h"
#include "game/model/City.h"
#include "game/shell/GroundCombatHandOver.h"
#include "tests/game/geoscape/EarthViewMarkerFixture.h"
#include "tests/game/shell/StandInBattle.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleEarthViewTestFile
{
namespace
{

using namespace KW50;

// A mask picture of the size filled with one of two colours by the column: the first for columns before
// the split.
MaskImage SplitImage(int32_t width, int32_t height, int32_t split, std::array<uint8_t, 4> before,
                     std::array<uint8_t, 4> after)
{
    // Pixels are appended row by row, four bytes each, so the buffer ends up with width * height *
    // 4 bytes.
    MaskImage image;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const std::array<uint8_t, 4>& pixel = x < split ? before : after;
            image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
        }
    return image;
}

// The Earth view with its masks: the western half of the map is land of region 0, a town, and of the
// terrain the tables know as 2; the eastern half is sea of no region, no town and unknown terrain. Every
// point lies in the night. The stand-in battle is the controller.
class BattleEarthViewTest : public EarthViewMarkerTest
{
protected:
    // Map x coordinates on either side of the masks' split.
    static constexpr int32_t kWest = 1000;
    static constexpr int32_t kEast = 6000;

    void SetUp() override
    {
        EarthViewMarkerTest::SetUp();
        ASSERT_EQ(FindEarthView(), m_view);
        // The two pixels differ by one step of alpha, which puts them on either side of the limit:
        // 129 counts as set and 128 does not.
        constexpr std::array<uint8_t, 4> kSet{255, 255, 255, 129};
        constexpr std::array<uint8_t, 4> kClear{255, 255, 255, 128};
        const BitMask west = BitMask::FromImage(SplitImage(8, 4, 4, kSet, kClear));
        std::vector<RegionMask> regions;
        regions.emplace_back("NA", west);
        const MaskImage terrain = SplitImage(2, 1, 1, {0, 230, 230, 255}, {3, 2, 1, 255});
        m_view->SetMasks(west, std::move(regions),
                         {terrain, terrain, SplitImage(2, 1, 1, {215, 215, 215, 255}, {215, 215, 215, 254})});
        GameClock& clock = GetGameShell().game.clock;
        clock.hour = 0;
        clock.minutes = 0.0f;
        clock.dayOfYear = 5;
        // The split equals the width, so every column takes the first colour and the lightmap is
        // black throughout.
        m_view->SetLightmapImage(0, SplitImage(8, 2, 8, {0, 0, 0, 255}, {0, 0, 0, 255}));
    }
    void TearDown() override
    {
        // The craft are remembered by id because a battle may already have deleted one. Find then
        // gives null, and deleting null does nothing.
        for (const int32_t id : m_craftIds)
            delete AirplaneRegistry().Find(id);
        GetGameShell().game.timeLocked = false;
        EarthViewMarkerTest::TearDown();
    }

    // A landed craft of the test at the map point, registered by the campaign.
    Airplane* Landed(int32_t x, int32_t y, const char* typeName = "airplane.alien.fighter")
    {
        auto* craft = new Airplane(m_ufoType, nullptr, 0.0f, 1.0f);
        craft->typeName = typeName;
        craft->altitude = 0.0f;
        craft->position = TVec2(static_cast<float>(x), static_cast<float>(y));
        m_craftIds.push_back(craft->id);
        return craft;
    }

    // Declared before battle, which is a reference into it; the other order would bind the
    // reference to an object not yet built.
    ScopedStandInBattle standIn;
    StandInBattle& battle = standIn.battle;
    std::vector<int32_t> m_craftIds;
};

TEST_F(BattleEarthViewTest, TheGroundAtTheTargetFillsTheRecordAndTheViewLetsItsMapGo)
{
    GameShell& shell = GetGameShell();
    // One target and the record expected for it. missionType is compared with tilesetIndex and
    // townTerrain with altTilesetIndex; region -1 stands for no region.
    struct Case
    {
        const char* what;
        int32_t x;
        const char* callsign;
        bool groundCombatTest;
        int32_t missionType;
        int32_t townTerrain;
        int32_t region;
        bool night;
    };
    const Case cases[] = {
        {"a craft in a western town", kWest, "", false, 2, 9, 0, true},
        {"a craft at sea", kEast, "", false, 1, 8, -1, true},
        {"a crash site keeps its own terrain", kWest, "Crashsite 3", false, 5, 9, 0, true},
        {"the ground-combat test fights by day", kWest, "", true, 2, 9, 0, false},
    };
    Airplane* dropship = Landed(kWest, 1000, "airplane.human.lancer");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // BeginGroundCombat lets the map go in every round, so it is loaded again before the next
        // one. Without this the last check of the loop would pass without showing anything.
        if (!m_view->IsMapLoaded())
        {
            m_view->PreloadMapTextures();
            WaitForMap();
        }
        Airplane* target = Landed(c.x, 1500);
        target->callsign = c.callsign;
        // Set for every target but expected just in the crash site case, where the callsign makes
        // the record take 5 instead of the terrain under the craft.
        target->crashTerrain = 5;
        // A global switch, so it is on for this one call and off again before the next case.
        g_groundCombatTest = c.groundCombatTest;
        BeginGroundCombat(target, dropship, str("Research"));
        g_groundCombatTest = false;
        const GroundMissionInfo& record = shell.pendingMission;
        EXPECT_EQ(record.tilesetIndex, c.missionType);
        EXPECT_EQ(record.altTilesetIndex, c.townTerrain);
        EXPECT_EQ(record.region, c.region);
        EXPECT_EQ(record.isNight, c.night);
        EXPECT_FALSE(m_view->IsMapLoaded()) << "the Earth's textures are let go for the battle";
    }
}

TEST_F(BattleEarthViewTest, AWonAlienBaseLosesItsMarkerAndTheViewGetsItsMapBackWithNoModeOn)
{
    GameShell& shell = GetGameShell();
    // The base is entered twice, in the campaign's list and, through the posted event, as a marker
    // on the view. The victory has to remove both.
    shell.game.alienCorporations.alienBases.push_back({3000, 1500});
    Post(new AddAlienBaseUI(3000, 1500));
    Deliver();
    ASSERT_EQ(Markers("ab:3000;1500").size(), 1u);
    // The battle's target is a craft at the same map point as the base. Its id is copied because
    // the return deletes the craft.
    Airplane* base = Landed(3000, 1500, "alienbase.small");
    const int32_t baseId = base->id;
    BeginGroundCombat(base, Landed(kWest, 1000, "airplane.human.lancer"), str("AlienBase"));
    ASSERT_FALSE(m_view->IsMapLoaded());
    // Turned on during the battle so that the return has a mode to switch off.
    m_view->SetBuildBaseMode(true);

    battle.result = GroundMissionInfo::kResultVictory;
    battle.Start(&shell.pendingMission, false);
    battle.Update(0.1f);
    ReturnFromBattle(shell);

    EXPECT_TRUE(Markers("ab:3000;1500").empty());
    EXPECT_TRUE(shell.game.alienCorporations.alienBases.empty());
    EXPECT_EQ(AirplaneRegistry().Find(baseId), nullptr);
    EXPECT_FALSE(m_view->IsBuildBaseMode());
    // The test does not ask for the textures itself, so the load awaited here has to come from
    // ReturnFromBattle.
    WaitForMap();
}

} // namespace
} // namespace BattleEarthViewTestFile
} // namespace Skarvelans

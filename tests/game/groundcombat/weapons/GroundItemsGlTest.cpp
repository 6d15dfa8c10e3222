#include "engine/foundation/Log.h"
#include "engine/render/ImageFiles.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace Skarvelans
{
namespace GroundItemsGlTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TVec2;

// Items of the bundled weapons table lying on the bundled barnyard.
class GroundItemsGlTest : public ShippedBarnyardGlTest
{
protected:
    // The barnyard as the window's battle map; false when it cannot be read.
    bool OpenBarnyard()
    {
        window = std::make_unique<RecordingGroundCombatWindow>();
        window->battleMap = PlaceBarnyard(*window);
        return window->battleMap != nullptr;
    }
    void TearDown() override
    {
        // The map's lamps leave the window's light list as they go, so the map goes while the window is
        // whole.
        if (window)
            window->battleMap.reset();
        window.reset();
        ShippedBarnyardGlTest::TearDown();
    }

    // The colour (r, g, b) of the pixel of a bundled picture dx across from its middle (which must be opaque).
    static std::array<int, 3> MiddleColour(const char* picture, int dx = 0)
    {
        uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        std::array<int, 3> colour{-1, -1, -1};
        if (!KW50::LoadPngImage(picture, pixels, width, height, hasAlpha))
            return colour;
        const uint8_t* p = pixels + (static_cast<size_t>(height / 2) * width + width / 2 + dx) * 4;
        EXPECT_EQ(p[3], 255) << picture << ": " << dx << " across from the middle is opaque";
        colour = {p[2], p[1], p[0]};
        KW50::FreePixels(pixels, picture);
        return colour;
    }
    static bool Near(uint32_t drawn, const std::array<int, 3>& expected)
    {
        const int got[3] = {int(drawn >> 16 & 0xff), int(drawn >> 8 & 0xff), int(drawn & 0xff)};
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(got[c] - expected[c]) > 2)
                return false;
        return true;
    }

    std::unique_ptr<RecordingGroundCombatWindow> window;
};

TEST_F(GroundItemsGlTest, AClipAndARifleDrawOnTheirTilesAndThePickedUpClipIsGone)
{
    ASSERT_TRUE(OpenBarnyard());
    CBattleMap& map = *window->battleMap;
    map.viewedLevel = 0;
    CWeaponManager weapons("assets/weapons_gc.xml");

    // Two grass tiles the player sees.
    const TPoint clipTile(1, 1);
    const TPoint rifleTile(5, 0);
    for (const TPoint& tile : {clipTile, rifleTile})
    {
        ASSERT_EQ(map.GetCell(0, tile.y, tile.x).sprites.size(), 1u);
        map.GetCell(0, tile.y, tile.x).flags[2] = 1;
    }
    auto* clip = new CClipItem(CClipItem::kGroundImage);
    auto* rifle = new CWeapon(str("weapon.rifle"));
    ASSERT_NE(rifle->props, nullptr);
    ASSERT_TRUE(clip->PlaceOnGround(0, clipTile));
    ASSERT_TRUE(rifle->PlaceOnGround(0, rifleTile));

    // Each picture's middle lands on its tile's point; the ground shows a little way beside it.
    const std::array<int, 3> clipColour = MiddleColour(CClipItem::kGroundImage);
    const std::array<int, 3> rifleColour = MiddleColour("grounditemimages/rifle.png");
    const TVec2 on(80.0f, 60.0f);
    auto at = [&on](int32_t dx, int32_t dy) {
        return static_cast<size_t>((static_cast<int32_t>(on.y) + dy) * kWidth + static_cast<int32_t>(on.x) +
                                   dx);
    };
    std::vector<uint32_t> frame = DrawMap(map, map.TileToScreen(0, clipTile.x, clipTile.y), on);
    EXPECT_TRUE(Near(frame.at(at(0, 0)), clipColour));
    EXPECT_FALSE(Near(frame.at(at(20, 0)), clipColour));
    frame = DrawMap(map, map.TileToScreen(0, rifleTile.x, rifleTile.y), on);
    EXPECT_TRUE(Near(frame.at(at(0, 0)), rifleColour));
    EXPECT_TRUE(Near(frame.at(at(-10, 0)), MiddleColour("grounditemimages/rifle.png", -10)))
        << "the rifle lies across its tile";

    ASSERT_TRUE(clip->RemoveFromGround());
    delete clip;
    frame = DrawMap(map, map.TileToScreen(0, clipTile.x, clipTile.y), on);
    EXPECT_FALSE(Near(frame.at(at(0, 0)), clipColour));
}

TEST_F(GroundItemsGlTest, EveryWeaponOfTheBundledTableHasAGroundPictureThatFitsOneTile)
{
    ASSERT_TRUE(OpenBarnyard());
    CWeaponManager weapons("assets/weapons_gc.xml");
    ASSERT_GT(weapons.GetCount(), 0u);
    const char* names[] = {"weapon.pistol",
                           "weapon.rifle",
                           "weapon.launcher",
                           "weapon.grenade.frag",
                           "weapon.explosive.charge",
                           "item.shield.riot",
                           "weapon.grenade.flare",
                           "weapon.blade",
                           "weapon.medkit"};
    for (const char* name : names)
    {
        CWeapon weapon{str(name)};
        ASSERT_NE(weapon.props, nullptr) << name;
        ASSERT_NE(weapon.groundSprite, nullptr) << name;
        ASSERT_NE(weapon.groundSprite->GetImage(), nullptr) << name;
        EXPECT_FLOAT_EQ(weapon.groundSprite->spec.transform.row[0].x, 1.0f) << name << " needs no scaling";
    }
    const std::string log = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.find("ground picture"), std::string::npos) << log;
}

// The aliens' built-in weapons (claws, spines) are made for every alien of a battle; they never lie on the
// ground, and their table names no picture for it.
TEST_F(GroundItemsGlTest, AnAliensBuiltInWeaponIsMadeWithoutAGroundPictureAndLogsNothing)
{
    ASSERT_TRUE(OpenBarnyard());
    CWeaponManager weapons("assets/weapons_gc.xml");
    const std::string before = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    for (const char* name : {"weapon.velari.claws", "weapon.korrath.spines"})
    {
        CWeapon weapon{str(name)};
        ASSERT_NE(weapon.props, nullptr) << name;
        ASSERT_TRUE(weapon.props->isIntegrated) << name;
        EXPECT_EQ(weapon.groundSprite, nullptr) << name;
        EXPECT_FALSE(weapon.PlaceOnGround(0, TPoint(3, 3))) << name;
    }
    const std::string log = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.substr(std::min(before.size(), log.size())), "") << "the weapons' making logged nothing";
}

} // namespace
} // namespace GroundItemsGlTestFile
} // namespace Skarvelans

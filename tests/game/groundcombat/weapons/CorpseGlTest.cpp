#include "engine/render/ImageFiles.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Skarvelans
{
namespace CorpseGlTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TVec2;

constexpr char kSoldierSet[] = "units/skarvelan/none/soldier";
constexpr char kSoldierSheet[] = "units/skarvelan/none/soldier/soldier.png";
// Where the frames of the soldier's sheet lie: the first idle frame facing east, and the last frame of
// the death facing east; each is 32 x 48 pixels with its registration point at (16, 46).
constexpr int32_t kFrameWidth = 32;
constexpr int32_t kFrameHeight = 48;
constexpr int32_t kRegistrationX = 16;
constexpr int32_t kRegistrationY = 46;
const TPoint kIdleFrame(384, 0);
const TPoint kLastDeathFrame(448, 864);

// The bundled soldier lying dead on a grass tile of the bundled barnyard.
class CorpseGlTest : public ShippedBarnyardGlTest
{
protected:
    void TearDown() override
    {
        soldier.sprite.reset();
        if (window)
            window->battleMap.reset();
        window.reset();
        if (sheet)
            KW50::FreePixels(sheet, kSoldierSheet);
        ShippedBarnyardGlTest::TearDown();
    }

    // The share of the frame's opaque pixels drawn in their own colour, the frame's registration point
    // on the screen point (searched two pixels around it, for the pivot's rounding).
    double ShareDrawn(const std::vector<uint32_t>& frame, const TVec2& on, const TPoint& at) const
    {
        double best = 0.0;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
            {
                int32_t opaque = 0;
                int32_t matching = 0;
                for (int32_t y = 0; y < kFrameHeight; ++y)
                    for (int32_t x = 0; x < kFrameWidth; ++x)
                    {
                        const uint8_t* p = sheet + (static_cast<size_t>(at.y + y) * sheetWidth + at.x + x) * 4;
                        if (p[3] != 255)
                            continue;
                        ++opaque;
                        const int32_t sx = static_cast<int32_t>(on.x) - kRegistrationX + x + dx;
                        const int32_t sy = static_cast<int32_t>(on.y) - kRegistrationY + y + dy;
                        const uint32_t drawn = frame.at(static_cast<size_t>(sy * kWidth + sx));
                        const int got[3] = {int(drawn >> 16 & 0xff), int(drawn >> 8 & 0xff), int(drawn & 0xff)};
                        if (std::abs(got[0] - p[2]) <= 2 && std::abs(got[1] - p[1]) <= 2 &&
                            std::abs(got[2] - p[0]) <= 2)
                            ++matching;
                    }
                if (opaque > 0)
                    best = std::max(best, static_cast<double>(matching) / opaque);
            }
        return best;
    }

    std::unique_ptr<RecordingGroundCombatWindow> window;
    TestCharacter soldier{ICombatObject::kSidePlayer, 1, 1};
    uint8_t* sheet = nullptr;
    int sheetWidth = 0;
};

TEST_F(CorpseGlTest, ACorpseLyingOnTheMapDrawsTheLastFrameOfTheDeath)
{
    window = std::make_unique<RecordingGroundCombatWindow>();
    window->battleMap = PlaceBarnyard(*window);
    ASSERT_NE(window->battleMap, nullptr);
    CBattleMap& map = *window->battleMap;
    map.viewedLevel = 0;
    map.GetCell(0, soldier.tile.y, soldier.tile.x).flags[2] = 1;
    int sheetHeight = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(KW50::LoadPngImage(kSoldierSheet, sheet, sheetWidth, sheetHeight, hasAlpha));

    // The soldier has played his fall: the body takes its place, as the end of the fall hands it over.
    CSpectre* definition = spectres->Get(kSoldierSet);
    ASSERT_NE(definition, nullptr);
    soldier.combatWindow = window.get();
    soldier.sprite = CreateTileSprite(&map, &soldier, definition, 1, 2, 0, soldier.tile, true);
    ASSERT_TRUE(soldier.sprite->PlayAnimation(str("death_E")));
    CCorpse* corpse = new CCorpse(true, str("item.corpse.soldier"), &soldier, 0);
    ASSERT_TRUE(corpse->PlaceOnGround(0, soldier.tile));
    soldier.sprite->SetVisible(false);
    corpse->ShowDeathPose();
    ASSERT_TRUE(corpse->IsPoseReady());

    const TVec2 on(kWidth / 2.0f, kHeight / 2.0f + 20.0f);
    const std::vector<uint32_t> frame = DrawMap(map, map.TileToScreen(0, soldier.tile.x, soldier.tile.y), on);
    EXPECT_GT(ShareDrawn(frame, on, kLastDeathFrame), 0.9) << "the body lies in its final pose";
    EXPECT_LT(ShareDrawn(frame, on, kIdleFrame), 0.5) << "not standing";
    // The map owns what lies in its cells and frees the corpse with them.
}

} // namespace
} // namespace CorpseGlTestFile
} // namespace Skarvelans

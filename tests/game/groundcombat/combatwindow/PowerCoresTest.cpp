#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace PowerCoresTestFile
{
namespace
{

using KW50::str;

// The battle's power cores, base power units and final-mission barrier on the area-effect tests' map,
// with the explosion effect's definition and the cores' smoke written.
class PowerCoresTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        AreaEffectsTest::SetUp();
        config->damageRandomChance = 0.0f;
        config->minExplosiveDamageLevel = 1.0f;
        WriteDefinition("particles/explosion/explosion");
        WriteDefinition("particles/smoke/powercore");
        WriteGases("<GasType name=\"PowerCoresSmoke\"><Anim name=\"particles/smoke/powercore\"/>"
                   "<Props dissipationChance=\"30\"/></GasType>");
    }

    enum tFlag
    {
        kNone,
        kPowerCore,
        kPowerUnit,
        kBarrier,
        kRavager
    };
    // A definition of the footprint whose "default" and "damaged" states carry the flag, with the hit
    // points of "default" (the "damaged" state takes half) and a "destroyed" state without it.
    CSpectre* Flagged(tFlag flag, int32_t hp, int32_t w = 1, int32_t h = 1)
    {
        auto spectre = std::make_unique<CSpectre>(str("test.flagged"), str("test.flagged"), w, h);
        for (const char* name : {"default", "damaged", "destroyed"})
        {
            tSpectreState state;
            const bool flagged = name != std::string("destroyed");
            state.hp = name == std::string("default") ? hp : (flagged ? hp / 2 : 0);
            state.isPowerCore = flagged && flag == kPowerCore;
            state.isBasePowerUnit = flagged && flag == kPowerUnit;
            state.finalMissionBarrier = flagged && flag == kBarrier;
            state.damageOnRavager = flagged && flag == kRavager;
            state.destructionSound = str("Wall");
            spectre->AddState(str(name), state);
        }
        return Own(std::move(spectre));
    }
    // The explosion effects standing on the map.
    std::vector<TTileSpriteHandle> Effects()
    {
        const CSpectre* effect = spectres->Get(str("particles/explosion/explosion"));
        std::vector<TTileSpriteHandle> found;
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
                for (const TTileSpriteHandle& sprite : map->GetCell(0, y, x).sprites)
                    if (sprite->definition == effect && sprite->tile == KW50::TPoint(x, y))
                        found.push_back(sprite);
        return found;
    }
};

constexpr uint32_t kBlastSeed = 7;

TEST_F(PowerCoresTest, OnePassBlowsUpOneCoreACellAtTheMiddleOfItsFootprintSilently)
{
    SeeAll();
    // Two cores in one cell: the first is taken, the second only feels the blast.
    const TTileSpriteHandle first = PlaceHigh(Flagged(kPowerCore, 100), 2, 2);
    const TTileSpriteHandle second = PlaceHigh(Flagged(kPowerCore, 10000), 2, 2);
    // A core of 3 x 3 anchored at (9, 3) covers columns 7 to 9 and rows 3 to 5.
    const TTileSpriteHandle large = PlaceHigh(Flagged(kPowerCore, 100, 3, 3), 9, 3);
    const int32_t secondHitPoints = second->hitPoints;
    // The fire and smoke rolls of the few tiles around the cores start alike in every run.
    window->GetRandom().Seed(kBlastSeed);
    window->ExplodePowerCores();

    EXPECT_EQ(first->GetStateName(0), str("destroyed"));
    EXPECT_EQ(second->GetStateName(0), str(""));
    EXPECT_LT(second->hitPoints, secondHitPoints);
    EXPECT_EQ(large->GetStateName(0), str("destroyed"));
    std::vector<KW50::TPoint> centres;
    for (const TTileSpriteHandle& effect : Effects())
        centres.push_back(effect->tile);
    EXPECT_EQ(centres, (std::vector<KW50::TPoint>{{2, 2}, {8, 4}}));

    // The cores broke things, yet nothing was queued, and the queue is open again.
    EXPECT_TRUE(window->soundQueue.empty());
    EXPECT_EQ(window->soundQueueClosed, 0);
    window->QueueSound(0, "Boom", 0);
    EXPECT_EQ(window->soundQueue.size(), 1u);

    // Smoke from the cores hangs around them.
    bool coreSmoke = false;
    for (const std::shared_ptr<IGameObject>& object : window->objectTree->GetChildren())
    {
        const auto* cloud = dynamic_cast<const CFireSmoke*>(object.get());
        if (cloud && cloud->kind == CFireSmoke::kKindSmoke)
        {
            ASSERT_NE(cloud->gasType, nullptr);
            EXPECT_EQ(cloud->gasType->name, str("PowerCoresSmoke"));
            coreSmoke = true;
        }
    }
    EXPECT_TRUE(coreSmoke);
}

TEST_F(PowerCoresTest, TheScanListsEachPowerUnitPerCellTheLastBarrierAndRavagerObjectsOnTheirAnchor)
{
    const TTileSpriteHandle unit = PlaceHigh(Flagged(kPowerUnit, 100, 2, 1), 4, 1);
    PlaceHigh(Flagged(kBarrier, 100), 9, 2);
    const TTileSpriteHandle lastBarrier = PlaceHigh(Flagged(kBarrier, 100), 3, 6);
    const TTileSpriteHandle ravager = PlaceHigh(Flagged(kRavager, 100, 2, 2), 6, 6);
    // Effects and cursor marks are not the map's own objects.
    const TTileSpriteHandle effect = CreateTileSprite(nullptr, nullptr, Flagged(kPowerUnit, 100),
                                                      CTileSprite::kKindEffect, 1, 0, {8, 8}, false);
    map->PlaceSprite(true, true, effect);

    EXPECT_EQ(window->ScanBasePowerUnits(), 2);
    EXPECT_EQ(window->basePowerUnitTiles, (std::vector<CCombatWindow::tLevelTile>{{0, 3, 1}, {0, 4, 1}}));
    EXPECT_EQ(window->hasBasePowerUnits, 1);
    EXPECT_EQ(window->finalMissionBarrier, lastBarrier);
    EXPECT_EQ(window->damageOnRavagerObjects, (std::vector<TTileSpriteHandle>{ravager}));
    static_cast<void>(unit);
}

TEST_F(PowerCoresTest, APowerUnitIsIntactWithHitPointsLeftAndOutsideItsDestroyedState)
{
    EXPECT_EQ(window->ScanBasePowerUnits(), 0);
    EXPECT_EQ(window->hasBasePowerUnits, 0);
    // No power units at all: one is "intact", so the base never counts as cleared by them.
    EXPECT_TRUE(window->AnyBasePowerUnitIntact());

    const TTileSpriteHandle unit = PlaceHigh(Flagged(kPowerUnit, 100), 5, 5);
    ASSERT_EQ(window->ScanBasePowerUnits(), 1);
    const struct
    {
        int32_t hitPoints;
        const char* state;
        bool intact;
    } cases[] = {
        {100, "", true},          {30, "damaged", true},   {0, "damaged", false},
        {30, "destroyed", false}, {0, "destroyed", false},
    };
    for (const auto& c : cases)
    {
        unit->hitPoints = c.hitPoints;
        unit->stateNames[0] = str(c.state);
        EXPECT_EQ(window->AnyBasePowerUnitIntact(), c.intact) << c.hitPoints << " " << c.state;
    }
}

TEST_F(PowerCoresTest, TheBarrierFallsWithTheLastPowerUnitAndNotBefore)
{
    const TTileSpriteHandle barrier = PlaceHigh(Flagged(kBarrier, 100), 9, 8);
    const TTileSpriteHandle first = PlaceHigh(Flagged(kPowerUnit, 100), 2, 2);
    const TTileSpriteHandle second = PlaceHigh(Flagged(kPowerUnit, 100), 4, 2);
    ASSERT_EQ(window->ScanBasePowerUnits(), 2);

    first->ApplyDamage(1000);
    EXPECT_EQ(first->GetStateName(0), str("destroyed"));
    EXPECT_EQ(barrier->GetStateName(0), str(""));
    second->ApplyDamage(1000);
    EXPECT_EQ(barrier->GetStateName(0), str("destroyed"));
}

} // namespace
} // namespace PowerCoresTestFile
} // namespace Skarvelans

#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// What exploded, as the test sets it.
class TestBlastInfo : public IHitExplodedInfo
{
public:
    int32_t GetRange() const override { return range; }
    void GetOrigin(KW50::TPoint& out) const override { out = KW50::TPoint(0, 0); }
    int32_t GetMitigation() const override { return 0; }
    int32_t GetDamageType() const override { return damageType; }
    int32_t GetDamage() const override { return damage; }
    int32_t GetStunDamage() const override { return stun; }
    int32_t GetEmpDamage() const override { return emp; }
    int32_t GetApDamage() const override { return 0; }
    int32_t GetMoraleDamage() const override { return 0; }
    KW50::str GetImpactSpectre() const override { return KW50::str("particles/explosion/explosion"); }
    bool IsOverdamage() const override { return overdamage; }
    bool DontDetonateExplosives() const override { return !detonate; }
    bool IsDamageScalingDisabled() const override { return !scaling; }

    int32_t range = 100;
    int32_t damageType = 0;
    int32_t damage = 100;
    int32_t stun = 0;
    int32_t emp = 0;
    bool overdamage = false;
    bool detonate = true;
    bool scaling = true;
};

// A unit of the area-effect tests that notes the explosion hits and the suppression it takes.
class BlastTarget : public TestCharacter
{
public:
    struct tHit
    {
        int32_t damage;
        int32_t stun;
    };

    using TestCharacter::TestCharacter;

    void OnExplosionHit(ICombatObject*, const IHitExplodedInfo&, int32_t damage, int32_t stun) override
    {
        hits.push_back({damage, stun});
    }
    void TakeSuppression(int32_t damageType, int32_t mitigation, int32_t amount) override
    {
        suppressions.push_back({damageType, mitigation, amount});
    }
    void TakeEnvironmentDamage(int32_t, int32_t, int32_t damage, int32_t stun) override
    {
        environment.push_back({damage, stun});
    }

    std::vector<tHit> hits;
    // The damage and stun of each cloud or gas that reached the unit.
    std::vector<tHit> environment;
    // (damage type, mitigation, amount) of each call.
    std::vector<std::array<int32_t, 3>> suppressions;
};

// The battle-map world with the battle's own map and movement grid in the window (every cell floored), the
// configuration, the gas types written by the test and the battle's object tree. The window's generator can
// be scripted: ScriptDraws seeds it so that its next draws fall where the test wants them.
class AreaEffectsTest : public BattleMapTest
{
protected:
    // A test of the draws: it is given the draw's value in [0, 1).
    using TDrawTest = std::function<bool(double)>;

    void SetUp() override
    {
        BattleMapTest::SetUp();
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        window->battleMap.reset(map.get());
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map.get());
        AddGridLevel(0);
    }
    void TearDown() override
    {
        // The battle's objects go before the map they stand on.
        window->objectTree->ReleaseChildren();
        window->movementGrid.reset();
        static_cast<void>(window->battleMap.release());
        gases.reset();
        config.reset();
        BattleMapTest::TearDown();
    }

    // Adds a map level with its grid level, every cell floored.
    void AddLevel()
    {
        map->AddLevel();
        AddGridLevel(map->GetLevelCount() - 1);
    }
    void AddGridLevel(int32_t level)
    {
        tMoveLevel* cells = window->movementGrid->AddLevel(kMapWidth, kMapHeight);
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
                cells->Cell(x, y).hasFloor = 1;
        static_cast<void>(level);
    }
    tMoveCell& GridCell(int32_t x, int32_t y, int32_t level = 0)
    {
        return window->movementGrid->GetLevel(level)->Cell(x, y);
    }
    // Stands the unit in its cell of the movement grid.
    void Stand(ICombatObject& unit)
    {
        GridCell(unit.tile.x, unit.tile.y, unit.level).occupant = &unit;
        window->units.push_back(&unit);
    }
    void SeeCell(int32_t x, int32_t y, bool seen = true, int32_t level = 0)
    {
        map->GetCell(level, y, x).flags[2] = seen ? 1 : 0;
    }
    void SeeAll(int32_t level = 0)
    {
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
                SeeCell(x, y, true, level);
    }
    // Writes a tile-object definition of the name whose one state shows a test picture.
    void WriteDefinition(const std::string& name)
    {
        Write("tiles/" + name + "_spectre.xml",
              "<spectre id=\"test\" width=\"1\" height=\"1\"><state id=\"default\" pivotX=\"20\" "
              "pivotY=\"15\"><image src=\"" +
                  name + "\"/></state></spectre>");
    }
    // Writes the gas types file and reads it.
    void WriteGases(const std::string& types)
    {
        Write("gas_gc.xml", "<GasTypes>" + types + "</GasTypes>");
        gases = std::make_unique<CGasTypeManager>("assets/gas_gc.xml");
    }

    // Seeds the window's generator so that its next draws pass the tests in order; false when no seed of
    // the search does.
    bool ScriptDraws(const std::vector<TDrawTest>& draws)
    {
        for (uint32_t seed = 1; seed < kSeedSearch; ++seed)
        {
            KW50::TMersenneTwister trial;
            trial.Seed(seed);
            bool fits = true;
            for (const TDrawTest& draw : draws)
                fits = fits && draw(trial.NextDouble());
            if (fits)
            {
                window->GetRandom().Seed(seed);
                return true;
            }
        }
        return false;
    }
    // A draw that lands in [low, high).
    static TDrawTest Between(double low, double high)
    {
        return [low, high](double u) { return u >= low && u < high; };
    }
    // A draw of trunc(u * span) equal to value.
    static TDrawTest Whole(int32_t value, int32_t span)
    {
        return Between(static_cast<double>(value) / span, static_cast<double>(value + 1) / span);
    }
    static TDrawTest Any()
    {
        return [](double) { return true; };
    }
    // The draws the generator gives next, without disturbing it.
    std::vector<double> PeekDraws(size_t count)
    {
        KW50::TMersenneTwister copy = window->GetRandom();
        std::vector<double> draws;
        for (size_t i = 0; i < count; ++i)
            draws.push_back(copy.NextDouble());
        return draws;
    }

    // How many draws were taken from the window's generator since it was the copy given.
    int32_t DrawsSince(KW50::TMersenneTwister before)
    {
        const KW50::TMersenneTwister now = window->GetRandom();
        for (int32_t count = 0; count < kMostDrawsCounted; ++count)
        {
            KW50::TMersenneTwister probe = before;
            KW50::TMersenneTwister current = now;
            if (probe.NextUInt32() == current.NextUInt32() && probe.NextUInt32() == current.NextUInt32())
                return count;
            before.NextDouble();
        }
        return -1;
    }

    // A map object with the hit points in "default" and a "destroyed" state, of the orientation and bullet
    // score in both; flammable or explosive (radius, damage) in "default" when asked.
    CSpectre* MapObject(int32_t hp, int32_t orientation = 0, float bulletScore = 1.0f, bool flammable = false)
    {
        CSpectre* definition = Definition(1, 1, orientation, 0.5f, {{"default", hp}, {"destroyed", 0}});
        for (const char* name : {"default", "destroyed"})
        {
            auto& state = const_cast<tSpectreState&>(*definition->GetState(KW50::str(name)));
            state.bulletScore = name == std::string("default") ? bulletScore : 1.0f;
            state.isFlammable = flammable && name == std::string("default");
        }
        return definition;
    }
    // An object standing above the base layers, where it stops blasts.
    TTileSpriteHandle PlaceHigh(CSpectre* definition, int32_t x, int32_t y, int32_t level = 0)
    {
        return Place(definition, map->maxBaseLayer + 1, level, x, y);
    }

    static constexpr uint32_t kSeedSearch = 200000;
    static constexpr int32_t kMostDrawsCounted = 200;

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CGasTypeManager> gases;
};

} // namespace Skarvelans

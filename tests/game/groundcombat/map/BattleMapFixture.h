#pragma once

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// A test picture that notes its name in a shared list each time it is drawn.
class RecordingTileTexture : public TestSurfaceTexture
{
public:
    RecordingTileTexture(std::string name, std::vector<std::string>* drawn)
        : TestSurfaceTexture(40, 30), m_name(std::move(name)), m_drawn(drawn)
    {
    }
    void Draw(const KW50::TDrawSpec&) override { m_drawn->push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>* m_drawn;
};

// The tile-data world with a recording combat window and an empty battle map of 12 x 10 tiles. Sprites are
// made from definitions built here (no files) unless a test writes its own.
class BattleMapTest : public TileDataTest
{
protected:
    static constexpr int32_t kMapWidth = 12;
    static constexpr int32_t kMapHeight = 10;

    void SetUp() override
    {
        TileDataTest::SetUp();
        window = std::make_unique<RecordingGroundCombatWindow>();
        map = std::make_unique<CBattleMap>(kMapWidth, kMapHeight, window.get());
        map->AddLevel();
    }
    void TearDown() override
    {
        if (window && window->battleMap.get() == map.get())
            static_cast<void>(window->battleMap.release());
        map.reset();
        window.reset();
        TileDataTest::TearDown();
    }

    // Lends the map to the window, whose tile update then works on it, and marks every tile stale for the
    // window's TileUpdated.
    void WatchTileUpdates()
    {
        if (window->battleMap.get() != map.get())
            window->battleMap.reset(map.get());
        window->WatchTileUpdates();
    }

    // A definition of the footprint whose "default" state has the orientation and sort point; more
    // states by name with their hit points.
    CSpectre* Definition(int32_t w, int32_t h, int32_t orientation = 0, float sortPoint = 0.5f,
                         const std::vector<std::pair<std::string, int32_t>>& states = {{"default", 100}})
    {
        auto spectre = std::make_unique<CSpectre>(KW50::str("test"), KW50::str("test"), w, h);
        for (const auto& [name, hp] : states)
        {
            tSpectreState state;
            state.orientation = orientation;
            state.sortPoint = sortPoint;
            state.hp = hp;
            spectre->AddState(KW50::str(name.c_str()), state);
        }
        return Own(std::move(spectre));
    }
    // Keeps a definition for the whole test, as the battle's cache keeps them for the whole battle.
    CSpectre* Own(std::unique_ptr<CSpectre> spectre)
    {
        m_definitions.push_back(std::move(spectre));
        return m_definitions.back().get();
    }

    // A map tile of the definition placed on the map as map assembly places it.
    TTileSpriteHandle Place(CSpectre* definition, int32_t layer, int32_t level, int32_t x, int32_t y)
    {
        TTileSpriteHandle sprite = CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindMapTile,
                                                    layer, level, {x, y}, false);
        map->PlaceSprite(true, true, sprite);
        return sprite;
    }

    // The same with a picture that records its draws under the name.
    TTileSpriteHandle PlaceDrawn(const std::string& name, CSpectre* definition, int32_t layer, int32_t level,
                                 int32_t x, int32_t y)
    {
        TTileSpriteHandle sprite = Place(definition, layer, level, x, y);
        sprite->SetImage(std::make_shared<RecordingTileTexture>(name, &drawn));
        return sprite;
    }

    // The same, culled by its screen rectangle as map assembly's tiles are.
    TTileSpriteHandle PlaceCulled(const std::string& name, CSpectre* definition, int32_t layer, int32_t level,
                                  int32_t x, int32_t y)
    {
        TTileSpriteHandle sprite = CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindMapTile,
                                                    layer, level, {x, y}, true);
        sprite->SetImage(std::make_shared<RecordingTileTexture>(name, &drawn));
        map->PlaceSprite(true, true, sprite);
        return sprite;
    }

    // Draws the map with the view and gives the names drawn, in order.
    std::vector<std::string> DrawnNamesIn(const KW50::TRect& view)
    {
        drawn.clear();
        map->Draw(KW50::TDrawSpec(KW50::TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0), view);
        return drawn;
    }
    // The same with an unclipped view.
    std::vector<std::string> DrawnNames() { return DrawnNamesIn(KW50::TRect(-100000, -100000, 100000, 100000)); }

    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CBattleMap> map;
    std::vector<std::string> drawn;

private:
    std::vector<std::unique_ptr<CSpectre>> m_definitions;
};

} // namespace Skarvelans

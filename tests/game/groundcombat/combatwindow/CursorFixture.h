#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTextSprite.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace Skarvelans
{

// A battle map of kMapWidth x kMapHeight tiles and kLevels levels, every cell seen, with its movement grid,
// over the engine on the repository's assets (the shipped definitions, pictures and strings), and the
// player's side, the configuration and the frame record the cursor reads. The cursor itself is made by
// StartCursor, after the test has set the map up.
class CursorTest : public KW50::EngineWindowTest
{
protected:
    static constexpr int32_t kScreenWidth = 320;
    static constexpr int32_t kScreenHeight = 240;
    static constexpr int32_t kMapWidth = 10;
    static constexpr int32_t kMapHeight = 10;
    static constexpr int32_t kLevels = 4;
    static constexpr int32_t kBase = 7;

    void StartBattle(bool openGl)
    {
        StartEngine(kScreenWidth, kScreenHeight, !openGl);
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        spectres = std::make_unique<CSpectreContainer>();
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->minChance = 30.0f;
        window = MakeWindow();
        window->battleMap = std::make_unique<CBattleMap>(kMapWidth, kMapHeight, window.get());
        map = window->battleMap.get();
        map->maxBaseLayer = kBase;
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            map->AddLevel();
            window->movementGrid->AddLevel(kMapWidth, kMapHeight);
            for (int32_t y = 0; y < kMapHeight; ++y)
            {
                for (int32_t x = 0; x < kMapWidth; ++x)
                {
                    tMapCell& cell = map->GetCell(level, y, x);
                    cell.flags[0] = 1;
                    cell.flags[2] = 1;
                }
            }
        }
        window->viewedLevel = kLevels - 1;
    }
    // The battle's window; tests may answer some services their own way.
    virtual std::unique_ptr<RecordingGroundCombatWindow> MakeWindow()
    {
        return std::make_unique<RecordingGroundCombatWindow>();
    }
    void StartCursor() { cursor = std::make_unique<CCursorState>(map); }
    void TearDown() override
    {
        cursor.reset();
        window.reset();
        config.reset();
        spectres.reset();
        GetTilesetAtlasCache().clear();
        KW50::EngineWindowTest::TearDown();
        m_repository.reset();
    }

    // Registers the unit in the movement-grid cells it covers (a vehicle four, from its tile).
    void Stand(ICombatObject& unit)
    {
        const int32_t side = unit.isVehicle ? 2 : 1;
        for (int32_t dy = 0; dy < side; ++dy)
            for (int32_t dx = 0; dx < side; ++dx)
                window->movementGrid->GetLevel(unit.level)->Cell(unit.tile.x + dx, unit.tile.y + dy).occupant = &unit;
    }
    // The marker sprite of the level.
    CTileSprite& Marker(int32_t level, int32_t index) const
    {
        return *cursor->levelMarkers[static_cast<size_t>(level)].sprites[static_cast<size_t>(index)];
    }
    // The visible markers of the level, as their indexes.
    std::vector<int32_t> VisibleMarkers(int32_t level) const
    {
        std::vector<int32_t> shown;
        for (int32_t k = 0; k < CCursorState::kMarkerCount; ++k)
        {
            if (Marker(level, k).IsVisible())
                shown.push_back(k);
        }
        return shown;
    }
    static std::string TextOf(const KW50::TTextSprite& sprite)
    {
        return sprite.GetGraphic().GetText().CStr();
    }
    // The text as the cursor shows it: in its black outline.
    static std::string Outlined(const std::string& text)
    {
        return MakeOutlineMarkup(KW50::str(text.c_str()), KW50::TColor32(), 1).CStr();
    }
    static std::string Expand(const char* label, int32_t value)
    {
        const KW50::str argument = KW50::str::Format("%d", value);
        return KW50::TPlatform::Get()->GetStringTable()->Expand(KW50::str(label), 1, &argument).CStr();
    }

    std::optional<ScopedCurrentFolder> m_repository;
    std::unique_ptr<CSpectreContainer> spectres;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    CBattleMap* map = nullptr;
    CGame game;
    RecordingPlayerControl side;
    std::unique_ptr<CCursorState> cursor;
};

} // namespace Skarvelans

#pragma once

// The world of the battle-save fuzz target and its seed maker: the engine on the null device over the
// repository's assets (run from the repository's top folder), the tests' AI side, and a small battle of
// 6 x 5 tiles on two levels with a soldier holding an item, items on the ground and spawn lists.

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CreateAIControl.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"

#include <memory>
#include <vector>

namespace fuzz_battle
{

using namespace Skarvelans;

class FuzzWorld
{
public:
    FuzzWorld()
    {
        KW50::RestoreStartupFolder();
        KW50::ClearFileTable();
        KW50::InitFileTable();
        SetAIControlMaker(&MakeRecordingAIControl);
        m_spectres = std::make_unique<CSpectreContainer>();
        m_tileMaps = std::make_unique<CTileMapContainer>();
    }

    // The block of the small battle on the tileset.
    std::vector<uint8_t> SeedBattle(int32_t tileset)
    {
        auto window = std::make_unique<SavingCombatWindow>();
        window->tilesetIndex = tileset;
        window->MakeGrids(6, 5, 2);
        window->alienSpawnTiles = {{1, 1}, {2, 2}};
        window->alienIdSpawnTiles = {{4, {{0, 0}}}};
        window->dropshipArea = {0, 0, 2, 2};
        window->baseBuildingAreas = {{1, 2, 1, 1, 3, 2, 0, 0}};
        window->hasBasePowerUnits = 1;
        auto* item = new COtherItem("grounditemimages/assaultrifle_ammo.png", "Items.Thing");
        if (!item->PlaceOnGround(0, KW50::TPoint(4, 1)))
            delete item;
        std::vector<uint8_t> bytes;
        {
            RecordingAIControl ai;
            CPlayerControl player(window.get());
            CHumanCharacter* soldier =
                player.AddSoldier(tCharacterStats(), "Ada", nullptr, KW50::str(), nullptr, nullptr);
            soldier->tile = KW50::TPoint(2, 3);
            soldier->handItems[0] = new COtherItem("grounditemimages/assaultrifle_ammo.png", "Items.Scanner");
            SaveFile file;
            file.OpenMemoryForWriting();
            window->SaveBattle(file);
            bytes = file.GetMemoryBytes();
        }
        return bytes;
    }

    // Loads the bytes as a battle block into a fresh window, both halves when the first answers true, and
    // gives the window back.
    static std::unique_ptr<SavingCombatWindow> Load(const uint8_t* data, size_t size)
    {
        auto window = std::make_unique<SavingCombatWindow>();
        SaveFile file;
        file.OpenMemoryForReading(std::vector<uint8_t>(data, data + size), SAVE_FILE_VERSION);
        if (window->LoadBattle(file))
            window->FinishBattleLoad();
        return window;
    }

private:
    NullDeviceEngine m_engine{640, 480};
    std::unique_ptr<CSpectreContainer> m_spectres;
    std::unique_ptr<CTileMapContainer> m_tileMaps;
};

} // namespace fuzz_battle

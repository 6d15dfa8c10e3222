// The soldier equipment screen on the null device with the bundled scripts and pictures, open from the
// management screen on a base with one fully equipped soldier and 40 ballistic weapons in the stores:
// rebuilding the screen for that soldier (every child brought into line, both hands, a full belt and
// backpack with their overlays), and refilling the stock list with the 40 weapons and their clips.

#include "bench/ManagementScreenBench.h"
#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/Game.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Ammo.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 800;
constexpr int32_t kListedWeapons = 40;
constexpr int32_t kStockEach = 5;
// Read at static initialisation, before any benchmark runs, so every engine built later is given
// the same folder even if the current folder has changed by then.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// Owns the engine, the base and the manufactures, while the game's lists hold plain pointers to
// the last two. That is why it cannot be copied and why its destructor has to empty those lists.
class SoldierEquipmentEngine
{
public:
    SoldierEquipmentEngine()
    {
        StartGameScripts(kStartFolder, {"scripts", "uitextures", "ui_screens", "fonts"}, kScreenWidth, kScreenHeight);

        Game& game = GetGameShell().game;
        // The base has to exist before the first AddStock, which puts items into its stores.
        m_base = std::make_unique<Base>(str("Bench"));
        auto clip = std::make_shared<Ammo>();
        clip->name = "ammo.bench";
        clip->kind = Equipable::kAmmo;
        clip->slotSizeX = clip->slotSizeY = 1;
        game.ammos.push_back(clip);
        AddStock("ammo.bench");
        // Makes weapon.bench0 to weapon.bench39, all ballistic so that the list benchmark's
        // category takes in every one, and all using the one clip made above. Each has a full clip
        // of 20 rounds.
        for (int32_t n = 0; n < kListedWeapons; ++n)
        {
            auto weapon = std::make_shared<Weapon>();
            weapon->name = str::Format("weapon.bench%d", n);
            weapon->kind = Equipable::kWeapon;
            weapon->category = Equipable::kBallistics;
            weapon->ammo = "ammo.bench";
            weapon->clipSize = weapon->clipRounds = 20;
            weapon->slotSizeX = 2;
            weapon->slotSizeY = 1;
            game.weapons.push_back(weapon);
            AddStock(weapon->name.CStr());
        }
        auto* soldier = new Soldier;
        soldier->name = "Bench";
        soldier->resilience = soldier->recoveringHitPoints = 50;
        // The hands get clones, so the soldier's weapons are separate from the entries in the
        // game's tables.
        soldier->carried.hand1 = CloneEquipable(*game.weapons[0]);
        soldier->carried.hand2 = CloneEquipable(*game.weapons[1]);
        // The clips are 1 x 1, so 6 fill the belt's single row and 30 fill the backpack's 5 rows
        // of 6 without overlapping.
        for (int32_t column = 0; column < 6; ++column)
            soldier->carried.belt.push_back(SlotItem{column, 0, CloneEquipable(*clip)});
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t column = 0; column < 6; ++column)
                soldier->carried.backpack.push_back(SlotItem{column, row, CloneEquipable(*clip)});
        m_base->soldiers.push_back(soldier);
        game.corporation.bases.push_back(m_base.get());

        // Opened last, when the stores and the soldier are complete. "Bench" is the name the base
        // was created with.
        OpenManagementScreen("equip", "Bench");
        m_view = FindSoldierEquipView();
    }
    // The screen closes first, while the base and soldier it shows still exist. The lists are
    // emptied next, because the base and manufactures they point to are freed with the members
    // after this body.
    ~SoldierEquipmentEngine()
    {
        CloseManagementScreen();
        Game& game = GetGameShell().game;
        game.corporation.bases.clear();
        game.corporation.availableManufactures.clear();
        game.ClearTables();
    }
    SoldierEquipmentEngine(const SoldierEquipmentEngine&) = delete;
    SoldierEquipmentEngine& operator=(const SoldierEquipmentEngine&) = delete;

    // Null when the screen did not open, so callers have to check it before use.
    SoldierEquipView* View() const { return m_view; }

private:
    // Puts one kind of item in the stores: an item named like the weapon or clip, a manufacture
    // that produces it and is available to the corporation, and five pieces in the base. It runs
    // 41 times, once for the clip and once for each weapon.
    void AddStock(const char* name)
    {
        Game& game = GetGameShell().game;
        auto* item = new Item;
        item->name = name;
        game.items.push_back(item);
        // Held by pointer because the corporation keeps the address: the vector may move its
        // elements as it grows, but the manufactures themselves stay where they are.
        m_manufactures.push_back(std::make_unique<Manufacture>(str(name), str("Manu.Bench"), 1, 1, str(), str(),
                                                               str(), str()));
        m_manufactures.back()->producedItem = name;
        game.corporation.availableManufactures.push_back(m_manufactures.back().get());
        m_base->AddItems(item, kStockEach);
    }

    // Declared first, so the engine is running before the constructor's body starts the scripts,
    // and it is destroyed last, after the base and manufactures.
    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    std::unique_ptr<Base> m_base;
    std::vector<std::unique_ptr<Manufacture>> m_manufactures;
    SoldierEquipView* m_view = nullptr;
};

void BM_BuildUIFullyEquipped(benchmark::State& state)
{
    SoldierEquipmentEngine engine;
    SoldierEquipView* view = engine.View();
    // The loop rebuilds soldier 0, so the screen must have opened on that one; otherwise the first
    // rebuild would also include changing soldier.
    if (!view || view->GetSelectedSoldierIndex() != 0)
    {
        state.SkipWithError("the soldier equipment screen did not open on its soldier");
        return;
    }
    for (auto _ : state)
        view->BuildUI(0);
}

// Only the refill itself is timed. The view is the same throughout, so each pass replaces the rows
// of the pass before.
void BM_FillWeaponList40(benchmark::State& state)
{
    SoldierEquipmentEngine engine;
    SoldierEquipView* view = engine.View();
    if (!view)
    {
        state.SkipWithError("the soldier equipment screen did not open");
        return;
    }
    for (auto _ : state)
    {
        view->FillWeaponList(Equipable::kBallistics);
        // The rows replaced go with the next refill's clear; the window manager frees them between runs.
        state.PauseTiming();
        GetWindowManager()->DestroyPending();
        state.ResumeTiming();
    }
}

} // namespace

// Each benchmark builds its own engine and base, so neither depends on the other having run.
BENCHMARK(BM_BuildUIFullyEquipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWeaponList40)->Unit(benchmark::kMicrosecond);

// The battle HUD's hand display refreshed for a soldier with a rifle in the first hand and a pistol in the
// second, on the bundled battle screen and weapons table: both weapon pictures fitted into their buttons,
// both clip texts, the six fire-mode buttons with their pictures, and the ammunition's quick-throw picture.
// The display refreshes its hands whenever the selection or what the selected unit holds changes.
#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
const std::filesystem::path kStartFolder = std::filesystem::current_path();

KW50::TWindow* CreateReadyCombatWindow()
{
    return new RecordingGroundCombatWindow;
}

// A soldier who owns what the hands hold.
class ArmedSoldier : public CHumanCharacter
{
public:
    explicit ArmedSoldier(CCombatWindow* window) : CHumanCharacter(window, kSidePlayer) {}
    ~ArmedSoldier() override
    {
        for (IItem*& item : handItems)
        {
            delete item;
            item = nullptr;
        }
    }
    void Hold(int32_t slot, const char* weaponName, int32_t rounds)
    {
        auto* weapon = new CWeapon(KW50::str(weaponName));
        weapon->ammoCount = rounds;
        handItems[static_cast<size_t>(slot)] = weapon;
    }
};

void BM_RefreshHands(benchmark::State& state)
{
    NullDeviceEngine engine(kScreenWidth, kScreenHeight);
    KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
    renderer->PushViewport(renderer->GetViewport());
    for (const char* folder : {"scripts", "fonts", "gui", "combathud", "uitextures"})
        KW50::ScanFolder((kStartFolder / "assets" / folder).string().c_str(), KW50::str(folder) + "/");
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    RegisterGameWindowTypes(*manager);
    RegisterGroundCombatWindowTypes(*manager);
    manager->AddWindowType("GameWindow", &CreateReadyCombatWindow);
    BindGameLuaFunctions(GetGameShell(), manager->GetScript()->GetLuaState());
    manager->GetScript()->DoLuaString("screenResolutionW = 1024; screenResolutionH = 768");
    auto* layer = new KW50::TModalWindow;
    layer->SetName("combatWindow");
    manager->PushModal(layer);
    manager->RunScriptFile(layer, "scripts/combatguiexport.lua");
    CGameGUI* hud = CGameGUI::GetInstance();
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!hud || !window)
    {
        state.SkipWithError("the battle screen did not open");
        return;
    }
    CWeaponManager weapons("assets/weapons_gc.xml");
    CConfig config("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    {
        CPlayerControl side(window);
        ArmedSoldier soldier(window);
        soldier.Hold(1, "weapon.rifle", 12);
        soldier.Hold(0, "weapon.pistol", 3);
        side.units = {&soldier};
        side.characters = {&soldier};
        side.selectedUnit = &soldier;
        for (auto _ : state)
        {
            hud->RefreshHands();
            benchmark::DoNotOptimize(hud);
        }
        // The soldier is this function's own.
        side.units.clear();
        side.characters.clear();
        side.selectedUnit = nullptr;
    }
    manager->DoPopModal("combatWindow");
    manager->DestroyPending();
}

} // namespace

BENCHMARK(BM_RefreshHands)->Unit(benchmark::kMicrosecond);

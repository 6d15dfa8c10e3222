#pragma once

#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <memory>
#include <vector>

namespace Skarvelans
{

// The recording window with the battle's own save, load and unit index, noting the deployment changes it
// is asked for (and taking them on). For the battle-save tests, benchmark and fuzz target.
class SavingCombatWindow : public RecordingGroundCombatWindow
{
public:
    std::vector<ICombatObject*> GetAllUnits() override { return CCombatWindow::GetAllUnits(); }
    int32_t GetPlayerUnitIndex(const ICombatObject* unit) override
    {
        return CCombatWindow::GetPlayerUnitIndex(unit);
    }
    ICombatObject* GetUnitByIndex(int32_t index) override { return CCombatWindow::GetUnitByIndex(index); }
    void SaveBattle(SaveFile& file) override { CCombatWindow::SaveBattle(file); }
    bool LoadBattle(SaveFile& file) override { return CCombatWindow::LoadBattle(file); }
    void SetDeploymentPhase(bool on) override
    {
        deploymentCalls.push_back(on);
        deploymentPhase = on ? 1 : 0;
    }
    std::vector<bool> deploymentCalls;

    // The battle map, grids and blackboard of the size with the levels, as map assembly leaves them.
    void MakeGrids(int32_t width, int32_t height, int32_t levels)
    {
        CreateGrids(width, height);
        for (int32_t level = 0; level < levels; ++level)
        {
            battleMap->AddLevel();
            movementGrid->AddLevel(width, height);
            visionGrid->AddLevel();
            aiBlackboard->AddLevel();
        }
    }
    // The AI side a load made, which the maker below makes.
    RecordingAIControl* LoadedAI() const { return dynamic_cast<RecordingAIControl*>(loadedAISide.get()); }
};

// The AI side a battle load makes: SetAIControlMaker(&MakeRecordingAIControl).
inline std::unique_ptr<CAIControl> MakeRecordingAIControl()
{
    return std::make_unique<RecordingAIControl>();
}

} // namespace Skarvelans

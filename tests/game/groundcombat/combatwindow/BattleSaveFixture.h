#pragma once

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CreateAIControl.h"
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
// is asked for (and taking them on).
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
    // The loaded AI side, made by the tests' maker.
    RecordingAIControl* LoadedAI() const { return dynamic_cast<RecordingAIControl*>(loadedAISide.get()); }
};

// The AI side a battle load makes in the tests.
inline std::unique_ptr<CAIControl> MakeRecordingAIControl()
{
    return std::make_unique<RecordingAIControl>();
}

// The battle block the window writes.
inline std::vector<uint8_t> SavedBattle(CCombatWindow& window)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    window.SaveBattle(file);
    EXPECT_TRUE(file.IsGood());
    return file.GetMemoryBytes();
}

// Reads the block into the fresh window and, when it loads, runs the main thread's half; what LoadBattle
// answered, and nothing of a loaded block may be left unread.
inline bool LoadSavedBattle(CCombatWindow& window, const std::vector<uint8_t>& bytes)
{
    SaveFile file;
    file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    if (!window.LoadBattle(file))
        return false;
    EXPECT_EQ(file.BytesLeft(), 0u);
    window.FinishBattleLoad();
    return true;
}

} // namespace Skarvelans

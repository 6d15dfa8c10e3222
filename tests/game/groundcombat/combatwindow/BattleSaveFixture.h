#pragma once

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CreateAIControl.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{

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

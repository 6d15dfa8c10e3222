#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/Game.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

namespace Skarvelans
{

// The geoscape's side of the window system on a started 640 x 480 engine: the bundled scripts under
// "scripts/", the game's window types and Lua globals, and the main loop's waiting screen coroutine with
// the test's own navigation bar standing in for the geoscape screen; labels show their texts.
inline void StartGeoscapeScripts(KW50::TWindowManager& manager)
{
    KW50::ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
    RegisterGameWindowTypes(manager);
    KW50::TWindowScript* script = manager.GetScript();
    BindGameLuaFunctions(GetGameShell(), script->GetLuaState());
    for (const char* text : {"screenResolutionW = 640; screenResolutionH = 480", "gNoGeoscapeScreen = true",
                             "return dofile('scripts/mainloop.lua')"})
        EXPECT_EQ(script->DoLuaString(text), 0) << text;
    manager.SetTextOptionFlag(true);
}

// The navigation bar, shown, with the speed buttons that locking and unlocking time switch.
inline void AddNavigationBar(KW50::TWindow& screen)
{
    auto* bar = new KW50::TWindow;
    bar->SetName("navigationBar");
    bar->SetFlags(bar->GetFlags() | KW50::TWindow::kFlagShownBits);
    screen.AddChild(bar, true);
    for (int32_t index = 1; index <= Game::kSpeedCount; ++index)
    {
        auto* button = new KW50::TButton;
        button->SetName(KW50::str::Format("speed%d", index));
        button->SetType(KW50::TButton::kRadio);
        bar->AddChild(button, true);
    }
}

} // namespace Skarvelans

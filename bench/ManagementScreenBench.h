#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

// What the management screen's benchmarks share: the game's scripts started on the engine, the screen
// opened on a tab, and closed again before the engine goes.

// The bundled assets of the folders below the start folder (the repository's top under tools/bench), the
// game's window types and Lua functions, the screen's size in its Lua globals and the main loop's screen
// coroutine.
inline void StartGameScripts(const std::filesystem::path& startFolder, std::initializer_list<const char*> folders,
                             int32_t screenWidth, int32_t screenHeight)
{
    using namespace KW50;
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->PushViewport(renderer->GetViewport());
    for (const char* folder : folders)
        ScanFolder((startFolder / "assets" / folder).string().c_str(), str(folder) + "/");
    TWindowManager* manager = GetWindowManager();
    Skarvelans::RegisterGameWindowTypes(*manager);
    TWindowScript* script = manager->GetScript();
    Skarvelans::BindGameLuaFunctions(Skarvelans::GetGameShell(), script->GetLuaState());
    const std::string globals = "screenResolutionW = " + std::to_string(screenWidth) +
                                "; screenResolutionH = " + std::to_string(screenHeight) +
                                "; manBarTop = 0; manBGTop = 60; gNoGeoscapeScreen = true";
    script->DoLuaString(globals.c_str());
    script->DoLuaString("return dofile('scripts/mainloop.lua')");
}

// Opens the management screen on the tab for the base of the name; null when it did not open.
inline Skarvelans::ManagementBar* OpenManagementScreen(const char* tab, const char* baseName)
{
    using namespace KW50;
    Skarvelans::DisplayDialogScript("scripts/managementbar.lua",
                                    {{"activeTab", str(tab)}, {"baseNameToOpen", str(baseName)}});
    // The tab button's command runs when the next message reaches the screen's script.
    TWindowManager* manager = GetWindowManager();
    manager->PostMessage(new TMessage(TMessage::kGeneric, "start"));
    manager->ProcessMessages();
    return Skarvelans::FindOpenManagementBar();
}

// Closes the management screen; its script ends with its window, before the engine goes.
inline void CloseManagementScreen()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
    {
        manager->DoPopModal(Skarvelans::ManagementBar::kDialogName);
        manager->ProcessMessages();
        manager->DestroyPending();
    }
}

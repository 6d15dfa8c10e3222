#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TMessage.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/model/AircraftType.h"
#include "game/model/Base.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace Skarvelans
{

// The bundled aircraft screen over the bundled aircraft, weapon and item tables, on an offscreen OpenGL
// window run by the game's own engine callbacks, for the base "Skerry" with hangar room. The test hands
// the frames and the updates to its own callbacks; the presses arrive as SDL events through the platform
// layer.
class AircraftScreenGlTest : public KW50::WidgetTest
{
protected:
    // Starts the engine at the size with the bundled pictures of the folders under "assets/".
    void StartScreen(int32_t width, int32_t height, std::initializer_list<const char*> folders)
    {
        StartEngine(width, height, false);
        StartGeoscapeScripts(*m_manager);
        AddNavigationBar(*m_screen);
        for (const char* folder : folders)
            KW50::ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(),
                             KW50::str(folder) + KW50::str("/"));
        AddFile("test/strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml")).value_or(""));
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/strings.xml"));
        Game& game = GetGameShell().game;
        m_previousGame = GetCurrentGame();
        SetCurrentGame(&game);
        for (const char* table : {"assets/aircrafts.xml", "assets/aircraftweapons.xml", "assets/items.xml"})
            AddFile(table, ReadWholeFile(RepositoryPath(table)).value_or(""));
        game.LoadAircraftWeapons();
        game.LoadAircraftTypes();
        game.LoadItems();
        m_savedFunds = game.corporation.funds;
        m_base = std::make_unique<Base>(KW50::str("Skerry"));
        m_base->hangarSpace = 4;
        game.corporation.bases.push_back(m_base.get());
        m_data->GetCallbacks().message = &OnEngineMessage;
        m_window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        if (m_manager->GetTopModal() && m_manager->GetTopModal()->GetName() == KW50::str(ManagementBar::kDialogName))
            m_manager->DoPopModal(KW50::str(ManagementBar::kDialogName));
        m_manager->DestroyPending();
        GameShell& shell = GetGameShell();
        shell.deferredDeletes.clear();
        shell.game.corporation.bases.clear();
        shell.game.corporation.funds = m_savedFunds;
        m_base.reset();
        shell.game.ClearTables();
        // The aircraft types stay after the other tables go; the next test must not find the bundled ones.
        shell.game.aircraftTypes.clear();
        shell.game.timeLocked = false;
        SetCurrentGame(m_previousGame);
        KW50::WidgetTest::TearDown();
    }

    // Opens the management screen on the base's aircraft tab; null (with a failure) when it is not there.
    AirplaneEquipView* OpenAircraftTab()
    {
        EXPECT_TRUE(DisplayDialogScript("scripts/managementbar.lua", {{"activeTab", KW50::str("aircraft")},
                                                                      {"baseNameToOpen", KW50::str("Skerry")}}));
        // The tab opens from the screen script's queue, which the next messages run.
        for (int i = 0; i < 4; ++i)
        {
            m_manager->PostMessage(new KW50::TMessage(KW50::TMessage::kGeneric, "pump"));
            m_manager->ProcessMessages();
        }
        ManagementBar* bar = FindOpenManagementBar();
        AirplaneEquipView* view =
            bar ? CastToAirplaneEquipView(bar->FindChild(KW50::str("aequipview"), KW50::TWindow::kUnlimitedDepth))
                : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }

    std::unique_ptr<Base> m_base;
    Game* m_previousGame = nullptr;
    int32_t m_savedFunds = 0;
    SDL_Window* m_window = nullptr;
};

} // namespace Skarvelans

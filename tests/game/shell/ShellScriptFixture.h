#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowScript.h"
#include "game/shell/ClearNewsLists.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/game/shell/ShellTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <lua.hpp>

#include <list>
#include <string>
#include <utility>

namespace Skarvelans
{

// The shell with its screen scripts running: the bundled scripts under "scripts/", the game's window
// types and Lua globals, the main loop's waiting screen coroutine, a few string-table rows of the test's
// own, and the geoscape's navigation bar with its four speed buttons on the screen. Everything the tests
// change in the shell record and the campaign is put back afterwards.
class ShellScriptTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
        RegisterGameWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        // The test's own navigation bar stands in for the geoscape screen.
        Lua("gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        AddFile("test/shell-strings.xml", "<Workbook>\n" + StringRow("Ask", "Really %1%?") +
                                              StringRow("Yes", "Sure") + StringRow("No", "Never") +
                                              "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/shell-strings.xml"));
        // As the game's start does once its string table is loaded: labels show their texts.
        m_manager->SetTextOptionFlag(true);
        m_bar = Add(m_screen, new KW50::TWindow);
        m_bar->SetName("navigationBar");
        for (int32_t index = 1; index <= Game::kSpeedCount; ++index)
        {
            auto* button = new KW50::TButton;
            button->SetName(KW50::str::Format("speed%d", index));
            button->SetType(KW50::TButton::kRadio);
            if (index == 1)
                button->SetFlags(KW50::TWindow::kFlagBeginGroup);
            m_speeds[index - 1] = Add(m_bar, button);
        }
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        ClearNewsLists(shell);
        shell.confirmListener = nullptr;
        shell.confirmId = KW50::str();
        shell.confirmCookie = 0;
        shell.dialogAux = false;
        shell.iceptorAircraft = 0;
        Game& game = shell.game;
        game.shownHints = 0;
        game.timeLocked = false;
        game.speedFactor = 0.0f;
        game.rememberedSpeed = 0;
        ShellTest::TearDown();
        for (const auto& [name, bytes] : m_files)
            KW50::AddMemoryFile(name.c_str(), nullptr, 0);
        m_files.clear();
    }

    KW50::TWindowScript* Script() const { return m_manager->GetScript(); }
    void Lua(const std::string& text) { ASSERT_EQ(Script()->DoLuaString(text.c_str()), 0) << text; }

    static std::string StringRow(const char* label, const char* text)
    {
        return std::string("<Row><Cell><Data Type=\"String\">") + label +
               "</Data></Cell><Cell><Data Type=\"String\">" + text + "</Data></Cell></Row>\n";
    }
    // Serves the bytes under the virtual name for the rest of the test.
    void AddFile(const std::string& name, std::string bytes)
    {
        const std::string& kept = m_files.emplace_back(name, std::move(bytes)).second;
        KW50::AddMemoryFile(name.c_str(), kept.data(), static_cast<int32_t>(kept.size()));
    }

    // The name of the top modal window; "" when there is none.
    std::string TopModal() const
    {
        const KW50::TModalWindow* top = m_manager->GetTopModal();
        return top ? top->GetName().CStr() : "";
    }
    KW50::TWindow* FindInTopModal(const char* name) const
    {
        KW50::TModalWindow* top = m_manager->GetTopModal();
        return top ? top->FindChild(name, KW50::TWindow::kUnlimitedDepth) : nullptr;
    }
    // Recording dialog scripts append their table to gShown: how many dialogs opened, and a field of the
    // n-th (from 1) as text ("nil" when it is not set).
    int32_t ShownCount()
    {
        Lua("gProbe = tostring(#(gShown or {}))");
        return std::stoi(Probe());
    }
    std::string Shown(int32_t index, const char* field)
    {
        Lua("gProbe = tostring(gShown[" + std::to_string(index) + "]['" + field + "'])");
        return Probe();
    }
    // The global gProbe as text; "" when it is no text.
    std::string Probe()
    {
        lua_State* state = Script()->GetLuaState();
        lua_getglobal(state, "gProbe");
        std::string text = lua_tostring(state, -1) ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        return text;
    }
    KW50::TButton* Speed(int32_t index) const { return m_speeds[index - 1]; }
    // The campaign leaves its first minute.
    static void MoveClockOn() { GetGameShell().game.clock.hour = 5; }

    KW50::TWindow* m_bar = nullptr;
    KW50::TButton* m_speeds[Game::kSpeedCount] = {};
    std::list<std::pair<std::string, std::string>> m_files;
};

} // namespace Skarvelans

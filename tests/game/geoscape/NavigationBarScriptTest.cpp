#include "engine/ui/TWindowScript.h"
#include "game/geoscape/NavigationBar.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace
{

using KW50::TWindow;

// A navigation bar on the shell's screen, with a management screen script that records what it was
// opened with.
class NavigationBarScriptTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        AddFile("scripts/managementbar.lua",
                "gOpened = { tab = gDialogTable.activeTab, name = gDialogTable.baseNameToOpen }\n"
                "MakeDialog { name = 'managementbar' }\n");
        m_navigation = Add(m_screen, new NavigationBar);
    }

    // Whether the recorded screen was opened with the tab and the name held in gExpected, and the Lua
    // global "baseNameToOpen" holds globalName.
    bool OpenedWith(const char* tab, const std::string& name, const std::string& globalName)
    {
        Script()->SetGlobalString("gExpectedTab", tab);
        Script()->SetGlobalString("gExpectedName", name.c_str());
        Script()->SetGlobalString("gExpectedGlobal", globalName.c_str());
        Lua("gSame = (gOpened ~= nil and gOpened.tab == gExpectedTab and gOpened.name == gExpectedName "
            "and baseNameToOpen == gExpectedGlobal) and 1 or 0");
        return Script()->GetGlobalNumber("gSame") == 1.0;
    }

    NavigationBar* m_navigation = nullptr;
};

TEST_F(NavigationBarScriptTest, ABaseNameReachesTheManagementScreenAsDataOnly)
{
    for (const std::string name : {"Alpha", "A\" } injected = true --", "A' } injected = true --]]"})
    {
        Lua("gOpened = nil; injected = nil; baseNameToOpen = nil");
        m_navigation->SetFlags(m_navigation->GetFlags() | TWindow::kFlagShownBits);
        m_navigation->OpenBase(name.c_str());
        EXPECT_TRUE(OpenedWith("base", name, name)) << name;
        Lua("gInjected = injected and 1 or 0");
        EXPECT_EQ(Script()->GetGlobalNumber("gInjected"), 0.0) << name;
        EXPECT_EQ(m_navigation->GetFlags() & TWindow::kFlagVisible, 0u);
        m_manager->DoPopModal("managementbar");
    }
}

TEST_F(NavigationBarScriptTest, AManagementTabOpensForTheBaseWithoutTouchingTheBaseNameGlobal)
{
    Lua("gOpened = nil; baseNameToOpen = 'Earlier'");
    m_navigation->OpenManagementTab("Beta", "research");
    EXPECT_TRUE(OpenedWith("research", "Beta", "Earlier"));
    m_manager->DoPopModal("managementbar");
}

} // namespace
} // namespace Skarvelans

#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TText.h"
#include "game/basescreens/ManagementBar.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Base.h"
#include "game/shell/DialogScripts.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{

// A tab's screen as the test tree gives it: a window of the view's name that counts its loads in gLoads.
inline std::string StandInScreen(const char* view)
{
    return std::string("gLoads = (gLoads or 0) + 1\nMakeDialog { Window { name = '") + view +
           "', x = 0, y = 0, w = 10, h = 10 } }\n";
}

// The bundled management screen on the shell with its scripts, opened over a campaign of the test's bases;
// the tabs' screens are stand-ins of the test's own.
class ManagementScreenTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        for (const char* view : {"researchview", "sequipview", "storeview", "workshopview"})
            AddFile(std::string("scripts/") + view + ".lua", StandInScreen(view));
        AddFile("scripts/vaskpedia.lua", "MakeDialog { name = 'vaskpedia' }\n");
        Game& game = GetGameShell().game;
        m_savedFunds = game.corporation.funds;
        Lua("EquipDefenders = ''");
    }
    void TearDown() override
    {
        if (m_manager->GetTopModal() && TopModal() == ManagementBar::kDialogName)
            m_manager->DoPopModal(ManagementBar::kDialogName);
        m_manager->DoPopModal("vaskpedia");
        Pump();
        Game& game = GetGameShell().game;
        game.corporation.bases.clear();
        game.corporation.funds = m_savedFunds;
        EquipInGroundCombat = false;
        m_bases.clear();
        m_held.clear();
        ShellScriptTest::TearDown();
    }

    Base* AddBase(const char* name, const char* country = "Norway")
    {
        m_bases.push_back(std::make_unique<Base>(KW50::str(name)));
        Base* base = m_bases.back().get();
        base->regionName = country;
        GetGameShell().game.corporation.bases.push_back(base);
        return base;
    }

    ManagementBar* Open(const char* tab, const KW50::str& baseName)
    {
        EXPECT_TRUE(DisplayDialogScript("scripts/managementbar.lua",
                                        {{"activeTab", KW50::str(tab)}, {"baseNameToOpen", baseName}}));
        Pump();
        ManagementBar* bar = FindOpenManagementBar();
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // A button's command waits in the screen script's queue until the next message reaches the script, as
    // the next frame's would: a few plain messages run what waits, and the windows it closed go.
    void Pump()
    {
        for (int i = 0; i < 4; ++i)
        {
            m_manager->PostMessage(new KW50::TMessage(KW50::TMessage::kGeneric, "pump"));
            m_manager->ProcessMessages();
        }
        m_manager->DestroyPending();
    }

    int32_t Loads()
    {
        Lua("gProbe = tostring(gLoads or 0)");
        return std::stoi(Probe());
    }
    static bool TakesInput(const KW50::TWindow& window)
    {
        return (window.GetFlags() & KW50::TWindow::kFlagShown) != 0;
    }
    static KW50::TWindow* Child(const KW50::TWindow& bar, const std::string& name)
    {
        KW50::TWindow* window = bar.FindChild(KW50::str(name.c_str()), KW50::TWindow::kUnlimitedDepth);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    // The texts of the queued message boxes, oldest first.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& entry : GetGameShell().messageBoxQueue)
            texts.push_back(entry.text.CStr());
        return texts;
    }
    // The shell cues heard since the last look ("cue:<name>"); the other records seen are dropped.
    static std::vector<std::string> Cues()
    {
        std::vector<std::string> cues;
        for (const std::string& seen : TakeSeen())
            if (seen.rfind("cue:", 0) == 0)
                cues.push_back(seen);
        return cues;
    }
    // Loads and holds the picture, so that windows find it loaded under its name.
    void HoldPicture(const std::string& name)
    {
        std::shared_ptr<KW50::TTexture> texture = KW50::GetTexture(name.c_str());
        ASSERT_NE(texture, nullptr) << name;
        for (int i = 0; i < 500 && texture->GetState() == KW50::TAsset::kNotLoaded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_held.push_back(texture);
    }

    std::vector<std::unique_ptr<Base>> m_bases;
    std::vector<std::shared_ptr<KW50::TTexture>> m_held;
    int32_t m_savedFunds = 0;
};

} // namespace Skarvelans

#include "game/basescreens/UnlockedManufacturesDialog.h"
#include "game/basescreens/UnlockedResearchesDialog.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/Base.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/shell/ShellScriptFixture.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace UnlockedProjectsDialogTestFile
{
namespace
{

using namespace KW50;

// The bundled notices of unlocked projects over projects and bases of the test's own, with the geoscape's
// navigation bar and a management screen script that records what it was opened with.
class UnlockedProjectsDialogTest : public ShellScriptTest
{
protected:
    // Loads the bundled fonts, textures and strings, since the tests compare localized text and
    // measured heights. It then makes the navigation bar visible and empties the campaign's lists.
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        // Copies the dialog's arguments while it is being opened, so they can still be read later.
        // It creates an otherwise empty dialog under the real name, which lets TopModal find it.
        AddFile("scripts/managementbar.lua",
                "gOpened = { tab = gDialogTable.activeTab, name = gDialogTable.baseNameToOpen }\n"
                "MakeDialog { name = 'managementbar' }\n");
        m_bar->SetName("speedPanel");
        m_navigation = Add(m_screen, new NavigationBar);
        m_navigation->SetName(NavigationBar::kWindowName);
        ShowNavigation(true);
        Corporation& organisation = GetGameShell().game.corporation;
        // The saved lists start empty, so the swap both keeps the campaign's entries and leaves it
        // with none. TearDown swaps the same way to undo this.
        m_savedResearches.swap(organisation.availableResearches);
        m_savedManufactures.swap(organisation.availableManufactures);
        m_savedBases.swap(organisation.bases);
        // Stands for a chain already in progress; the tests watch for the moment this is cleared.
        GetGameShell().dialogOpen = true;
        MoveClockOn();
    }
    void TearDown() override
    {
        // A test that stops early can leave one of these open, so each is popped and destroyed
        // before the campaign's lists are put back.
        m_manager->DoPopModal("unlockedresearches");
        m_manager->DoPopModal("unlockedmanufactures");
        m_manager->DoPopModal("managementbar");
        m_manager->DestroyPending();
        Corporation& organisation = GetGameShell().game.corporation;
        organisation.availableResearches.swap(m_savedResearches);
        organisation.availableManufactures.swap(m_savedManufactures);
        organisation.bases.swap(m_savedBases);
        GetGameShell().notifyBaseName = str();
        ShellScriptTest::TearDown();
    }

    // Showing sets the full group of shown bits, while hiding clears just the visible bit and
    // leaves the others alone.
    void ShowNavigation(bool shown)
    {
        const uint32_t flags = m_navigation->GetFlags();
        m_navigation->SetFlags(shown ? flags | TWindow::kFlagShownBits : flags & ~TWindow::kFlagVisible);
    }
    // The fixture owns the project and the campaign holds a plain pointer. Only projects marked as
    // new are announced, so the flag is set here.
    void AddResearch(const char* name)
    {
        m_researches.push_back(std::make_unique<Research>(name, 1, "Rese.UFOs", "", "", "", ""));
        m_researches.back()->isNew = true;
        GetGameShell().game.corporation.availableResearches.push_back(m_researches.back().get());
    }
    void AddManufacture(const char* name)
    {
        m_manufactures.push_back(std::make_unique<Manufacture>(name, "Manu.Other", 1, 1, "", "", "", ""));
        m_manufactures.back()->isNew = true;
        GetGameShell().game.corporation.availableManufactures.push_back(m_manufactures.back().get());
    }
    void AddBase(const char* name)
    {
        m_bases.push_back(std::make_unique<Base>(TPoint(10, 10), name, "Europe"));
        GetGameShell().game.corporation.bases.push_back(m_bases.back().get());
    }
    // Relies on two naming rules: the modal has the script's name, and its inner window has that
    // name with "dlg" added.
    TWindow* OpenDialog(const char* script)
    {
        Lua(std::string("DisplayDialog { 'scripts/") + script + ".lua' }");
        EXPECT_EQ(TopModal(), script);
        return FindInTopModal((std::string(script) + "dlg").c_str());
    }
    // Does what a button of the notice does: it pops the top dialog and then calls the named
    // script function; an empty name only closes. Both calls share one Lua chunk, so the function
    // runs before DestroyPending clears what is waiting to be destroyed.
    void Press(const char* button)
    {
        Lua(std::string("PopModal('") + TopModal() + "')" +
            (button[0] ? std::string("; ") + button + "()" : ""));
        m_manager->DestroyPending();
    }
    // Gives "nothing" if the management screen was not opened since gOpened was last set to nil. A
    // field that is absent reads as "nil", so the two cases can be told apart.
    std::string Opened(const char* field)
    {
        Lua(std::string("gProbe = gOpened and tostring(gOpened.") + field + ") or 'nothing'");
        return Probe();
    }

    NavigationBar* m_navigation = nullptr;
    // These three own the test's objects, to which the campaign's lists only point.
    std::vector<std::unique_ptr<Research>> m_researches;
    std::vector<std::unique_ptr<Manufacture>> m_manufactures;
    std::vector<std::unique_ptr<Base>> m_bases;
    std::vector<Research*> m_savedResearches;
    std::vector<Manufacture*> m_savedManufactures;
    std::vector<Base*> m_savedBases;
};

// The second round adds three researches to the one already announced, so the campaign holds four
// while the notice must list just three. Two of those share a name, and each still gets its own
// line.
TEST_F(UnlockedProjectsDialogTest, EachNewProjectIsListedOnceAndTheDialogGrowsToFitThem)
{
    AddBase("North");
    std::vector<int32_t> heights;
    for (int32_t count : {1, 3})
    {
        for (int32_t index = 0; index < count; ++index)
            AddResearch(index == 0 ? "Researches.AlienAlloys" : "Researches.Aurelite");
        TWindow* dialog = OpenDialog("unlockedresearches");
        ASSERT_NE(dialog, nullptr);
        auto* list = dynamic_cast<ScalingText*>(FindInTopModal("researchesList"));
        ASSERT_NE(list, nullptr);
        std::string expected;
        for (int32_t index = 0; index < count; ++index)
            expected +=
                std::string("- ") +
                FormatLocalizedText(index == 0 ? "Researches.AlienAlloys" : "Researches.Aurelite").CStr() +
                "<br/>";
        EXPECT_EQ(list->GetRawText().CStr(), expected);
        // Measured while the dialog is open, as the press below closes it.
        heights.push_back(dialog->GetHeight());
        for (const auto& research : m_researches)
            EXPECT_FALSE(research->isNew) << "announced once";
        Press("");
    }
    EXPECT_GT(heights[1], heights[0]) << "three lines make the dialog taller than one";
}

// Time is locked once and must be released only when the last notice closes. The flag must stay
// set in between, while the second notice is up.
TEST_F(UnlockedProjectsDialogTest, ClosingCarriesTheChainOnToTheManufacturesAndThenEndsIt)
{
    AddBase("North");
    AddResearch("Researches.AlienAlloys");
    AddManufacture("armour.plated");
    GetGameShell().game.LockTime();
    OpenDialog("unlockedresearches");
    Press("");
    EXPECT_EQ(TopModal(), "unlockedmanufactures") << "a new manufacture follows";
    EXPECT_TRUE(GetGameShell().dialogOpen);
    Press("");
    EXPECT_FALSE(GetGameShell().dialogOpen) << "the manufacture notice ends the chain";
    EXPECT_FALSE(GetGameShell().game.timeLocked);

    // The first chain cleared the flag, so a new one is started by hand. The manufacture was
    // announced in that chain and is no longer new, so this time nothing follows the research.
    GetGameShell().dialogOpen = true;
    AddResearch("Researches.Aurelite");
    OpenDialog("unlockedresearches");
    Press("");
    EXPECT_NE(TopModal(), "unlockedmanufactures") << "no new manufacture";
    EXPECT_FALSE(GetGameShell().dialogOpen);
}

TEST_F(UnlockedProjectsDialogTest, GoingToThePageOpensTheFirstBaseThereAndEndsNothingMore)
{
    struct Case
    {
        const char* script;
        const char* function;
        const char* tab;
    };
    const Case cases[] = {
        {"unlockedresearches", "OpenResearch", "research"},
        {"unlockedmanufactures", "OpenManufactures", "workshop"},
    };
    // Pasted into Lua source between long brackets, this name would end the string and run the
    // assignment. It has to arrive whole in gOpened.name, and gInjected has to stay nil.
    const std::string first = "First \"]] gInjected = 1 --[[";
    AddBase(first.c_str());
    AddBase("Second");
    for (const Case& c : cases)
    {
        // A new manufacture is waiting in both cases, so the research notice would have a
        // successor if going to the page did not stop the chain.
        AddManufacture("armour.plated");
        // Lua globals last from one case to the next, so an earlier result could otherwise pass
        // for this one.
        Lua("gOpened = nil; gInjected = nil");
        ShowNavigation(true);
        GetGameShell().dialogOpen = true;
        OpenDialog(c.script);
        Press(c.function);
        EXPECT_EQ(Opened("tab"), c.tab);
        EXPECT_EQ(Opened("name"), first) << "the first base, its name as data";
        Lua("gProbe = tostring(gInjected)");
        EXPECT_EQ(Probe(), "nil");
        EXPECT_EQ(TopModal(), "managementbar") << "no notice follows the page";
        m_manager->DoPopModal("managementbar");
        m_manager->DestroyPending();
    }
}

// Without a visible navigation bar the page function opens nothing, so closing the notice has to
// end the chain as usual. Otherwise dialogOpen would stay set with no notice on screen.
TEST_F(UnlockedProjectsDialogTest, WithTheNavigationBarHiddenGoingToThePageLeavesTheChainToEnd)
{
    AddBase("North");
    AddResearch("Researches.AlienAlloys");
    ShowNavigation(false);
    Lua("gOpened = nil");
    OpenDialog("unlockedresearches");
    Press("OpenResearch");
    EXPECT_EQ(Opened("tab"), "nothing");
    EXPECT_FALSE(GetGameShell().dialogOpen) << "the notice still ended the chain";
}

} // namespace
} // namespace UnlockedProjectsDialogTestFile
} // namespace Skarvelans

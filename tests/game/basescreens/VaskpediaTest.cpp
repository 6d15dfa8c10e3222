/*
 * Checks the encyclopedia as a player meets it: the chain of newly unlocked entries, the notice of
 * new research after it, the list, the page, links, Escape, and the catalogues the window makes.
 * Unlocked entries wait in a static pending list; an opening window takes the first, and each
 * close shows the next in the same window. When none is left, either the research notice opens and
 * dialogOpen stays set, or the flag is cleared. Where a test looks at what a closed window leaves
 * behind, it calls DestroyPending first.
 */
#include "game/basescreens/Vaskpedia.h"

#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/shell/ServeNotifications.h"
#include "game/shell/SwitchScreen.h"
#include "tests/game/basescreens/VaskpediaFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace VaskpediaTestFile
{
namespace
{

using namespace KW50;
using Names = std::vector<std::string>;

TEST_F(VaskpediaTest, EntriesUnlockedOneAfterAnotherArePresentedInTurnThenTheResearchNoticeFollows)
{
    Unlock("Aliens", "A");
    Unlock("Craft", "B");
    Vaskpedia::AddUnlockedEntry("A", false);
    Vaskpedia::AddUnlockedEntry("B", true);
    // Waiting entries are joined by semicolons in the order they were added. The list is quiet
    // only while no entry in it asks for the notice.
    EXPECT_EQ(Vaskpedia::GetPendingList(), str("A;B"));
    EXPECT_FALSE(Vaskpedia::IsPendingQuiet()) << "one entry was not quiet";
    // Cleared so that the check below shows that opening the window locks the time.
    GetGameShell().game.timeLocked = false;

    Vaskpedia* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetGameShell().game.timeLocked);
    EXPECT_EQ(window->GetShownName(), str("A"));
    Lua("CloseVaskpedia()");
    EXPECT_EQ(Window(), window) << "the next entry shows in the same window";
    EXPECT_EQ(window->GetShownName(), str("B"));
    // The shown entry and its category are gold; "Aliens" is folded, so its entry A has no row.
    EXPECT_EQ(Rows(), (Names{"cat:Aliens", "cat:Craft*", "B*"}));
    // Added just before the last close, as new projects are looked for at the end of the chain.
    AddNewResearch();
    Lua("CloseVaskpedia()");
    EXPECT_NE(TopModal(), Vaskpedia::kModalName);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "script"), "scripts/unlockedresearches.lua");
    EXPECT_TRUE(GetGameShell().dialogOpen) << "the research notice carries the chain on";
}

TEST_F(VaskpediaTest, TheChainEndsAtOnceForTheBriefingForQuietEntriesAndWhenOpenedWithNothingPending)
{
    struct Case
    {
        std::vector<std::pair<const char*, bool>> pending;
        const char* shown;
    };
    // The second case has two quiet entries and starts with B, so the pending order counts and not
    // the order of unlocking. In the third nothing is pending and the window opens on the first
    // unlocked entry.
    const Case cases[] = {
        {{{"FinalMissionBriefing", true}}, "FinalMissionBriefing"},
        {{{"B", true}, {"A", true}}, "B"},
        {{}, "A"},
    };
    Unlock("Aliens", "A");
    Unlock("Story", "FinalMissionBriefing");
    Unlock("Craft", "B");
    for (const Case& c : cases)
    {
        // Set again in each round, as the round before ended with the flag cleared.
        GetGameShell().dialogOpen = true;
        for (const auto& [name, quiet] : c.pending)
            Vaskpedia::AddUnlockedEntry(name, quiet);
        Vaskpedia* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetShownName(), str(c.shown));
        // One close per waiting entry: the second case needs two, the others one.
        while (TopModal() == Vaskpedia::kModalName)
            Lua("CloseVaskpedia()");
        m_manager->DestroyPending();
        EXPECT_FALSE(GetGameShell().dialogOpen) << c.shown << ": closing ends the chain";
        EXPECT_EQ(ShownCount(), 0) << c.shown;
    }
}

// A finished topic that opens no new research project ends the chain when its entry is closed: no notice
// of new projects with nothing in it follows.
TEST_F(VaskpediaTest, WithoutNewResearchProjectsNoNoticeOfThemFollows)
{
    // The entry is not quiet, so only the lack of a new project keeps the notice away.
    Unlock("Aliens", "A");
    Vaskpedia::AddUnlockedEntry("A", false);
    GetGameShell().dialogOpen = true;
    ASSERT_NE(Open(), nullptr);
    Lua("CloseVaskpedia()");
    m_manager->DestroyPending();
    EXPECT_NE(TopModal(), Vaskpedia::kModalName);
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_FALSE(GetGameShell().dialogOpen) << "closing ends the chain";
}

// A category row shows the category's name from the string table; a category without one shows as it is.
TEST_F(VaskpediaTest, CategoryRowsShowTheCategorysName)
{
    Unlock("ExtraterrestrialTech", "a");
    Unlock("Homebrew", "b");
    ASSERT_NE(Open(), nullptr);
    std::vector<std::string> texts;
    // Category rows are told from entry rows by the prefix "cat:" at the very start of their
    // names.
    for (KW50::TWindow* row : List("knowledges")->GetRows())
        if (row->GetName().Find(str("cat:")) == 0)
            texts.push_back(CastToScalingText(row)->GetText().CStr());
    EXPECT_EQ(texts, (Names{"Extraterrestrial Technology", "Homebrew"}));
}

TEST_F(VaskpediaTest, OnlyTheShownEntrysCategoryIsOpenAndLinksAndCategoriesShowTheirEntries)
{
    // The two categories alternate on purpose: the list has to gather a with c and b with d, while
    // keeping the categories in the order in which they first appear.
    Unlock("Aliens", "a", "t.link");
    Unlock("Craft", "b");
    Unlock("Aliens", "c");
    Unlock("Craft", "d");
    Vaskpedia* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Rows(), (Names{"cat:Aliens*", "a*", "c", "cat:Craft"})) << "categories by first appearance";
    EXPECT_NE(Description().find("Title a"), std::string::npos);
    EXPECT_NE(Description().find("See <a id='t.c'>C</a>."), std::string::npos);
    // The entry names its image without an extension; the window adds ".png".
    EXPECT_EQ(Picture(), "uitextures/white.png");

    window->OnHyperlink("d");
    EXPECT_EQ(window->GetShownName(), str("d")) << "a link opens an entry of a collapsed category";
    EXPECT_EQ(Rows(), (Names{"cat:Aliens", "cat:Craft*", "b", "d*"}));

    List("knowledges")->SelectItem("cat:Aliens");
    EXPECT_EQ(window->GetShownName(), str("a")) << "a category shows its first entry";

    // No entry has this name. The page is emptied, yet the list does not stay folded: it marks the
    // first entry although the shown name is empty.
    window->OnHyperlink("locked");
    EXPECT_EQ(window->GetShownName(), str());
    EXPECT_EQ(Description(), "");
    EXPECT_EQ(Picture(), "uitextures/transparent.png");
    EXPECT_EQ(Rows(), (Names{"cat:Aliens*", "a*", "c", "cat:Craft"})) << "the list opens on the first entry";
}

TEST_F(VaskpediaTest, TheTitleIsMarkedUpWithTheStylesSizeFontAndBoldness)
{
    Unlock("Aliens", "a");
    Open();
    const std::string description = Description();
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    EXPECT_EQ(description.rfind("<font size=\"", 0), 0u) << description;
    const size_t face = description.find("\" face=\"fonts/skarvelans.mvec\"><b>Title a</b></font><br/><br/>");
    ASSERT_NE(face, std::string::npos) << description;
    // The size is the style's number printed with six decimals.
    EXPECT_EQ(description.substr(face - 7, 7), ".000000");
    EXPECT_EQ(description.substr(face + std::string("\" face=\"fonts/skarvelans.mvec\"><b>Title a</b></font>"
                                                    "<br/><br/>")
                                            .size()),
              "Plain words.");
}

TEST_F(VaskpediaTest, WithNothingUnlockedTheEncyclopediaShowsAnEmptyPage)
{
    Vaskpedia* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetShownName(), str());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Picture(), "uitextures/transparent.png");
}

TEST_F(VaskpediaTest, EscapeClosesTheEncyclopediaAlsoWhenItsLayerHasNoWindow)
{
    Unlock("Aliens", "A");
    Unlock("Aliens", "B");
    Vaskpedia::AddUnlockedEntry("A", false);
    Vaskpedia::AddUnlockedEntry("B", false);
    AddNewResearch();
    Vaskpedia* window = Open();
    // SwitchScreen is what Escape runs. It takes the same path as closing: first the next entry,
    // then the research notice.
    SwitchScreen();
    EXPECT_EQ(window->GetShownName(), str("B")) << "Escape goes to the next entry first";
    SwitchScreen();
    m_manager->DestroyPending();
    EXPECT_EQ(ShownCount(), 1);

    // A layer with the encyclopedia's name but without its window, so Escape has no entry to move
    // on from and must close the layer itself. The flag is set again because the notice's chain is
    // not what is tested here.
    AddFile("scripts/bare.lua", "MakeDialog { name = 'vaskpedia' }\n");
    GetGameShell().dialogOpen = true;
    Lua("DoModal('scripts/bare.lua')");
    ASSERT_EQ(TopModal(), Vaskpedia::kModalName);
    SwitchScreen();
    EXPECT_NE(TopModal(), Vaskpedia::kModalName);
    EXPECT_FALSE(GetGameShell().dialogOpen);
    EXPECT_EQ(ShownCount(), 1) << "a bare layer ends the chain";
}

TEST_F(VaskpediaTest, TheWindowDeletesOnlyTheCataloguesItMade)
{
    Unlock("Aliens", "A");
    // Without these the checks further down would prove nothing, as a catalogue could be left from
    // elsewhere.
    ASSERT_FALSE(CArmourManager::HasInstance());
    ASSERT_FALSE(CVehicleProps::HasInstance());
    Open();
    EXPECT_TRUE(CArmourManager::HasInstance());
    EXPECT_TRUE(CVehicleProps::HasInstance());
    Lua("CloseVaskpedia()");
    m_manager->DestroyPending();
    EXPECT_FALSE(CArmourManager::HasInstance());
    EXPECT_FALSE(CVehicleProps::HasInstance());

    // Now the catalogues exist before the window opens. The same addresses afterwards show that it
    // neither deleted nor replaced them.
    auto battleArmours = std::make_unique<CArmourManager>();
    auto battleVehicles = std::make_unique<CVehicleProps>();
    Open();
    Lua("CloseVaskpedia()");
    m_manager->DestroyPending();
    EXPECT_EQ(CArmourManager::GetInstance(), battleArmours.get());
    EXPECT_EQ(CVehicleProps::GetInstance(), battleVehicles.get());
}

TEST_F(VaskpediaTest, UnlockNoticesAreQueuedForTheEncyclopediaWhichTheGeoscapeOpens)
{
    GameShell& shell = GetGameShell();
    Unlock("Aliens", "A");
    Unlock("Aliens", "B");
    // The geoscape opens a dialog only when none is open and the game is ready; SetUp left the
    // flag set. Both notices move to the pending list in one call, and the window takes A from it
    // at once, which leaves B.
    shell.dialogOpen = false;
    shell.game.ready = true;
    shell.vaskpediaUnlocks.push_back({"A", false});
    shell.vaskpediaUnlocks.push_back({"B", true});
    ServeNotifications(shell);
    EXPECT_TRUE(shell.vaskpediaUnlocks.empty());
    EXPECT_TRUE(shell.dialogOpen);
    Vaskpedia* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetShownName(), str("A"));
    EXPECT_EQ(Vaskpedia::GetPendingList(), str("B"));
}

} // namespace
} // namespace VaskpediaTestFile
} // namespace Skarvelans

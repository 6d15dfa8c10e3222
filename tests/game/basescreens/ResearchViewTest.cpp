/*
 * Exercises the research tab of the management screen, from the project lists and start button to
 * scientist assignment, hiring and firing, and the collapsible category groups. A test sets up
 * topics and base head counts, opens the view, then acts through widget clicks, script calls or
 * the view's own methods. It reads the outcome back from the bases, the topics, the widget texts
 * and the recorded sound cues. The corporation, the cue player and the held control key are state
 * that outlives a single test, so the fixture replaces or resets them around each one.
 */
#include "game/basescreens/ResearchView.h"

#include "engine/ui/LuaMemberBinding.h"
#include "game/basescreens/ResearchMenuItem.h"
#include "game/basescreens/TechGroup.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Corporation.h"
#include "game/model/Research.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/RCButton.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/WidgetCommon.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ResearchViewTestFile
{
namespace
{

using namespace KW50;

// Cue names in the order they were played. Tests compare the whole list, or only its size, to
// prove that a refused action was heard and that an accepted one stayed silent.
std::vector<std::string> g_cues;
// Stands in for the real cue player. It keeps the name and drops the float, so tests can tell
// which cue was played but not with what value.
void RecordCue(const str& name, float)
{
    g_cues.push_back(name.CStr());
}

// An unreadable file gives an empty string instead of a failure here, so a missing script shows up
// later, when the view is opened or a script function is called.
std::string ReadRepositoryFile(const char* path)
{
    return ReadWholeFile(RepositoryPath(path)).value_or(std::string());
}

// The research tab on the bundled scripts over two bases: "North" (the one shown: 6 scientists, 10 lab
// places) and "South" (4 scientists, 10 lab places), and the test's own topics in place of the
// organisation's.
class ResearchViewTest : public ManagementScreenTest
{
protected:
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        AddFile("scripts/researchview.lua", ReadRepositoryFile("assets/scripts/researchview.lua"));
        Corporation& corporation = GetGameShell().game.corporation;
        // The corporation belongs to the global game shell, so its lists are copied before they
        // are cleared. Row counts and row names in the tests hold only because no topic other than
        // the test's own is present.
        m_savedResearches = corporation.availableResearches;
        m_savedManufactures = corporation.availableManufactures;
        m_savedLocked = corporation.lockedResearches;
        corporation.availableResearches.clear();
        corporation.availableManufactures.clear();
        corporation.lockedResearches.clear();
        corporation.funds = 1000000;
        m_north = AddBase("North");
        m_north->scientists = 6;
        m_north->researchSpace = 10;
        m_north->livingSpace = 50;
        m_south = AddBase("South");
        m_south->scientists = 4;
        m_south->researchSpace = 10;
        m_south->livingSpace = 50;
        // The call hands back the player that was installed before, which TearDown needs to put
        // back.
        m_savedPlayer = SetShellCuePlayer(&RecordCue);
        g_cues.clear();
    }
    void TearDown() override
    {
        // Released here too, so that a test which ends early cannot leave the key held for the
        // next one.
        g_controlHeld = false;
        SetShellCuePlayer(m_savedPlayer);
        ManagementScreenTest::TearDown();
        Corporation& corporation = GetGameShell().game.corporation;
        // Putting the saved lists back also drops the raw pointers to this test's topics. It has
        // to happen here, because m_topics frees those topics when the fixture is destroyed, right
        // after TearDown.
        corporation.availableResearches = m_savedResearches;
        corporation.availableManufactures = m_savedManufactures;
        corporation.lockedResearches = m_savedLocked;
    }

    // The fixture owns the topic and the corporation's list only points at it. Call order matters:
    // the first topic added is the one selected as row "0" of the available list.
    Research* AddTopic(const char* name, int32_t days, const char* category = "Rese.UFOs")
    {
        m_topics.push_back(
            std::make_unique<Research>(str(name), days, str(category), str(), str(), str(), str()));
        GetGameShell().game.corporation.availableResearches.push_back(m_topics.back().get());
        return m_topics.back().get();
    }

    // Looks for the view at any depth below the bar. A failed EXPECT does not stop the test, and
    // ASSERT cannot be used in a function that returns a value, so callers assert on the result
    // themselves.
    ResearchView* OpenView()
    {
        ManagementBar* bar = Open("research", m_north->name);
        ResearchView* view =
            bar ? CastToResearchView(bar->FindChild(ResearchView::kWindowName, TWindow::kUnlimitedDepth))
                : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    static ListControl* List(const ResearchView& view, const char* name)
    {
        return CastToListControl(Child(view, name));
    }
    // Running rows carry the project's name, which is how they are found among the list's direct
    // children. Null means the project is not listed, and the cancel test relies on that.
    static ResearchMenuItem* Row(const ResearchView& view, const Research& research)
    {
        ListControl* list = List(view, "activeprojects");
        return list ? CastToResearchMenuItem(list->FindChild(research.name, 1)) : nullptr;
    }
    static TButton* RowButton(const ResearchView& view, const Research& research, const char* name)
    {
        ResearchMenuItem* row = Row(view, research);
        TWindow* button = row ? row->FindChild(name, 1) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        return static_cast<TButton*>(button);
    }
    static std::string RowText(const ResearchView& view, const Research& research, const char* cell)
    {
        ResearchMenuItem* row = Row(view, research);
        auto* text = row ? static_cast<TText*>(row->FindChild(cell, 1)) : nullptr;
        return text ? text->GetText().CStr() : "<none>";
    }
    // The hire/fire panel's step button, pressed with the right button when asked.
    static RCButton* PanelButton(const ResearchView& view, const char* name, bool right)
    {
        // The search starts inside the hire/fire tab because the running project rows have buttons
        // with the same names, "addButton" and "remButton".
        auto* button = static_cast<RCButton*>(Child(*Child(view, "hirefire_tab"), name));
        // Written on each call, for left presses too, so that an earlier right press does not
        // carry over to the next click.
        button->rightPressed = right;
        return button;
    }
    static std::string Label(const TWindow& group, const char* name)
    {
        auto* button = CastToTiledButton(group.FindChild(name, 1));
        TWindow* image = button ? button->GetStateImage(0) : nullptr;
        TWindow* label = image ? image->FindChild(WidgetCommon::kLabelName, 1) : nullptr;
        return label ? static_cast<TText*>(label)->GetText().CStr() : "<none>";
    }
    // Tests kFlagVisible, which is not the kFlagShown bit that the filler rows are checked for.
    static bool Shown(const TWindow& window) { return (window.GetFlags() & TWindow::kFlagVisible) != 0; }

    Base* m_north = nullptr;
    Base* m_south = nullptr;
    // Holding the topics through pointers keeps their addresses fixed when the vector grows, which
    // the corporation's list and the view's selection depend on.
    std::vector<std::unique_ptr<Research>> m_topics;
    std::vector<Research*> m_savedResearches;
    std::vector<Manufacture*> m_savedManufactures;
    std::set<str> m_savedLocked;
    ShellCuePlayer m_savedPlayer = nullptr;
};

TEST_F(ResearchViewTest, TheAvailableListShowsOpenProjectsAndPadsWithDisabledFillers)
{
    AddTopic("Researches.AlienAlloys", 10);
    AddTopic("Researches.Aurelite", 10)->active = true;
    AddTopic("Researches.Decryptor", 10);
    GetGameShell().game.corporation.lockedResearches.insert("Researches.Decryptor");
    AddTopic("Researches.Carrack", 10)->daysLeft = 0.0f;
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const std::vector<TWindow*> rows = List(*view, "availabletechlist")->GetRows();
    // Of four topics, the locked one and the one with no days left drop out, while the running one
    // still counts as open. That leaves two real rows and six fillers named "-1".
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0]->GetName(), str("0"));
    EXPECT_EQ(rows[1]->GetName(), str("1"));
    for (size_t index = 2; index < rows.size(); ++index)
    {
        EXPECT_EQ(rows[index]->GetName(), str("-1"));
        EXPECT_EQ(rows[index]->GetFlags() & TWindow::kFlagShown, 0u) << index;
    }
    // The running rows: one per started project, padded to five empty rows without buttons.
    const std::vector<TWindow*> active = List(*view, "activeprojects")->GetRows();
    // One running project plus four fillers. A filler is a ResearchMenuItem as well, but with "-"
    // as its project name and no step buttons.
    ASSERT_EQ(active.size(), 5u);
    EXPECT_EQ(active[0]->GetName(), str("Researches.Aurelite"));
    EXPECT_EQ(active[4]->FindChild("addButton", 1), nullptr);
    EXPECT_EQ(CastToResearchMenuItem(active[4])->GetProjectName(), str("-"));
}

TEST_F(ResearchViewTest, TheStartButtonNeedsFreeLabSpaceAndAProjectNotYetStarted)
{
    Research* topic = AddTopic("Researches.AlienAlloys", 10);
    Research* automatic = AddTopic("Researches.Aurelite", 0);
    automatic->instant = true;
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    TWindow* start = Child(*view, "commencebtn");
    EXPECT_FALSE(Shown(*start));
    view->ShowResearch(topic);
    EXPECT_TRUE(Shown(*start));
    view->ShowResearch(automatic);
    EXPECT_FALSE(Shown(*start));
    // Fills all 10 lab places. The count is changed before ShowResearch because the button is
    // checked after the project is shown again; the same topic had the button a moment ago, so
    // only the lack of space can hide it.
    m_north->scientistsBusy = m_north->researchSpace;
    view->ShowResearch(topic);
    EXPECT_FALSE(Shown(*start));
}

TEST_F(ResearchViewTest, StartingDrawsFreeScientistsFromEveryBaseUpToTheLimit)
{
    Research* topic = AddTopic("Researches.AlienAlloys", 10);
    // Leaves North 6 - 2 = 4 free scientists and 8 free places, so the head count is what limits
    // the draw. South gives its 4 as well, and North's busy count ends at 2 + 4 = 6.
    m_north->scientistsBusy = 2;
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // The script function takes no argument and works on the view's selected project, so the
    // selection has to come first.
    List(*view, "availabletechlist")->SelectItem("0");
    ASSERT_EQ(view->GetSelectedResearch(), topic);
    Lua("StartResearch()");
    EXPECT_TRUE(topic->active);
    EXPECT_EQ(topic->GetScientists("North"), 4);
    EXPECT_EQ(topic->GetScientists("South"), 4);
    EXPECT_EQ(m_north->scientistsBusy, 6);
    // The row shows only the shown base's share.
    EXPECT_EQ(RowText(*view, *topic, "resSci"), "4");

    // A project at the limit gets no more.
    Research* full = AddTopic("Researches.Carrack", 10);
    // "Elsewhere" is neither of the two bases, so the project reaches its limit without using up
    // anyone from North or South.
    full->assignments = {{str("Elsewhere"), ResearchView::kMaxScientists}};
    // Frees all six of North's scientists, so that the zero below can only come from the project's
    // limit.
    m_north->scientistsBusy = 0;
    view->ShowResearch(full);
    view->StartResearch();
    EXPECT_EQ(full->GetScientists("North"), 0);
}

TEST_F(ResearchViewTest, AProjectStartedWithEveryScientistBusyIsListedWithoutProgress)
{
    Research* topic = AddTopic("Researches.AlienAlloys", 10);
    // Busy scientists take 6 of North's 10 places and 4 of South's 10, so there is still lab space
    // and only free people are lacking. The project must start all the same, with a total of 0.
    m_north->scientistsBusy = m_north->scientists;
    m_south->scientistsBusy = m_south->scientists;
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    view->ShowResearch(topic);
    view->StartResearch();
    EXPECT_EQ(topic->GetScientistTotal(), 0);
    EXPECT_EQ(RowText(*view, *topic, "resProgress"),
              std::string(FormatLocalizedText("progress.none").CStr()));
    EXPECT_EQ(List(*view, "activeprojects")->GetSelectedItem(), topic->name);
}

TEST_F(ResearchViewTest, TheRowStepsTheShownBasesScientists)
{
    Research* topic = AddTopic("Researches.AlienAlloys", 10);
    topic->active = true;
    topic->assignments = {{str("South"), 2}};
    // South's busy count matches its share in the project. North's two busy scientists work on
    // something else, which leaves 6 - 2 = 4 to assign.
    m_south->scientistsBusy = 2;
    m_north->scientistsBusy = 2;
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);

    // A right click adds the four free scientists, then stops.
    auto* add = static_cast<RCButton*>(RowButton(*view, *topic, "addButton"));
    add->rightPressed = true;
    add->Click();
    // The flag was set by hand, so it is cleared by hand to make the next click a plain one.
    add->rightPressed = false;
    EXPECT_EQ(topic->GetScientists("North"), 4);
    EXPECT_EQ(m_north->scientistsBusy, 6);
    EXPECT_EQ(RowText(*view, *topic, "resSci"), "4");
    add->Click();
    // Exactly one cue: the right click that could only be met in part was silent, and only the
    // click that could add nobody was refused.
    EXPECT_EQ(g_cues, std::vector<std::string>{"Invalid"});

    // "-" stops once the shown base's share is gone, though the project keeps the other base's.
    g_controlHeld = true;
    // With control held, one click takes back all four, so North's busy count drops from 6 to the
    // 2 who work elsewhere.
    RowButton(*view, *topic, "remButton")->Click();
    g_controlHeld = false;
    EXPECT_EQ(topic->GetScientists("North"), 0);
    EXPECT_EQ(m_north->scientistsBusy, 2);
    RowButton(*view, *topic, "remButton")->Click();
    EXPECT_EQ(topic->GetScientists("South"), 2);
    EXPECT_EQ(g_cues.size(), 2u);

    // A project at the limit refuses "+" although the base has free scientists and space.
    topic->assignments = {{str("South"), ResearchView::kMaxScientists}};
    RowButton(*view, *topic, "addButton")->Click();
    EXPECT_EQ(topic->GetScientists("North"), 0);
    EXPECT_EQ(g_cues.size(), 3u);
}

TEST_F(ResearchViewTest, CancelReleasesTheScientistsAndLosesTheProgress)
{
    Research* topic = AddTopic("Researches.AlienAlloys", 10);
    topic->active = true;
    topic->daysLeft = 4.0f;
    // Both bases have a share, so the test shows that cancelling frees scientists beyond the base
    // on display: 3 in North and 1 in South.
    topic->assignments = {{str("North"), 3}, {str("South"), 1}};
    m_north->scientistsBusy = 3;
    m_south->scientistsBusy = 1;
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    RowButton(*view, *topic, "cancelButton")->Click();
    // Windows are destroyed later than they are closed, so the pending ones are cleared before the
    // row is looked up.
    m_manager->DestroyPending();
    EXPECT_FALSE(topic->active);
    // Back to the topic's full length of 10 days, not the 4 that were left.
    EXPECT_FLOAT_EQ(topic->daysLeft, 10.0f);
    EXPECT_EQ(m_north->scientistsBusy, 0);
    EXPECT_EQ(m_south->scientistsBusy, 0);
    EXPECT_EQ(Row(*view, *topic), nullptr);
    EXPECT_EQ(List(*view, "activeprojects")->GetRows().size(), 5u);
}

TEST_F(ResearchViewTest, TheHireAndFireStepsKeepToTheBasesLimits)
{
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    Lua("HireFireSelected()");
    EXPECT_FALSE(Shown(*Child(*view, "manage_tab")));
    EXPECT_TRUE(Shown(*Child(*view, "hirefire_tab")));

    // Three free scientists: a right click on "-" fires three, not ten.
    m_north->scientistsBusy = 3;
    PanelButton(*view, "remButton", true)->Click();
    // The pending count is signed: negative values are people to fire, positive ones people to
    // hire. Nothing changes in the base until DoHireFire, which also sets the count back to 0.
    EXPECT_EQ(view->GetPendingHires(), -3);
    PanelButton(*view, "remButton", false)->Click();
    EXPECT_EQ(view->GetPendingHires(), -3);
    EXPECT_EQ(g_cues, std::vector<std::string>{"Invalid"});
    Lua("DoHireFire()");
    EXPECT_EQ(m_north->scientists, 3);
    EXPECT_EQ(view->GetPendingHires(), 0);

    // Funds below one wage refuse "+", though there is space.
    Corporation& corporation = GetGameShell().game.corporation;
    corporation.funds = GetGameConfig().scientistCost - 1;
    PanelButton(*view, "addButton", false)->Click();
    EXPECT_EQ(view->GetPendingHires(), 0);
    EXPECT_EQ(g_cues.size(), 2u);

    // Hiring: the new scientists travel, and count against the lab space meanwhile.
    corporation.funds = 100 * GetGameConfig().scientistCost;
    g_controlHeld = true;
    PanelButton(*view, "addButton", false)->Click();
    g_controlHeld = false;
    EXPECT_EQ(view->GetPendingHires(), 7);
    Lua("DoHireFire()");
    EXPECT_EQ(m_north->scientists, 3);
    EXPECT_EQ(m_north->CountIncomingScientists(), 7);
    // Hiring is paid on confirmation, one scientistCost a head: 100 - 7 = 93 left.
    EXPECT_EQ(corporation.funds, 93 * GetGameConfig().scientistCost);
    // The 3 present and 7 on their way fill all 10 places, so even a single step is refused.
    PanelButton(*view, "addButton", false)->Click();
    EXPECT_EQ(view->GetPendingHires(), 0);
    EXPECT_EQ(Child(*view, "totalsci")->GetName(), str("totalsci"));
    // Scientists present come first, those still travelling follow in brackets.
    EXPECT_EQ(std::string(static_cast<TText*>(Child(*view, "totalsci"))->GetText().CStr()), "3 (7)");
}

TEST_F(ResearchViewTest, AFireCountSetBeforeScientistsWereAssignedFiresOnlyTheFreeOnes)
{
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    view->HireFireSelected();
    g_controlHeld = true;
    view->AddSci(-1);
    g_controlHeld = false;
    // All six are free at this point, so the larger step stops at -6.
    ASSERT_EQ(view->GetPendingHires(), -6);
    // Four become busy after the count was set. DoHireFire has to look at the free scientists
    // again: it fires 6 - 4 = 2 and, having done something, plays no cue.
    m_north->scientistsBusy = 4;
    view->DoHireFire();
    EXPECT_EQ(m_north->scientists, 4);
    EXPECT_TRUE(g_cues.empty());
    // Nothing free is left: the confirm is refused audibly.
    view->AddSci(-1);
    m_north->scientistsBusy = 4;
    m_north->scientists = 4;
    view->DoHireFire();
    EXPECT_EQ(m_north->scientists, 4);
    EXPECT_EQ(g_cues, std::vector<std::string>{"Invalid"});
}

TEST_F(ResearchViewTest, AClosedViewsBindingsDoNothingAndANewerViewKeepsTheSharedNames)
{
    // Opened by hand instead of through OpenView, because the bar itself is needed to select the
    // base again.
    ManagementBar* bar = Open("research", m_north->name);
    ASSERT_NE(bar, nullptr);
    ResearchView* first = CastToResearchView(Child(*bar, ResearchView::kWindowName));
    ASSERT_NE(first, nullptr);
    // Leaves one hire pending in the view about to close. If it were ever carried out, the total
    // checked below would be 3 instead of 2.
    first->AddSci(1);
    // Selecting the base again reopens the tab: the next view is built before the first one goes.
    bar->SelectBaseByIndex(0);
    m_manager->DestroyPending();
    ResearchView* second = CastToResearchView(Child(*bar, ResearchView::kWindowName));
    ASSERT_NE(second, nullptr);
    // The addresses must differ, since the second view was built while the first was still alive.
    ASSERT_NE(second, first);
    second->AddSci(1);
    second->AddSci(1);
    Lua("DoHireFire()");
    // Two is the second view's own count. The script name therefore reaches the newer view, and
    // destroying the older one did not remove the binding.
    EXPECT_EQ(m_north->CountIncomingScientists(), 2);

    // Once the screen is gone, the binding does nothing.
    second->AddSci(1);
    m_manager->DoPopModal(ManagementBar::kDialogName);
    Pump();
    Lua("DoHireFire()");
    EXPECT_EQ(m_north->CountIncomingScientists(), 2);
}

TEST_F(ResearchViewTest, AnEmptyCategoryShowsTheDisabledHeaderWithACountOfNone)
{
    AddTopic("Researches.AlienAlloys", 10, "Rese.UFOs");
    AddTopic("Researches.Aurelite", 10, "Rese.UFOs");
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const std::vector<TWindow*> groups = List(*view, "availprojects")->GetRows();
    ASSERT_EQ(groups.size(), 9u);
    // A group holds both sets of header buttons, the normal one and the one for an empty category,
    // and shows the set that fits its number of projects.
    const TWindow& empty = *Child(*view, "Rese.Extraterrestrials");
    EXPECT_EQ(Label(empty, TechGroup::kIndexButtonEmpty), "1.");
    EXPECT_EQ(Label(empty, TechGroup::kNameButtonEmpty),
              std::string(FormatLocalizedText("Rese.Extraterrestrials").CStr()) + " ( 0 )");
    EXPECT_TRUE(Shown(*empty.FindChild(TechGroup::kNameButtonEmpty, 1)));
    EXPECT_FALSE(Shown(*empty.FindChild(TechGroup::kNameButton, 1)));
    const TWindow& ufos = *Child(*view, "Rese.UFOs");
    EXPECT_EQ(Label(ufos, TechGroup::kNameButton),
              std::string(FormatLocalizedText("Rese.UFOs").CStr()) + " ( 2 )");
    EXPECT_FALSE(List(*view, "availprojects")->GetDrawSelection());
}

TEST_F(ResearchViewTest, TheHeaderButtonsCollapseAndExpandTheGroupOnce)
{
    Research* alloys = AddTopic("Researches.AlienAlloys", 10, "Rese.UFOs");
    AddTopic("Researches.Aurelite", 10, "Rese.UFOs");
    ResearchView* view = OpenView();
    ASSERT_NE(view, nullptr);
    TWindow* group = Child(*view, "Rese.UFOs");
    auto header = [&](const char* name) { return static_cast<TButton*>(group->FindChild(name, 1)); };
    // Heights are measured on the real widgets, so the test does not depend on particular sizes.
    // Each project adds its own height plus one: with a header of 20 and projects of 15, two
    // projects give 20 + 2 * 16 = 52.
    const int32_t headerHeight = header(TechGroup::kNameButton)->GetHeight();
    const int32_t techHeight = group->FindChild(alloys->name, 1)->GetHeight();
    const int32_t expanded = headerHeight + 2 * (techHeight + 1);
    ASSERT_TRUE(header(TechGroup::kNameButton)->IsToggled());
    EXPECT_EQ(group->GetHeight(), expanded);

    // Three buttons share one open or closed state and must change together, yet a click may flip
    // the group only once. A second flip, set off by updating the other two, would bring the
    // expanded height back.
    header(TechGroup::kArrowButton)->Click();
    EXPECT_EQ(group->GetHeight(), headerHeight);
    for (const char* name : {TechGroup::kIndexButton, TechGroup::kNameButton, TechGroup::kArrowButton})
        EXPECT_FALSE(header(name)->IsToggled()) << name;

    // Opens the group with a different button from the one that closed it, to show that the state
    // belongs to the group and not to the button.
    header(TechGroup::kIndexButton)->Click();
    EXPECT_EQ(group->GetHeight(), expanded);
    for (const char* name : {TechGroup::kIndexButton, TechGroup::kNameButton, TechGroup::kArrowButton})
        EXPECT_TRUE(header(name)->IsToggled()) << name;

    // A tech button shows its project in the view.
    static_cast<TButton*>(group->FindChild(alloys->name, 1))->Click();
    EXPECT_EQ(view->GetSelectedResearch(), alloys);
}

} // namespace
} // namespace ResearchViewTestFile
} // namespace Skarvelans

/*
 * Runs the research screen: choosing and starting projects, and hiring or firing scientists for
 * the hosting base. A selection in the available list arrives in OnSelectionChanged and is kept as
 * m_selected, which StartResearch then activates and staffs from the corporation's bases before
 * refilling both lists. The hire/fire tab collects a signed count in m_pendingHires through
 * AddSci, and nothing is hired, fired or paid until DoHireFire. CanAssignScientist and
 * AssignScientist hold the staffing rules, which the rows of running projects share.
 */
#include "game/basescreens/ResearchView.h"

#include "engine/foundation/TColor.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/ResearchMenuItem.h"
#include "game/basescreens/TechGroup.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Research.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/RCButton.h"
#include "game/widgets/TiledButton.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kResearchViewClassName[] = "ResearchView";
constexpr char kResearchAvailableList[] = "availabletechlist";
constexpr char kResearchGroupList[] = "availprojects";
constexpr char kResearchActiveList[] = "activeprojects";
constexpr char kResearchDescription[] = "researchdescription";
constexpr char kResearchCommenceButton[] = "commencebtn";
constexpr const char* kResearchRemovedWindows[] = {"tabletoremove", "desctoremove", "treetoremove"};
constexpr char kResearchManageTab[] = "manage_tab";
constexpr char kResearchHireFireTab[] = "hirefire_tab";
constexpr char kResearchManageButton[] = "manageresearchbtn";
constexpr char kResearchHireFireButton[] = "hirefirebtn";
constexpr char kResearchClipboard[] = "clipboard";
constexpr char kResearchAddButton[] = "addButton";
constexpr char kResearchRemoveButton[] = "remButton";

constexpr char kResearchTechGroupScript[] = "scripts/techgroup.lua";
constexpr char kResearchTechGroupName[] = "techgroup";
constexpr char kResearchTechGroupWidthGlobal[] = "techGroupWidth";
constexpr double kResearchTechGroupWidth = 272.0;

// Least numbers of rows, made up with fillers; longer lists are not cut off. An available row is a
// tenth of the list's height, so eight of them leave a fifth free, while five active rows fill
// their list.
constexpr int32_t kResearchAvailableRows = 8;
constexpr int32_t kResearchActiveRows = 5;
constexpr float kResearchAvailableFontPart = 0.014f;
constexpr int32_t kResearchAvailableRowParts = 10;
constexpr int32_t kResearchActiveRowParts = 5;
const TColor kResearchStartedColour(190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f, 1.0f);
const TColor kResearchFillerColour(0.0f, 0.0f, 0.0f, 1.0f / 255.0f);
constexpr char kResearchFillerText[] = " -";
// Reads as the number -1, which OnSelectionChanged takes for no project, so picking a filler
// clears the selection.
constexpr char kResearchFillerName[] = "-1";

constexpr char kResearchInvalidCue[] = "Invalid";

// Does nothing when the text is missing, so callers can set every field without checking the
// layout.
void SetResearchText(const TWindow& root, const char* name, const str& text)
{
    if (TText* window = FindChildAs<TText>(root, name))
        window->SetText(text);
}

void SetResearchBar(const TWindow& root, const char* name, int32_t maximum, int32_t value)
{
    if (ProgressBar* bar = FindChildAs<ProgressBar>(root, name))
    {
        bar->SetMinimum(0);
        bar->SetMaximum(maximum);
        bar->SetValue(value);
    }
}

void ShowResearchWindow(const TWindow& root, const char* name, bool shown)
{
    if (TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth))
        window->SetVisible(shown);
}

void ToggleResearchTabButton(const TWindow* tab, const char* name, bool on)
{
    if (TButton* button = tab ? FindChildAs<TButton>(*tab, name) : nullptr)
        button->SetToggleState(on);
}

// Opens one of the two tabs: the other is hidden, and the open one's two buttons show which it is.
void ShowResearchTab(const TWindow& view, bool manage)
{
    ShowResearchWindow(view, kResearchManageTab, manage);
    ShowResearchWindow(view, kResearchHireFireTab, !manage);
    // Both tabs contain buttons of the same names, so the search for them has to start in the open
    // tab.
    const TWindow* open =
        view.FindChild(manage ? kResearchManageTab : kResearchHireFireTab, TWindow::kUnlimitedDepth);
    ToggleResearchTabButton(open, kResearchManageButton, manage);
    ToggleResearchTabButton(open, kResearchHireFireButton, !manage);
    ShowResearchWindow(view, kResearchClipboard, manage);
}

// Finished projects drop out of both lists through this test.
bool ResearchNeedsWork(const Research& research)
{
    return research.daysLeft > 0.0f;
}

// Counts places not used by working scientists. Hiring uses a stricter figure that also takes off
// the idle and the incoming: with 20 places, 12 scientists and 5 of them busy, 15 places are free
// here, but there is room to hire just 8.
int32_t FreeLabPlaces(const Base& base)
{
    return base.researchSpace - base.scientistsBusy;
}

// The same figure serves as the monthly wage and as the price of hiring one scientist.
int32_t ScientistWage()
{
    return GetGameConfig().scientistCost;
}

} // namespace

// Needs a free lab place, an idle scientist and room under the project's own cap, which counts
// scientists from every base. With 10 places and 6 scientists, all busy, the answer is no although
// 4 places are free.
bool CanAssignScientist(const Base& base, const Research& research)
{
    return FreeLabPlaces(base) > 0 && base.scientistsBusy < base.scientists &&
           research.GetScientistTotal() < ResearchView::kMaxScientists;
}

// Checks nothing itself: call it only after CanAssignScientist has said yes. The two counts belong
// together, and the rows' remove button takes both back.
void AssignScientist(Base& base, Research& research)
{
    research.AddScientist(base.name);
    ++base.scientistsBusy;
}

ResearchView::ResearchView()
{
    BindLuaMember("StartResearch", this, &ResearchView::StartResearch, m_luaBindings);
    BindLuaMember("ManageSelected", this, &ResearchView::ManageSelected, m_luaBindings);
    BindLuaMember("HireFireSelected", this, &ResearchView::HireFireSelected, m_luaBindings);
    BindLuaMember("AddSci", this, &ResearchView::AddSci, m_luaBindings);
    BindLuaMember("DoHireFire", this, &ResearchView::DoHireFire, m_luaBindings);
}

ResearchView::~ResearchView() = default;

TWindow* ResearchView::Create()
{
    return new ResearchView;
}

TWindow::TTypeTag ResearchView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ResearchView::Create);
}

const char* ResearchView::GetClassName() const
{
    return kResearchViewClassName;
}

bool ResearchView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ResearchView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

Base* ResearchView::GetBase() const
{
    return FindHostingBase(*this);
}

// The listener is set before the lists are filled. ShowResearch with null then puts the screen
// into the state without a selection, with the commence button hidden, and ManageSelected picks
// the first visible tab.
void ResearchView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (ListControl* list = FindChildAs<ListControl>(*this, kResearchAvailableList))
        list->SetListener(this);
    FillAvailableList();
    FillActiveList();
    // The categories are counted from 0, the groups made for them from 1.
    for (int32_t index = 0; index < kResearchCategoryCount; ++index)
        AddTechGroup(GetResearchCategoryName(index), index + 1);
    ShowResearch(nullptr);
    for (const char* name : kResearchRemovedWindows)
        ShowResearchWindow(*this, name, false);
    ManageSelected();
}

// Rows carry the position in availableResearches as their name, and OnSelectionChanged turns it
// back into a project. If position 0 is locked and 2 is finished, the rows are named "1" and "3".
// Names go stale when that vector changes, so the list must then be filled again.
void ResearchView::FillAvailableList()
{
    ListControl* list = FindChildAs<ListControl>(*this, kResearchAvailableList);
    if (!list)
        return;
    list->Clear();
    const Corporation& corporation = GetGameShell().game.corporation;
    // Scales with the screen: a height of 1080 gives 1080 * 0.014 = 15.12, rounded down to 15.
    const auto fontSize =
        static_cast<int32_t>(std::floor(GetScreenLayout().screenResolutionH * kResearchAvailableFontPart));
    const int32_t rowHeight = list->GetHeight() / kResearchAvailableRowParts;
    int32_t rows = 0;
    for (size_t position = 0; position < corporation.availableResearches.size(); ++position)
    {
        const Research* research = corporation.availableResearches[position];
        if (!research || !ResearchNeedsWork(*research) || corporation.IsResearchLocked(research->name))
            continue;
        // Started projects stay in this list, set apart by their colour.
        list->AddItem(fontSize, str(" ") + FormatLocalizedText(research->name),
                      str::Format("%d", static_cast<int32_t>(position)), false, false, true,
                      research->active ? &kResearchStartedColour : nullptr, false, rowHeight);
        ++rows;
    }
    // Three open projects get five fillers; eight or more get none.
    for (; rows < kResearchAvailableRows; ++rows)
        list->AddItem(rowHeight, str(kResearchFillerText), str(kResearchFillerName), false, false, true,
                      &kResearchFillerColour, true, ListControl::kUnset);
}

void ResearchView::FillActiveList()
{
    ListControl* list = FindChildAs<ListControl>(*this, kResearchActiveList);
    if (!list)
        return;
    list->Clear();
    const int32_t rowHeight = list->GetHeight() / kResearchActiveRowParts;
    // The order matters: the row needs its size and its parent before SetData, because its first
    // data makes it lay out its cells from both. The project's name as row name lets StartResearch
    // select the row.
    auto addRow = [&](Research* research)
    {
        auto* row = new ResearchMenuItem;
        if (research)
            row->SetName(research->name);
        row->SetSize(list->GetItemWidth(), rowHeight);
        list->AddChild(row, true);
        row->SetData(research);
    };
    int32_t rows = 0;
    for (Research* research : GetGameShell().game.corporation.availableResearches)
    {
        // Instant projects are left out, as they never run with scientists on this list.
        if (!research || !research->active || !ResearchNeedsWork(*research) || research->instant)
            continue;
        addRow(research);
        ++rows;
    }
    for (; rows < kResearchActiveRows; ++rows)
        addRow(nullptr);
}

// The width has to be set before the script runs, and the group can be populated only after it,
// since the script is what creates it. Without a window manager or the group list nothing is
// added.
void ResearchView::AddTechGroup(const str& category, int32_t index)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* groups = FindChild(kResearchGroupList, kUnlimitedDepth);
    if (!manager || !groups)
        return;
    if (TWindowScript* script = manager->GetScript())
        script->SetGlobalNumber(kResearchTechGroupWidthGlobal, kResearchTechGroupWidth);
    manager->RunScriptFile(groups, str(kResearchTechGroupScript));
    if (TechGroup* group = FindChildAs<TechGroup>(*this, kResearchTechGroupName))
        group->Populate(category, index);
}

void ResearchView::ShowResearch(Research* research)
{
    // The text key is the project's name with "Desc" added, so a project named "Alloy" would use
    // "AlloyDesc".
    SetResearchText(*this, kResearchDescription,
                    FormatLocalizedText(research ? research->name + str("Desc") : str("Empty")));
    const Base* base = GetBase();
    // Asks for a free lab place in this base but not for an idle scientist, so a project can be
    // started with nobody on it and staffed later from its row.
    const bool startable =
        base && FreeLabPlaces(*base) > 0 && research && !research->active && !research->instant;
    ShowResearchWindow(*this, kResearchCommenceButton, startable);
    m_selected = research;
}

// An empty name, a filler or a position past the end all lead to null, which resets the
// description and hides the commence button.
void ResearchView::OnSelectionChanged(const str& name, ListControl* /*list*/)
{
    const std::vector<Research*>& researches = GetGameShell().game.corporation.availableResearches;
    Research* research = nullptr;
    if (name.IsNotEmpty())
    {
        const int32_t position = name.ToInt();
        if (position >= 0 && static_cast<size_t>(position) < researches.size())
            research = researches[position];
    }
    ShowResearch(research);
}

// Takes scientists from all bases, not just the one shown. Each base in turn gives what it can
// until the project's cap is reached: if the cap leaves room for 10 and two bases can spare 6 and
// 8, they give 6 and 4.
void ResearchView::StartResearch()
{
    Research* research = m_selected;
    if (!research)
        return;
    research->isNew = false;
    research->active = true;
    for (Base* base : GetGameShell().game.corporation.bases)
    {
        // Ends because each assignment raises the base's busy count, which CanAssignScientist
        // holds below its number of scientists. The null test covers an empty entry among the
        // bases.
        while (base && CanAssignScientist(*base, *research))
            AssignScientist(*base, *research);
    }
    FillAvailableList();
    FillActiveList();
    // Selected after FillActiveList, because the project's row doesn't exist before.
    if (ListControl* list = FindChildAs<ListControl>(*this, kResearchActiveList))
        list->SelectItem(research->name);
}

// Reads the figures afresh on each call, so changes made by the project rows show up without
// telling the view. The bar shows places in use and its label places free: with 5 of 20 in use,
// the bar stands at 5 and the label says "15 / 20".
void ResearchView::Draw()
{
    const Base* base = GetBase();
    if (!base)
        return;
    SetResearchBar(*this, "rsu", base->researchSpace, base->scientistsBusy);
    SetResearchText(*this, "rsulabel", str::Format("%d / %d", FreeLabPlaces(*base), base->researchSpace));
    SetResearchBar(*this, "scu", base->scientists, base->scientistsBusy);
    SetResearchText(*this, "scientistsheader",
                    FormatLocalizedText("ResearchView.Scientists",
                                        str::Format("%d", base->scientists - base->scientistsBusy)));
}

void ResearchView::ManageSelected()
{
    ShowResearchTab(*this, true);
}

// A count left over from an earlier visit is kept and shown again; only DoHireFire clears it.
void ResearchView::HireFireSelected()
{
    ShowResearchTab(*this, false);
    RefreshHireFirePanel();
}

// Shows the base as it would be after the pending change. With 12 scientists, 3 incoming, 20 lab
// places and 2 pending, the total reads "12 (3)", the free lab space 20 - 2 - 12 - 3 = "3/20" and
// its bar 17. The wages count the pending ones but not the incoming.
void ResearchView::RefreshHireFirePanel()
{
    const Base* base = GetBase();
    if (!base)
        return;
    const int32_t pending = m_pendingHires;
    const int32_t staff = base->scientists;
    const int32_t incoming = base->CountIncomingScientists();
    const int32_t lab = base->researchSpace;
    const int32_t living = base->livingSpace;
    const int32_t freeLiving = base->GetFreeLivingSpace();
    const int32_t cost = ScientistWage();

    str total = str::Format("%d", staff);
    if (incoming > 0)
        total += str::Format(" (%d)", incoming);
    SetResearchText(*this, "totalsci", total);
    SetResearchText(*this, "labspaceavail", str::Format("%d/%d", lab - pending - staff - incoming, lab));
    SetResearchText(*this, "livingspaceavail", str::Format("%d/%d", freeLiving - pending, living));
    SetResearchText(*this, "sciwages",
                    FormatLocalizedText("ResearchView.PerMonth", FormatMoney((staff + pending) * cost)));
    SetResearchBar(*this, "labspaceavailprog", lab, staff + pending + incoming);
    SetResearchBar(*this, "livingspaceavailprog", living, living - freeLiving + pending);
    SetResearchText(*this, "sciincrement", str::Format("%d", pending));
    // Firing costs nothing, so a negative count shows a price of zero.
    SetResearchText(*this, "hirecost", FormatMoney(pending > 0 ? pending * cost : 0));
    if (TiledButton* confirm = FindChildAs<TiledButton>(*this, "hirebtn"))
    {
        // The confirm button appears only when there is something to confirm; the sign of the
        // count chooses between the hire and the fire label.
        confirm->SetFlags(pending != 0 ? confirm->GetFlags() | kFlagShown
                                       : confirm->GetFlags() & ~kFlagShown);
        confirm->SetLabelText(
            FormatLocalizedText(pending >= 0 ? "ResearchView.HireBtn" : "ResearchView.FireBtn"));
    }
}

// Only the sign of n matters; the step size comes from the control key and the mouse button. The
// count is signed, so stepping down from planned hires passes through zero into firings. Zero just
// refreshes the panel.
void ResearchView::AddSci(int32_t n)
{
    Base* base = GetBase();
    if (!base || n == 0)
    {
        RefreshHireFirePanel();
        return;
    }
    // The hire/fire panel's own step buttons, not those of the running-project rows.
    const TWindow* panel = FindChild(kResearchHireFireTab, kUnlimitedDepth);
    const RCButton* button =
        FindChildAs<RCButton>(panel ? *panel : *this, n < 0 ? kResearchRemoveButton : kResearchAddButton);
    const bool rightClick = button && button->rightPressed;
    int32_t& pending = m_pendingHires;
    if (n < 0)
    {
        // Only idle scientists can go: with 12 scientists and 9 busy the lowest count is -3. A
        // right click from -2 then stops at -3.
        const int32_t bound = -(base->scientists - base->scientistsBusy);
        if (pending <= bound)
            PlayShellCue(str(kResearchInvalidCue), kCueStart);
        else if (g_controlHeld)
            pending = bound;
        else
            pending = rightClick ? std::max(pending - kRightClickStep, bound) : pending - 1;
    }
    else
    {
        const int32_t cost = ScientistWage();
        // Whole scientists only: funds of 7000 at 2000 each pay for 3. A cost of zero or less puts
        // no limit on the count and avoids dividing by zero.
        const int32_t affordable = cost > 0 ? GetGameShell().game.corporation.funds / cost : INT_MAX;
        // The tightest of three limits decides: 20 lab places less 12 scientists and 3 incoming
        // leave 5, the funds pay for 3 and 10 can be housed, so the count stops at 3.
        const int32_t bound =
            std::min({base->researchSpace - base->scientists - base->CountIncomingScientists(), affordable,
                      base->GetFreeLivingSpace()});
        if (pending >= bound)
            PlayShellCue(str(kResearchInvalidCue), kCueStart);
        else if (g_controlHeld)
            pending = bound;
        else
            pending = rightClick ? std::min(pending + kRightClickStep, bound) : pending + 1;
    }
    RefreshHireFirePanel();
}

// Carries out the pending count and always clears it, even when nobody could be fired. Hires are
// paid for one at a time; a count of zero changes nothing.
void ResearchView::DoHireFire()
{
    Base* base = GetBase();
    if (!base)
        return;
    if (m_pendingHires > 0)
    {
        Corporation& corporation = GetGameShell().game.corporation;
        for (int32_t hire = 0; hire < m_pendingHires; ++hire)
        {
            base->HireScientist();
            corporation.funds -= ScientistWage();
        }
    }
    else if (m_pendingHires < 0)
    {
        // Scientists put to work since the count was set stay: only the free ones can go.
        const int32_t fired = std::min(-m_pendingHires, base->scientists - base->scientistsBusy);
        if (fired > 0)
            base->scientists -= fired;
        else
            PlayShellCue(str(kResearchInvalidCue), kCueStart);
    }
    m_pendingHires = 0;
    RefreshHireFirePanel();
}

ResearchView* CastToResearchView(TWindow* window)
{
    return window && window->IsKindOf(ResearchView::GetCreateFn()) ? static_cast<ResearchView*>(window)
                                                                   : nullptr;
}

} // namespace Skarvelans

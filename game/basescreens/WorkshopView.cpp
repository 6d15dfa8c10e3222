/*
 * Runs the workshop tab, from choosing a project to ordering it, and the panel for hiring and
 * firing engineers. Selecting a category fills the project list, selecting a project fills the
 * detail pane and sets m_selected, and StartManufacturing turns that into an order and refills the
 * order rows. The panel collects its changes in m_pendingHires, which AddEng moves within limits
 * and DoHireFire carries out and resets. The base is fetched anew in each step, and numbers are
 * read from it when shown. Row names carry the link back to the data: category numbers, project
 * positions or project names.
 */
#include "game/basescreens/WorkshopView.h"

#include "engine/foundation/TColor.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/WorkshopMenuItem.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Manufacture.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/RCButton.h"
#include "game/widgets/TiledButton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kWorkshopViewClassName[] = "WorkshopView";
constexpr char kCategoryList[] = "activegroups";
constexpr char kProjectList[] = "activeworks";
constexpr char kOrderList[] = "activeprojects";
constexpr char kStartButton[] = "commencebtn";
constexpr char kWorkshopInvalidCue[] = "Invalid";
constexpr char kCantStart[] = "cantstartproduce";
constexpr char kFiller[] = "-";
constexpr char kFillerName[] = "-1";
// Categories 0, 2 and 3 are never listed; 8 and 6 only when they have projects.
constexpr int32_t kListedCategories[] = {1, 4, 5, 7};
constexpr int32_t kOptionalCategories[] = {8, 6};
constexpr float kRowFontFactor = 0.014f;
constexpr int32_t kRowHeightDivisor = 10;
constexpr int32_t kStepRightClick = 10;
// The rows stand on the screen's dark background: white, and a category without projects dimmed.
const TColor kRowText(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kGrey(0.55f, 0.55f, 0.6f, 1.0f);

// Gives null both for a missing window and for one of another type, so callers need a single test,
// and a layout without the widget simply shows nothing there.
template <class T>
T* FindIn(const TWindow& root, const char* name, int32_t depth = TWindow::kUnlimitedDepth)
{
    TWindow* window = root.FindChild(name, depth);
    return window && window->IsKindOf(T::GetCreateFn()) ? static_cast<T*>(window) : nullptr;
}

void ShowNamed(const TWindow& root, const char* name, bool visible)
{
    if (TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth))
        window->SetVisible(visible);
}

void SetNamedText(const TWindow& root, const char* name, const str& text)
{
    if (TText* window = FindIn<TText>(root, name))
        window->SetText(text);
}

void SetBar(const TWindow& root, const char* name, int32_t maximum, int32_t value)
{
    if (ProgressBar* bar = FindIn<ProgressBar>(root, name))
    {
        bar->SetMinimum(0);
        bar->SetMaximum(maximum);
        bar->SetValue(value);
    }
}

// The two tab buttons inside the tab take the open tab's state.
void ToggleTabButtons(const TWindow& tab, bool manage)
{
    if (TButton* button = FindIn<TButton>(tab, "manageresearchbtn"))
        button->SetToggleState(manage);
    if (TButton* button = FindIn<TButton>(tab, "hirefirebtn"))
        button->SetToggleState(!manage);
}

// Reads back the number that the fill methods put into a row's name. No selection and a filler row
// named "-1" both give -1, which the callers treat as nothing chosen.
int32_t ParseRowName(const str& name)
{
    return name.IsEmpty() ? -1 : std::atoi(name.CStr());
}

} // namespace

// Scripts call the methods by these strings, so renaming a method here does not require a change
// in the scripts, but changing a string does.
WorkshopView::WorkshopView()
{
    BindLuaMember("StartManufacturing", this, &WorkshopView::StartManufacturing, m_luaBindings);
    BindLuaMember("ManageSelected", this, &WorkshopView::ManageSelected, m_luaBindings);
    BindLuaMember("HireFireSelected", this, &WorkshopView::HireFireSelected, m_luaBindings);
    BindLuaMember("AddEng", this, &WorkshopView::AddEng, m_luaBindings);
    BindLuaMember("DoHireFire", this, &WorkshopView::DoHireFire, m_luaBindings);
}

WorkshopView::~WorkshopView() = default;

TWindow* WorkshopView::Create()
{
    return new WorkshopView;
}

TWindow::TTypeTag WorkshopView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&WorkshopView::Create);
}

const char* WorkshopView::GetClassName() const
{
    return kWorkshopViewClassName;
}

bool WorkshopView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool WorkshopView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Null when no management screen hosts the view, so each method tests the result before using it.
Base* WorkshopView::GetBase() const
{
    return FindHostingBase(*this);
}

// The lists are looked up by name among the children, so this has to wait until the children
// exist. The listener is set before the lists are filled, and the detail pane starts out hidden
// with no project selected.
void WorkshopView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    for (const char* name : {kCategoryList, kProjectList})
        if (ListControl* list = CastToListControl(FindChild(name, kUnlimitedDepth)))
            list->SetListener(this);
    ShowManufacture(nullptr);
    FillCategoryList();
    FillActiveList();
    ManageSelected();
}

// Reads the base at each draw, so engineers assigned by a click in an order row show up here
// without the row having to tell the view. Without a base the last values stay.
void WorkshopView::Draw()
{
    const Base* base = GetBase();
    if (!base)
        return;
    const int32_t capacity = base->workshopSpace;
    const int32_t engineers = base->technicians;
    const int32_t busy = base->techniciansBusy;
    // Each busy engineer takes one place: with space for 50 and 12 busy, the bar stands at 38 and
    // the label reads "38 / 50".
    SetBar(*this, "rsu", capacity, capacity - busy);
    SetNamedText(*this, "rsulabel", str::Format("%d / %d", capacity - busy, capacity));
    SetBar(*this, "scu", engineers, engineers - busy);
    SetNamedText(*this, "techniciansheader",
                 FormatLocalizedText("WorkshopView.Engineers", str::Format("%d", engineers - busy)));
}

// One listener serves both lists and tells them apart by the window's name; a change in any other
// list is ignored.
void WorkshopView::OnSelectionChanged(const str& name, ListControl* list)
{
    if (!list)
        return;
    if (list->GetName() == kCategoryList)
    {
        FillProjectList(ParseRowName(list->GetSelectedItem()));
        return;
    }
    if (list->GetName() != kProjectList)
        return;
    const std::vector<Manufacture*>& projects = GetGameShell().game.corporation.availableManufactures;
    const int32_t index = ParseRowName(name);
    // The index is checked against the list as it is now, so a filler row or a position past its
    // end selects null, which hides the detail pane.
    ShowManufacture(index >= 0 && static_cast<size_t>(index) < projects.size() ? projects[index] : nullptr);
}

// Entries of the list may be null and are skipped, as in FillProjectList.
bool WorkshopView::HasProjectsInCategory(int32_t category) const
{
    const std::vector<Manufacture*>& projects = GetGameShell().game.corporation.availableManufactures;
    return std::any_of(projects.begin(), projects.end(),
                       [category](const Manufacture* project) { return project && project->category == category; });
}

// Scales the font with the screen and rounds down: 1080 * 0.014 = 15.12 gives 15.
int32_t WorkshopView::RowFontSize() const
{
    return static_cast<int32_t>(std::floor(GetScreenLayout().screenResolutionH * kRowFontFactor));
}

// The category number becomes the row's name and is read back on selection. A category without
// projects is dimmed but still added, so leaving one out is up to the caller.
void WorkshopView::AddCategoryRow(ListControl& list, int32_t category)
{
    const TColor& colour = HasProjectsInCategory(category) ? kRowText : kGrey;
    list.AddItem(RowFontSize(), str(" ") + FormatLocalizedText(GetManufactureCategoryName(category)),
                 str::Format("%d", category), false, false, true, &colour, false,
                 list.GetHeight() / kRowHeightDivisor);
}

void WorkshopView::FillCategoryList()
{
    ListControl* list = CastToListControl(FindChild(kCategoryList, kUnlimitedDepth));
    if (!list)
        return;
    list->Clear();
    for (int32_t category : kListedCategories)
        AddCategoryRow(*list, category);
    for (int32_t category : kOptionalCategories)
        if (HasProjectsInCategory(category))
            AddCategoryRow(*list, category);
    // The project list is filled here explicitly from the first category, so it matches the
    // selection whether or not selecting by code reaches the listener.
    list->SelectIndex(0);
    FillProjectList(ParseRowName(list->GetSelectedItem()));
}

// A row is named by the project's position in the whole list, not by its place among the rows
// shown, so the name still leads to the right project after filtering. Two matches at positions 2
// and 7 give rows "2" and "7", followed by six fillers.
void WorkshopView::FillProjectList(int32_t category)
{
    ListControl* list = CastToListControl(FindChild(kProjectList, kUnlimitedDepth));
    if (!list)
        return;
    list->Clear();
    if (category < 0)
        return;
    const std::vector<Manufacture*>& projects = GetGameShell().game.corporation.availableManufactures;
    int32_t rows = 0;
    for (size_t index = 0; index < projects.size(); ++index)
    {
        const Manufacture* project = projects[index];
        if (!project || project->category != category)
            continue;
        list->AddItem(RowFontSize(), str(" ") + FormatLocalizedText(project->name), str::Format("%d", static_cast<int32_t>(index)),
                      false, false, true, &kRowText, false, list->GetHeight() / kRowHeightDivisor);
        ++rows;
    }
    // A category with eight projects or more gets no filler, and none of its projects is cut off.
    for (; rows < kProjectRows; ++rows)
        list->AddItem(list->GetHeight() / kRowHeightDivisor, str(kFiller), str(kFillerName), false, false, true,
                      &kRowText, true, ListControl::kUnset);
}

// Fills the pane for a project only when there is a base, as time, materials and the start button
// all depend on it. The project is remembered in either case, which is why StartManufacturing
// tests the base again.
void WorkshopView::ShowManufacture(Manufacture* project)
{
    Base* base = GetBase();
    const bool shown = project && base;
    ShowNamed(*this, kStartButton, shown && !base->FindProject(project->name));
    for (const char* name : {"unitcost", "consttime", "mandesc"})
        ShowNamed(*this, name, shown);
    if (shown)
    {
        if (DottedLabel* cost = FindIn<DottedLabel>(*this, "unitcost"))
            cost->SetRightText(FormatMoney(project->unitCost));
        // A workshop that makes nothing has no time to show.
        const float efficiency = base->manufactureEfficiency;
        // A higher efficiency shortens the time, and a part counts as a whole: 100 / 1.5 = 66.7 is
        // shown as 67. Testing for more than 0 also keeps the division from being done with 0.
        const str time = efficiency > 0.0f
                             ? FormatLocalizedText("WorkshopView.ManHours",
                                                   str::Format("%d", static_cast<int32_t>(std::ceil(
                                                                         project->unitDays / efficiency))))
                             : str(kFiller);
        if (DottedLabel* label = FindIn<DottedLabel>(*this, "consttime"))
            label->SetRightText(time);
        SetNamedText(*this, "mandesc", FormatLocalizedText("WorkshopView.Required", project->GetMaterialsText(*base)));
    }
    m_selected = project;
}

// All checks come before the first change, so a refused start leaves base, list and start button
// as they were. The base's conditions are asked first and the materials only after that, so the
// player gets one message at a time.
void WorkshopView::StartManufacturing()
{
    Manufacture* project = m_selected;
    Base* base = GetBase();
    // One order per project: a second start of the same project only shows the first again.
    if (!project || !base || base->FindProject(project->name))
        return;
    str reason;
    if (!base->CanStartProject(*project, reason))
    {
        // A refusal without a text ends silently, since an empty box would tell the player
        // nothing.
        if (!reason.IsEmpty())
            QueueMessageBox(false, reason);
        return;
    }
    str missing;
    if (!project->CheckMaterials(*base, false, missing))
    {
        QueueMessageBox(false, str(kCantStart), missing);
        return;
    }
    ShowNamed(*this, kStartButton, false);
    base->StartProject(project);
    // The rows must be rebuilt before the new order can be selected: its row exists only from here
    // on and carries the project's name, which both lookups below use.
    FillActiveList();
    ListControl* list = CastToListControl(FindChild(kOrderList, kUnlimitedDepth));
    if (!list)
        return;
    list->SelectItem(project->name);
    // The first unit goes through the row's own "+" button, so it meets the same limits in
    // WorkshopMenuItem::OnButton as a click by the player and the row's texts are refreshed as
    // well.
    if (TWindow* row = list->FindChild(project->name, 1))
        if (TButton* add = FindIn<TButton>(*row, "addQuantity", 1))
            add->Click();
}

// Replaces all rows, so pointers to earlier rows must not be used after this call. Without a base
// only empty rows appear; with more orders than kOrderRows all of them are listed and no empty row
// is added.
void WorkshopView::FillActiveList()
{
    ListControl* list = CastToListControl(FindChild(kOrderList, kUnlimitedDepth));
    Base* base = GetBase();
    if (!list)
        return;
    list->Clear();
    const int32_t width = list->GetItemWidth();
    // The height is fixed by kOrderRows and not by the number of orders, so rows keep their size
    // when orders come and go.
    const int32_t height = list->GetHeight() / kOrderRows;
    int32_t rows = 0;
    if (base)
    {
        for (const ManufactureProject& order : base->projects)
        {
            auto* row = new WorkshopMenuItem;
            row->SetName(order.definition ? order.definition->name : str(kFiller));
            row->SetSize(width, height);
            list->AddChild(row, true);
            // Size and parent are set first because the row lays itself out from both during this
            // call. It reads the order through the pointer but keeps only the name, so later
            // changes to the base's orders leave no stale pointer in the row.
            row->SetData(&order);
            ++rows;
        }
    }
    for (; rows < kOrderRows; ++rows)
    {
        auto* row = new WorkshopMenuItem;
        row->SetName(str(kFiller));
        row->SetSize(width, height);
        list->AddChild(row, true);
        row->SetData(nullptr);
    }
}

void WorkshopView::ManageSelected()
{
    if (TWindow* tab = FindChild("manage_tab", kUnlimitedDepth))
    {
        tab->SetVisible(true);
        ToggleTabButtons(*tab, true);
    }
    ShowNamed(*this, "hirefire_tab", false);
    ShowNamed(*this, "clipboard", true);
}

// The panel is refreshed on opening because Draw covers only the two bars of the workshop and the
// engineers' header. A pending count from an earlier visit is kept and shown again.
void WorkshopView::HireFireSelected()
{
    ShowNamed(*this, "manage_tab", false);
    if (TWindow* tab = FindChild("hirefire_tab", kUnlimitedDepth))
    {
        tab->SetVisible(true);
        ToggleTabButtons(*tab, false);
    }
    ShowNamed(*this, "clipboard", false);
    RefreshHireFirePanel();
}

// Shows the base as it would be with the pending change, without changing it; a negative count
// gives places back.
void WorkshopView::RefreshHireFirePanel()
{
    const Base* base = GetBase();
    if (!base)
        return;
    const int32_t pending = m_pendingHires;
    const int32_t engineers = base->technicians;
    const int32_t incoming = base->CountIncomingTechnicians();
    const int32_t capacity = base->workshopSpace;
    const int32_t living = base->livingSpace;
    const int32_t freeLiving = base->GetFreeLivingSpace();
    const int32_t wage = GetGameShell().game.GetConfig().technicianCost;

    str total = str::Format("%d", engineers);
    if (incoming > 0)
        total += str::Format(" (%d)", incoming);
    SetNamedText(*this, "totaleng", total);
    // With space for 50, 20 engineers, 5 on the way and 3 pending, 22 places are left and the bar
    // below stands at 28. With -3 pending it would be 28 left and the bar at 22.
    SetNamedText(*this, "workspaceavail",
                 str::Format("%d/%d", capacity - pending - engineers - incoming, capacity));
    SetNamedText(*this, "livingspaceavail", str::Format("%d/%d", freeLiving - pending, living));
    SetNamedText(*this, "engwages",
                 FormatLocalizedText("WorkshopView.PerMonth", FormatMoney((engineers + pending) * wage)));
    SetBar(*this, "workspaceavailprog", capacity, engineers + pending + incoming);
    SetBar(*this, "livingspaceavailprog", living, living - freeLiving + pending);
    SetNamedText(*this, "engincrement", str::Format("%d", pending));
    // Only hires cost money, so a pending firing shows a cost of 0.
    SetNamedText(*this, "hirecost", FormatMoney(pending > 0 ? pending * wage : 0));
    if (TWindow* confirm = FindChild("hirebtn", kUnlimitedDepth))
    {
        // With nothing pending there is nothing to confirm and the button is hidden; otherwise the
        // sign decides whether it reads as hiring or firing.
        SetWindowFlag(confirm, kFlagShown, pending != 0);
        if (confirm->IsKindOf(TiledButton::GetCreateFn()))
            static_cast<TiledButton*>(confirm)->SetLabelText(
                FormatLocalizedText(pending >= 0 ? "WorkshopView.HireBtn" : "WorkshopView.FireBtn"));
    }
}

// Only the sign of n counts; how far the count moves depends on the mouse button and Ctrl, with a
// right click going before Ctrl. An n of 0 just refreshes the panel.
void WorkshopView::AddEng(int32_t n)
{
    const Base* base = GetBase();
    if (!base || n == 0)
    {
        RefreshHireFirePanel();
        return;
    }
    const RCButton* button = FindIn<RCButton>(*this, n < 0 ? "remButton" : "addButton");
    const bool rightClick = button && button->rightPressed;
    if (n < 0)
    {
        // The limit is the number of engineers without an order, as a negative count. With 10
        // engineers and 7 busy it is -3, so a right click at -1 ends at -3 and not at -11, and the
        // next click is refused.
        const int32_t bound = -(base->technicians - base->techniciansBusy);
        if (m_pendingHires <= bound)
            PlayShellCue(str(kWorkshopInvalidCue), kCueStart);
        else
            m_pendingHires = rightClick      ? std::max(m_pendingHires - kStepRightClick, bound)
                             : g_controlHeld ? bound
                                             : m_pendingHires - 1;
    }
    else
    {
        const int32_t wage = GetGameShell().game.GetConfig().technicianCost;
        // A wage of 0 puts no limit on the hires the funds allow.
        const int32_t affordable = wage > 0 ? GetGameShell().game.corporation.funds / wage : INT_MAX;
        // The tightest of three limits counts: places in the workshop, money and living space.
        // Space for 50 with 20 engineers and 5 on the way leaves 25; if the funds pay for 3 and
        // there are 10 free beds, the limit is 3, and a right click at 1 goes to 3.
        const int32_t bound =
            std::min({base->workshopSpace - base->technicians - base->CountIncomingTechnicians(), affordable,
                      base->GetFreeLivingSpace()});
        if (m_pendingHires >= bound)
            PlayShellCue(str(kWorkshopInvalidCue), kCueStart);
        else
            m_pendingHires = rightClick      ? std::min(m_pendingHires + kStepRightClick, bound)
                             : g_controlHeld ? bound
                                             : m_pendingHires + 1;
    }
    RefreshHireFirePanel();
}

// Carries out the pending count and sets it back to 0 whatever the outcome, so a second
// confirmation does not repeat it.
void WorkshopView::DoHireFire()
{
    Base* base = GetBase();
    if (!base)
        return;
    if (m_pendingHires > 0)
    {
        const int32_t wage = GetGameShell().game.GetConfig().technicianCost;
        // Each hire is charged one wage, so 3 hires take three wages from the funds, the same sum
        // the panel showed as the cost.
        for (int32_t i = 0; i < m_pendingHires; ++i)
        {
            base->HireTechnician();
            GetGameShell().game.corporation.funds -= wage;
        }
    }
    else if (m_pendingHires < 0)
    {
        // Engineers put on orders since the count was set are not fired.
        const int32_t fired = std::min(-m_pendingHires, base->technicians - base->techniciansBusy);
        // With 4 firings pending, 10 engineers and 8 now busy, only 2 leave. If nobody is free any
        // more, the cue is played and the number of engineers stays as it is.
        if (fired > 0)
            base->technicians -= fired;
        else
            PlayShellCue(str(kWorkshopInvalidCue), kCueStart);
    }
    m_pendingHires = 0;
    RefreshHireFirePanel();
}

WorkshopView* CastToWorkshopView(TWindow* window)
{
    return window && window->IsKindOf(WorkshopView::GetCreateFn()) ? static_cast<WorkshopView*>(window) : nullptr;
}

// The search begins at the parent, so a workshop view passed in is not its own result. Order rows
// use this to reach their base and to have the list refilled after a cancel.
WorkshopView* FindWorkshopViewAbove(const TWindow* window)
{
    for (TWindow* above = window ? window->GetParent() : nullptr; above; above = above->GetParent())
        if (WorkshopView* view = CastToWorkshopView(above))
            return view;
    return nullptr;
}

} // namespace Skarvelans

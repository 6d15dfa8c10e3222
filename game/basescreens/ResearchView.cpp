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
constexpr char kAvailableList[] = "availabletechlist";
constexpr char kGroupList[] = "availprojects";
constexpr char kActiveList[] = "activeprojects";
constexpr char kDescription[] = "researchdescription";
constexpr char kCommenceButton[] = "commencebtn";
constexpr const char* kRemovedWindows[] = {"tabletoremove", "desctoremove", "treetoremove"};
constexpr char kManageTab[] = "manage_tab";
constexpr char kHireFireTab[] = "hirefire_tab";
constexpr char kManageButton[] = "manageresearchbtn";
constexpr char kHireFireButton[] = "hirefirebtn";
constexpr char kClipboard[] = "clipboard";
constexpr char kAddButton[] = "addButton";
constexpr char kRemoveButton[] = "remButton";

constexpr char kTechGroupScript[] = "scripts/techgroup.lua";
constexpr char kTechGroupName[] = "techgroup";
constexpr char kTechGroupWidthGlobal[] = "techGroupWidth";
constexpr double kTechGroupWidth = 272.0;

constexpr int32_t kAvailableRows = 8;
constexpr int32_t kActiveRows = 5;
constexpr float kAvailableFontPart = 0.014f;
constexpr int32_t kAvailableRowParts = 10;
constexpr int32_t kActiveRowParts = 5;
const TColor kStartedColour(190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f, 1.0f);
const TColor kFillerColour(0.0f, 0.0f, 0.0f, 1.0f / 255.0f);
constexpr char kFillerText[] = " -";
constexpr char kFillerName[] = "-1";

constexpr char kInvalidCue[] = "Invalid";

void SetTextOf(const TWindow& root, const char* name, const str& text)
{
    if (TText* window = FindChildAs<TText>(root, name))
        window->SetText(text);
}

void SetBar(const TWindow& root, const char* name, int32_t maximum, int32_t value)
{
    if (ProgressBar* bar = FindChildAs<ProgressBar>(root, name))
    {
        bar->SetMinimum(0);
        bar->SetMaximum(maximum);
        bar->SetValue(value);
    }
}

void SetShown(const TWindow& root, const char* name, bool shown)
{
    if (TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth))
        window->SetVisible(shown);
}

void SetToggle(const TWindow* tab, const char* name, bool on)
{
    if (TButton* button = tab ? FindChildAs<TButton>(*tab, name) : nullptr)
        button->SetToggleState(on);
}

// Opens one of the two tabs: the other is hidden, and the open one's two buttons show which it is.
void ShowTab(const TWindow& view, bool manage)
{
    SetShown(view, kManageTab, manage);
    SetShown(view, kHireFireTab, !manage);
    SetToggle(view.FindChild(manage ? kManageTab : kHireFireTab, TWindow::kUnlimitedDepth), kManageButton, manage);
    SetToggle(view.FindChild(manage ? kManageTab : kHireFireTab, TWindow::kUnlimitedDepth), kHireFireButton, !manage);
    SetShown(view, kClipboard, manage);
}

bool NeedsWork(const Research& research)
{
    return research.daysLeft > 0.0f;
}

int32_t FreeLabSpace(const Base& base)
{
    return base.researchSpace - base.scientistsBusy;
}

int32_t ScientistCost()
{
    return GetGameConfig().scientistCost;
}

} // namespace

bool CanAssignScientist(const Base& base, const Research& research)
{
    return FreeLabSpace(base) > 0 && base.scientistsBusy < base.scientists &&
           research.GetScientistTotal() < ResearchView::kMaxScientists;
}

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
    TWindow* host = GetParent();
    ManagementBar* bar = CastToManagementBar(host ? host->GetParent() : nullptr);
    return bar ? bar->base : nullptr;
}

void ResearchView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (ListControl* list = FindChildAs<ListControl>(*this, kAvailableList))
        list->SetListener(this);
    FillAvailableList();
    FillActiveList();
    for (int32_t index = 0; index < kResearchCategoryCount; ++index)
        AddTechGroup(GetResearchCategoryName(index), index + 1);
    ShowResearch(nullptr);
    for (const char* name : kRemovedWindows)
        SetShown(*this, name, false);
    ManageSelected();
}

void ResearchView::FillAvailableList()
{
    ListControl* list = FindChildAs<ListControl>(*this, kAvailableList);
    if (!list)
        return;
    list->Clear();
    const Corporation& corporation = GetGameShell().game.corporation;
    const auto fontSize = static_cast<int32_t>(std::floor(GetScreenLayout().screenResolutionH * kAvailableFontPart));
    const int32_t rowHeight = list->GetHeight() / kAvailableRowParts;
    int32_t rows = 0;
    for (size_t position = 0; position < corporation.availableResearches.size(); ++position)
    {
        const Research* research = corporation.availableResearches[position];
        if (!research || !NeedsWork(*research) || corporation.IsResearchLocked(research->name))
            continue;
        list->AddItem(fontSize, str(" ") + FormatLocalizedText(research->name),
                      str::Format("%d", static_cast<int32_t>(position)), false, false, true,
                      research->active ? &kStartedColour : nullptr, false, rowHeight);
        ++rows;
    }
    for (; rows < kAvailableRows; ++rows)
        list->AddItem(rowHeight, str(kFillerText), str(kFillerName), false, false, true, &kFillerColour, true,
                      ListControl::kUnset);
}

void ResearchView::FillActiveList()
{
    ListControl* list = FindChildAs<ListControl>(*this, kActiveList);
    if (!list)
        return;
    list->Clear();
    const int32_t rowHeight = list->GetHeight() / kActiveRowParts;
    auto addRow = [&](Research* research) {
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
        if (!research || !research->active || !NeedsWork(*research) || research->instant)
            continue;
        addRow(research);
        ++rows;
    }
    for (; rows < kActiveRows; ++rows)
        addRow(nullptr);
}

void ResearchView::AddTechGroup(const str& category, int32_t index)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* groups = FindChild(kGroupList, kUnlimitedDepth);
    if (!manager || !groups)
        return;
    if (TWindowScript* script = manager->GetScript())
        script->SetGlobalNumber(kTechGroupWidthGlobal, kTechGroupWidth);
    manager->RunScriptFile(groups, str(kTechGroupScript));
    if (TechGroup* group = FindChildAs<TechGroup>(*this, kTechGroupName))
        group->Populate(category, index);
}

void ResearchView::ShowResearch(Research* research)
{
    SetTextOf(*this, kDescription,
              FormatLocalizedText(research ? research->name + str("Desc") : str("Empty")));
    const Base* base = GetBase();
    const bool startable = base && FreeLabSpace(*base) > 0 && research && !research->active && !research->instant;
    SetShown(*this, kCommenceButton, startable);
    m_selected = research;
}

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

void ResearchView::StartResearch()
{
    Research* research = m_selected;
    if (!research)
        return;
    research->isNew = false;
    research->active = true;
    for (Base* base : GetGameShell().game.corporation.bases)
    {
        while (base && CanAssignScientist(*base, *research))
            AssignScientist(*base, *research);
    }
    FillAvailableList();
    FillActiveList();
    if (ListControl* list = FindChildAs<ListControl>(*this, kActiveList))
        list->SelectItem(research->name);
}

void ResearchView::Draw()
{
    const Base* base = GetBase();
    if (!base)
        return;
    SetBar(*this, "rsu", base->researchSpace, base->scientistsBusy);
    SetTextOf(*this, "rsulabel", str::Format("%d / %d", FreeLabSpace(*base), base->researchSpace));
    SetBar(*this, "scu", base->scientists, base->scientistsBusy);
    SetTextOf(*this, "scientistsheader",
              FormatLocalizedText("ResearchView.Scientists", str::Format("%d", base->scientists - base->scientistsBusy)));
}

void ResearchView::ManageSelected()
{
    ShowTab(*this, true);
}

void ResearchView::HireFireSelected()
{
    ShowTab(*this, false);
    RefreshHireFirePanel();
}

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
    const int32_t cost = ScientistCost();

    str total = str::Format("%d", staff);
    if (incoming > 0)
        total += str::Format(" (%d)", incoming);
    SetTextOf(*this, "totalsci", total);
    SetTextOf(*this, "labspaceavail", str::Format("%d/%d", lab - pending - staff - incoming, lab));
    SetTextOf(*this, "livingspaceavail", str::Format("%d/%d", freeLiving - pending, living));
    SetTextOf(*this, "sciwages", FormatLocalizedText("ResearchView.PerMonth", FormatMoney((staff + pending) * cost)));
    SetBar(*this, "labspaceavailprog", lab, staff + pending + incoming);
    SetBar(*this, "livingspaceavailprog", living, living - freeLiving + pending);
    SetTextOf(*this, "sciincrement", str::Format("%d", pending));
    SetTextOf(*this, "hirecost", FormatMoney(pending > 0 ? pending * cost : 0));
    if (TiledButton* confirm = FindChildAs<TiledButton>(*this, "hirebtn"))
    {
        confirm->SetFlags(pending != 0 ? confirm->GetFlags() | kFlagShown : confirm->GetFlags() & ~kFlagShown);
        confirm->SetLabelText(FormatLocalizedText(pending >= 0 ? "ResearchView.HireBtn" : "ResearchView.FireBtn"));
    }
}

void ResearchView::AddSci(int32_t n)
{
    Base* base = GetBase();
    if (!base || n == 0)
    {
        RefreshHireFirePanel();
        return;
    }
    // The hire/fire panel's own step buttons, not those of the running-project rows.
    const TWindow* panel = FindChild(kHireFireTab, kUnlimitedDepth);
    const RCButton* button = FindChildAs<RCButton>(panel ? *panel : *this, n < 0 ? kRemoveButton : kAddButton);
    const bool rightClick = button && button->rightPressed;
    int32_t& pending = m_pendingHires;
    if (n < 0)
    {
        const int32_t bound = -(base->scientists - base->scientistsBusy);
        if (pending <= bound)
            PlayShellCue(str(kInvalidCue), kCueStart);
        else if (g_controlHeld)
            pending = bound;
        else
            pending = rightClick ? std::max(pending - kRightClickStep, bound) : pending - 1;
    }
    else
    {
        const int32_t cost = ScientistCost();
        const int32_t affordable = cost > 0 ? GetGameShell().game.corporation.funds / cost : INT_MAX;
        const int32_t bound = std::min({base->researchSpace - base->scientists - base->CountIncomingScientists(),
                                        affordable, base->GetFreeLivingSpace()});
        if (pending >= bound)
            PlayShellCue(str(kInvalidCue), kCueStart);
        else if (g_controlHeld)
            pending = bound;
        else
            pending = rightClick ? std::min(pending + kRightClickStep, bound) : pending + 1;
    }
    RefreshHireFirePanel();
}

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
            corporation.funds -= ScientistCost();
        }
    }
    else if (m_pendingHires < 0)
    {
        // Scientists put to work since the count was set stay: only the free ones can go.
        const int32_t fired = std::min(-m_pendingHires, base->scientists - base->scientistsBusy);
        if (fired > 0)
            base->scientists -= fired;
        else
            PlayShellCue(str(kInvalidCue), kCueStart);
    }
    m_pendingHires = 0;
    RefreshHireFirePanel();
}

ResearchView* CastToResearchView(TWindow* window)
{
    return window && window->IsKindOf(ResearchView::GetCreateFn()) ? static_cast<ResearchView*>(window) : nullptr;
}

} // namespace Skarvelans

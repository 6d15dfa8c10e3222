/*
 * Fills and runs three sortable lists on a management screen and carries out the orders given from
 * them. Script calls enter through the names bound in the constructor; the tab calls end in
 * ShowTab, and sorting changes a per-list state that later refreshes use again. A refresh throws
 * the old rows away and builds new ones named with model indexes, and CheckedRows turns those
 * names back into indexes for hiring, dismissal and transfer. Since indexes shift when the model
 * changes, hiring and dismissal go from the highest index down and then rebuild the roster and the
 * hire list through AfterPersonnelChange.
 */
#include "game/basescreens/PersonnelView.h"

#include "engine/foundation/TColor.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/DeadSoldierMenuItem.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/HireSoldierMenuItem.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/PersonnelRowCells.h"
#include "game/basescreens/SoldierMenuItem.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HirePool.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/QueueMessageBox.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kPersonnelViewClassName[] = "PersonnelView";
constexpr char kPersonnelInvalidCue[] = "Invalid";
constexpr char kPersonnelRelocateModal[] = "DoModal( 'scripts/relocatedialog.lua' )";
constexpr char kPersonnelManageTab[] = "manage_tab";
constexpr char kPersonnelHireTab[] = "hire_tab";
constexpr char kPersonnelMemorialTab[] = "memorial_tab";
constexpr char kPersonnelClipboard[] = "clipboard";
constexpr char kPersonnelMemorialWall[] = "memorial_wall";
// ShowTab compares these names by address, not by text, so its callers must pass these same
// constants and not a literal with equal letters.
constexpr const char* kPersonnelTabs[] = {kPersonnelManageTab, kPersonnelHireTab, kPersonnelMemorialTab};
constexpr const char* kPersonnelTabExtras[] = {kPersonnelClipboard, kPersonnelMemorialWall};
// In the order manage, hire, memorial. ShowTab looks for the buttons inside the shown panel, so a
// panel needs its own set of them for the toggle state to show.
constexpr const char* kPersonnelTabButtons[] = {"managesoldiersbtn", "hirebtn", "memorialwallbtn"};
// The position is the list index that scripts pass to SortSoldiers and that selects the entry in
// m_sortColumn and m_sortAscending: 0 roster, 1 hire list, 2 memorial. Reordering one without the
// others would sort the wrong list.
constexpr const char* kPersonnelListNames[] = {PersonnelView::kRosterList, PersonnelView::kHireList,
                                      PersonnelView::kMemorialList};
// A roster or memorial row is this many design pixels high at the content area's scale.
constexpr float kPersonnelRowDesignHeight = 17.0f;
// Roster rows leave this much of the list's width free.
constexpr int32_t kPersonnelRowInset = 5;
const TColor kPersonnelSortedHeader(1.0f, 1.0f, 1.0f, 1.0f);
// The headers stand on the screen's dark background: the plain ones light, the sorted one white and outlined.
const TColor kPersonnelPlainHeader(0.7f, 0.85f, 1.0f, 1.0f);

// A layout without the named window is accepted: nothing happens then.
void ShowPersonnelWindow(const TWindow& root, const char* name, bool visible)
{
    if (TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth))
        window->SetVisible(visible);
}

// Rounded down to whole pixels: at a vertical scale of 1.5 the height is 25.5, so a row gets 25.
int32_t PersonnelRowHeight()
{
    return static_cast<int32_t>(std::floor(GetScreenLayout().screenScaleY * kPersonnelRowDesignHeight));
}

} // namespace

// The binding scope is the last member of the class, so it is destroyed before the sort state that
// the bound methods use.
PersonnelView::PersonnelView()
{
    BindLuaMember("SortSoldiers", this, &PersonnelView::SortSoldiers, m_luaBindings);
    BindLuaMember("ManageSelected", this, &PersonnelView::ManageSelected, m_luaBindings);
    BindLuaMember("HireSelected", this, &PersonnelView::HireSelected, m_luaBindings);
    BindLuaMember("MemorialWall", this, &PersonnelView::MemorialWall, m_luaBindings);
    BindLuaMember("HireSoldiers", this, &PersonnelView::HireSoldiers, m_luaBindings);
    BindLuaMember("DismissSoldiers", this, &PersonnelView::DismissSoldiers, m_luaBindings);
    BindLuaMember("TransferSoldiers", this, &PersonnelView::TransferSoldiers, m_luaBindings);
}

PersonnelView::~PersonnelView() = default;

TWindow* PersonnelView::Create()
{
    return new PersonnelView;
}

// The address of Create serves as the type's identity, and IsKindOf compares against it. A derived
// window needs its own Create and its own tag, or casts would take the two types for one.
TWindow::TTypeTag PersonnelView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&PersonnelView::Create);
}

const char* PersonnelView::GetClassName() const
{
    return kPersonnelViewClassName;
}

bool PersonnelView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

// Accepts base types too, just as IsKindOf does; it is no test for the exact class.
bool PersonnelView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

ManagementBar* PersonnelView::GetManagementBar() const
{
    return FindHostingManagementBar(*this);
}

Base* PersonnelView::GetBase() const
{
    return FindHostingBase(*this);
}

// Null both when no window has the name and when the window found is not a list, so callers need a
// single check.
ListControl* PersonnelView::FindList(const char* name) const
{
    return CastToListControl(FindChild(name, kUnlimitedDepth));
}

// The base class call comes first and the lookups follow, because they need the child windows. The
// refreshes use the initial sort state, column 0 descending, and ManageSelected at the end settles
// which tab is visible.
void PersonnelView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (const Base* base = GetBase())
        if (TText* name = FindChildAs<TText>(*this, "cpbbasename"))
            name->SetText(base->name);
    // The memorial headers take their colours only from a sort of their own list.
    UpdateSortHeaders(0);
    UpdateSortHeaders(1);
    RefreshRoster();
    RefreshMemorialWall();
    RefreshHireRoster();
    RefreshLivingSpace();
    ManageSelected();
}

// Walks the panels, shows the one asked for and hides the rest, then does the same for the extras.
// A null shownExtra matches neither extra, so both are hidden; the hire tab relies on this.
void PersonnelView::ShowTab(const char* shownTab, const char* shownExtra, const char* toggledButton)
{
    for (const char* tab : kPersonnelTabs)
    {
        TWindow* panel = FindChild(tab, kUnlimitedDepth);
        if (!panel)
            continue;
        // Pointer comparison: it holds because the argument is the very constant stored in
        // kPersonnelTabs.
        const bool shown = tab == shownTab;
        panel->SetVisible(shown);
        if (!shown)
            continue;
        // Hidden panels keep their old button states. That does no harm to the display, as a
        // panel's buttons are set again whenever it is shown.
        for (const char* name : kPersonnelTabButtons)
            if (TButton* button = FindChildAs<TButton>(*panel, name))
                button->SetToggleState(name == toggledButton);
    }
    for (const char* extra : kPersonnelTabExtras)
        ShowPersonnelWindow(*this, extra, extra == shownExtra);
}

void PersonnelView::ManageSelected()
{
    ShowTab(kPersonnelManageTab, kPersonnelClipboard, kPersonnelTabButtons[0]);
}

void PersonnelView::HireSelected()
{
    ShowTab(kPersonnelHireTab, nullptr, kPersonnelTabButtons[1]);
}

void PersonnelView::MemorialWall()
{
    ShowTab(kPersonnelMemorialTab, kPersonnelMemorialWall, kPersonnelTabButtons[2]);
}

void DiscardListRows(ListControl& list)
{
    TWindowManager* manager = GetWindowManager();
    // The rows are collected first because RemoveChild changes the child list, which must not
    // happen while the loop above walks it.
    std::vector<TWindow*> rows;
    for (TWindow* child : list.GetChildren())
        if (CastToMultiColumnListItem(child))
            rows.push_back(child);
    for (TWindow* row : rows)
    {
        // Detached before being handed over, so that the list no longer reaches a row that is
        // waiting for destruction. Without a window manager there is nobody to defer to and the
        // row is deleted at once.
        list.RemoveChild(row);
        if (manager)
            manager->SafeDestroyWindow(row);
        else
            delete row;
    }
    list.Clear();
}

// Discards the rows and builds them anew, so marks set on the old rows are lost; TransferSoldiers
// avoids calling it for that reason. Without a base the list ends up empty.
void PersonnelView::RefreshRoster()
{
    ListControl* list = FindList(kRosterList);
    if (!list)
        return;
    DiscardListRows(*list);
    Base* base = GetBase();
    if (base)
    {
        const int32_t height = PersonnelRowHeight();
        for (size_t index = 0; index < base->soldiers.size(); ++index)
        {
            Soldier* soldier = base->soldiers[index];
            // Soldiers still on their way get a row when they arrive.
            if (!soldier || base->GetHoursToArrive(soldier) >= 1)
                continue;
            auto* row = new SoldierMenuItem;
            // The name is the index in base->soldiers, not the row's place on screen. If soldier 1
            // of three is still travelling, the rows are named "0" and "2", and CheckedRows still
            // leads to the right soldiers.
            row->SetName(str::Format("%d", static_cast<int32_t>(index)));
            row->SetSize(list->GetItemWidth() - kPersonnelRowInset, height);
            list->AddChild(row, true);
            row->SetData(soldier, base);
        }
    }
    // New rows stand in model order, so the remembered sort is applied again after each rebuild.
    list->SortItems(m_sortColumn[0], m_sortAscending[0]);
}

void PersonnelView::RefreshHireRoster()
{
    ListControl* list = FindList(kHireList);
    if (!list)
        return;
    DiscardListRows(*list);
    Game& game = GetGameShell().game;
    // A pool of 30 recruits gives 12 rows, a pool of 5 gives 5. Recruits beyond the last row can't
    // be checked until the pool moves them up.
    const int32_t shown = std::min(kHireRows, static_cast<int32_t>(game.soldierIds.size()));
    for (int32_t index = 0; index < shown; ++index)
    {
        auto* row = new HireSoldierMenuItem;
        row->SetName(str::Format("%d", index));
        // The list's height is shared by twelve rows, less one pixel each: 240 pixels give 240 /
        // 12 - 1 = 19. The height stays the same when fewer recruits are shown.
        row->SetSize(list->GetItemWidth(), list->GetHeight() / kHireRows - 1);
        list->AddChild(row, true);
        row->SetData(GetRecruit(game, index), this);
    }
    list->SortItems(m_sortColumn[1], m_sortAscending[1]);
}

// Works on the whole organisation and needs no base. AfterPersonnelChange leaves this list out, so
// hiring and dismissal don't rebuild it.
void PersonnelView::RefreshMemorialWall()
{
    ListControl* list = FindList(kMemorialList);
    if (!list)
        return;
    DiscardListRows(*list);
    const std::vector<DeadSoldierInfo>& fallen = GetGameShell().game.corporation.fallenSoldiers;
    const int32_t height = PersonnelRowHeight();
    for (size_t index = 0; index < fallen.size(); ++index)
    {
        auto* row = new DeadSoldierMenuItem;
        row->SetName(str::Format("%d", static_cast<int32_t>(index)));
        row->SetSize(list->GetItemWidth() - kPersonnelRowInset, height);
        list->AddChild(row, true);
        row->SetData(fallen[index]);
    }
    list->SortItems(m_sortColumn[2], m_sortAscending[2]);
}

void PersonnelView::RefreshLivingSpace()
{
    const Base* base = GetBase();
    if (!base)
        return;
    const int32_t total = base->livingSpace;
    // With 50 places, 12 of them free, and 3 recruits marked, used is 50 - 12 + 3 = 41, shown as
    // "41/50". The marked recruits have not joined yet, so the base's own figure leaves them out.
    const int32_t used = total - base->GetFreeLivingSpace() + pendingHires;
    if (TText* text = FindChildAs<TText>(*this, "livingspace"))
        text->SetText(str::Format("%d/%d", used, total));
    if (ProgressBar* bar = FindChildAs<ProgressBar>(*this, "livingspaceprog"))
    {
        bar->SetMinimum(0);
        bar->SetMaximum(total);
        bar->SetValue(used);
    }
}

// Finds the headers by the name "col", list index, column index: list 1, column 11 is "col111".
// Columns without a header are skipped, so lists may have fewer than kHeaderColumns.
void PersonnelView::UpdateSortHeaders(int32_t list)
{
    if (list < 0 || list >= kListCount)
        return;
    for (int32_t column = 0; column < kHeaderColumns; ++column)
    {
        ScalingText* header = FindChildAs<ScalingText>(*this, str::Format("col%d%d", list, column).CStr());
        if (!header)
            continue;
        const bool sorted = column == m_sortColumn[list];
        header->SetNormalColour(sorted ? kPersonnelSortedHeader : kPersonnelPlainHeader);
        header->SetColor(sorted ? kPersonnelSortedHeader : kPersonnelPlainHeader);
        header->SetOutline(sorted ? 1 : 0);
        // The sorted header loses its mouseover reaction, which leaves it in the sorted look under
        // the pointer.
        header->SetMouseoverEnabled(!sorted);
        // Laid out again so that the outline takes effect.
        header->SetText(header->GetRawText());
    }
}

// Changes the stored order first, then the headers and the existing rows. From the initial state,
// column 3 on the roster sorts descending, a second call with 3 ascending, and a call with 5
// starts descending again. The stored order takes effect even if the list window is missing.
void PersonnelView::SortSoldiers(int32_t list, int32_t column)
{
    // The index comes from a script: any other number names no list.
    if (list < 0 || list >= kListCount)
        return;
    if (column == m_sortColumn[list])
        m_sortAscending[list] = !m_sortAscending[list];
    else
    {
        m_sortColumn[list] = column;
        m_sortAscending[list] = false;
    }
    UpdateSortHeaders(list);
    if (ListControl* rows = FindList(kPersonnelListNames[list]))
        rows->SortItems(column, m_sortAscending[list]);
}

// Tries the names from count down to 0, so the result is in falling order; callers that erase by
// index depend on that. The count itself is tried too, which is why HireSoldiers passes kHireRows
// - 1 and the roster callers check the index against the size. Indexes without a row are passed
// over.
std::vector<int32_t> PersonnelView::CheckedRows(const char* listName, int32_t count) const
{
    std::vector<int32_t> checked;
    const ListControl* list = FindList(listName);
    if (!list)
        return checked;
    for (int32_t index = count; index >= 0; --index)
    {
        const TWindow* row = list->FindChild(str::Format("%d", index), 1);
        if (row && IsRowChecked(*row))
            checked.push_back(index);
    }
    return checked;
}

// Closes both a hire and a dismissal, successful or not. The refusal is a text key, shown when not
// a single row could be acted on.
void PersonnelView::AfterPersonnelChange(bool changed, const char* refusal)
{
    // Must come before RefreshLivingSpace, which adds the count to the used space; the hired
    // soldiers would otherwise be counted twice.
    pendingHires = 0;
    RefreshRoster();
    RefreshHireRoster();
    RefreshLivingSpace();
    if (!changed)
    {
        PlayShellCue(str(kPersonnelInvalidCue), kCueStart);
        QueueMessageBox(false, str(refusal));
    }
}

void PersonnelView::HireSoldiers()
{
    if (!FindList(kHireList))
        return;
    Base* base = GetBase();
    Game& game = GetGameShell().game;
    bool hired = false;
    // From the highest index down, so that the lower recruits keep their places while the pool changes.
    for (const int32_t index : CheckedRows(kHireList, kHireRows - 1))
    {
        Soldier* recruit = GetRecruit(game, index);
        // Without a base every recruit is skipped, hired stays false and the player gets the
        // refusal message.
        if (!recruit || !base)
            continue;
        // The recruit joins the base before the pool entry is erased and replaced, and the price
        // is taken per recruit, so skipped ones cost nothing.
        base->AddSoldier(recruit, false, true);
        game.soldierIds.erase(game.soldierIds.begin() + index);
        game.AddPoolSoldier();
        game.corporation.funds -= game.GetConfig().soldierCost;
        hired = true;
    }
    AfterPersonnelChange(hired, "personnel.nosoldiers");
}

void PersonnelView::DismissSoldiers()
{
    Base* base = GetBase();
    if (!base || !FindList(kRosterList))
        return;
    bool dismissed = false;
    // The indexes are taken before anybody leaves. Falling order keeps the remaining ones valid
    // while the soldiers vector shrinks: with 4 and 1 marked, removing 4 does not move 1.
    for (const int32_t index : CheckedRows(kRosterList, static_cast<int32_t>(base->soldiers.size())))
    {
        // CheckedRows also tries the index equal to the size: with five soldiers it looks for a
        // row "5", which would lie past the end.
        if (static_cast<size_t>(index) >= base->soldiers.size())
            continue;
        base->RemoveSoldier(base->soldiers[index], true);
        dismissed = true;
    }
    AfterPersonnelChange(dismissed, "personnel.nosoldiersdismiss");
}

// Doesn't go through AfterPersonnelChange, as nothing has changed yet and a rebuild would drop the
// marks. The count must be set before the script runs, because the dialog reads it.
void PersonnelView::TransferSoldiers()
{
    // Reset first so that a missing base falls into the refusal below and not on a count from an
    // earlier call.
    RelocationSoldierCount = 0;
    const Base* base = GetBase();
    if (base)
        RelocationSoldierCount =
            static_cast<int32_t>(CheckedRows(kRosterList, static_cast<int32_t>(base->soldiers.size())).size());
    if (RelocationSoldierCount == 0)
    {
        PlayShellCue(str(kPersonnelInvalidCue), kCueStart);
        QueueMessageBox(false, str("personnel.nosoldierstransfer"));
        return;
    }
    // The rows keep their marks: the dialog reads them when the player confirms, and refreshes after.
    if (TWindowManager* manager = GetWindowManager())
        manager->RunLuaString(this, str(kPersonnelRelocateModal));
}

// Turns the marked indexes into soldier pointers, so the caller can move soldiers without minding
// shifting indexes. The base keeps the soldiers; the pointers are no good once one is dismissed.
// Empty without a base or marks.
std::vector<Soldier*> PersonnelView::GetCheckedSoldiers() const
{
    std::vector<Soldier*> soldiers;
    const Base* base = GetBase();
    if (!base)
        return soldiers;
    for (const int32_t index : CheckedRows(kRosterList, static_cast<int32_t>(base->soldiers.size())))
        if (static_cast<size_t>(index) < base->soldiers.size())
            soldiers.push_back(base->soldiers[index]);
    return soldiers;
}

// Accepts null. The tag check must precede the static_cast, which does no check of its own.
PersonnelView* CastToPersonnelView(TWindow* window)
{
    return window && window->IsKindOf(PersonnelView::GetCreateFn()) ? static_cast<PersonnelView*>(window)
                                                                    : nullptr;
}

// The search begins at the parent, so a personnel view passed in is not returned for itself.
PersonnelView* FindPersonnelViewAbove(const TWindow* window)
{
    for (TWindow* above = window ? window->GetParent() : nullptr; above; above = above->GetParent())
        if (PersonnelView* view = CastToPersonnelView(above))
            return view;
    return nullptr;
}

} // namespace Skarvelans

#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Base;
class ListControl;
class ManagementBar;
class Soldier;

// The number of checked roster rows that the relocation dialog reads: it offers only bases with that much
// free living space.
inline int32_t RelocationSoldierCount = 0;

// The personnel tab of the management screen: the base's soldiers ("roster"), the recruits for hire
// ("hireroster") and the organisation's fallen ("memorial_list"), each sortable by a column, with hiring,
// dismissal and relocation of the checked rows. It works on the base of the management screen that hosts
// it (the parent of its parent). Rows are named with the index of their model object.
class PersonnelView : public KW50::TWindow
{
public:
    static constexpr char kWindowName[] = "personnelview";
    static constexpr int32_t kListCount = 3;
    static constexpr int32_t kHeaderColumns = 12;
    // The hire list shows at most this many recruits, however large the pool.
    static constexpr int32_t kHireRows = 12;
    static constexpr char kRosterList[] = "roster";
    static constexpr char kHireList[] = "hireroster";
    static constexpr char kMemorialList[] = "memorial_list";

    // Binds "SortSoldiers", "ManageSelected", "HireSelected", "MemorialWall", "HireSoldiers",
    // "DismissSoldiers" and "TransferSoldiers" for as long as the view lives.
    PersonnelView();
    ~PersonnelView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The base's name, the headers of the first two lists, the three lists, the living space and the
    // manage tab.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Lua "ManageSelected", "HireSelected", "MemorialWall": show one tab, hide the others.
    void ManageSelected();
    void HireSelected();
    void MemorialWall();

    // One row per soldier of the base who is not travelling, sorted as list 0 is.
    void RefreshRoster();
    // One row per recruit of the pool, at most kHireRows, sorted as list 1 is.
    void RefreshHireRoster();
    // One row per record of the organisation's fallen, sorted as list 2 is.
    void RefreshMemorialWall();
    // "used/total" living space, the pending hires counted as used.
    void RefreshLivingSpace();
    // The list's sort column header stands out; the others take the plain look.
    void UpdateSortHeaders(int32_t list);
    // Lua "SortSoldiers": a new column sorts descending first, the same column again flips the direction.
    // A list index outside 0..2 is ignored.
    void SortSoldiers(int32_t list, int32_t column);

    // Lua "HireSoldiers": each checked recruit, highest index first, joins the base in a 4320-minute
    // delivery, leaves the pool (which gets one new recruit) and is paid for.
    void HireSoldiers();
    // Lua "DismissSoldiers": each checked soldier leaves the base and is deleted.
    void DismissSoldiers();
    // Lua "TransferSoldiers": counts the checked soldiers into RelocationSoldierCount and opens the
    // relocation dialog, which reads the checked rows when the player confirms; the rows keep their marks
    // until then.
    void TransferSoldiers();
    // The soldiers of the checked roster rows, highest index first.
    std::vector<Soldier*> GetCheckedSoldiers() const;

    // The hosting management screen and its base; null outside one.
    ManagementBar* GetManagementBar() const;
    Base* GetBase() const;

    int32_t GetSortColumn(int32_t list) const { return m_sortColumn[list]; }
    bool IsSortAscending(int32_t list) const { return m_sortAscending[list]; }
    // Recruit boxes that are set; the hire rows keep it within the living space and the funds.
    int32_t pendingHires = 0;

private:
    ListControl* FindList(const char* name) const;
    void ShowTab(const char* shownTab, const char* shownExtra, const char* toggledButton);
    // The rows of the list with a set "checkbox", by their names.
    std::vector<int32_t> CheckedRows(const char* listName, int32_t count) const;
    void AfterPersonnelChange(bool changed, const char* refusal);

    int32_t m_sortColumn[kListCount] = {0, 0, 0};
    bool m_sortAscending[kListCount] = {false, false, false};
    KW50::TLuaBindingScope m_luaBindings;
};

// The window as a personnel view when it is one, else null.
PersonnelView* CastToPersonnelView(KW50::TWindow* window);
// The nearest personnel view above the window; null when none.
PersonnelView* FindPersonnelViewAbove(const KW50::TWindow* window);
// Takes every row out of the list and hands it to the window manager's deferred destruction, then
// empties the list: a row may be rebuilt from inside its own event.
void DiscardListRows(ListControl& list);

} // namespace Skarvelans

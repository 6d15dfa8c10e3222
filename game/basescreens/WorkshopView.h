#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/widgets/ListControl.h"

#include <cstdint>

namespace Skarvelans
{

class Base;
class Manufacture;

// The workshop tab of the management screen: the organisation's manufacture projects by category, the
// chosen project's cost, time and materials with a start button, the base's production orders (one
// WorkshopMenuItem row each) and a hire/fire panel for engineers. It works on the base of the management
// screen that hosts it (the parent of its parent).
class WorkshopView : public KW50::TWindow, public ListControl::SelectionListener
{
public:
    static constexpr char kWindowName[] = "workshopview";
    // Category and project lists get at least this many rows; the order list this many.
    static constexpr int32_t kProjectRows = 8;
    static constexpr int32_t kOrderRows = 5;

    // Binds "StartManufacturing", "ManageSelected", "HireFireSelected", "AddEng" and "DoHireFire" for as
    // long as the view lives; a view made later takes the shared names over.
    WorkshopView();
    ~WorkshopView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Listens to both lists, fills them and the order list, and opens the manage tab.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Refreshes the workshop space and engineer bars; draws nothing itself.
    void Draw() override;

    // "activegroups" refills the project list; "activeworks" shows the chosen project.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;

    // Rows for the categories 1, 4, 5 and 7, then 8 and 6 when they have projects; the first is chosen.
    void FillCategoryList();
    // The projects of the category (by their position in the organisation's list), then "-" fillers.
    // A negative category leaves the list empty.
    void FillProjectList(int32_t category);
    // The detail pane of the project (null hides it); the start button only when the base has no order
    // of it yet.
    void ShowManufacture(Manufacture* project);
    // Lua "StartManufacturing": the selected project is ordered here when there is room for its kind of
    // unit and the stores hold one unit's materials; every free engineer joins it and one unit is ordered
    // through the new row's "+" button. A refusal is told through the message queue.
    void StartManufacturing();
    // One row per order of the base, then empty rows up to kOrderRows.
    void FillActiveList();
    // Lua "ManageSelected" and "HireFireSelected": switch the two tabs.
    void ManageSelected();
    void HireFireSelected();
    void RefreshHireFirePanel();
    // Lua "AddEng": a positive n hires one more (ten on a right click, as many as allowed with Ctrl), a
    // negative n fires one more, within the bounds; a refused step plays "Invalid".
    void AddEng(int32_t n);
    // Lua "DoHireFire": the pending hires travel to the base and are paid for; the pending fires leave at
    // once, but never more than the engineers free at this moment.
    void DoHireFire();

    // The hosting management screen's base; null outside one.
    Base* GetBase() const;
    Manufacture* GetSelectedProject() const { return m_selected; }
    int32_t GetPendingHires() const { return m_pendingHires; }

private:
    bool HasProjectsInCategory(int32_t category) const;
    void AddCategoryRow(ListControl& list, int32_t category);
    int32_t RowFontSize() const;

    Manufacture* m_selected = nullptr;
    int32_t m_pendingHires = 0;
    KW50::TLuaBindingScope m_luaBindings;
};

// The window as a workshop view when it is one, else null.
WorkshopView* CastToWorkshopView(KW50::TWindow* window);
// The nearest workshop view above the window; null when none.
WorkshopView* FindWorkshopViewAbove(const KW50::TWindow* window);

} // namespace Skarvelans

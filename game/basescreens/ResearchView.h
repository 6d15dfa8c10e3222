#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/widgets/ListControl.h"

#include <cstdint>

namespace Skarvelans
{

class Base;
class Research;

// The research tab of the management screen: the organisation's available projects as a list and as nine
// tech groups by category, the chosen project's description with its start button, the running projects
// with their scientists, and the manage and hire/fire tabs of the hosting screen's base (the parent of its
// parent). Its Lua functions stay bound while it lives; a later screen may take over the shared names.
class ResearchView : public KW50::TWindow, public ListControl::SelectionListener
{
public:
    static constexpr char kWindowName[] = "researchview";
    // A project takes at most this many scientists over all bases.
    static constexpr int32_t kMaxScientists = 99;
    // A right click steps by up to this many.
    static constexpr int32_t kRightClickStep = 10;

    // Binds "StartResearch", "ManageSelected", "HireFireSelected", "AddSci" and "DoHireFire".
    ResearchView();
    ~ResearchView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Fills both lists, adds the nine tech groups, shows no project and opens the manage tab.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Refreshes the lab space and scientist bars and counters of the base; draws nothing itself.
    void Draw() override;

    // The available list's choice: the row name is the project's position in the organisation's list.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;

    // The unfinished, unlocked projects, padded with disabled filler rows.
    void FillAvailableList();
    // The started projects that need work, padded with empty rows.
    void FillActiveList();
    // Runs the tech group script into "availprojects" and fills the new group with the category.
    void AddTechGroup(const KW50::str& category, int32_t index);
    // The project's description, and the start button when the base could start it; null shows none.
    void ShowResearch(Research* research);

    // Lua "StartResearch": starts the shown project with the free scientists of every base.
    void StartResearch();
    // Lua "ManageSelected" and "HireFireSelected": the two tabs.
    void ManageSelected();
    void HireFireSelected();
    // Lua "AddSci": steps the pending hires (n > 0) or fires (n < 0) within the base's limits.
    void AddSci(int32_t n);
    // Lua "DoHireFire": hires or fires the pending count.
    void DoHireFire();
    void RefreshHireFirePanel();

    // The hosting management screen's base; null outside one.
    Base* GetBase() const;
    Research* GetSelectedResearch() const { return m_selected; }
    int32_t GetPendingHires() const { return m_pendingHires; }

private:
    Research* m_selected = nullptr;
    int32_t m_pendingHires = 0;
    KW50::TLuaBindingScope m_luaBindings;
};

// The window as a research view when it is one, else null.
ResearchView* CastToResearchView(KW50::TWindow* window);

// The base can give the project one more scientist: free lab space, a free scientist, and the project
// below its limit.
bool CanAssignScientist(const Base& base, const Research& research);
// Assigns one scientist of the base to the project.
void AssignScientist(Base& base, Research& research);

} // namespace Skarvelans

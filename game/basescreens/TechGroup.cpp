/*
 * Builds a foldable block of project buttons and keeps its height in step with its header.
 * PostChildrenInit wires the header, then Populate adds a button per matching project through
 * AddTech and derives the title's count from the children. A header click reaches OnHeaderClicked,
 * which flips the other toggles and calls Collapse or Expand; a project click reaches
 * OnTechClicked, which finds the project again by the button's name. Each change of height is
 * followed by a restack of the parent list.
 */
#include "game/basescreens/TechGroup.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ResearchView.h"
#include "game/basescreens/WorkshopView.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Corporation.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/TiledButton.h"

#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kTechGroupClassName[] = "TechGroup";
constexpr char kGroupTechButtonScript[] = "scripts/techbutton.lua";
constexpr char kGroupTechButtonCreated[] = "button";
// The view is a tech button's fourth ancestor: button, group, list, panel, view.
constexpr int32_t kGroupTechViewDepth = 4;

constexpr const char* kGroupActiveHeader[] = {TechGroup::kIndexButton, TechGroup::kNameButton,
                                              TechGroup::kArrowButton};
constexpr const char* kGroupEmptyHeader[] = {TechGroup::kIndexButtonEmpty, TechGroup::kNameButtonEmpty,
                                             TechGroup::kArrowButtonEmpty};

// The header's windows that take no place of their own: the empty arrow stands for the header's height.
bool IsPlacelessGroupChild(const str& name)
{
    for (const char* header : kGroupActiveHeader)
    {
        if (name == header)
            return true;
    }
    return name == TechGroup::kIndexButtonEmpty || name == TechGroup::kNameButtonEmpty;
}

// The children in the order they were created (the child list keeps the newest first).
std::vector<TWindow*> GroupChildrenInCreationOrder(const TWindow& window)
{
    const TWindow::TChildList& children = window.GetChildren();
    return std::vector<TWindow*>(children.rbegin(), children.rend());
}

// The group must be the button's direct parent; under any other parent the click is dropped.
class TechHeaderAction : public TButton::Action
{
public:
    void Execute(TButton* button) override
    {
        if (TechGroup* group = CastToTechGroup(button ? button->GetParent() : nullptr))
            group->OnHeaderClicked(button);
    }
};

class TechButtonAction : public TButton::Action
{
public:
    void Execute(TButton* button) override
    {
        if (TechGroup* group = CastToTechGroup(button ? button->GetParent() : nullptr))
            group->OnTechClicked(button);
    }
};

void SetGroupButtonLabel(const TWindow& group, const char* name, const str& text)
{
    if (TiledButton* button = FindChildAs<TiledButton>(group, name, 1))
        button->SetLabelText(text);
}

} // namespace

TechGroup::TechGroup() = default;

TechGroup::~TechGroup() = default;

TWindow* TechGroup::Create()
{
    return new TechGroup;
}

TWindow::TTypeTag TechGroup::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TechGroup::Create);
}

const char* TechGroup::GetClassName() const
{
    return kTechGroupClassName;
}

bool TechGroup::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TechGroup::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TechGroup::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    for (const char* name : kGroupActiveHeader)
    {
        if (TButton* button = FindChildAs<TButton>(*this, name, 1))
            button->SetAction(new TechHeaderAction);
    }
    // These stay hidden until Populate finds no project and swaps them in.
    for (const char* name : kGroupEmptyHeader)
    {
        if (TWindow* button = FindChild(name, 1))
        {
            button->SetFlags(button->GetFlags() & ~kFlagShown);
            button->SetVisible(false);
        }
    }
    if (ListControl* list = CastToListControl(GetParent()))
        list->SetDrawSelection(false);
}

// All three toggles have to flip together, because Layout reads the expanded state from the name
// button alone. A click on the arrow of a collapsed group therefore also clicks the index and name
// buttons, then expands.
void TechGroup::OnHeaderClicked(TButton* button)
{
    if (m_busy || !button)
        return;
    const bool wasExpanded = button->IsToggled();
    // Clicking the other buttons can lead back here through their own actions; the flag makes such
    // nested calls return before they click or resize anything.
    m_busy = true;
    for (const char* name : kGroupActiveHeader)
    {
        TButton* other = FindChildAs<TButton>(*this, name, 1);
        if (other && other != button)
            other->Click();
    }
    m_busy = false;
    if (wasExpanded)
        Collapse();
    else
        Expand();
}

void TechGroup::Collapse()
{
    // Tech buttons are not hidden, they just lie beyond the reduced height. Without a name button
    // the size stays as it is.
    if (const TWindow* name = FindChild(kNameButton, 1))
        SetSize(GetWidth(), name->GetHeight());
    RestackParent();
}

// Each counted child adds its height and a gap of one; the gap after the last is taken off again.
// An empty arrow 20 high and two tech buttons 18 high give 21 + 19 + 19 - 1 = 58.
void TechGroup::Expand()
{
    int32_t height = 0;
    for (const TWindow* child : GetChildren())
    {
        if (child && !IsPlacelessGroupChild(child->GetName()))
            height += child->GetHeight() + 1;
    }
    SetSize(GetWidth(), height - 1);
    RestackParent();
}

// Depends on the creation order: the header windows before the empty arrow are all put at 0
// without moving y, and the arrow, also at 0, moves it on. With an arrow 20 high and buttons 18
// high, the tech buttons land at 21 and 40. A header window created after the arrow would slip
// down among them.
void TechGroup::Layout()
{
    int32_t y = 0;
    for (TWindow* child : GroupChildrenInCreationOrder(*this))
    {
        if (!child)
            continue;
        child->SetPosition(child->GetRect().left, y);
        if (!IsPlacelessGroupChild(child->GetName()))
            y += child->GetHeight() + 1;
    }
    const TButton* name = FindChildAs<TButton>(*this, kNameButton, 1);
    // A collapsed group keeps its height, so adding a button does not open it.
    if (name && name->IsToggled())
        SetSize(GetWidth(), y - 1);
    RestackParent();
}

void TechGroup::AddTech(const str& name, const str& displayName)
{
    TWindowManager* manager = GetWindowManager();
    // The script has to leave a child named "button" in this group. If it fails, the project is
    // left out, and Populate's count, taken from the children, leaves it out too.
    if (!manager || !manager->RunScriptFile(this, str(kGroupTechButtonScript)))
        return;
    TButton* button = FindChildAs<TButton>(*this, kGroupTechButtonCreated, 1);
    if (!button)
        return;
    // The new name frees "button" for the next AddTech, which would otherwise find two children of
    // that name, and it is the key by which OnTechClicked looks up the project.
    button->SetName(name);
    button->SetAction(new TechButtonAction);
    if (button->IsKindOf(TiledButton::GetCreateFn()))
        static_cast<TiledButton*>(button)->SetLabelText(displayName);
    Layout();
}

void TechGroup::OnTechClicked(TButton* button)
{
    if (!button)
        return;
    TWindow* view = button;
    for (int32_t level = 0; level < kGroupTechViewDepth && view; ++level)
        view = view->GetParent();
    const Corporation& corporation = GetGameShell().game.corporation;
    // Research is tried first, so a name found in both lists counts as research, and the
    // manufacture branch is skipped even if the screen is no research view.
    if (Research* research = corporation.FindResearch(button->GetName()))
    {
        if (ResearchView* researchView = CastToResearchView(view))
            researchView->ShowResearch(research);
    }
    else if (Manufacture* project = corporation.FindManufacture(button->GetName()))
    {
        if (WorkshopView* workshopView = CastToWorkshopView(view))
            workshopView->ShowManufacture(project);
    }
}

void TechGroup::Populate(const str& category, int32_t index)
{
    SetName(category);
    const Corporation& corporation = GetGameShell().game.corporation;
    for (const Research* research : corporation.availableResearches)
    {
        // A project with exactly 0 days left gets no button, nor does an instant one.
        if (research && research->category == category && research->daysLeft > 0.0f && !research->instant)
            AddTech(research->name, FormatLocalizedText(research->name));
    }
    for (const Manufacture* project : corporation.availableManufactures)
    {
        if (project && GetManufactureCategoryName(project->category) == category)
            AddTech(project->name, FormatLocalizedText(project->name));
    }
    RestackParent();
    // Nine children make 3 techs, and the title ends in " ( 3 )". This holds only while the header
    // consists of exactly kHeaderChildren windows.
    const int32_t techs = static_cast<int32_t>(GetChildren().size()) - kHeaderChildren;
    const str number = str::Format("%d.", index);
    const str title = FormatLocalizedText(category) + str::Format(" ( %d )", techs);
    // Both variants get the texts, so the swap below only has to change visibility.
    SetGroupButtonLabel(*this, kIndexButton, number);
    SetGroupButtonLabel(*this, kIndexButtonEmpty, number);
    SetGroupButtonLabel(*this, kNameButton, title);
    SetGroupButtonLabel(*this, kNameButtonEmpty, title);
    if (techs <= 0)
    {
        for (const char* name : kGroupActiveHeader)
        {
            if (TWindow* button = FindChild(name, 1))
                button->SetVisible(false);
        }
        for (const char* name : kGroupEmptyHeader)
        {
            if (TWindow* button = FindChild(name, 1))
                button->SetVisible(true);
        }
    }
}

void TechGroup::RestackParent()
{
    if (ListControl* list = CastToListControl(GetParent()))
        list->StackChildren();
}

TechGroup* CastToTechGroup(TWindow* window)
{
    return window && window->IsKindOf(TechGroup::GetCreateFn()) ? static_cast<TechGroup*>(window) : nullptr;
}

} // namespace Skarvelans

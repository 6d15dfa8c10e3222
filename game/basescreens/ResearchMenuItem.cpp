#include "game/basescreens/ResearchMenuItem.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ResearchView.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Research.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/RCButton.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kResearchMenuItemClassName[] = "ResearchMenuItem";
constexpr char kEmptyProject[] = "-";
constexpr char kEmptyName[] = "               -";
constexpr char kEmptyCell[] = "-";
constexpr char kProgressCell[] = "resProgress";
constexpr char kScientistCell[] = "resSci";
constexpr char kAddButtonName[] = "addButton";
constexpr char kRemoveButtonName[] = "remButton";
constexpr char kCancelButtonName[] = "cancelButton";
constexpr char kAddScript[] = "scripts/addbutton.lua";
constexpr char kRemoveScript[] = "scripts/rembutton.lua";
constexpr char kCancelScript[] = "scripts/cancelbutton.lua";
constexpr char kRowInvalidCue[] = "Invalid";

constexpr int32_t kHAlignCenter = 1;
constexpr int32_t kVAlignCenter = 4;
constexpr int32_t kNoWrap = 16;
constexpr int32_t kNameFlags = kVAlignCenter + kNoWrap;
constexpr int32_t kCellFlags = kHAlignCenter + kVAlignCenter + kNoWrap;
// The step buttons sit this far in from the sides of the scientist column.
constexpr float kStepButtonInset = 0.35f;
constexpr float kCancelFontPart = 0.64f;
constexpr float kCancelWidthPart = 2.4f;
constexpr float kCancelHeightPart = 0.8f;
// The view is the row's third ancestor: row, list, panel, view.
constexpr int32_t kViewDepth = 3;

// Hands the row's button presses to the row.
class RowAction : public TButton::Action
{
public:
    explicit RowAction(ResearchMenuItem* row) : m_row(row) {}
    void Execute(TButton* button) override { m_row->OnButton(button); }

private:
    ResearchMenuItem* m_row;
};

int32_t Nearest(float value)
{
    return static_cast<int32_t>(std::floor(value + 0.5f));
}

} // namespace

ResearchMenuItem::ResearchMenuItem() = default;

ResearchMenuItem::~ResearchMenuItem() = default;

TWindow* ResearchMenuItem::Create()
{
    return new ResearchMenuItem;
}

TWindow::TTypeTag ResearchMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ResearchMenuItem::Create);
}

const char* ResearchMenuItem::GetClassName() const
{
    return kResearchMenuItemClassName;
}

bool ResearchMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool ResearchMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

ResearchView* ResearchMenuItem::GetView() const
{
    TWindow* window = const_cast<ResearchMenuItem*>(this);
    for (int32_t level = 0; level < kViewDepth && window; ++level)
        window = window->GetParent();
    return CastToResearchView(window);
}

Base* ResearchMenuItem::GetBase() const
{
    const ResearchView* view = GetView();
    return view ? view->GetBase() : nullptr;
}

void ResearchMenuItem::SetData(Research* research)
{
    if (!m_built)
    {
        Build(research);
        return;
    }
    if (!research)
        return;
    if (TText* progress = FindChildAs<TText>(*this, kProgressCell, 1))
        progress->SetText(research->GetProgressText());
    if (TText* scientists = FindChildAs<TText>(*this, kScientistCell, 1))
    {
        const Base* base = GetBase();
        scientists->SetText(str::Format("%d", base ? research->GetScientists(base->name) : 0));
    }
}

void ResearchMenuItem::Build(Research* research)
{
    m_projectName = research ? research->name : str(kEmptyProject);
    DeleteChildren();
    const ListControl* list = CastToListControl(GetParent());
    const str font = list ? list->GetFont() : str();
    const int32_t fontSize = list ? list->GetFontSize() : 0;
    const TColor colour = list ? list->GetFontColour() : TColor();
    const int32_t height = GetHeight();
    auto addText = [&](const char* name, const str& text, int32_t column, int32_t flags) {
        auto* cell = new TText;
        if (name)
            cell->SetName(name);
        cell->Setup(text, GetParentPairSecond(column), height, flags, font, fontSize, colour);
        cell->SetPosition(GetParentPairFirst(column), 0);
        AddChild(cell, true);
    };
    TWindowManager* manager = GetWindowManager();
    // Runs a button script into the row and gives the button of that name the row's action.
    auto addButton = [&](const char* script, const char* name) -> TButton* {
        if (!manager || !manager->RunScriptFile(this, str(script)))
            return nullptr;
        TButton* button = FindChildAs<TButton>(*this, name, 1);
        if (button)
            button->SetAction(new RowAction(this));
        return button;
    };

    addText(nullptr, research ? FormatLocalizedText(research->name) : str(kEmptyName), 0, kNameFlags);
    addText(kProgressCell, research ? research->GetProgressText() : str(kEmptyCell), 1, kCellFlags);
    if (!research)
    {
        addText(kProgressCell, str(kEmptyCell), 2, kCellFlags);
        addText(kProgressCell, str(kEmptyCell), 3, kCellFlags);
        m_built = true;
        return;
    }
    const int32_t x2 = GetParentPairFirst(2);
    const int32_t w2 = GetParentPairSecond(2);
    const int32_t inset = Nearest(kStepButtonInset * static_cast<float>(w2));
    if (TButton* remove = addButton(kRemoveScript, kRemoveButtonName))
        remove->SetPosition(x2 + inset, (height - remove->GetHeight()) / 2);
    const Base* base = GetBase();
    addText(kScientistCell, str::Format("%d", base ? research->GetScientists(base->name) : 0), 2, kCellFlags);
    if (TButton* add = addButton(kAddScript, kAddButtonName))
        add->SetPosition(x2 + w2 - inset - add->GetWidth(), (height - add->GetHeight()) / 2);

    const int32_t x3 = GetParentPairFirst(3);
    const int32_t w3 = GetParentPairSecond(3);
    auto* column = new TWindow;
    column->SetSize(w3, height);
    column->SetPosition(x3, 0);
    AddChild(column, true);
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
    {
        const auto rowHeight = static_cast<double>(height);
        script->SetGlobalNumber("cancelbuttonfontheight", kCancelFontPart * rowHeight);
        script->SetGlobalNumber("cancelbuttonwidth", kCancelWidthPart * rowHeight);
        script->SetGlobalNumber("cancelbuttonheight", kCancelHeightPart * rowHeight);
    }
    if (TButton* cancel = addButton(kCancelScript, kCancelButtonName))
        cancel->SetPosition(x3 + w3 / 2 - cancel->GetWidth() / 2, (height - cancel->GetHeight()) / 2);
    m_built = true;
}

void ResearchMenuItem::OnButton(TButton* button)
{
    Research* research = GetGameShell().game.corporation.FindResearch(m_projectName);
    Base* base = GetBase();
    if (!button || !research || !base)
        return;
    const auto* stepButton = button->IsKindOf(RCButton::GetCreateFn()) ? static_cast<const RCButton*>(button) : nullptr;
    const bool rightClick = stepButton && stepButton->rightPressed;
    const bool repeat = rightClick || g_controlHeld;
    const int32_t limit = g_controlHeld ? ResearchView::kMaxScientists : rightClick ? ResearchView::kRightClickStep : 1;
    const str& name = button->GetName();
    if (name == kAddButtonName)
    {
        if (!CanAssignScientist(*base, *research))
        {
            PlayShellCue(str(kRowInvalidCue), kCueStart);
            return;
        }
        for (int32_t step = 0; step < limit && (step == 0 || (repeat && CanAssignScientist(*base, *research))); ++step)
        {
            AssignScientist(*base, *research);
            SetData(research);
        }
    }
    else if (name == kRemoveButtonName)
    {
        if (research->GetScientists(base->name) <= 0)
        {
            PlayShellCue(str(kRowInvalidCue), kCueStart);
            return;
        }
        for (int32_t step = 0; step < limit && research->GetScientists(base->name) > 0; ++step)
        {
            research->RemoveScientist(base->name);
            --base->scientistsBusy;
            SetData(research);
        }
    }
    else if (name == kCancelButtonName)
    {
        research->ReleaseScientists();
        research->daysLeft = research->totalDays;
        research->active = false;
        if (ResearchView* view = GetView())
        {
            view->FillAvailableList();
            view->FillActiveList();
        }
    }
}

ResearchMenuItem* CastToResearchMenuItem(TWindow* window)
{
    return window && window->IsKindOf(ResearchMenuItem::GetCreateFn()) ? static_cast<ResearchMenuItem*>(window)
                                                                      : nullptr;
}

} // namespace Skarvelans

/*
 * Builds one row of a research project list and carries out the presses of its buttons. The first
 * SetData call runs Build, which lays out cells and buttons from the parent list's columns, so the
 * row must already be sized and in its list. Presses reach OnButton through ResearchRowAction; it
 * looks the project up by name and changes the project's and the base's scientist counts together.
 * Stepping then refreshes this row through SetData, while cancelling makes the view refill both of
 * its lists.
 */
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
constexpr char kRowEmptyProject[] = "-";
// The name column is not centred horizontally (see kRowNameFlags), so leading spaces push the dash
// away from the left edge.
constexpr char kRowEmptyName[] = "               -";
constexpr char kRowEmptyCell[] = "-";
constexpr char kRowProgressCell[] = "resProgress";
constexpr char kRowScientistCell[] = "resSci";
constexpr char kRowAddButtonName[] = "addButton";
constexpr char kRowRemoveButtonName[] = "remButton";
constexpr char kRowCancelButtonName[] = "cancelButton";
constexpr char kRowAddScript[] = "scripts/addbutton.lua";
constexpr char kRowRemoveScript[] = "scripts/rembutton.lua";
constexpr char kRowCancelScript[] = "scripts/cancelbutton.lua";
constexpr char kRowInvalidCue[] = "Invalid";

// The flags are separate bits, so adding them combines them: 4 + 16 = 20 for names and 1 + 4 + 16
// = 21 for the other cells. Adding the same flag twice would yield a different one.
constexpr int32_t kRowHAlignCenter = 1;
constexpr int32_t kRowVAlignCenter = 4;
constexpr int32_t kRowNoWrap = 16;
constexpr int32_t kRowNameFlags = kRowVAlignCenter + kRowNoWrap;
constexpr int32_t kRowCellFlags = kRowHAlignCenter + kRowVAlignCenter + kRowNoWrap;
// The step buttons sit this far in from the sides of the scientist column.
constexpr float kRowStepButtonInset = 0.35f;
// Parts of the row height, handed to the cancel button's script: a row of 40 pixels gives a font
// height of 25.6, a width of 96 and a height of 32.
constexpr float kRowCancelFontPart = 0.64f;
constexpr float kRowCancelWidthPart = 2.4f;
constexpr float kRowCancelHeightPart = 0.8f;
// The view is the row's third ancestor: row, list, panel, view.
constexpr int32_t kRowViewDepth = 3;

// Hands the row's button presses to the row.
class ResearchRowAction : public TButton::Action
{
public:
    // Holds a plain pointer to the row that contains the button, so the row must still exist when
    // the button is pressed.
    explicit ResearchRowAction(ResearchMenuItem* row) : m_row(row) {}
    void Execute(TButton* button) override { m_row->OnButton(button); }

private:
    ResearchMenuItem* m_row;
};

// Rounds to the nearest whole pixel, halves upwards: 24.5 becomes 25 and -2.5 becomes -2.
int32_t RoundResearchRow(float value)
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

// Climbs exactly kRowViewDepth parents, so another window placed between row and view would make
// it return null. Running out of parents early also ends in null, since the cast accepts it.
ResearchView* ResearchMenuItem::GetView() const
{
    TWindow* window = const_cast<ResearchMenuItem*>(this);
    for (int32_t level = 0; level < kRowViewDepth && window; ++level)
        window = window->GetParent();
    return CastToResearchView(window);
}

Base* ResearchMenuItem::GetBase() const
{
    const ResearchView* view = GetView();
    return view ? view->GetBase() : nullptr;
}

// A row keeps the project it was built with: later calls don't touch the name cell or
// m_projectName. Showing another project takes a new row, as FillActiveList makes.
void ResearchMenuItem::SetData(Research* research)
{
    if (!m_built)
    {
        Build(research);
        return;
    }
    // Null after the first call leaves the texts as they are; it doesn't turn the row into an
    // empty one.
    if (!research)
        return;
    if (TText* progress = FindChildAs<TText>(*this, kRowProgressCell, 1))
        progress->SetText(research->GetProgressText());
    if (TText* scientists = FindChildAs<TText>(*this, kRowScientistCell, 1))
    {
        const Base* base = GetBase();
        scientists->SetText(str::Format("%d", base ? research->GetScientists(base->name) : 0));
    }
}

// Reads the font, the column places and the height from the parent and the row itself. Built
// before AddChild, the row would get no font from a list and GetBase would find no view, so the
// count would read 0.
void ResearchMenuItem::Build(Research* research)
{
    m_projectName = research ? research->name : str(kRowEmptyProject);
    DeleteChildren();
    const ListControl* list = CastToListControl(GetParent());
    const str font = list ? list->GetFont() : str();
    const int32_t fontSize = list ? list->GetFontSize() : 0;
    const TColor colour = list ? list->GetFontColour() : TColor();
    const int32_t height = GetHeight();
    // Adds one text over the full height of a column; the parent's pair for that column gives its
    // left edge and its width. A null name leaves the cell unnamed, which suits the project name,
    // as it is never refreshed.
    auto addText = [&](const char* name, const str& text, int32_t column, int32_t flags)
    {
        auto* cell = new TText;
        if (name)
            cell->SetName(name);
        cell->Setup(text, GetParentPairSecond(column), height, flags, font, fontSize, colour);
        cell->SetPosition(GetParentPairFirst(column), 0);
        AddChild(cell, true);
    };
    TWindowManager* manager = GetWindowManager();
    // Runs a button script into the row and gives the button of that name the row's action.
    auto addButton = [&](const char* script, const char* name) -> TButton*
    {
        if (!manager || !manager->RunScriptFile(this, str(script)))
            return nullptr;
        TButton* button = FindChildAs<TButton>(*this, name, 1);
        if (button)
            button->SetAction(new ResearchRowAction(this));
        return button;
    };

    addText(nullptr, research ? FormatLocalizedText(research->name) : str(kRowEmptyName), 0, kRowNameFlags);
    addText(kRowProgressCell, research ? research->GetProgressText() : str(kRowEmptyCell), 1, kRowCellFlags);
    // An empty row gets dashes in its remaining columns and no buttons, so OnButton is never
    // reached from it.
    if (!research)
    {
        addText(kRowProgressCell, str(kRowEmptyCell), 2, kRowCellFlags);
        addText(kRowProgressCell, str(kRowEmptyCell), 3, kRowCellFlags);
        m_built = true;
        return;
    }
    const int32_t x2 = GetParentPairFirst(2);
    const int32_t w2 = GetParentPairSecond(2);
    // With a column 100 wide, the inset is 35: "remove" starts at x2 + 35, and an "add" button 10
    // wide starts at x2 + 100 - 35 - 10 = x2 + 55. The count stands centred between them.
    const int32_t inset = RoundResearchRow(kRowStepButtonInset * static_cast<float>(w2));
    if (TButton* remove = addButton(kRowRemoveScript, kRowRemoveButtonName))
        remove->SetPosition(x2 + inset, (height - remove->GetHeight()) / 2);
    const Base* base = GetBase();
    addText(kRowScientistCell, str::Format("%d", base ? research->GetScientists(base->name) : 0), 2,
            kRowCellFlags);
    if (TButton* add = addButton(kRowAddScript, kRowAddButtonName))
        add->SetPosition(x2 + w2 - inset - add->GetWidth(), (height - add->GetHeight()) / 2);

    const int32_t x3 = GetParentPairFirst(3);
    const int32_t w3 = GetParentPairSecond(3);
    // A plain window over the last column. The cancel button is not its child: it is added to the
    // row, so its position counts from the row's edge.
    auto* column = new TWindow;
    column->SetSize(w3, height);
    column->SetPosition(x3, 0);
    AddChild(column, true);
    // The globals are shared by all rows, so they are set right before the cancel script runs,
    // from this row's height.
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
    {
        const auto rowHeight = static_cast<double>(height);
        script->SetGlobalNumber("cancelbuttonfontheight", kRowCancelFontPart * rowHeight);
        script->SetGlobalNumber("cancelbuttonwidth", kRowCancelWidthPart * rowHeight);
        script->SetGlobalNumber("cancelbuttonheight", kRowCancelHeightPart * rowHeight);
    }
    // Centred in the column: for a column 120 wide and a button 96 wide, it starts at x3 + 60 - 48
    // = x3 + 12.
    if (TButton* cancel = addButton(kRowCancelScript, kRowCancelButtonName))
        cancel->SetPosition(x3 + w3 / 2 - cancel->GetWidth() / 2, (height - cancel->GetHeight()) / 2);
    m_built = true;
}

// Searches for the project by name at every press and does not keep a pointer to it. Without a
// project or a base it does nothing, not even play the cue.
void ResearchMenuItem::OnButton(TButton* button)
{
    Research* research = GetGameShell().game.corporation.FindResearch(m_projectName);
    Base* base = GetBase();
    if (!button || !research || !base)
        return;
    // Right presses are known only to RCButton, so any other kind of button counts as pressed with
    // the left.
    const auto* stepButton =
        button->IsKindOf(RCButton::GetCreateFn()) ? static_cast<const RCButton*>(button) : nullptr;
    const bool rightClick = stepButton && stepButton->rightPressed;
    // The control key wins over a right click. The result is an upper limit on steps, not a
    // promise: the loops below stop as soon as no further step is possible.
    const int32_t limit = g_controlHeld ? ResearchView::kMaxScientists
                          : rightClick  ? ResearchView::kRightClickStep
                                        : 1;
    const str& name = button->GetName();
    if (name == kRowAddButtonName)
    {
        // The cue is for a press that can't do anything. Running out after at least one step ends
        // quietly.
        if (!CanAssignScientist(*base, *research))
        {
            PlayShellCue(str(kRowInvalidCue), kCueStart);
            return;
        }
        // Tested anew before each step, because each assignment uses up a lab place and an idle
        // scientist. With two places left, a higher limit still adds just two.
        for (int32_t step = 0; step < limit && CanAssignScientist(*base, *research); ++step)
        {
            AssignScientist(*base, *research);
            SetData(research);
        }
    }
    else if (name == kRowRemoveButtonName)
    {
        if (research->GetScientists(base->name) <= 0)
        {
            PlayShellCue(str(kRowInvalidCue), kCueStart);
            return;
        }
        for (int32_t step = 0; step < limit && research->GetScientists(base->name) > 0; ++step)
        {
            // The reverse of AssignScientist: the project's count for this base and the base's
            // busy count must fall together, or the scientist would stay busy with no project.
            research->RemoveScientist(base->name);
            --base->scientistsBusy;
            SetData(research);
        }
    }
    else if (name == kRowCancelButtonName)
    {
        // Cancelling drops the progress: the days left go back to the full duration, so a restart
        // begins from nothing.
        research->ReleaseScientists();
        research->daysLeft = research->totalDays;
        research->active = false;
        if (ResearchView* view = GetView())
        {
            // The refill stays last, because FillActiveList clears the list that holds this row.
            // The available list needs it too, as the project loses its started colour there.
            view->FillAvailableList();
            view->FillActiveList();
        }
    }
}

ResearchMenuItem* CastToResearchMenuItem(TWindow* window)
{
    return window && window->IsKindOf(ResearchMenuItem::GetCreateFn())
               ? static_cast<ResearchMenuItem*>(window)
               : nullptr;
}

} // namespace Skarvelans

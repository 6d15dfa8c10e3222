/*
 * Builds one row of the save list out of text cells and turns two quick clicks on it into a press
 * of one of the dialog's buttons. The window listing the saves sizes the row, adds it to the list
 * and then calls Fill; that order matters, because cells take their height from the row and their
 * font and colours from the list. Clicks pass through OnMouseDown and the row's clock to
 * OnDoubleClick, which finds the button by name.
 */
#include "game/geoscape/SaveLoadItem.h"

#include "engine/foundation/TClock.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/TiledButton.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kInGameRowClassName[] = "SaveLoadItem";
constexpr char kLoadButton[] = "load";
constexpr char kSaveButton[] = "save";
// Cell layouts: left and vertically centred, or centred both ways, neither wrapped.
constexpr int32_t kLeftCentredNoWrap = 0x14;
constexpr int32_t kCentredNoWrap = 0x15;
constexpr int32_t kNameColumn = 0;
constexpr int32_t kGameDateColumn = 1;
constexpr int32_t kFundsColumn = 2;
constexpr int32_t kRealTimeColumn = 3;

// The button when it is a tiled button that can be pressed now.
TButton* ShownTiledButton(TButton* button)
{
    // The cast only tests the type: the caller gets the same pointer back, or null when a check
    // fails.
    return button && CastToTiledButton(button) && button->IsShown() ? button : nullptr;
}

} // namespace

// Each row times its own clicks, so quick clicks on two different rows make no double click.
SaveLoadItem::SaveLoadItem() : m_clickClock(TClock::Create()) {}

SaveLoadItem::~SaveLoadItem() = default;

TWindow* SaveLoadItem::Create()
{
    return new SaveLoadItem;
}

TWindow::TTypeTag SaveLoadItem::GetCreateFn()
{
    // The address of Create doubles as the type's tag, which IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&SaveLoadItem::Create);
}

const char* SaveLoadItem::GetClassName() const
{
    return kInGameRowClassName;
}

bool SaveLoadItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SaveLoadItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SaveLoadItem::Fill(const SaveFile& header, int32_t)
{
    // The name goes in first, since GetFirstCellText reads whichever cell was added first.
    AddCell(header.saveName, kNameColumn, kLeftCentredNoWrap);
    AddCell(header.gameDate, kGameDateColumn, kCentredNoWrap);
    AddCell(FormatMoney(header.funds), kFundsColumn, kCentredNoWrap);
    AddCell(header.realTime, kRealTimeColumn, kCentredNoWrap);
}

void SaveLoadItem::AddCell(const str& text, int32_t column, int32_t flags)
{
    // Outside a list the cell is still made, with an empty font, size 0 and a default colour.
    const ListControl* list = CastToListControl(GetParent());
    auto* cell = new TText;
    cell->SetName(str(kCellName));
    cell->Setup(text, GetParentPairSecond(column), GetHeight(), flags, list ? list->GetFont() : str(),
                list ? list->GetFontSize() : 0, list ? list->GetFontColour() : TColor());
    if (list)
    {
        hoverHighlightColour = list->GetHighlightColour();
        selectedHighlightColour = list->GetHighlightColour();
    }
    AddChild(cell, true);
    cell->SetPosition(GetParentPairFirst(column), 0);
    if (!m_firstCell)
        m_firstCell = cell;
}

str SaveLoadItem::GetFirstCellText() const
{
    return m_firstCell ? m_firstCell->GetText() : str();
}

bool SaveLoadItem::OnMouseDown(const TPoint&)
{
    // With a rate of 5, a second click at 5 still counts, while one at 6 becomes a new first
    // click.
    TClock& clock = *m_clickClock;
    // The first click, and one that comes too late, only (re)start the clock; the list selects the row.
    if (clock.IsPaused() || clock.GetTime() > GetGameConfig().doubleClickRate)
    {
        RestartClickClock();
        return false;
    }
    return OnDoubleClick();
}

bool SaveLoadItem::OnDoubleClick()
{
    // Save is looked for only when load is absent, not a tiled button or not shown.
    TButton* button = ShownTiledButton(FindDialogButton(kLoadButton));
    if (!button)
        button = ShownTiledButton(FindDialogButton(kSaveButton));
    if (!button)
    {
        RestartClickClock();
        return false;
    }
    button->Click();
    return true;
}

void SaveLoadItem::RestartClickClock()
{
    m_clickClock->Stop();
    m_clickClock->Start();
}

TButton* SaveLoadItem::FindDialogButton(const char* name) const
{
    const TWindow* list = GetParent();
    const TWindow* dialog = list ? list->GetParent() : nullptr;
    TWindow* found = dialog ? dialog->FindChild(str(name), kUnlimitedDepth) : nullptr;
    return found && found->IsKindOf(TButton::GetCreateFn()) ? static_cast<TButton*>(found) : nullptr;
}

} // namespace Skarvelans

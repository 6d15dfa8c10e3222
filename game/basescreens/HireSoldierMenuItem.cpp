/*
 * Builds a recruit's row and keeps the number of ticked recruits within what the base and the
 * funds allow. SetData creates the cells and gives the check box a CheckAction that holds the
 * view. Clicking the box, directly or through ToggleCheckbox, runs that action before the box
 * flips, and the action adjusts the view's pendingHires, the count the rows of one view share.
 * Nothing is hired or paid here.
 */
#include "game/basescreens/HireSoldierMenuItem.h"

#include "game/basescreens/PersonnelRowCells.h"
#include "game/basescreens/PersonnelView.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

enum HireColumn : int32_t
{
    kHireRankColumn = 0,
    kHireNameColumn = 1,
    kHireCheckColumn = 8,
};

} // namespace

void HireSoldierMenuItem::CheckAction::Execute(TButton* button)
{
    if (!button || !m_view)
        return;
    // The box still shows its old state: set now means this click clears it, so one pending hire
    // is given back.
    if (button->IsToggled())
    {
        --m_view->pendingHires;
        m_view->RefreshLivingSpace();
        return;
    }
    const Base* base = m_view->GetBase();
    const Game& game = GetGameShell().game;
    const int32_t pending = m_view->pendingHires;
    // Prices all pending hires plus this one, since the funds have not been charged for the
    // earlier ones. With 2 pending the funds must cover 3 soldiers. The product is made in 64 bits
    // to avoid overflow.
    const int64_t cost = static_cast<int64_t>(pending + 1) * game.GetConfig().soldierCost;
    // With 3 free places and 2 pending, 3 - 2 leaves 1 and the click is accepted; with 3 pending
    // nothing is left and it is refused.
    if (base && base->GetFreeLivingSpace() - pending > 0 && game.corporation.funds >= cost)
    {
        m_view->pendingHires = pending + 1;
        m_view->RefreshLivingSpace();
        return;
    }
    // The flip that follows the action clears the box again: the click has no effect.
    button->SetToggleState(true);
}

HireSoldierMenuItem::HireSoldierMenuItem() = default;

HireSoldierMenuItem::~HireSoldierMenuItem() = default;

TWindow* HireSoldierMenuItem::Create()
{
    return new HireSoldierMenuItem;
}

TWindow::TTypeTag HireSoldierMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&HireSoldierMenuItem::Create);
}

const char* HireSoldierMenuItem::GetClassName() const
{
    return "HireSoldierMenuItem";
}

bool HireSoldierMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool HireSoldierMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void HireSoldierMenuItem::SetData(Soldier* soldier, PersonnelView* view)
{
    m_soldier = soldier;
    ReadPersonnelRowColours(*this);
    DeleteChildren();
    // A null soldier leaves an empty row, which Compare answers with false.
    if (!soldier)
        return;
    AddRowText(*this, kHireRankColumn, soldier->GetRankName(true), kRowTextLeft);
    AddRowText(*this, kHireNameColumn, soldier->callsign.IsNotEmpty() ? soldier->callsign : soldier->name,
               kRowTextLeft);
    for (int32_t column = kFirstStatColumn; column <= kLastStatColumn; ++column)
        AddRowStat(*this, column, GetSoldierStat(*soldier, column));
    if (TButton* box = AddRowCheckbox(*this, kHireCheckColumn))
        box->SetAction(new CheckAction(view));
}

void HireSoldierMenuItem::ToggleCheckbox()
{
    // Goes through the button's own click, so that CheckAction applies its limits here as well.
    if (TButton* box = FindRowCheckbox(*this))
        box->Click();
}

bool HireSoldierMenuItem::Compare(const MultiColumnListItem* other, int32_t column) const
{
    const HireSoldierMenuItem* row =
        other && other->IsKindOf(GetCreateFn()) ? static_cast<const HireSoldierMenuItem*>(other) : nullptr;
    if (!row || !m_soldier || !row->m_soldier)
        return false;
    const Soldier& a = *m_soldier;
    const Soldier& b = *row->m_soldier;
    switch (column)
    {
    case kHireRankColumn:
        return a.rankPoints < b.rankPoints;
    case kHireNameColumn:
        // Sorts by the name even where the cell shows the callsign.
        return a.name < b.name;
    case kHireCheckColumn:
        // True only when this box is clear and the other is set, so clear rows order before set
        // ones and equal boxes have no order.
        return IsRowChecked(*row) && !IsRowChecked(*this);
    default:
        return GetSoldierStat(a, column) < GetSoldierStat(b, column);
    }
}

} // namespace Skarvelans

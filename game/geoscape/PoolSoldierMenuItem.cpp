/*
 * Fills one list row with text cells for a soldier. SetSoldier takes the column positions and
 * widths from the parent list and hands each text to AddPoolCell, which builds the cell and adds
 * it to the row. The row must therefore have its height and its parent before SetSoldier is
 * called.
 */
#include "game/geoscape/PoolSoldierMenuItem.h"

#include "engine/foundation/FormatString.h"
#include "engine/ui/TText.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Soldier.h"
#include "game/widgets/ListControl.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Centred on one line.
constexpr int32_t kPoolCellFlags = TText::kHAlignCenter | TText::kVAlignCenter | TText::kNoWrap;
constexpr int32_t kPoolNameColumn = 0;

using PoolStatGetter = int32_t (Soldier::*)() const;
// Columns 1 to 6, in this order.
constexpr PoolStatGetter kPoolStats[] = {&Soldier::GetActionPoints, &Soldier::GetResilience,
                                         &Soldier::GetStrength,     &Soldier::GetAccuracy,
                                         &Soldier::GetReflexes,     &Soldier::GetBravery};

// The column's pair holds its left edge and its width. A cell whose Setup fails has not been added
// to the row yet, so it must be deleted here.
void AddPoolCell(PoolSoldierMenuItem& row, const ListControl& list, int32_t column, const str& text,
                 const TColor& colour)
{
    if (!list.HasColumn(column))
        return;
    auto* cell = new TText;
    if (!cell->Setup(text, row.GetParentPairSecond(column), row.GetHeight(), kPoolCellFlags, list.GetFont(),
                     list.GetFontSize(), colour))
    {
        delete cell;
        return;
    }
    cell->SetPosition(row.GetParentPairFirst(column), 0);
    row.AddChild(cell, true);
}

} // namespace

PoolSoldierMenuItem::PoolSoldierMenuItem() = default;

PoolSoldierMenuItem::~PoolSoldierMenuItem() = default;

TWindow* PoolSoldierMenuItem::Create()
{
    return new PoolSoldierMenuItem;
}

TWindow::TTypeTag PoolSoldierMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&PoolSoldierMenuItem::Create);
}

const char* PoolSoldierMenuItem::GetClassName() const
{
    return "PoolSoldierMenuItem";
}

bool PoolSoldierMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool PoolSoldierMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The soldier is remembered even when there is no list to build cells for, so GetSoldier still
// answers. The row does not own it. Earlier cells are not removed, so a second call would lay new
// ones over them.
void PoolSoldierMenuItem::SetSoldier(Soldier* soldier)
{
    m_soldier = soldier;
    const ListControl* list = CastToListControl(GetParent());
    if (!soldier || !list)
        return;
    const str callsign = soldier->GetCallsign();
    AddPoolCell(*this, *list, kPoolNameColumn, callsign.IsNotEmpty() ? callsign : soldier->GetName(),
                list->GetFontColour());
    // The stats follow the name in array order, so strength, the third entry, goes to column 3.
    // The number advances even when the list lacks a column, which keeps later stats in their
    // places.
    int32_t column = kPoolNameColumn + 1;
    for (const PoolStatGetter stat : kPoolStats)
    {
        const int32_t value = (soldier->*stat)();
        AddPoolCell(*this, *list, column++, IntToStr(value), GetStatColour(value, true));
    }
}

} // namespace Skarvelans

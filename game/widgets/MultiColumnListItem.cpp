/*
 * Supplies the neutral defaults of a list row, which derived rows override to sort, colour their
 * texts or react to clicks. GetParentPairFirst and GetParentPairSecond look up the column layout
 * in the parent list at each call, so a row holds no copy that could go stale.
 */
#include "game/widgets/MultiColumnListItem.h"

#include "game/widgets/ListControl.h"

using namespace KW50;

namespace Skarvelans
{

MultiColumnListItem::MultiColumnListItem() = default;

MultiColumnListItem::~MultiColumnListItem() = default;

TWindow* MultiColumnListItem::Create()
{
    return new MultiColumnListItem;
}

TWindow::TTypeTag MultiColumnListItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&MultiColumnListItem::Create);
}

const char* MultiColumnListItem::GetClassName() const
{
    return "MultiColumnListItem";
}

bool MultiColumnListItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool MultiColumnListItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// With false both ways round, a sort sees two base rows as equal.
bool MultiColumnListItem::Compare(const MultiColumnListItem*, int32_t) const
{
    return false;
}

void MultiColumnListItem::SetTextColor(const TColor&) {}

void MultiColumnListItem::ToggleCheckbox() {}

int32_t MultiColumnListItem::GetParentPairFirst(int32_t index) const
{
    const ListControl* list = CastToListControl(GetParent());
    // HasColumn has to pass before the cast to size_t, which would turn an index of -1 into a huge
    // subscript.
    return list && list->HasColumn(index) ? list->GetColumns()[static_cast<size_t>(index)].x : 0;
}

int32_t MultiColumnListItem::GetParentPairSecond(int32_t index) const
{
    const ListControl* list = CastToListControl(GetParent());
    return list && list->HasColumn(index) ? list->GetColumns()[static_cast<size_t>(index)].width : 0;
}

MultiColumnListItem* CastToMultiColumnListItem(TWindow* window)
{
    return window && window->IsKindOf(MultiColumnListItem::GetCreateFn())
               ? static_cast<MultiColumnListItem*>(window)
               : nullptr;
}

} // namespace Skarvelans

/*
 * Shows one item of the transfer list and turns presses of its step buttons into changes of the
 * view's transfer mark. The first SetData builds the cells through StoreRowCells, which reads the
 * parent list, so the row must be sized and in its list by then. A press goes through
 * Action::Execute to the view's ChangeTransfer. The row holds no amount of its own and reads the
 * mark back from the view.
 */
#include "game/basescreens/StorageMenuItemRight.h"

#include "game/aircombat/AirCombatWidgets.h"
#include "game/basescreens/StepCount.h"
#include "game/basescreens/StoreRowCells.h"
#include "game/basescreens/StoreView.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/widgets/FormatMoney.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kStorageMenuItemRightClassName[] = "StorageMenuItemRight";
constexpr char kRemoveTransfer[] = "remXfer";
constexpr char kAddTransfer[] = "addXfer";
constexpr char kTransferText[] = "itemXFer";
// What leaves the base, and what the destination gains.
const TColor kLeavingBar(0.88f, 0.2f, 0.0f, 1.0f);
const TColor kArrivingBar(0.4f, 0.77f, 0.01f, 1.0f);

} // namespace

StorageMenuItemRight::StorageMenuItemRight() = default;

StorageMenuItemRight::~StorageMenuItemRight() = default;

TWindow* StorageMenuItemRight::Create()
{
    return new StorageMenuItemRight;
}

TWindow::TTypeTag StorageMenuItemRight::GetCreateFn()
{
    // The address of Create doubles as the type's tag, which IsKindOf compares here and then in
    // the base class.
    return reinterpret_cast<TTypeTag>(&StorageMenuItemRight::Create);
}

const char* StorageMenuItemRight::GetClassName() const
{
    return kStorageMenuItemRightClassName;
}

bool StorageMenuItemRight::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool StorageMenuItemRight::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// After the first call the arguments are only checked for null; the row goes on using those it
// stored then. A null destination is accepted and leaves the step buttons disabled.
void StorageMenuItemRight::SetData(Item* item, Base* base, Base* destination, StoreView* view)
{
    if (!item || !base || !view)
        return;
    if (!m_built)
    {
        m_item = item;
        m_base = base;
        m_destination = destination;
        m_view = view;
        Build();
        m_built = true;
        return;
    }
    SetRowText(*this, kTransferText, str::Format("%d", m_view->GetTransferAmount(m_item)));
}

bool StorageMenuItemRight::CanStep() const
{
    if (!m_destination)
        return false;
    const int32_t freeStorage = m_destination->storageSpace - m_destination->GetStorageUsed();
    // The comparison is strict: with 50 free and 5 taken per unit, 9 marked units (45) pass and 10
    // (50) do not.
    return freeStorage > m_item->storageSpace * m_view->GetTransferAmount(m_item);
}

void StorageMenuItemRight::Build()
{
    DeleteChildren();
    StoreRowCells cells(*this);
    const int32_t transfer = m_view->GetTransferAmount(m_item);
    const bool enabled = CanStep();
    cells.AddText(0, nullptr, FormatLocalizedText(m_item->name), StoreRowCells::kLeftFlags);
    if (transfer > 0)
        cells.AddBar(1, kLeavingBar);
    // With 10 at the base, 4 at the destination and 3 marked, the three amounts read 7, 3 and 7.
    cells.AddText(1, nullptr, str::Format("%d", m_base->GetItemCount(m_item) - transfer), StoreRowCells::kCentredFlags);
    SetWindowFlag(cells.AddStepButton(2, false, kRemoveTransfer, new Action(this)), TWindow::kFlagShown, enabled);
    // The only named text, because SetData finds it again by this name.
    cells.AddText(2, kTransferText, str::Format("%d", transfer), StoreRowCells::kCentredFlags);
    SetWindowFlag(cells.AddStepButton(2, true, kAddTransfer, new Action(this)), TWindow::kFlagShown, enabled);
    if (transfer > 0)
        cells.AddBar(3, kArrivingBar);
    const int32_t arriving = m_destination ? m_destination->GetItemCount(m_item) : 0;
    cells.AddText(3, nullptr, str::Format("%d", arriving + transfer), StoreRowCells::kCentredFlags);
    cells.AddText(4, nullptr, FormatMoney(StoreView::GetLineTransferCost(*m_item, transfer)),
                  StoreRowCells::kCentredFlags);
}

void StorageMenuItemRight::Action::Execute(TButton* button)
{
    StorageMenuItemRight& row = *m_row;
    if (!button || !row.m_built)
        return;
    const str name = button->GetName();
    if (name != kRemoveTransfer && name != kAddTransfer)
        return;
    const int32_t step = name == kAddTransfer ? 1 : -1;
    // ChangeTransfer compares the marks with the stock before adding, so a press of 10 must go in
    // as single units: with 3 unmarked units left, three steps count and seven are refused.
    for (int32_t i = GetStepCount(button); i > 0; --i)
        row.m_view->ChangeTransfer(row.m_item, step);
    // The row is already built, so this only rewrites the mark and the pressed button outlives its
    // own action.
    row.SetData(row.m_item, row.m_base, row.m_destination, row.m_view);
}

} // namespace Skarvelans

/*
 * Shows one stored item of a base with its price, the count still available, the count marked for
 * sale and the value of that sale. The first SetData call stores the pointers and builds the
 * cells; later calls only rewrite the three texts that change. A button press runs
 * Action::Execute, which changes the base's stock or the view's sale amount and then calls SetData
 * to refresh the row. The amounts live in the base and the view, so the row reads them anew each
 * time.
 */
#include "game/basescreens/StorageMenuItemLeft.h"

#include "game/basescreens/StepCount.h"
#include "game/basescreens/StoreRowCells.h"
#include "game/basescreens/StoreView.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/shell/GameShell.h"
#include "game/widgets/FormatMoney.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kStorageMenuItemLeftClassName[] = "StorageMenuItemLeft";
constexpr char kStoreAddQuantity[] = "addQuantity";
constexpr char kRemoveSell[] = "remSell";
constexpr char kAddSell[] = "addSell";
constexpr char kStoreQuantityText[] = "itemQuantity";
constexpr char kSellText[] = "itemSell";
constexpr char kValueText[] = "itemVOS";

bool DebugItems()
{
    return GetGameShell().game.GetConfig().debugItems;
}

} // namespace

StorageMenuItemLeft::StorageMenuItemLeft() = default;

StorageMenuItemLeft::~StorageMenuItemLeft() = default;

TWindow* StorageMenuItemLeft::Create()
{
    return new StorageMenuItemLeft;
}

TWindow::TTypeTag StorageMenuItemLeft::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&StorageMenuItemLeft::Create);
}

const char* StorageMenuItemLeft::GetClassName() const
{
    return kStorageMenuItemLeftClassName;
}

bool StorageMenuItemLeft::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool StorageMenuItemLeft::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Stock that is not yet spoken for: 12 in the base with 3 for sale and 4 for transfer leaves 5.
// The three pointers must be set, which SetData does before Build.
int32_t StorageMenuItemLeft::GetAvailable() const
{
    return m_base->GetItemCount(m_item) - m_view->GetSaleAmount(m_item) - m_view->GetTransferAmount(m_item);
}

void StorageMenuItemLeft::SetData(Item* item, Base* base, StoreView* view)
{
    if (!item || !base || !view)
        return;
    // Once built, the row keeps its first item, base and view; later arguments are only tested for
    // null.
    if (!m_built)
    {
        m_item = item;
        m_base = base;
        m_view = view;
        Build();
        // Set last, since Execute ignores presses until the cells exist.
        m_built = true;
        return;
    }
    const int32_t sale = m_view->GetSaleAmount(m_item);
    SetRowText(*this, kStoreQuantityText, str::Format("%d", GetAvailable()));
    SetRowText(*this, kSellText, str::Format("%d", sale));
    // The value of the whole sale, not of one piece: 3 pieces at 250 show 750.
    SetRowText(*this, kValueText, FormatMoney(m_item->sellValue * sale));
}

void StorageMenuItemLeft::Build()
{
    DeleteChildren();
    StoreRowCells cells(*this);
    // Read once per build. With it on, the quantity text is set left and shares its column with an
    // add button.
    const bool debugItems = DebugItems();
    const int32_t sale = m_view->GetSaleAmount(m_item);
    cells.AddText(0, nullptr, FormatLocalizedText(m_item->name), StoreRowCells::kLeftFlags);
    cells.AddText(1, nullptr, FormatMoney(m_item->sellValue), StoreRowCells::kCentredFlags);
    cells.AddText(2, kStoreQuantityText, str::Format("%d", GetAvailable()),
                  debugItems ? StoreRowCells::kLeftFlags : StoreRowCells::kCentredFlags);
    if (debugItems)
        cells.AddStepButton(2, true, kStoreAddQuantity, new Action(this));
    cells.AddStepButton(3, false, kRemoveSell, new Action(this));
    cells.AddText(3, kSellText, str::Format("%d", sale), StoreRowCells::kCentredFlags);
    cells.AddStepButton(3, true, kAddSell, new Action(this));
    cells.AddText(4, kValueText, FormatMoney(m_item->sellValue * sale), StoreRowCells::kCentredFlags);
}

void StorageMenuItemLeft::Action::Execute(TButton* button)
{
    StorageMenuItemLeft& row = *m_row;
    if (!button || !row.m_built)
        return;
    // The button's name selects the action, so these names must match the ones given in Build.
    const str name = button->GetName();
    // Adds one piece per press, whatever GetStepCount would say.
    if (name == kStoreAddQuantity)
        row.m_base->AddItems(row.m_item, 1);
    else if (name == kRemoveSell || name == kAddSell)
    {
        const int32_t step = name == kAddSell ? 1 : -1;
        // A right press on the add button makes ten ChangeSale calls of +1, and on the remove
        // button ten of -1.
        for (int32_t i = GetStepCount(button); i > 0; --i)
            row.m_view->ChangeSale(row.m_item, step);
    }
    else
        return;
    // The row is built by now, so this takes the refresh path and leaves the pressed button in
    // place.
    row.SetData(row.m_item, row.m_base, row.m_view);
}

} // namespace Skarvelans

#pragma once

#include "engine/ui/TButton.h"
#include "game/widgets/MultiColumnListItem.h"

namespace Skarvelans
{

class Base;
class Item;
class StoreView;

// One item of the stores screen's sale list: name, price, the amount still available (with a "+" that
// adds stock while "debugItems" is set), the amount marked for sale with "-" and "+", and the sale's
// value, in the parent list's five columns.
class StorageMenuItemLeft : public MultiColumnListItem
{
public:
    // Runs the row's step buttons.
    class Action : public KW50::TButton::Action
    {
    public:
        explicit Action(StorageMenuItemLeft* row) : m_row(row) {}
        // "addQuantity" adds one unit to the stores; "remSell" and "addSell" step the sale mark once per
        // step of the press, so the view's limits hold at every step.
        void Execute(KW50::TButton* button) override;

    private:
        StorageMenuItemLeft* m_row;
    };

    StorageMenuItemLeft();
    ~StorageMenuItemLeft() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // The first call builds the row; later calls refresh the available amount, the mark and the value.
    void SetData(Item* item, Base* base, StoreView* view);

private:
    void Build();
    int32_t GetAvailable() const;

    Item* m_item = nullptr;
    Base* m_base = nullptr;
    StoreView* m_view = nullptr;
    bool m_built = false;
};

} // namespace Skarvelans

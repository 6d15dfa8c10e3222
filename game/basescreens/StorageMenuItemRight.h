#pragma once

#include "engine/ui/TButton.h"
#include "game/widgets/MultiColumnListItem.h"

namespace Skarvelans
{

class Base;
class Item;
class StoreView;

// One item of the stores screen's transfer list: name, the amount left at the base, the amount marked for
// transfer with "-" and "+", the amount the destination will hold, and the line's transfer cost. Only the
// mark is refreshed in place: counts, bars, cost and the buttons' enabled state are those of the build
// until the view rebuilds the list.
class StorageMenuItemRight : public MultiColumnListItem
{
public:
    // Runs the row's step buttons.
    class Action : public KW50::TButton::Action
    {
    public:
        explicit Action(StorageMenuItemRight* row) : m_row(row) {}
        // "remXfer" and "addXfer" step the transfer mark once per step of the press.
        void Execute(KW50::TButton* button) override;

    private:
        StorageMenuItemRight* m_row;
    };

    StorageMenuItemRight();
    ~StorageMenuItemRight() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // The first call builds the row; later calls refresh only the transfer mark.
    void SetData(Item* item, Base* base, Base* destination, StoreView* view);

private:
    void Build();
    // A destination whose free storage exceeds what the marked amount takes.
    bool CanStep() const;

    Item* m_item = nullptr;
    Base* m_base = nullptr;
    Base* m_destination = nullptr;
    StoreView* m_view = nullptr;
    bool m_built = false;
};

} // namespace Skarvelans

#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/widgets/Background.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/ListControl.h"

#include <cstdint>
#include <map>

namespace Skarvelans
{

class Base;
class Item;

// The stores tab of the management screen: the player marks stored items for sale ("sourceitems", one
// StorageMenuItemLeft row each) or for transfer to another base ("destitems", StorageMenuItemRight rows),
// sees the sale's value and the transfer's cost and transit time, and carries both out with "MakeSale".
// The marks live only in the view; together they never mark more of an item than the base holds. It works
// on the base of the management screen that hosts it (the parent of its parent).
class StoreView : public KW50::TWindow,
                  public ComboBox::SelectionListener,
                  public ListControl::SelectionListener,
                  public BubbleListener
{
public:
    static constexpr char kWindowName[] = "storeview";
    // The total of a transfer line whose cost rounds to 0 counts this much per unit instead.
    static constexpr int32_t kMinimumUnitTransferCost = 1000;
    // Transferred items arrive after a day.
    static constexpr int32_t kTransitHours = 24;

    // Binds "MakeSale" for as long as the view lives; a view made later takes the name over.
    StoreView();
    ~StoreView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // With storage at the base: the source name, the destination combo (the first other base with storage
    // is chosen) and both lists; then the totals and the sale half, shown when there is anything to sell.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Writes the organisation's funds into both halves; draws nothing itself.
    void Draw() override;

    // "dstbase": the destination changes and the transfer list is rebuilt for it; the marks stay.
    void OnSelectionChanged(const KW50::str& name, ComboBox* box) override;
    // "sourceitems": the chosen item's picture and description.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;
    // The sell button's text shows the sale half, any other text the transfer half.
    void OnBubbleClicked(const KW50::str& label) override;

    // Rebuilds the sale list and, with a destination, the transfer list from the listed items.
    void RefreshLists(Base* base, Base* destination);
    // One step (+1 or -1) of the item's sale or transfer mark; a rise beyond the stock is ignored.
    void ChangeSale(Item* item, int32_t step);
    void ChangeTransfer(Item* item, int32_t step);
    int32_t GetSaleAmount(const Item* item) const;
    int32_t GetTransferAmount(const Item* item) const;
    void UpdateSaleTotal();
    void UpdateTransferInfo();
    // Lua "MakeSale": sells what is marked, then sends what is marked when the funds (with the sale's
    // proceeds) pay for it; "NotEnoughMoney" otherwise, and the transfer marks stay. The lists are rebuilt.
    void MakeSale();

    // Whether the stores lists show the item, for a base and a destination (null: none).
    static bool IsListed(const Item& item, const Base& base, const Base* destination);
    // floor(sell value x amount x the configured transfer factor), in single precision.
    static int32_t GetLineTransferCost(const Item& item, int32_t amount);
    // The sum of the marked lines' costs, a line of cost 0 counting kMinimumUnitTransferCost per unit.
    int32_t GetTransferCost() const;
    int32_t GetSaleTotal() const;
    // The string-table text of the item's name followed by "Desc"; empty for null.
    static KW50::str GetItemDescription(const Item* item);

    // The hosting management screen's base; null outside one.
    Base* GetBase() const;
    const KW50::str& GetDestinationBaseName() const { return m_destinationBaseName; }

private:
    // Adds the step to the map's entry of the item within the stock; false when a rise was refused.
    bool ChangeAmount(std::map<Item*, int32_t>& amounts, Item* item, int32_t step);
    Base* FindDestination() const;
    void FillDestinations(Base& base);

    std::map<Item*, int32_t> m_saleAmounts;
    std::map<Item*, int32_t> m_transferAmounts;
    KW50::str m_destinationBaseName;
    KW50::TLuaBindingScope m_luaBindings;
};

// The window as a stores view when it is one, else null.
StoreView* CastToStoreView(KW50::TWindow* window);

} // namespace Skarvelans

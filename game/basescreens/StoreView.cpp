/*
 * Keeps the sale and transfer marks of the stores screen and carries them out on the hosting base.
 * Rows read their amounts from the two maps and change them through ChangeSale and ChangeTransfer,
 * which share the stock check in ChangeAmount and then refresh the totals. MakeSale applies the
 * marks to stock and funds and rebuilds both lists. The destination is kept as a name and looked
 * up at each use, so FillDestinations has to choose it before the lists are first filled.
 */
#include "game/basescreens/StoreView.h"

#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TText.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/StorageMenuItemLeft.h"
#include "game/basescreens/StorageMenuItemRight.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Corporation.h"
#include "game/model/Item.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/QueueMessageBox.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kStoreViewClassName[] = "StoreView";
constexpr char kSaleList[] = "sourceitems";
constexpr char kTransferList[] = "destitems";
constexpr char kSourceBase[] = "srcbase";
constexpr char kDestinationCombo[] = "dstbase";
constexpr char kSaleView[] = "saleview";
constexpr char kTransferView[] = "transferview";
constexpr char kStoreFundsLabel[] = "currfundslabel";
constexpr char kSaleTotal[] = "tvslabel";
constexpr char kTransferTotal[] = "tcotlabel";
constexpr char kLeavingBase[] = "leftbasename";
constexpr char kTransitLabel[] = "eatlabel";
constexpr char kDescriptionImage[] = "itemdescimage";
constexpr char kDescriptionText[] = "itemdesctext";
constexpr char kNoItemPicture[] = "uitextures/transparent";
constexpr char kBaseLabel[] = "Man.Base";
constexpr char kNoStoresLabel[] = "NoGeneralStore";
constexpr char kTransitTimeLabel[] = "StoreView.TransitTime";
constexpr char kSellButtonLabel[] = "StoreView.SellBtn";
constexpr char kStoreNotEnoughMoney[] = "NotEnoughMoney";
constexpr char kDescriptionSuffix[] = "Desc";
// Rows are this many design pixels high, scaled with the content area.
constexpr float kRowDesignHeight = 17.0f;
// Rows leave this much of the list's width to its scroll bar.
constexpr int32_t kRowWidthMargin = 5;

void SetTextOf(const TWindow& root, const char* name, const str& text)
{
    if (TText* window = FindChildAs<TText>(root, name))
        window->SetText(text);
}

void ShowChild(const TWindow& root, const char* name, bool visible)
{
    if (TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth))
        window->SetVisible(visible);
}

Game& CurrentGame()
{
    return GetGameShell().game;
}

// Rows of the given kind, one per listed item, in the game's item order.
template <class Row, class... Data>
void FillList(ListControl& list, Base& base, Base* destination, Data... data)
{
    list.Clear();
    const int32_t height = static_cast<int32_t>(std::floor(GetScreenLayout().screenScaleY * kRowDesignHeight));
    for (Item* item : CurrentGame().items)
    {
        if (!item || !StoreView::IsListed(*item, base, destination))
            continue;
        auto* row = new Row;
        // ChangeTransfer finds the row again by this name.
        row->SetName(item->name);
        row->SetSize(list.GetItemWidth() - kRowWidthMargin, height);
        // Size and parent come before SetData, because the first SetData builds the cells from the
        // row's height and the list's columns and font.
        list.AddChild(row, true);
        // The extra arguments differ by row type: a sale row gets base and view, a transfer row
        // also the destination between them.
        row->SetData(item, data...);
    }
}

} // namespace

StoreView::StoreView()
{
    BindLuaMember("MakeSale", this, &StoreView::MakeSale, m_luaBindings);
}

StoreView::~StoreView() = default;

TWindow* StoreView::Create()
{
    return new StoreView;
}

TWindow::TTypeTag StoreView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&StoreView::Create);
}

const char* StoreView::GetClassName() const
{
    return kStoreViewClassName;
}

bool StoreView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool StoreView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

Base* StoreView::GetBase() const
{
    return FindHostingBase(*this);
}

Base* StoreView::FindDestination() const
{
    // An empty name means that no destination has been chosen.
    return m_destinationBaseName.IsEmpty() ? nullptr : CurrentGame().corporation.FindBase(m_destinationBaseName);
}

bool StoreView::IsListed(const Item& item, const Base& base, const Base* destination)
{
    const Game& game = CurrentGame();
    // These exclusions come before the debug setting, so unlimited items, airplanes, vehicles and
    // disabled items stay out of the lists even with "debugItems" on.
    if (game.IsItemUnlimited(item.name) || item.type == Item::kAirplane || item.type == Item::kVehicle ||
        game.corporation.IsItemDisabled(item.name))
        return false;
    // From here on "debugItems" lists the rest, including capped items and items that neither base
    // holds.
    if (game.GetConfig().debugItems)
        return true;
    if (item.type == Item::kCapped)
        return false;
    // Stock at the destination is enough, so an item can be listed with 0 at this base.
    return base.GetItemCount(&item) > 0 || (destination && destination->GetItemCount(&item) > 0);
}

void StoreView::PostChildrenInit(TWindowStyle& style)
{
    // The base class goes first, before the child windows are looked up below.
    TWindow::PostChildrenInit(style);
    Base* base = GetBase();
    if (base && base->storageSpace > 0)
    {
        ListControl* saleList = FindChildAs<ListControl>(*this, kSaleList);
        // The sale list reports its selection only when the transfer list exists too.
        if (saleList && FindChildAs<ListControl>(*this, kTransferList))
            saleList->SetListener(this);
        SetTextOf(*this, kSourceBase, base->name + str(" ") + FormatLocalizedText(kBaseLabel));
        // Sets the destination name that FindDestination reads in the next statement.
        FillDestinations(*base);
        RefreshLists(base, FindDestination());
    }
    // Also done without a base or storage, so that the labels show the totals of empty marks.
    UpdateSaleTotal();
    UpdateTransferInfo();
    ShowChild(*this, kSaleView, base && base->HasStoresToShow());
    ShowChild(*this, kTransferView, false);
}

void StoreView::FillDestinations(Base& base)
{
    ComboBox* combo = FindChildAs<ComboBox>(*this, kDestinationCombo);
    if (!combo)
        return;
    Base* chosen = nullptr;
    for (Base* other : CurrentGame().corporation.bases)
    {
        // Bases are told apart by name, which is also the combo item's key and the later
        // destination name.
        if (!other || other->name == base.name)
            continue;
        str text = other->name + str(" ") + FormatLocalizedText(kBaseLabel);
        // A base without storage is still offered, but with a note after its name and disabled,
        // and it is passed over for the first choice.
        if (other->storageSpace < 1)
            text += FormatLocalizedText(kNoStoresLabel);
        const bool enabled = other->storageSpace > 0;
        combo->AddItem(text, other->name, false, false, enabled);
        if (enabled && !chosen)
            chosen = other;
    }
    combo->SetListener(this);
    if (chosen)
    {
        combo->SelectItem(chosen->name);
        // Stored directly, so the destination is set whether or not the combo reports the
        // selection. With no suitable base the name stays empty and the transfer list is cleared.
        m_destinationBaseName = chosen->name;
    }
}

void StoreView::RefreshLists(Base* base, Base* destination)
{
    if (!base)
        return;
    // The sale list takes the destination as well, because IsListed counts its stock; both lists
    // are therefore rebuilt when the destination changes.
    if (ListControl* list = FindChildAs<ListControl>(*this, kSaleList))
        FillList<StorageMenuItemLeft>(*list, *base, destination, base, this);
    if (ListControl* list = FindChildAs<ListControl>(*this, kTransferList))
    {
        if (destination)
            FillList<StorageMenuItemRight>(*list, *base, destination, base, destination, this);
        else
            list->Clear();
    }
}

// Shared by both kinds of mark. It expects single steps, since the stock check looks at the marks
// before the step and not after it.
bool StoreView::ChangeAmount(std::map<Item*, int32_t>& amounts, Item* item, int32_t step)
{
    const Base* base = GetBase();
    if (!item || !base)
        return false;
    // Sale and transfer draw on the same stock: with 5 in store, 3 marked for sale and 2 for
    // transfer, a further rise of either is refused.
    if (step > 0 && GetSaleAmount(item) + GetTransferAmount(item) >= base->GetItemCount(item))
        return false;
    auto entry = amounts.find(item);
    if (entry == amounts.end())
    {
        // Nothing marked stays nothing on a step down.
        if (step > 0)
            amounts.emplace(item, step);
        return true;
    }
    entry->second += step;
    // Entries that reach 0 are removed, so the maps hold only positive amounts and the loops over
    // them need no test for it.
    if (entry->second <= 0)
        amounts.erase(entry);
    return true;
}

void StoreView::ChangeSale(Item* item, int32_t step)
{
    if (ChangeAmount(m_saleAmounts, item, step))
        UpdateSaleTotal();
}

void StoreView::ChangeTransfer(Item* item, int32_t step)
{
    if (!ChangeAmount(m_transferAmounts, item, step))
        return;
    Base* destination = FindDestination();
    ListControl* list = FindChildAs<ListControl>(*this, kTransferList);
    // The row sits directly in the list under its item's name. It may be absent, and the totals
    // below are updated all the same.
    if (destination && list)
        if (StorageMenuItemRight* row = FindChildAs<StorageMenuItemRight>(*list, item->name.CStr(), 1))
            row->SetData(item, GetBase(), destination, this);
    UpdateTransferInfo();
}

int32_t StoreView::GetSaleAmount(const Item* item) const
{
    // The map's key is a pointer to non-const, hence the cast; the item is not changed. Using find
    // rather than operator[] keeps a mere query from adding an entry of 0.
    const auto entry = m_saleAmounts.find(const_cast<Item*>(item));
    return entry == m_saleAmounts.end() ? 0 : entry->second;
}

int32_t StoreView::GetTransferAmount(const Item* item) const
{
    const auto entry = m_transferAmounts.find(const_cast<Item*>(item));
    return entry == m_transferAmounts.end() ? 0 : entry->second;
}

int32_t StoreView::GetSaleTotal() const
{
    int32_t total = 0;
    for (const auto& [item, amount] : m_saleAmounts)
        total += item->sellValue * amount;
    return total;
}

int32_t StoreView::GetLineTransferCost(const Item& item, int32_t amount)
{
    const float factor = CurrentGame().GetConfig().xferCost;
    // A sell value of 25, 3 units and a factor of 0.5 give 37.5, which becomes 37.
    return static_cast<int32_t>(
        std::floor(static_cast<float>(item.sellValue) * static_cast<float>(amount) * factor));
}

int32_t StoreView::GetTransferCost() const
{
    int32_t total = 0;
    for (const auto& [item, amount] : m_transferAmounts)
    {
        const int32_t cost = GetLineTransferCost(*item, amount);
        // Four units whose line cost comes to 0 count 4 x 1000 = 4000. A marked line thus does not
        // add 0 to the total, while the row itself still shows the cost without this minimum.
        total += cost != 0 ? cost : amount * kMinimumUnitTransferCost;
    }
    return total;
}

void StoreView::UpdateSaleTotal()
{
    SetTextOf(*this, kSaleTotal, FormatMoney(GetSaleTotal()));
}

void StoreView::UpdateTransferInfo()
{
    const int32_t cost = GetTransferCost();
    SetTextOf(*this, kTransferTotal, FormatMoney(cost));
    if (const Base* base = GetBase())
        SetTextOf(*this, kLeavingBase, base->name);
    TWindow* transit = FindChild(kTransitLabel, kUnlimitedDepth);
    // The label's parent is the panel that is shown or hidden as a whole; without the label there
    // is nothing to switch.
    TWindow* panel = transit ? transit->GetParent() : nullptr;
    if (!panel)
        return;
    // A cost of 0 stands for nothing marked, and without a destination there is no transit to
    // show.
    const bool shown = cost != 0 && FindDestination();
    panel->SetVisible(shown);
    if (shown)
        SetTextOf(*this, kTransitLabel, FormatLocalizedText(kTransitTimeLabel, str::Format("%d", kTransitHours)));
}

void StoreView::Draw()
{
    // Written at each draw, so the labels follow the funds without anyone having to report a
    // change.
    const str funds = FormatMoney(CurrentGame().corporation.funds);
    // Both halves have a label of the same name, so each is searched for within its own half.
    for (const char* half : {kSaleView, kTransferView})
        if (const TWindow* panel = FindChild(half, kUnlimitedDepth))
            SetTextOf(*panel, kStoreFundsLabel, funds);
}

void StoreView::OnSelectionChanged(const str& name, ComboBox* box)
{
    // Other combo boxes that report here are ignored.
    if (!box || box->GetName() != kDestinationCombo)
        return;
    m_destinationBaseName = name;
    // The rebuilt transfer rows read the marks from the map again, so amounts marked for the
    // former destination now apply to the new one.
    RefreshLists(GetBase(), FindDestination());
    UpdateTransferInfo();
}

void StoreView::OnSelectionChanged(const str& name, ListControl* list)
{
    if (!list || list->GetName() != kSaleList)
        return;
    // An empty name means no selection: the picture turns transparent and the description is
    // emptied. An unknown item has the same effect when FindItem returns null.
    const Item* item = name.IsEmpty() ? nullptr : CurrentGame().FindItem(name);
    if (NonUniformScaledImage* image = FindChildAs<NonUniformScaledImage>(*this, kDescriptionImage))
        image->SetImage(item && !item->imageName.IsEmpty() ? item->imageName : str(kNoItemPicture));
    if (ListControl* text = FindChildAs<ListControl>(*this, kDescriptionText))
    {
        text->Clear();
        text->AddItem(ListControl::kUnset, GetItemDescription(item), str(), true, false, true, nullptr, false,
                      ListControl::kUnset);
    }
}

str StoreView::GetItemDescription(const Item* item)
{
    // An item named "Rifle" is looked up as "RifleDesc".
    return item ? FormatLocalizedText(item->name + str(kDescriptionSuffix)) : str();
}

void StoreView::OnBubbleClicked(const str& label)
{
    // The label is the text shown on the button, so it has to be compared with the localized text
    // and not with the key.
    const bool sale = label == FormatLocalizedText(kSellButtonLabel);
    ShowChild(*this, kSaleView, sale);
    ShowChild(*this, kTransferView, !sale);
}

void StoreView::MakeSale()
{
    Base* base = GetBase();
    Base* destination = FindDestination();
    if (!base || base->storageSpace < 1)
        return;
    Corporation& corporation = CurrentGame().corporation;
    // The sale comes first, so that its proceeds can pay for the transfer of the same command.
    const int32_t proceeds = GetSaleTotal();
    // The total was taken before this loop and the marks are cleared after it; clearing first
    // would lose both the proceeds and the amounts to remove.
    for (const auto& [item, amount] : m_saleAmounts)
        base->AddItems(item, -amount);
    m_saleAmounts.clear();
    corporation.funds += proceeds;
    // With the marks cleared this shows a total of 0.
    UpdateSaleTotal();

    // Without a destination the cost is 0, which skips both branches below: the sale stands and
    // the transfer marks stay. A cost above 0 therefore also guarantees that destination is not
    // null.
    const int32_t cost = destination ? GetTransferCost() : 0;
    // The funds already include the proceeds: with 500 in hand, 700 from the sale and a cost of
    // 1000, the transfer goes through and 200 remain.
    if (cost > 0 && cost > corporation.funds)
        QueueMessageBox(false, str(kStoreNotEnoughMoney));
    else if (cost > 0)
    {
        Relocation* record = base->GetRelocationTo(destination->name);
        for (const auto& [item, amount] : m_transferAmounts)
        {
            // Units leave the stock at once and are entered in the relocation record, not in the
            // destination's stock.
            base->AddItems(item, -amount);
            if (record)
                record->items.emplace_back(item, amount);
        }
        // Cleared before UpdateTransferInfo, which then finds a cost of 0 and hides the transit
        // panel.
        m_transferAmounts.clear();
        corporation.funds -= cost;
        UpdateTransferInfo();
    }
    // Needed after a refused transfer too, since the sale has already changed the stock and
    // transfer rows do not refresh their counts in place.
    RefreshLists(base, destination);
}

StoreView* CastToStoreView(TWindow* window)
{
    // The tag is checked before the static_cast, and a null window gives null.
    return window && window->IsKindOf(StoreView::GetCreateFn()) ? static_cast<StoreView*>(window) : nullptr;
}

} // namespace Skarvelans

// The stores of a base: the stock count, item receipt, equipping soldiers from the stores, the big-gun
// rule and the replacement of one item by another throughout the base.
#include "game/model/Base.h"

#include "engine/ui/TText.h"
#include "engine/ui/TWindowSpider.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Armour.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/VehicleType.h"
#include "game/model/Weapon.h"
#include "game/shell/QueueMessageBox.h"
#include "game/widgets/WeaponAmmo.h"

#include <algorithm>
#include <climits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Keeps the stock of a base and moves equipment between it and the soldiers. Stock changes here
// pass through AddItems into ReceiveItem, with a positive count for a receipt and a negative one
// for a take, so the number, the open equipment screen and craft waiting for a weapon are handled
// in one place. GetItemCount is the matching read and puts disabled and unlimited items ahead of
// the stored number. Equipping a soldier first empties him into the stores and then takes copies
// of the planned pieces out. ReplaceItem swaps pieces on craft and soldiers and books no stock
// itself.
constexpr int32_t kUnlimitedCount = INT_MAX;
// Aircraft weapon names begin with this.
constexpr char kAircraftWeaponPrefix[] = "AV";
// Soldier equipment names begin with one of these.
constexpr char kWeaponPrefix[] = "weapon";
constexpr char kItemsPrefix[] = "Items";
// The entry of an item on the soldier equipment screen is named this followed by the item's name.
constexpr char kEquipEntryPrefix[] = "ds.";
constexpr char kQuantityText[] = "quantity";
constexpr char kNotEnoughEquipment[] = "NotEnoughEquipment";
constexpr char kBigGunsOnly[] = "BIGGUNSONLY";

// Updates the item's entry on the soldier equipment screen: shown while any is in stock, with the count.
class Disabled : public TWindowSpider
{
public:
    // The item is held by reference, so it must outlive the visitor; ReceiveItem uses one on the
    // stack for a single walk.
    Disabled(const Item& item, int32_t count) : m_item(item), m_count(count) {}

    // A window with another name passes the visitor on through its own ApplySpider; the matching
    // entry is updated and not searched further.
    bool Visit(TWindow* window) override
    {
        if (window->GetName() != str(kEquipEntryPrefix) + m_item.name)
        {
            window->ApplySpider(this, false);
            return true;
        }
        const uint32_t flags = window->GetFlags();
        // Only the shown bit changes; the other flags are written back as they were read.
        window->SetFlags(m_count > 0 ? flags | TWindow::kFlagShown : flags & ~TWindow::kFlagShown);
        TWindow* parent = window->GetParent();
        // An unlimited item gets no number. The text is searched for from the parent, so it may
        // sit beside the entry instead of inside it.
        if (m_item.type != Item::kUnlimited && parent)
        {
            TWindow* quantity = parent->FindChild(str(kQuantityText), TWindow::kUnlimitedDepth);
            // The lookup goes by name alone, so the kind is checked before the cast.
            if (quantity && quantity->IsKindOf(TText::GetCreateFn()))
                static_cast<TText*>(quantity)->SetText(str::Format("%d", m_count));
        }
        return true;
    }

private:
    const Item& m_item;
    int32_t m_count;
};

// The name's part before its first "." (all of it without one) equals the prefix, ignoring case.
bool HasNamePrefix(const str& name, const char* prefix)
{
    const int32_t dot = name.Find(".");
    // The whole part must match, not just its start: "weapon.x" yields "weapon" and fits that
    // prefix, while "weaponry.x" yields "weaponry" and does not.
    const str head = dot < 0 ? name : name.Substr(0, dot);
    return head.Compare(str(prefix), 1) == 0;
}

// Puts one of the item back into the stores and empties the place that held it.
template <class Pointer>
void ReturnAndEmpty(Base& base, Pointer& place)
{
    // The booking reads the piece, so it comes before the reset. An empty place books nothing,
    // which lets callers pass any hand or slot.
    if (place)
        base.AddItems(StoresItemOf(*place), 1);
    place.reset();
}

// One copy of the equipment definition of that name into the place, taken from the stores, when the
// stores hold one; false when they hold none. A name the campaign does not know is no shortage.
bool TakeCopy(Base& base, const Equipable* planned, std::shared_ptr<Equipable>& place)
{
    const Game* game = GetCurrentGame();
    // The planned piece gives only its name; the copy is made from the campaign's definition, so
    // changes made to the planned piece itself are not carried over.
    const Equipable* definition = planned && game ? game->FindEquipable(planned->name) : nullptr;
    if (!definition)
        return true;
    const Item* stock = StoresItemOf(*definition);
    // A definition without a stores item counts as 0 here, and so does a disabled item: both are
    // shortages. An unlimited item passes, and the take below leaves its stock alone.
    if (base.GetItemCount(stock) <= 0)
        return false;
    place = CloneEquipable(*definition);
    base.AddItems(stock, -1);
    return true;
}

// Carries on after a shortage, so the soldier still gets the other pieces that are in stock. Found
// pieces keep their planned position and are appended, so the caller must have cleared the carried
// list.
bool TakeSlots(Base& base, const std::vector<SlotItem>& planned, std::vector<SlotItem>& carried)
{
    bool complete = true;
    for (const SlotItem& slot : planned)
    {
        std::shared_ptr<Equipable> copy;
        if (!TakeCopy(base, slot.item.get(), copy))
            complete = false;
        else if (copy)
            carried.push_back({slot.x, slot.y, std::move(copy)});
    }
    return complete;
}

// A hand holding the old item gets a copy of the new one; a weapon loaded with the old ammunition gets
// the new one loaded. True when the hand now holds a two-handed weapon in both hands.
bool ReplaceInHand(std::shared_ptr<Equipable>& hand, std::shared_ptr<Equipable>* otherHand,
                   const Equipable* replacement, const str& oldName, const str& newName)
{
    if (!hand)
        return false;
    if (hand->name == oldName)
    {
        // The old weapon filled the other hand too. Without this, a one-handed replacement would
        // leave the old weapon behind in that hand.
        if (otherHand && IsTwoHandedWeapon(hand.get()))
            otherHand->reset();
        hand = CloneEquipable(*replacement);
        // Both hands then share one object, which is how the rest of the code recognises a single
        // two-handed item.
        if (otherHand && IsTwoHandedWeapon(hand.get()))
        {
            *otherHand = hand;
            return true;
        }
        return false;
    }
    auto* weapon = dynamic_cast<Weapon*>(hand.get());
    // The weapon stays in the hand and its present round count is passed on; just the ammunition
    // name is new.
    if (weapon && weapon->kind == Equipable::kWeapon && weapon->clipAmmo == oldName)
        SetLoadedAmmo(*weapon, weapon->clipRounds, newName);
    return false;
}

// Compares the name of the piece itself, not what a weapon in the slot is loaded with. The
// position in the slot list stays.
void ReplaceInSlots(std::vector<SlotItem>& slots, const Equipable* replacement, const str& oldName)
{
    for (SlotItem& slot : slots)
    {
        if (slot.item && slot.item->name == oldName)
            slot.item = CloneEquipable(*replacement);
    }
}

} // namespace

// The order of the checks decides: disabled gives 0 even for an unlimited or stocked item, and
// unlimited comes before the stored number. The unlimited result is the largest int32_t, so
// compare it but do not add to it.
int32_t Base::GetItemCount(const Item* item) const
{
    if (!item)
        return 0;
    const Game* game = GetCurrentGame();
    if (game && game->corporation.IsItemDisabled(item->name))
        return 0;
    if (game && game->IsItemUnlimited(item->name))
        return kUnlimitedCount;
    // An entry wins even when it holds 0; the aircraft at the base are counted only for a type
    // without an entry.
    const auto entry = stores.find(item->name);
    if (entry != stores.end())
        return entry->second;
    if (item->type == Item::kAirplane)
        return CountAirplanesOfType(item->name);
    return 0;
}

// Splits a receipt into what is kept, used, sold and discarded. Take 5 of a capped item worth 100
// that opens a research: 1 is used, 4 are sold for 400 and remaining ends at 0. A null item leaves
// the four results untouched, so callers set them beforehand, as AddItems does.
void Base::ReceiveItem(const Item* item, int32_t count, int32_t& remaining, int32_t& usedForResearch,
                       int32_t& sold, int32_t& discarded)
{
    if (!item)
        return;
    remaining = count;
    usedForResearch = 0;
    sold = 0;
    discarded = 0;
    Game* game = GetCurrentGame();
    // Nothing is booked for these items, yet remaining still reports the full count.
    if (count == 0 ||
        (game && (game->IsItemUnlimited(item->name) || game->corporation.IsItemDisabled(item->name))))
        return;
    // Only a receipt is a find: a take (a sale, a transfer out, a fitting) opens nothing and uses none.
    if (count > 0 && game && game->UnlockResearchesFor(item->name))
    {
        ++usedForResearch;
        --remaining;
        if (remaining == 0)
            return;
    }

    switch (item->type)
    {
    case Item::kCapped:
        if (item->sellValue > 0)
        {
            sold = remaining;
            if (game)
                game->corporation.funds += item->sellValue * sold;
        }
        else
        {
            discarded = remaining;
        }
        // Capped items never enter the stores, whether sold or discarded.
        remaining = 0;
        break;
    case Item::kVehicle:
        // One vehicle per receipt: callers pass 1.
        if (!game)
            break;
        for (VehicleType& type : game->vehicleTypes)
        {
            if (type.name == item->name)
                AddVehicle(&type, false);
        }
        break;
    case Item::kAirplane:
        // No number is stored for aircraft; GetItemCount counts them from the airplanes list.
        break;
    default:
    {
        // The first receipt creates the entry at 0. Nothing clamps the sum, so a taker has to
        // check GetItemCount first, as TakeCopy does.
        int32_t& stock = stores[item->name];
        stock += remaining;
        ManagementBar* bar = FindOpenSoldierEquipment();
        // The screen may be open for another base, whose counts must not be overwritten with this
        // one's.
        TWindow* view = bar && bar->base == this
                            ? bar->FindChild(str(ManagementBar::kSoldierEquipView), TWindow::kUnlimitedDepth)
                            : nullptr;
        if (view)
        {
            Disabled visitor(*item, stock);
            view->ApplySpider(&visitor, false);
        }
        break;
    }
    }

    // Looks at the first two characters only, so the prefix need not end at a dot as it must in
    // HasNamePrefix.
    if (!game || item->name.Substr(0, 2) != str(kAircraftWeaponPrefix))
        return;
    const AircraftWeapon* weapon = game->FindAircraftWeapon(item->name);
    if (!weapon || weapon->weaponClass != AircraftWeapon::kSuperheavy)
        return;
    // A take never counts down to 0: every craft with an empty Superheavy slot starts rearming.
    int32_t left = count;
    // With a receipt of 2 and three craft with an empty slot, the first two in list order start
    // rearming and the third is left as it is.
    for (Airplane* airplane : airplanes)
    {
        if (!airplane->HasEmptySuperheavy())
            continue;
        airplane->status = Airplane::kRearming;
        if (--left == 0)
            break;
    }
}

// For callers that do not need the split; a negative count takes items out.
void Base::AddItems(const Item* item, int32_t count)
{
    int32_t remaining = 0;
    int32_t usedForResearch = 0;
    int32_t sold = 0;
    int32_t discarded = 0;
    ReceiveItem(item, count, remaining, usedForResearch, sold, discarded);
}

int32_t Base::GetStorageUsed() const
{
    const Game* game = GetCurrentGame();
    if (!game)
        return 0;
    int32_t used = 0;
    // Reads the stored numbers directly: GetItemCount would bring in the huge unlimited count and
    // overflow the sum. Names the campaign does not know take no space.
    for (const auto& [name, count] : stores)
        if (const Item* item = count > 0 ? game->FindItem(name) : nullptr)
            used += count * item->storageSpace;
    return used;
}

int32_t Base::CountAirplanesOfType(const str& typeName) const
{
    int32_t count = 0;
    for (const Airplane* airplane : airplanes)
    {
        if (airplane->GetTypeName() == typeName)
            ++count;
    }
    return count;
}

bool Base::HasStoresToShow() const
{
    const Game* game = GetCurrentGame();
    if (!game)
        return false;
    for (const Item* item : game->items)
    {
        // Unlimited items have to be skipped before the stock test, since their count is always
        // above 0 and would make the answer true.
        if (game->IsItemUnlimited(item->name) || item->type == Item::kAirplane ||
            item->type == Item::kVehicle || game->corporation.IsItemDisabled(item->name))
            continue;
        if (item->type != Item::kCapped && GetItemCount(item) > 0)
            return true;
        // Reached only for an item that passed the filter above, so in debug mode one such item is
        // enough even with no stock.
        if (game->GetConfig().debugItems)
            return true;
    }
    return false;
}

// Counts kinds, not pieces: 7 of one weapon and 1 of another give 2.
int32_t Base::CountStockedAircraftWeapons() const
{
    const Game* game = GetCurrentGame();
    if (!game)
        return 0;
    int32_t count = 0;
    for (const AircraftWeapon* weapon : game->aircraftWeapons)
    {
        const Item* item = game->FindItem(weapon->name);
        if (!item)
            break;
        if (GetItemCount(item) > 0)
            ++count;
    }
    return count;
}

// The index n starts at 0 and runs over stocked weapons only. With stocks of 0, 3 and 5, n = 1
// skips the first, counts down at the second and returns the third. Null when n is negative or too
// large.
AircraftWeapon* Base::GetStockedAircraftWeapon(int32_t n) const
{
    const Game* game = GetCurrentGame();
    if (!game)
        return nullptr;
    for (AircraftWeapon* weapon : game->aircraftWeapons)
    {
        if (GetItemCount(game->FindItem(weapon->name)) <= 0)
            continue;
        if (n-- == 0)
            return weapon;
    }
    return nullptr;
}

// Everything carried goes back before anything is taken, so a soldier can get his own piece again:
// with none in stock, his rifle raises the count to 1 and is then taken. True means that nothing
// planned was short.
bool Base::EquipSoldier(Soldier& soldier, bool showMessage)
{
    EquipmentSet& carried = soldier.carried;
    const EquipmentSet& planned = soldier.equipmentTemplate;

    if (carried.armour)
    {
        AddItems(StoresItemOf(*carried.armour), 1);
        // This stays on him when the plan has no armour or the planned one is out of stock. No
        // item is taken from the stores for it.
        carried.armour = ShareArmour(Loadout::kDefaultArmour);
    }
    // A two-handed weapon fills both hands but is one item.
    if (IsTwoHandedWeapon(carried.hand1.get()))
        carried.hand2.reset();
    ReturnAndEmpty(*this, carried.hand1);
    ReturnAndEmpty(*this, carried.hand2);
    for (std::vector<SlotItem>* list : {&carried.belt, &carried.backpack})
    {
        for (SlotItem& slot : *list)
            ReturnAndEmpty(*this, slot.item);
        // The pieces are gone but their positions remain until this; TakeSlots appends to the
        // list.
        list->clear();
    }

    bool complete = true;
    if (planned.armour)
    {
        std::shared_ptr<Armour> armour = ShareArmour(planned.armour->name);
        if (armour && GetItemCount(StoresItemOf(*armour)) > 0)
        {
            carried.armour = armour;
            AddItems(StoresItemOf(*armour), -1);
        }
        else if (armour)
        {
            complete = false;
        }
    }
    // The call stands left of the && so that it runs even after an earlier shortage. Swapped
    // round, one missing piece would stop the rest from being handed out.
    complete = TakeCopy(*this, planned.hand1.get(), carried.hand1) && complete;
    if (IsTwoHandedWeapon(carried.hand1.get()))
    {
        auto* weapon = static_cast<Weapon*>(carried.hand1.get());
        SetLoadedAmmo(*weapon, weapon->clipRounds, GetAmmoNameOrDefault(*weapon));
        // Both hands share the object and one item was taken, so the planned second hand is not
        // looked at.
        carried.hand2 = carried.hand1;
    }
    else
    {
        complete = TakeCopy(*this, planned.hand2.get(), carried.hand2) && complete;
    }
    complete = TakeSlots(*this, planned.belt, carried.belt) && complete;
    complete = TakeSlots(*this, planned.backpack, carried.backpack) && complete;

    if (!complete && showMessage)
        QueueMessageBox(false, str(kNotEnoughEquipment));
    return complete;
}

// Reads the armour he carries now, so new armour must be on him before the call. Under such armour
// anything but a big gun is refused, a null item included.
bool Base::CanHoldWeapon(bool showMessage, const Equipable* item, const Soldier& soldier)
{
    const Armour* armour = soldier.carried.armour.get();
    if (!armour || !armour->bigGunsOnly)
        return true;
    const auto* weapon = dynamic_cast<const Weapon*>(item);
    if (weapon && weapon->kind == Equipable::kWeapon && weapon->isBigGun)
        return true;
    if (showMessage)
        QueueMessageBox(false, str(kBigGunsOnly), FormatLocalizedText(armour->name));
    return false;
}

// Swaps the armour and then clears the hands of what it forbids. Without a base nothing is booked,
// and forbidden pieces are simply dropped. Null armour leaves him with none.
void Base::ChangeArmour(Soldier& soldier, const std::shared_ptr<Armour>& armour, Base* base)
{
    EquipmentSet& carried = soldier.carried;
    if (carried.armour && base)
        base->AddItems(StoresItemOf(*carried.armour), 1);
    // Has to come before the hand checks below, because CanHoldWeapon judges by the carried
    // armour.
    carried.armour = armour;
    if (!armour)
        return;
    ++armour->refCount;
    if (base)
        base->AddItems(StoresItemOf(*armour), -1);
    if (!armour->bigGunsOnly)
        return;
    auto emptyHand = [base](std::shared_ptr<Equipable>& hand)
    {
        if (base)
            ReturnAndEmpty(*base, hand);
        // Needed when there is no base; otherwise ReturnAndEmpty has already emptied the hand.
        hand.reset();
    };
    if (carried.hand1 && !CanHoldWeapon(false, carried.hand1.get(), soldier))
    {
        // The second hand holds the same two-handed weapon: it goes back once.
        if (IsTwoHandedWeapon(carried.hand1.get()))
            carried.hand2.reset();
        emptyHand(carried.hand1);
    }
    // Checked separately, as a big gun in the first hand may stay while a smaller weapon in the
    // second has to go.
    if (carried.hand2 && !CanHoldWeapon(false, carried.hand2.get(), soldier))
        emptyHand(carried.hand2);
}

// The prefix of the old name alone chooses between aircraft weapons and soldier equipment; a name
// with any other prefix changes nothing. The new name must be known to the campaign, or everything
// stays as it was.
void Base::ReplaceItem(const str& oldName, const str& newName)
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    if (HasNamePrefix(oldName, kAircraftWeaponPrefix))
    {
        const AircraftWeapon* oldWeapon = game->FindAircraftWeapon(oldName);
        const AircraftWeapon* newWeapon = game->FindAircraftWeapon(newName);
        if (!oldWeapon || !newWeapon)
            return;
        for (Airplane* airplane : airplanes)
        {
            // The name list may be longer or shorter than the slots a craft can have, so the
            // smaller number bounds the loop.
            const int32_t slots =
                std::min(static_cast<int32_t>(airplane->weaponNames.size()), Airplane::kMaxWeaponSlots);
            for (int32_t slot = 0; slot < slots; ++slot)
            {
                if (airplane->weaponNames[slot] == oldName)
                    airplane->SetWeaponSlot(*newWeapon, slot);
            }
        }
        return;
    }
    if (!HasNamePrefix(oldName, kWeaponPrefix) && !HasNamePrefix(oldName, kItemsPrefix))
        return;
    const Equipable* replacement = game->FindEquipable(newName);
    if (!replacement)
        return;
    for (Soldier* soldier : soldiers)
    {
        EquipmentSet& carried = soldier->carried;
        // After a two-handed replacement the second hand already shares the new weapon and needs
        // no pass. The second call names no partner, so it cannot touch the first hand.
        if (!ReplaceInHand(carried.hand1, &carried.hand2, replacement, oldName, newName))
            ReplaceInHand(carried.hand2, nullptr, replacement, oldName, newName);
        ReplaceInSlots(carried.belt, replacement, oldName);
        ReplaceInSlots(carried.backpack, replacement, oldName);
        // Runs once all places hold their final pieces, as the swaps above replaced the objects.
        soldier->RefreshEquipmentLinks();
    }
}

} // namespace Skarvelans

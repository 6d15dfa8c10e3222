/*
 * Runs the soldier's equipment screen during a ground battle: it shows the items lying on the
 * ground and charges action points for kit that changed place. Moves are not charged drag by drag.
 * A snapshot lists the soldier's items with their places, and the price is worked out from how
 * that list differs from what he carries now. The soldier shown so far must pay through
 * ApplyItemMoveCost before TakeKitSnapshot replaces the list, the order RebuildForSoldier keeps.
 * Ground items come and go through EquipGroundInterface, and TestInterface is an implementation
 * that keeps them in a plain list.
 */
#include "game/equipment/SoldierEquipView.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/PlayShellCue.h"
#include "game/widgets/GCSequipViewHost.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/InventorySlot.h"
#include "game/widgets/WeaponAmmo.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kTestGroundItem[] = "weapon.shotgun";
// Counted from zero, so this is the cell whose window ShowGround finds under the name slot2_2.
const TPoint kTestGroundCell(1, 1);
constexpr char kNoPointsCue[] = "NoAP";
constexpr char kGroundName[] = "ground";
constexpr char kRocketAmmoName[] = "ammo.rocket";
// The ground's cells at a scale of 1, and the gap under the ground's title above its first row.
constexpr float kGroundCellPixels = 23.0f;
// In pixels as they are; the screen scale is not applied to it.
constexpr int32_t kGroundTitleGap = 5;
// The frame pictures of the ground's cells: top, middle and bottom rows, each left, middle and right.
constexpr const char* kGroundFrames[3][3] = {
    {"uitextures/sequip/centertopleft", "uitextures/sequip/centertop", "uitextures/sequip/centertopright"},
    {"uitextures/sequip/centerleft", "uitextures/sequip/center", "uitextures/sequip/centerright"},
    {"uitextures/sequip/centerbottomleft", "uitextures/sequip/centerbottom", "uitextures/sequip/centerbottomright"},
};

// A weapon, grenade, explosive or shield: their loaded ammunition is part of what they are.
bool KeyHoldsAmmo(int32_t kind)
{
    return kind == Equipable::kWeapon || kind == Equipable::kGrenade || kind == Equipable::kExplosive ||
           kind == Equipable::kShield;
}

// Picks the frame picture along one axis: 0 for the first cell, 2 for the last, 1 between. With
// six columns, index 0 gives 0, 1 to 4 give 1 and 5 gives 2. A single cell counts as the first.
int32_t FramePart(int32_t index, int32_t count)
{
    if (index == 0)
        return 0;
    return index == count - 1 ? 2 : 1;
}

} // namespace

SoldierEquipView::TestInterface::TestInterface()
{
    // If the item cannot be cloned the ground simply starts empty.
    if (std::shared_ptr<Equipable> shotgun = CloneEquipableByName(str(kTestGroundItem)))
        m_items.push_back({shotgun, kTestGroundCell.x, kTestGroundCell.y});
}

void SoldierEquipView::TestInterface::GetGroundItems(Soldier*, std::vector<GroundItem>& items)
{
    // Appends to the caller's list without clearing it, so callers pass a fresh one.
    items.insert(items.end(), m_items.begin(), m_items.end());
}

void SoldierEquipView::TestInterface::TakeGroundItem(Soldier*, const std::shared_ptr<Equipable>&, int32_t x,
                                                     int32_t y)
{
    // Goes by the cell where the item was put, not by the item passed in. Another cell that a
    // larger item covers matches nothing, and the list stays as it was.
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const GroundItem& entry) { return entry.x == x && entry.y == y; });
    if (found != m_items.end())
        m_items.erase(found);
}

void SoldierEquipView::TestInterface::DropGroundItem(Soldier*, const std::shared_ptr<Equipable>& item, int32_t x,
                                                     int32_t y)
{
    // Overlap is not tested here; IsCellFree with kGround is the test to make beforehand.
    if (item)
        m_items.push_back({item, x, y});
}

void SoldierEquipView::TestInterface::RefreshGroundItem(Soldier*, const std::shared_ptr<Equipable>&, int32_t,
                                                        int32_t)
{
}

// Fills the ground window with as many whole cells as its width allows and centres it in its
// parent. The slots are named from one, row first, and ShowGround depends on those names to place
// items. At a horizontal scale of 1.5 a cell is floor(34.5) = 34 pixels, so a window 300 wide gets
// 8 columns.
void SoldierEquipView::BuildGroundGrid()
{
    TWindow* ground = Child<TWindow>(kGroundName);
    if (!ground)
        return;
    const ScreenLayout& layout = GetScreenLayout();
    const auto cell = static_cast<int32_t>(std::floor(layout.screenScaleX * kGroundCellPixels));
    // A cell of zero pixels would also divide by zero in the column count below.
    if (cell <= 0)
    {
        LogWrite(str::Format("SoldierEquipView: a ground cell of %d pixels; the ground stays empty", cell));
        return;
    }
    const int32_t columns = ground->GetWidth() / cell;
    // The title takes one cell's height at the vertical scale, while the cells themselves use the
    // horizontal scale both ways and so stay square.
    const int32_t top = static_cast<int32_t>(std::floor(layout.screenScaleY * kGroundCellPixels)) + kGroundTitleGap;
    for (int32_t row = 0; row < kGroundRows; ++row)
    {
        for (int32_t column = 0; column < columns; ++column)
        {
            auto* slot = new InventorySlot;
            slot->SetName(str::Format("slot%d_%d", row + 1, column + 1));
            slot->SetPosition(column * cell, row * cell + top);
            slot->SetSize(cell, cell);
            slot->SetImage(str(kGroundFrames[FramePart(row, kGroundRows)][FramePart(column, columns)]));
            ground->AddChild(slot, true);
        }
    }
    // Centres the columns rather than the window's full width: 8 cells of 34 in a parent of 400
    // start at (400 - 272) / 2 = 64.
    if (const TWindow* parent = ground->GetParent())
        ground->SetPosition((parent->GetWidth() - cell * columns) / 2, ground->GetRect().top);
}

void SoldierEquipView::ShowGround(Soldier& soldier)
{
    InventoryContainer* ground = Child<InventoryContainer>(kGroundName);
    if (!ground || !EquipGroundInterface)
        return;
    // The windows are made anew from the interface's list, so the old ones must go first or the
    // items would appear twice.
    ground->Clear();
    std::vector<Interface::GroundItem> items;
    EquipGroundInterface->GetGroundItems(&soldier, items);
    for (const Interface::GroundItem& entry : items)
    {
        const TWindow* cell =
            entry.item ? ground->FindChild(str::Format("slot%d_%d", entry.y + 1, entry.x + 1), 1) : nullptr;
        // An item whose cell lies outside the columns that fitted gets no window; it still lies on
        // the ground.
        if (!cell)
            continue;
        DragSource* source = AddGridItem(*ground, *cell, entry.x, entry.y, entry.item);
        source->SetFlags(source->GetFlags() | TWindow::kFlagShown);
        source->fromGround = true;
        // The same zero-based cell that SetGroundItem needs to find the item again and take it
        // away.
        source->originCell = TPoint(entry.x, entry.y);
    }
}

// The price depends on where the item ends up, not on where it came from. Outside a battle,
// without a config or for an unknown place it is 0.
int32_t SoldierEquipView::GetDragAPCost(int32_t place)
{
    const CConfig* config = EquipInGroundCombat ? CConfig::GetInstance() : nullptr;
    if (!config)
        return 0;
    switch (place)
    {
    case kSnapshotGround:
        return static_cast<int32_t>(config->groundDragAP);
    case kSnapshotHands:
        return static_cast<int32_t>(config->handDragAP);
    case kSnapshotBackpack:
        return static_cast<int32_t>(config->backpackDragAP);
    case kSnapshotBelt:
        return static_cast<int32_t>(config->beltDragAP);
    default:
        return 0;
    }
}

// Gives the text by which the snapshot recognises an item, since it keeps no pointers. Ammunition
// and other plain items are just their name; a weapon with 7 rounds of "ammo.x" becomes
// "name|ammo.x|7". Firing or reloading therefore changes the key, and the snapshot entry has to be
// changed with it.
str SoldierEquipView::MakeItemKey(const Equipable& item)
{
    str key = item.name;
    if (!KeyHoldsAmmo(item.kind))
        return key;
    const auto* weapon = dynamic_cast<const Weapon*>(&item);
    // A plain rocket is keyed like no ammunition name at all; the round count still tells a loaded
    // launcher from an empty one.
    const str ammo = weapon && weapon->clipAmmo != str(kRocketAmmoName) ? weapon->clipAmmo : str();
    return key + "|" + ammo + str::Format("|%d", weapon ? weapon->clipRounds : 0);
}

std::vector<std::pair<str, int32_t>> SoldierEquipView::ListKit(const Soldier& soldier)
{
    // Both hands are listed under the same place, so swapping items between them costs nothing.
    std::vector<std::pair<str, int32_t>> kit;
    const EquipmentSet& carried = soldier.carried;
    if (carried.hand1)
        kit.emplace_back(MakeItemKey(*carried.hand1), kSnapshotHands);
    // A two-handed weapon is one item in both hands.
    if (carried.hand2 && !IsTwoHandedWeapon(carried.hand1.get()))
        kit.emplace_back(MakeItemKey(*carried.hand2), kSnapshotHands);
    for (const SlotItem& entry : carried.belt)
        if (entry.item)
            kit.emplace_back(MakeItemKey(*entry.item), kSnapshotBelt);
    for (const SlotItem& entry : carried.backpack)
        if (entry.item)
            kit.emplace_back(MakeItemKey(*entry.item), kSnapshotBackpack);
    return kit;
}

void SoldierEquipView::TakeKitSnapshot()
{
    Soldier* soldier = GetSelectedSoldier();
    if (!EquipInGroundCombat || !soldier)
        return;
    // This overwrites the old list without charging for it, so any moves still owed must be paid
    // first.
    m_kitSnapshot = ListKit(*soldier);
    m_snapshotSoldier = soldier;
}

// Compares the snapshot with the present kit in three passes: unmoved items cancel out, items that
// changed place or vanished are charged, then newcomers are. A pistol and a clip that trade hand
// and belt cost one hand price plus one belt price; an item dropped costs the ground price.
int32_t SoldierEquipView::MoveCostSinceSnapshot(const Soldier& soldier) const
{
    std::vector<std::pair<str, int32_t>> current = ListKit(soldier);
    std::vector<std::pair<str, int32_t>> before = m_kitSnapshot;
    // Items that stayed where they were pair up first: two alike items must not be charged for trading
    // their places in the lists when neither moved.
    for (size_t i = before.size(); i-- > 0;)
    {
        // Compares key and place together. Counting down from the end lets entry i be erased
        // without shifting the entries still to be visited.
        const auto same = std::find(current.rbegin(), current.rend(), before[i]);
        if (same == current.rend())
            continue;
        // A reverse iterator's base is one element further on, hence the step before converting it
        // for erase.
        current.erase(std::next(same).base());
        before.erase(before.begin() + static_cast<std::ptrdiff_t>(i));
    }
    int32_t cost = 0;
    for (size_t i = before.size(); i-- > 0;)
    {
        // What remains is matched by key alone, wherever the item is now.
        const auto moved = std::find_if(current.rbegin(), current.rend(),
                                        [&](const auto& entry) { return entry.first == before[i].first; });
        if (moved == current.rend())
        {
            // It left the soldier for the ground.
            cost += GetDragAPCost(kSnapshotGround);
            continue;
        }
        if (moved->second != before[i].second)
            cost += GetDragAPCost(moved->second);
        // Each present item answers for one former item, so a second alike one is not matched to
        // it again, nor charged below as new.
        current.erase(std::next(moved).base());
    }
    // Items he did not carry before, such as one picked up from the ground.
    for (const auto& entry : current)
        cost += GetDragAPCost(entry.second);
    return cost;
}

int32_t SoldierEquipView::GetItemMoveCost() const
{
    const Soldier* soldier = GetSelectedSoldier();
    // The snapshot of one soldier says nothing about another: comparing them would charge for the
    // whole difference between their kits.
    if (!EquipInGroundCombat || !soldier || soldier != m_snapshotSoldier)
        return 0;
    return MoveCostSinceSnapshot(*soldier);
}

bool SoldierEquipView::HasEnoughAP(int32_t extra)
{
    if (!EquipInGroundCombat)
        return true;
    const Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return false;
    // Moves not yet paid count as spent. With 10 points and moves worth 4, an extra 6 passes,
    // while 7 is refused with the cue.
    if (soldier->battleActionPoints >= extra + GetItemMoveCost())
        return true;
    PlayShellCue(str(kNoPointsCue), kCueStart);
    return false;
}

void SoldierEquipView::SpendAP(int32_t amount)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!EquipInGroundCombat || !soldier)
        return;
    // Takes the points at once and without a check, so ask HasEnoughAP first. The snapshot is
    // untouched, and moves made so far remain owed.
    soldier->battleActionPoints -= amount;
    BuildUI(GetSelectedSoldierIndex());
}

void SoldierEquipView::ApplyItemMoveCost()
{
    // The soldier shown so far pays, even when the focus has already moved on to the next one.
    Soldier* soldier = m_snapshotSoldier;
    if (!EquipInGroundCombat || !soldier)
        return;
    // Stops at zero: 3 points against a cost of 5 leave 0.
    soldier->battleActionPoints = std::max(soldier->battleActionPoints - MoveCostSinceSnapshot(*soldier), 0);
    // SyncFocusSoldierAP reads the points back from the battle unit, so a charge not written there
    // would be undone by the next sync.
    if (soldier->battleUnit)
        soldier->battleUnit->ap = soldier->battleActionPoints;
    // Paid: the moves are not charged a second time.
    m_kitSnapshot = ListKit(*soldier);
    BuildUI(GetSelectedSoldierIndex());
}

// Keeps the snapshot in step when an item changes where it lies, as by reloading, or a new one
// appears that is not to be charged. A weapon going from 3 to 20 rounds in the hands would
// otherwise read as one item dropped and another picked up. The old item must still have its
// former rounds here, because its key is what is searched for; toBelt counts only when there is no
// old item.
void SoldierEquipView::ReplaceSnapshotEntry(const Equipable* oldItem, const Equipable& newItem, bool toBelt)
{
    if (!EquipInGroundCombat || !GetSelectedSoldier())
        return;
    int32_t place = toBelt ? kSnapshotBelt : kSnapshotBackpack;
    if (oldItem)
    {
        // Stands if the old item is not in the snapshot.
        place = kSnapshotBackpack;
        const str oldKey = MakeItemKey(*oldItem);
        const auto found = std::find_if(m_kitSnapshot.begin(), m_kitSnapshot.end(),
                                        [&](const auto& entry) { return entry.first == oldKey; });
        if (found != m_kitSnapshot.end())
        {
            place = found->second;
            m_kitSnapshot.erase(found);
        }
    }
    m_kitSnapshot.emplace_back(MakeItemKey(newItem), place);
}

// For an item that is used up: left in the snapshot, its absence would be charged as a drop to the
// ground. The item must still have the rounds it was listed with, or its key finds nothing.
void SoldierEquipView::ForgetSnapshotEntry(const Equipable& item)
{
    if (!EquipInGroundCombat)
        return;
    const str key = MakeItemKey(item);
    const auto found = std::find_if(m_kitSnapshot.rbegin(), m_kitSnapshot.rend(),
                                    [&](const auto& entry) { return entry.first == key; });
    if (found != m_kitSnapshot.rend())
        m_kitSnapshot.erase(std::next(found).base());
}

void SoldierEquipView::SyncFocusSoldierAP()
{
    Soldier* soldier = GetSelectedSoldier();
    // In a battle the unit's points are the ones that count; a soldier without a unit keeps his
    // own.
    if (soldier && soldier->battleUnit)
        soldier->battleActionPoints = soldier->battleUnit->ap;
}

void SoldierEquipView::RebuildForSoldier()
{
    // The order matters: the snapshot's soldier pays and his unit is updated, then the selected
    // soldier's points are read, and then his kit becomes the new baseline. A snapshot taken first
    // would make the earlier moves free.
    ApplyItemMoveCost();
    SyncFocusSoldierAP();
    TakeKitSnapshot();
    BuildUI(GetSelectedSoldierIndex());
}

bool SoldierEquipView::SetGroundItem(const std::shared_ptr<Equipable>& item, const TPoint& cell)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!EquipGroundInterface || !soldier)
        return false;
    // An item means a drop on the cell; null means taking away whatever was put there, and false
    // comes back if nothing was.
    if (item)
    {
        EquipGroundInterface->DropGroundItem(soldier, item, cell.x, cell.y);
        BuildUI(GetSelectedSoldierIndex());
        return true;
    }
    std::vector<Interface::GroundItem> items;
    EquipGroundInterface->GetGroundItems(soldier, items);
    const auto found = std::find_if(items.begin(), items.end(), [&](const Interface::GroundItem& entry) {
        return entry.x == cell.x && entry.y == cell.y;
    });
    if (found == items.end())
        return false;
    EquipGroundInterface->TakeGroundItem(soldier, found->item, cell.x, cell.y);
    // Taking an item away redraws just the weight, as PutInGrid does for a removal, and leaves the
    // item windows standing.
    FillWeightDisplay(*soldier);
    return true;
}

void SoldierEquipView::RefreshGroundItem(const Equipable& item)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!EquipGroundInterface || !soldier)
        return;
    std::vector<Interface::GroundItem> items;
    EquipGroundInterface->GetGroundItems(soldier, items);
    for (const Interface::GroundItem& entry : items)
    {
        // Compared by address, since two alike items would share name and rounds.
        if (entry.item.get() == &item)
        {
            EquipGroundInterface->RefreshGroundItem(soldier, entry.item, entry.x, entry.y);
            return;
        }
    }
}

bool SoldierEquipView::AutoPlaceItem(const std::shared_ptr<Equipable>& item)
{
    if (!EquipInGroundCombat || !GetSelectedSoldier() || !item)
        return false;
    const TPoint size = item->GetSize();
    // The belt comes before the backpack, and an x of -1 means no room. The item is not added to
    // the snapshot here, so it counts as a newcomer at its place's price unless
    // ReplaceSnapshotEntry lists it.
    if (const TPoint cell = FindFreeCell(true, size); cell.x >= 0)
        return PutInBelt(item, cell);
    if (const TPoint cell = FindFreeCell(false, size); cell.x >= 0)
        return PutInBackpack(item, cell);
    return false;
}

void SoldierEquipView::OnBackToBattle()
{
    TWindow* host = GetParent();
    while (host && !host->IsKindOf(GCSequipViewHost::GetCreateFn()))
        host = host->GetParent();
    GameShell& shell = GetGameShell();
    // The press that brought us here is still being handed out: the host goes with the next update.
    if (host)
    {
        // This view hangs beneath the host, so deleting the host here would destroy the view while
        // the calls below still need it. Taking it out of its parent is enough for now.
        if (TWindow* parent = host->GetParent())
            parent->RemoveChild(host);
        shell.deferredDeletes.push_back(host);
    }
    else
    {
        LogWrite("SoldierEquipView::OnBackToBattle: the screen is in no battle's equipment host");
    }
    // The charge comes before the refresh, so the battle unit's points are already reduced by
    // then.
    ApplyItemMoveCost();
    if (shell.groundCombat && shell.groundCombat->GetState() != GroundCombatInterface::kStateInactive)
        shell.groundCombat->RefreshUnitEquipment(GetSelectedSoldier());
}

} // namespace Skarvelans

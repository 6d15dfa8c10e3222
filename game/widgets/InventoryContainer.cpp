/*
 * Shows one place of a soldier's equipment as a grid and turns drags, drops and right clicks on it
 * into changes of the kit. The parent SoldierEquipView does the bookkeeping: free cells, AP and
 * the kit snapshot that a refused change returns to. GameShell holds the running drag, which
 * OnMouseMove reads for highlighting and OnMouseUp passes to DropOnGrid or DropOnItem. Window
 * names carry positions counted from 1 with the row first, while TPoint cells count from 0 with x
 * as the column. A drop takes its own shared reference to the item before it ends the drag.
 */
#include "game/widgets/InventoryContainer.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/Game.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Ammo.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DragDrop.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/InventorySlot.h"
#include "game/widgets/WeaponAmmo.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kSlotPrefix[] = "slot";
constexpr char kItemPrefix[] = "item";
constexpr char kItemNameEnd = ':';
// Its presence tells OnMouseMove that the grid has cells to light up.
constexpr char kFirstSlot[] = "slot1_1";
constexpr int32_t kRightPress = 1;
// "location" to place: 0 the ground, 1 the backpack, 2 the belt.
constexpr int32_t kLocationGround = 0;
constexpr int32_t kLocationBackpack = 1;
constexpr int32_t kLocationBelt = 2;
// A move within the soldier's kit costs nothing beyond what the screen counts itself.
constexpr int32_t kNoExtraCost = 0;

// Puts the item (or, null, takes away the item at the cell) in the place of the screen.
bool PutInPlace(SoldierEquipView& view, int32_t place, const std::shared_ptr<Equipable>& item,
                const TPoint& cell)
{
    // Any value other than belt and backpack means the ground.
    switch (place)
    {
    case SoldierEquipView::kBelt:
        return view.PutInBelt(item, cell);
    case SoldierEquipView::kBackpack:
        return view.PutInBackpack(item, cell);
    default:
        return view.SetGroundItem(item, cell);
    }
}

// Puts the item on the first free cell of the belt, else of the backpack; false when neither has room.
bool PutInFreeCell(SoldierEquipView& view, const std::shared_ptr<Equipable>& item)
{
    const TPoint size = item->GetSize();
    for (const bool belt : {true, false})
    {
        const TPoint cell = view.FindFreeCell(belt, size);
        // A negative coordinate means there is no room. The first place with a free cell decides:
        // if it refuses the item, the other one is not tried.
        if (cell.x >= 0 && cell.y >= 0)
            return PutInPlace(view, belt ? SoldierEquipView::kBelt : SoldierEquipView::kBackpack, item, cell);
    }
    return false;
}

// A refused or unaffordable change: the soldier's kit returns to the snapshot, and an item picked up from
// the ground lies there again.
bool RollBack(SoldierEquipView& view, const std::shared_ptr<Equipable>& item, bool fromGround,
              const TPoint& undoCell)
{
    // The answer is false in every case, which lets callers write check and undo as one
    // expression: enough AP, or roll back and report failure.
    view.RestoreKit();
    if (fromGround && item)
        view.SetGroundItem(item, undoCell);
    return false;
}

// The refill answers the first listed soldier, not the one shown: the screen is rebuilt for the selection.
void Rebuild(SoldierEquipView& view)
{
    view.RefreshSoldierList();
    view.BuildUI(view.GetSelectedSoldierIndex());
}

// The item window under the point: a DragSource or a window inside one.
DragSource* ItemWindowOf(TWindow* window)
{
    if (DragSource* source = CastToDragSource(window))
        return source;
    // Looks just one level up, so a window nested deeper than a direct child does not count.
    return window ? CastToDragSource(window->GetParent()) : nullptr;
}

std::shared_ptr<Equipable> SharedItemOf(const DragSource& source)
{
    // The result shares ownership with the source's reference but points to the Equipable. That
    // works only if the reference holds the same object as the raw pointer, so a mismatch gives
    // null instead of a pointer that would not keep the item alive.
    Equipable* item = CastToEquipableB(source.object);
    if (!item || source.GetObjectRef().get() != source.object)
        return nullptr;
    return std::shared_ptr<Equipable>(source.GetObjectRef(), item);
}

} // namespace

bool ParseInventoryName(const str& name, const char* prefix, bool item, int32_t& row, int32_t& column)
{
    const std::string text = name.CStr();
    const std::string start = prefix;
    if (text.compare(0, start.size(), start) != 0)
        return false;
    int parsedRow = 0;
    int parsedColumn = 0;
    int consumed = 0;
    // %n stores how many characters were read and is not counted in the result, hence the
    // comparison with 2. In "item2_3:rifle" the prefix takes 4 characters and the numbers 3, so
    // end is 7, where the ':' must stand; the row is 2 and the column 3.
    if (std::sscanf(text.c_str() + start.size(), "%d_%d%n", &parsedRow, &parsedColumn, &consumed) != 2)
        return false;
    const size_t end = start.size() + static_cast<size_t>(consumed);
    const bool endsRight = item ? end < text.size() && text[end] == kItemNameEnd : end == text.size();
    if (!endsRight)
        return false;
    // Written only after the whole name has matched, so the caller's values survive a failure.
    row = parsedRow;
    column = parsedColumn;
    return true;
}

// Converts from 0-based cells with x first to 1-based names with the row first: cell (2, 0) with a
// footprint 2 wide and 1 high asks for slot1_3 and slot1_4. A cell beyond the left edge asks for a
// name such as slot1_0, which a grid counted from 1 does not have, and so fails.
bool FootprintSlotsExist(const TPoint& cell, const TWindow& container, const TPoint& footprint)
{
    for (int32_t i = 0; i < footprint.x; ++i)
    {
        for (int32_t j = 0; j < footprint.y; ++j)
        {
            const str name = str::Format("slot%d_%d", cell.y + j + 1, cell.x + i + 1);
            if (!container.FindChild(name, 1))
                return false;
        }
    }
    return true;
}

InventoryContainer::InventoryContainer() = default;

InventoryContainer::~InventoryContainer() = default;

TWindow* InventoryContainer::Create()
{
    return new InventoryContainer;
}

TWindow::TTypeTag InventoryContainer::GetCreateFn()
{
    // The address of Create serves as the type tag that IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&InventoryContainer::Create);
}

const char* InventoryContainer::GetClassName() const
{
    return "InventoryContainer";
}

bool InventoryContainer::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TitledFrame::IsKindOf(tag);
}

bool InventoryContainer::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void InventoryContainer::Init(TWindowStyle& style)
{
    TitledFrame::Init(style);
    switch (style.GetInt("location", kLocationGround))
    {
    case kLocationGround:
        place = SoldierEquipView::kGround;
        break;
    case kLocationBackpack:
        place = SoldierEquipView::kBackpack;
        break;
    case kLocationBelt:
        place = SoldierEquipView::kBelt;
        break;
    // An unknown location keeps the place the member started with.
    default:
        break;
    }
}

bool InventoryContainer::RemoveChild(TWindow* child)
{
    int32_t row = 0;
    int32_t column = 0;
    // A null item empties the cell: taking away "item2_3:" clears the cell with x 2 and y 1.
    // During Clear, or under a parent that is no SoldierEquipView, only the window goes.
    if (!clearing && child && ParseInventoryName(child->GetName(), kItemPrefix, true, row, column))
    {
        if (SoldierEquipView* view = CastToSoldierEquipView(GetParent()))
            PutInPlace(*view, place, nullptr, TPoint(column - 1, row - 1));
    }
    return TitledFrame::RemoveChild(child);
}

void InventoryContainer::Clear()
{
    // Without this, RemoveChild would empty the soldier's cells along with the windows.
    clearing = true;
    TWindowManager* manager = GetWindowManager();
    bool removed = true;
    while (removed)
    {
        removed = false;
        for (TWindow* child : GetChildren())
        {
            if (!StartsWith(child->GetName(), kItemPrefix))
                continue;
            RemoveChild(child);
            if (manager)
                manager->SafeDestroyWindow(child);
            else
                delete child;
            removed = true;
            // Removing a child changes the list being walked, so the walk starts over after each
            // one and ends with a pass that finds no item.
            break;
        }
    }
    clearing = false;
}

void InventoryContainer::ClearHighlights()
{
    for (TWindow* child : GetChildren())
    {
        if (InventorySlot* slot = CastToInventorySlot(child))
        {
            slot->highlighted = false;
            slot->blocked = false;
        }
    }
}

// An even size reaches one cell further to the left or top than to the right or bottom. A
// footprint 2 wide and 3 high on slot3_4 gives x = 4 - 1 - 1 = 2 and y = 3 - 1 - 1 = 1, which
// covers the slot's own cell (3, 2). Near the left and top edges the result can be negative.
bool InventoryContainer::CellUnderSlot(const TWindow& slot, const TPoint& footprint, TPoint& cell) const
{
    int32_t row = 0;
    int32_t column = 0;
    if (!ParseInventoryName(slot.GetName(), kSlotPrefix, false, row, column))
        return false;
    // The item is centred on the slot under the mouse.
    cell = TPoint(column - 1 - footprint.x / 2, row - 1 - footprint.y / 2);
    return true;
}

bool InventoryContainer::OnMouseMove(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    // OnMouseLeave undoes this with RemoveTracked.
    if (TModalWindow* top = manager ? manager->GetTopModal() : nullptr)
        top->AddTracked(this);
    // Comes before the early returns, so the marks of the last position also vanish when the drag
    // has ended or the mouse is over no cell.
    ClearHighlights();

    const GameShell& shell = GetGameShell();
    TRect client;
    GetClientRect(client);
    if (!shell.dragged || !client.Contains(point) || !FindChild(str(kFirstSlot), 1))
        return false;
    TWindow* under = FindWindowAtPoint(point, kUnlimitedDepth);
    const TPoint footprint = shell.dragged->GetSize();
    TPoint cell;
    if (!CastToInventorySlot(under) || !CellUnderSlot(*under, footprint, cell))
        return false;
    // An item hanging over one edge still lights the cells it reaches, as blocked, because
    // FootprintSlotsExist fails. With both coordinates negative nothing lights up.
    if (cell.x < 0 && cell.y < 0)
        return false;
    SoldierEquipView* view = CastToSoldierEquipView(GetParent());
    // One verdict holds for the whole footprint: a single occupied or absent cell marks all of its
    // cells as blocked.
    const bool fits =
        view && view->IsCellFree(place, footprint, cell) && FootprintSlotsExist(cell, *this, footprint);
    for (int32_t i = 0; i < footprint.x; ++i)
    {
        for (int32_t j = 0; j < footprint.y; ++j)
        {
            const str name = str::Format("slot%d_%d", cell.y + j + 1, cell.x + i + 1);
            if (InventorySlot* slot = CastToInventorySlot(FindChild(name, 1)))
            {
                slot->highlighted = true;
                slot->blocked = !fits;
            }
        }
    }
    // Every path answers false, so highlighting does not claim the move.
    return false;
}

bool InventoryContainer::OnMouseLeave()
{
    TWindowManager* manager = GetWindowManager();
    if (TModalWindow* top = manager ? manager->GetTopModal() : nullptr)
        top->RemoveTracked(this);
    ClearHighlights();
    return true;
}

bool InventoryContainer::OnMouseUp(const TPoint& screenOrClient)
{
    TPoint point = screenOrClient;
    TWindowManager* manager = GetWindowManager();
    // While the manager offers the event to watchers the point is in screen coordinates, but
    // FindWindowAtPoint below needs client ones.
    if (manager && manager->IsOfferingToWatchers())
        ScreenToClient(point);
    GameShell& shell = GetGameShell();
    if (!CastToEquipableB(shell.dragged))
        return false;

    // Copied now, because the drag is over by the time a rollback may need them. undoCell has a
    // meaning only when fromGround is true.
    bool fromGround = false;
    TPoint undoCell;
    if (DragSource* source = CastToDragSource(shell.dragSource); source && source->fromGround)
    {
        fromGround = true;
        undoCell = source->originCell;
    }

    TWindow* under = FindWindowAtPoint(point, kUnlimitedDepth);
    // A bare cell takes the item itself; an item window is tried for a reload or a swap, and only
    // while itemDropsLocked is false.
    if (CastToInventorySlot(under))
        return DropOnGrid(*under, undoCell, fromGround);
    DragSource* target = ItemWindowOf(under);
    if (target && !itemDropsLocked)
        return DropOnItem(*target, undoCell, fromGround);
    return false;
}

bool InventoryContainer::DropOnGrid(const TWindow& slot, const TPoint& undoCell, bool fromGround)
{
    GameShell& shell = GetGameShell();
    SoldierEquipView* view = CastToSoldierEquipView(GetParent());
    const TPoint footprint = shell.dragged->GetSize();
    TPoint cell;
    // These checks and the one for an owner come before any change, so a drop refused here leaves
    // drag and kit as they were.
    if (!view || !CellUnderSlot(slot, footprint, cell) || !view->IsCellFree(place, footprint, cell) ||
        !FootprintSlotsExist(cell, *this, footprint))
        return false;
    const std::shared_ptr<Equipable> item = ShareDraggedEquipable();
    if (!item)
    {
        LogWrite(str::Format("InventoryContainer[%s]: the dragged item has no owner to hand on; drop refused",
                             GetName().CStr()));
        return false;
    }

    // Settled before EndDrag, while the shell still describes the drag.
    if (shell.dragFromStores)
        TakeDraggedFromStoresLoaded(*item);
    EndDrag();

    // For belt and backpack the item is placed first and the AP asked afterwards, so that the
    // screen's own count includes the move.
    if (place != SoldierEquipView::kGround)
    {
        PutInPlace(*view, place, item, cell);
        return view->HasEnoughAP(kNoExtraCost) || RollBack(*view, item, fromGround, undoCell);
    }
    if (!view->HasEnoughAP(kNoExtraCost))
        return RollBack(*view, nullptr, false, undoCell);
    view->SetGroundItem(item, cell);
    return true;
}

bool InventoryContainer::DropOnItem(DragSource& target, const TPoint& undoCell, bool fromGround)
{
    SoldierEquipView* view = CastToSoldierEquipView(GetParent());
    Equipable* targetItem = CastToEquipableB(target.object);
    const std::shared_ptr<Equipable> item = ShareDraggedEquipable();
    if (!view || !targetItem || !item)
        return false;

    // Ammunition dropped on a weapon is handled here to the end: the wrong type is refused and
    // does not fall through to the swap.
    if (targetItem->kind == Equipable::kWeapon &&
        (item->kind == Equipable::kAmmo || item->kind == Equipable::kRocket))
    {
        auto* weapon = dynamic_cast<Weapon*>(targetItem);
        if (!weapon || GetEquipTypeName(*weapon) != item->name)
            return false;
        // The snapshot knows the weapon by its state before the reload, so the copy is made before
        // the rounds change.
        const std::shared_ptr<Equipable> before = CloneEquipable(*weapon);
        TakeDraggedFromStores();
        EndDrag();
        // The reload's cost pays for the clip's way into the weapon: it is no item move.
        if (!fromGround)
            view->ForgetSnapshotEntry(*item);
        if (!view->HasEnoughAP(weapon->reloadCost))
            return RollBack(*view, item, fromGround, undoCell);
        view->SpendAP(weapon->reloadCost);
        // The amount is the filled fraction of a clip. Rounding up means that a half-full clip of
        // a weapon with clipSize 15 gives 7.5 and loads 8 rounds.
        SetLoadedAmmo(
            *weapon,
            static_cast<int32_t>(std::ceil(item->GetAmount() * static_cast<float>(weapon->clipSize))),
            item->name);
        // A weapon on the ground is refreshed there; a carried one has its snapshot entry
        // replaced, so that the new rounds do not make it look like a different item.
        if (target.fromGround)
            view->RefreshGroundItem(*weapon);
        else if (before)
            view->ReplaceSnapshotEntry(before.get(), *weapon, false);
        PlayReloadSound(*weapon);
        Rebuild(*view);
        return true;
    }

    // What follows is a swap, possible only for an item dragged out of a hand; primary receives
    // which hand it was.
    bool primary = false;
    if (!IsDragFromWeaponSlot(primary))
        return false;
    int32_t row = 0;
    int32_t column = 0;
    // A reference of its own keeps the target alive once its cell is emptied.
    const std::shared_ptr<Equipable> targetShared = SharedItemOf(target);
    if (!targetShared || !ParseInventoryName(target.GetName(), kItemPrefix, true, row, column))
        return false;
    // In the belt or backpack this also frees the room for what leaves the hands, so it comes
    // before the search for free cells.
    PutInPlace(*view, place, nullptr, TPoint(column - 1, row - 1));
    // Both hands are read before SetHandItem overwrites one of them.
    const std::shared_ptr<Equipable> primaryItem = view->GetHandItem(true);
    const std::shared_ptr<Equipable> secondaryItem = view->GetHandItem(false);
    EndDrag();
    view->SetHandItem(primary, targetShared);

    // A two-handed weapon taken into the hands displaces both hands' items; else only the dragged item
    // needs a new place.
    std::vector<std::shared_ptr<Equipable>> displaced;
    const auto* targetWeapon = dynamic_cast<const Weapon*>(targetShared.get());
    const auto* draggedWeapon = dynamic_cast<const Weapon*>(item.get());
    if (targetWeapon && draggedWeapon && targetShared->kind == Equipable::kWeapon &&
        item->kind == Equipable::kWeapon && targetWeapon->twoHanded && !draggedWeapon->twoHanded)
    {
        for (const std::shared_ptr<Equipable>& hand : {primaryItem, secondaryItem})
        {
            // An item reported for both hands is placed only once.
            if (hand && (displaced.empty() || displaced.front() != hand))
                displaced.push_back(hand);
        }
    }
    else
    {
        displaced.push_back(item);
    }
    // Each item goes to the first free belt or backpack cell, not necessarily the one the target
    // left. If one finds no room, the kit returns to the snapshot, which also undoes those already
    // placed.
    for (const std::shared_ptr<Equipable>& each : displaced)
    {
        if (!PutInFreeCell(*view, each))
            return RollBack(*view, item, fromGround, undoCell);
    }
    return view->HasEnoughAP(kNoExtraCost) || RollBack(*view, item, fromGround, undoCell);
}

bool InventoryContainer::OnMouseEvent(const TPoint& point, int32_t kind)
{
    if (kind != kRightPress || !GetGameShell().IsBattleRunning())
        return false;
    DragSource* target = ItemWindowOf(FindWindowAtPoint(point, kUnlimitedDepth));
    SoldierEquipView* view = FindSoldierEquipView();
    auto* weapon = target ? dynamic_cast<Weapon*>(CastToEquipableB(target->object)) : nullptr;
    if (view && weapon)
        UnloadWeaponIntoKit(*view, *weapon, !target->fromGround);
    // Answers false even after unloading, so the press is not reported as handled.
    return false;
}

bool UnloadWeaponIntoKit(SoldierEquipView& view, Weapon& weapon, bool carried)
{
    if (weapon.kind != Equipable::kWeapon || weapon.clipRounds <= 0)
        return false;
    const Game& game = GetGameShell().game;
    const str ammoName = GetAmmoNameOrDefault(weapon);
    // Looked up among the ammunition first, then in the general equipment. The size is needed to
    // find a cell before a clip is made.
    const Equipable* definition = game.FindAmmo(ammoName);
    if (!definition)
        definition = game.FindEquipment(ammoName);
    if (!definition)
        return false;
    const TPoint size = definition->GetSize();
    for (const bool belt : {true, false})
    {
        const TPoint cell = view.FindFreeCell(belt, size);
        if (cell.x < 0 || cell.y < 0)
            continue;
        std::shared_ptr<Equipable> clip(static_cast<Equipable*>(definition->Clone().release()));
        if (!clip)
            return false;
        // The counterpart of the reload in DropOnItem: 12 rounds with a clipSize of 30 are stored
        // as 0.4. A clipSize of zero gives 0 instead of a division by zero.
        clip->SetAmount(weapon.clipSize > 0
                            ? static_cast<float>(weapon.clipRounds) / static_cast<float>(weapon.clipSize)
                            : 0.0f);
        // The weapon's key before its rounds go: the snapshot knows it by that one.
        const std::shared_ptr<Equipable> before = CloneEquipable(weapon);
        PutInPlace(view, belt ? SoldierEquipView::kBelt : SoldierEquipView::kBackpack, clip, cell);
        // Emptied only after the clip's amount and the copy have been taken, since both need the
        // old number of rounds.
        weapon.clipRounds = 0;
        if (carried && before)
            view.ReplaceSnapshotEntry(before.get(), weapon, false);
        // The clip has no earlier state, so null is passed and it enters the snapshot as a new
        // entry.
        view.ReplaceSnapshotEntry(nullptr, *clip, belt);
        if (!carried)
            view.RefreshGroundItem(weapon);
        Rebuild(view);
        return true;
    }
    return false;
}

} // namespace Skarvelans

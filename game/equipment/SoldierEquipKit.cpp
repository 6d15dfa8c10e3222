/*
 * Changes what the selected soldier holds in his hands, belt and backpack, and draws it as item
 * windows that can be dragged. The setters write to soldier->carried, call KitChanged and then
 * rebuild the screen, or just the weight when a grid item is taken out. They do not test for room:
 * callers first ask IsCellFree or one of the searches built on ScanKitCells. A two-handed weapon
 * is one shared item stored in both hands, and the hand methods rely on that. EquipInGroundCombat
 * switches off what needs the stores, such as double clicks and returns to stock.
 */
#include "game/equipment/SoldierEquipView.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/WeaponSlot.h"
#include "game/geoscape/Cue.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/DragState.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/PlayShellCue.h"
#include "game/widgets/DragDrop.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/ShrinkTextToFit.h"
#include "game/widgets/WeaponAmmo.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Belt and backpack are equally wide. With its second row starting at column 2, the belt has 6 + 4
// = 10 usable cells.
constexpr int32_t kGridColumns = 6;
constexpr int32_t kBeltRows = 2;
constexpr int32_t kBackpackRows = 5;
// The belt's second row starts at this column; an item taller than one row may not start before it.
constexpr int32_t kBeltSecondRowStart = 2;
constexpr char kRocketAmmo[] = "ammo.rocket";
constexpr char kOverlayFont[] = "fonts/skarvelans.mvec";
constexpr float kOverlayFontPoints = 12.0f;
// Right, bottom and on one line: a count read down a narrow slot one character a line says nothing.
constexpr int32_t kOverlayLayout = TTextGraphic::kFlagRight | TTextGraphic::kFlagBottom | TTextGraphic::kFlagNoWrap;
// Pixels taken off the item's width and height to get the label's.
constexpr int32_t kOverlayMargin = 3;
// A hand's picture takes the slot's share of the item's cells: five cells across fill its width, two cells
// down its height; the larger share is then stretched to the whole slot and the other follows.
constexpr float kHandCellsAcross = 5.0f;
// The share of the slot's height for one cell, so two cells fill it.
constexpr float kHandShareDown = 0.5f;
// The left hand shows a two-handed weapon held in the right dimmed.
constexpr float kSecondHandAlpha = 0.5f;
constexpr char kInvalidCue[] = "Invalid";

// Null for the hands and the ground, which have no list of this kind. The pointer leads into the
// soldier's own kit, so changes through it are changes to him.
std::vector<SlotItem>* GridOf(Soldier& soldier, int32_t place)
{
    if (place == SoldierEquipView::kBelt)
        return &soldier.carried.belt;
    if (place == SoldierEquipView::kBackpack)
        return &soldier.carried.backpack;
    return nullptr;
}

bool Overlaps(const TPoint& cellA, const TPoint& sizeA, const TPoint& cellB, const TPoint& sizeB)
{
    // Rectangles that merely touch do not overlap: an item 2 wide at column 0 leaves column 2
    // free, because 2 < 2 fails.
    return cellA.x < cellB.x + sizeB.x && cellB.x < cellA.x + sizeA.x && cellA.y < cellB.y + sizeB.y &&
           cellB.y < cellA.y + sizeA.y;
}

const Weapon* AsWeapon(const Equipable* item)
{
    // The kind is checked before the cast, so a grenade or explosive gives null here even if its
    // class derives from Weapon.
    return item && (item->kind == Equipable::kWeapon || item->kind == Equipable::kShield)
               ? dynamic_cast<const Weapon*>(item)
               : nullptr;
}

// The picture scale of an item window: the width over the picture's width.
float PictureScale(const DragSource& source)
{
    // Size and texture must be set before this is called. A window 120 wide with a picture 240
    // wide gives 0.5; without a usable picture the scale stays 1 and nothing is divided by zero.
    return source.texture && source.texture->GetWidth() > 0
               ? static_cast<float>(source.GetWidth()) / static_cast<float>(source.texture->GetWidth())
               : 1.0f;
}

void SetFlagOn(TWindow& window, uint32_t flag, bool on)
{
    window.SetFlags(on ? window.GetFlags() | flag : window.GetFlags() & ~flag);
}

} // namespace

void SoldierEquipView::KitChanged(Soldier& soldier)
{
    // During a battle the links are left alone; OnBackToBattle has the unit's equipment refreshed
    // when the screen is left.
    if (!EquipInGroundCombat)
        soldier.RefreshEquipmentLinks();
}

// Puts an item in a hand, or empties the hand when given null. Whatever was held there is let go
// without being returned to stock, so a caller who wants it must deal with it beforehand.
bool SoldierEquipView::SetHandItem(bool primary, const std::shared_ptr<Equipable>& item)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return false;
    EquipmentSet& kit = soldier->carried;
    std::shared_ptr<Equipable>& chosen = primary ? kit.hand1 : kit.hand2;
    std::shared_ptr<Equipable>& other = primary ? kit.hand2 : kit.hand1;
    if (item)
    {
        if (IsTwoHandedWeapon(item.get()))
        {
            // The same pointer goes in both hands whichever hand was asked for; ListKit and
            // ShowHand recognise the pair by it.
            kit.hand1 = item;
            kit.hand2 = item;
        }
        else
        {
            // Replacing one half of a two-handed weapon has to clear the other half too, or the
            // weapon would remain in one hand beside the new item.
            if (IsTwoHandedWeapon(other.get()))
                other.reset();
            chosen = item;
        }
    }
    else if (IsTwoHandedWeapon(chosen.get()))
    {
        // Emptying either hand releases the whole weapon.
        kit.hand1.reset();
        kit.hand2.reset();
    }
    else
    {
        chosen.reset();
    }
    KitChanged(*soldier);
    BuildUI(GetSelectedSoldierIndex());
    return true;
}

bool SoldierEquipView::IsHandOccupied(bool primary, bool twoHanded) const
{
    const Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return false;
    // A two-handed weapon needs both hands, so one item in either is enough to block it, and
    // primary plays no part.
    if (twoHanded)
        return soldier->carried.hand1 || soldier->carried.hand2;
    return static_cast<bool>(primary ? soldier->carried.hand1 : soldier->carried.hand2);
}

// Returns a copy, so changes the caller makes to it do not reach the soldier's kit. A hand that is
// empty itself still answers with the two-handed weapon held in the other.
std::shared_ptr<Equipable> SoldierEquipView::GetHandItem(bool primary)
{
    const Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return nullptr;
    const std::shared_ptr<Equipable>& chosen = primary ? soldier->carried.hand1 : soldier->carried.hand2;
    const std::shared_ptr<Equipable>& other = primary ? soldier->carried.hand2 : soldier->carried.hand1;
    if (chosen)
        return CloneEquipable(*chosen);
    if (IsTwoHandedWeapon(other.get()))
        return CloneEquipable(*other);
    return nullptr;
}

// Adds the item at the cell, or with null removes the entry that starts there. Room is not
// checked. A removal returns true even when no entry started at that cell; false means no soldier
// or a place without a grid.
bool SoldierEquipView::PutInGrid(int32_t place, const std::shared_ptr<Equipable>& item, const TPoint& cell)
{
    Soldier* soldier = GetSelectedSoldier();
    std::vector<SlotItem>* grid = soldier ? GridOf(*soldier, place) : nullptr;
    if (!grid)
        return false;
    if (item)
        grid->push_back(SlotItem{cell.x, cell.y, item});
    else
        std::erase_if(*grid, [&](const SlotItem& entry) { return entry.x == cell.x && entry.y == cell.y; });
    KitChanged(*soldier);
    // A removal is the start of a drag: only the weight changes on screen until the drop.
    if (item)
        BuildUI(GetSelectedSoldierIndex());
    else
        FillWeightDisplay(*soldier);
    return true;
}

bool SoldierEquipView::PutInBelt(const std::shared_ptr<Equipable>& item, const TPoint& cell)
{
    return PutInGrid(kBelt, item, cell);
}

bool SoldierEquipView::PutInBackpack(const std::shared_ptr<Equipable>& item, const TPoint& cell)
{
    return PutInGrid(kBackpack, item, cell);
}

bool SoldierEquipView::IsCellFree(int32_t place, const TPoint& size, const TPoint& cell)
{
    Soldier* soldier = GetSelectedSoldier();
    // Tests just for overlap with items lying there; whether the cell is within the ground's
    // columns is not looked at.
    if (place == kGround)
    {
        if (!soldier || !EquipGroundInterface)
            return false;
        std::vector<Interface::GroundItem> lying;
        EquipGroundInterface->GetGroundItems(soldier, lying);
        return std::none_of(lying.begin(), lying.end(), [&](const Interface::GroundItem& entry) {
            return entry.item && Overlaps(cell, size, TPoint(entry.x, entry.y), entry.item->GetSize());
        });
    }
    std::vector<SlotItem>* grid = soldier ? GridOf(*soldier, place) : nullptr;
    // No list for the belt or backpack means no soldier, hence not free. Other places, such as the
    // hands, have no cells that could be taken.
    if (!grid)
        return place != kBelt && place != kBackpack;
    return IsKitCellFree(*grid, place == kBelt, size, cell);
}

// Works on whatever grid it is given, so it needs no selected soldier. The grid's outer edges are
// not tested; ScanKitCells keeps its cells within them.
bool SoldierEquipView::IsKitCellFree(const std::vector<SlotItem>& grid, bool belt, const TPoint& size,
                                     const TPoint& cell)
{
    // The second row does not reach under the first two columns, so a tall item there would hang
    // out of the belt.
    if (belt && size.y > 1 && cell.x < kBeltSecondRowStart)
        return false;
    return std::none_of(grid.begin(), grid.end(), [&](const SlotItem& entry) {
        return entry.item && Overlaps(cell, size, TPoint(entry.x, entry.y), entry.item->GetSize());
    });
}

// Tries the cells row by row from the left and returns the first that passes the test, or (-1,
// -1), so callers check x. An item 1 wide and 2 high in an empty belt has last row 2 - 2 = 0;
// columns 0 and 1 are refused by IsKitCellFree and it lands at (2, 0).
TPoint SoldierEquipView::ScanKitCells(bool belt, const TPoint& size, const std::function<bool(const TPoint&)>& free)
{
    const int32_t lastRow = (belt ? kBeltRows : kBackpackRows) - size.y;
    for (int32_t row = 0; row <= lastRow; ++row)
    {
        const int32_t firstColumn = belt && row == 1 ? kBeltSecondRowStart : 0;
        // An item larger than the grid makes these limits negative, so the loops do not run and no
        // cell is found.
        for (int32_t column = firstColumn; column <= kGridColumns - size.x; ++column)
            if (free(TPoint(column, row)))
                return TPoint(column, row);
    }
    return TPoint(-1, -1);
}

TPoint SoldierEquipView::FindFreeCell(bool belt, const TPoint& size)
{
    // Searches the selected soldier's live kit, while FindFreeKitCell does the same for a grid
    // handed in.
    const int32_t place = belt ? kBelt : kBackpack;
    return ScanKitCells(belt, size, [&](const TPoint& cell) { return IsCellFree(place, size, cell); });
}

TPoint SoldierEquipView::FindFreeKitCell(const std::vector<SlotItem>& grid, bool belt, const TPoint& size)
{
    return ScanKitCells(belt, size, [&](const TPoint& cell) { return IsKitCellFree(grid, belt, size, cell); });
}

void SoldierEquipView::SaveKit()
{
    if (const Soldier* soldier = GetSelectedSoldier())
        m_savedKit = soldier->carried;
    // The snapshot is saved along with the kit: if moves were undone but the snapshot were not,
    // the two would no longer match and the difference would be charged. There is one saved state,
    // and the next save replaces it.
    m_savedKitSnapshot = m_kitSnapshot;
}

void SoldierEquipView::RestoreKit()
{
    Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return;
    // Goes to whichever soldier is selected now, so the selection must be the same as at SaveKit.
    soldier->carried = m_savedKit;
    if (EquipInGroundCombat)
        m_kitSnapshot = m_savedKitSnapshot;
    KitChanged(*soldier);
    BuildUI(GetSelectedSoldierIndex());
}

void SoldierEquipView::ReturnToStock(const Equipable& item)
{
    // In a battle there is no base to give to, and the item is not stored anywhere.
    if (Base* base = EquipInGroundCombat ? nullptr : GetBase())
        ReturnItemToStores(GetGameShell().game, *base, item);
}

bool SoldierEquipView::OnDoubleClick(DragSource* source, Draggable* object)
{
    // Anything that is not equipment is ignored, yet the click still counts as handled.
    if (Equipable* item = CastToEquipableB(object))
        OnItemDoubleClicked(source, item);
    return true;
}

// Moves one item from stock to a place the caller has already found free. The copy is made before
// the stores are touched, so a failed copy costs no stock.
void SoldierEquipView::TakeFromStockInto(DragSource* source, const Equipable& item, int32_t place,
                                         const TPoint& cell)
{
    // The soldier gets a copy: the stock row keeps its own object and rounds.
    std::shared_ptr<Equipable> copy = CloneEquipable(item);
    if (!copy)
    {
        LogWrite(str::Format("SoldierEquipView: %s cannot be copied; nothing equipped", item.name.CStr()));
        return;
    }
    const bool loaded = source && source->TakeFromStores();
    const bool free = GetGameShell().game.IsItemUnlimited(item.name);
    // The weapon comes with a full clip or an empty one: with a clip size of 20 it gets 20 if
    // TakeFromStores returned true or the item is unlimited, otherwise 0. The AsWeapon test leaves
    // the rounds of other kinds as they were copied.
    if (auto* weapon = dynamic_cast<Weapon*>(copy.get()); weapon && AsWeapon(copy.get()))
        weapon->clipRounds = loaded || free ? weapon->clipSize : 0;
    if (place == kBelt)
        PutInBelt(copy, cell);
    else if (place == kBackpack)
        PutInBackpack(copy, cell);
    else
        SetHandItem(place == kRightHand, copy);
}

// Sends the item to the first place that suits it. Weapons and shields try the right hand, then
// the left if one-handed, then the backpack, but not the belt. Other items of a single cell try
// the belt before the backpack, and larger ones just the backpack. If nothing has room, the stock
// is left alone.
void SoldierEquipView::OnItemDoubleClicked(DragSource* source, Equipable* item)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!soldier || !item)
        return;
    const TPoint size = item->GetSize();
    if (AsWeapon(item))
    {
        // Asked before anything is taken, so a refused weapon costs nothing but the cue.
        if (!Base::CanHoldWeapon(!EquipInGroundCombat, item, *soldier))
        {
            PlayFreeCue(str(kInvalidCue), kCueStart);
            return;
        }
        // A two-handed weapon needs both hands empty, a one-handed one just the right. With a
        // pistol on the right, a second pistol goes left and a rifle for two hands goes to the
        // backpack.
        if (IsTwoHandedWeapon(item) ? !IsHandOccupied(true, true) : !IsHandOccupied(true, false))
            TakeFromStockInto(source, *item, kRightHand, TPoint());
        else if (!IsTwoHandedWeapon(item) && !IsHandOccupied(false, false))
            TakeFromStockInto(source, *item, kLeftHand, TPoint());
        else if (const TPoint cell = FindFreeCell(false, size); cell.x >= 0)
            TakeFromStockInto(source, *item, kBackpack, cell);
    }
    else
    {
        const bool small = size.x == 1 && size.y == 1;
        const TPoint beltCell = small ? FindFreeCell(true, size) : TPoint(-1, -1);
        if (beltCell.x >= 0)
            TakeFromStockInto(source, *item, kBelt, beltCell);
        else if (const TPoint cell = FindFreeCell(false, size); cell.x >= 0)
            TakeFromStockInto(source, *item, kBackpack, cell);
    }
    BuildUI(GetSelectedSoldierIndex());
}

// Removes the item windows and leaves the soldier's kit as it is. It goes before ShowKit and
// ShowGround, which add windows for what he has.
void SoldierEquipView::ClearKit()
{
    for (const char* name : {"primary", "secondary"})
    {
        if (WeaponSlot* hand = CastToWeaponSlot(FindChild(str(name), kUnlimitedDepth)))
        {
            // Raised just around the deletion, so the slot can tell this clearing from other
            // removals; it has to be lowered again afterwards.
            hand->clearing = true;
            hand->DeleteChildren();
            hand->clearing = false;
        }
    }
    for (const char* name : {"backpack", "belt", "ground"})
    {
        TWindow* window = FindChild(str(name), kUnlimitedDepth);
        // The cast is unchecked, which is why the window's kind is tested first.
        if (window && window->IsKindOf(InventoryContainer::GetCreateFn()))
            static_cast<InventoryContainer*>(window)->Clear();
    }
}

void SoldierEquipView::ShowHand(bool primary, const Soldier& soldier, bool inTransfer)
{
    WeaponSlot* hand = CastToWeaponSlot(FindChild(str(primary ? "primary" : "secondary"), kUnlimitedDepth));
    const std::shared_ptr<Equipable>& item = primary ? soldier.carried.hand1 : soldier.carried.hand2;
    if (!hand || !item)
        return;
    const TPoint cells = item->GetSize();
    float xs = static_cast<float>(cells.x) / kHandCellsAcross;
    float ys = static_cast<float>(cells.y) * kHandShareDown;
    // Scales both shares down together so the item keeps its proportions. A 6 by 2 item has shares
    // 1.2 and 1.0, which become 1.0 and about 0.83; a 2 by 3 item has 0.4 and 1.5, which become
    // about 0.27 and 1.0.
    if (xs > 1.0f)
    {
        ys /= xs;
        xs = 1.0f;
    }
    else if (ys > 1.0f)
    {
        xs /= ys;
        ys = 1.0f;
    }
    auto* source = new DragSource;
    source->SetName(item->name);
    const auto width = static_cast<int32_t>(std::floor(static_cast<float>(hand->GetWidth()) * xs));
    const auto height = static_cast<int32_t>(std::floor(static_cast<float>(hand->GetHeight()) * ys));
    source->SetSize(width, height);
    source->SetPosition((hand->GetWidth() - width) / 2, (hand->GetHeight() - height) / 2);
    source->SetTexture(item->GetTexture());
    source->SetObject(item);
    // Reads the window's width and texture, so it has to follow SetSize and SetTexture.
    source->imageScale = PictureScale(*source);
    source->doubleClickEnabled = !EquipInGroundCombat;
    // Outside a battle a picked-up item leaves the soldier at once.
    source->destroyOnDrag = !EquipInGroundCombat;
    // A window without this flag is drawn but does not take the press, as with the overlay text,
    // so kit in transfer cannot be picked up.
    SetFlagOn(*source, kFlagShown, !inTransfer);
    // Compares pointers: two separate weapons of the same type, one in each hand, are both shown
    // at full strength.
    const bool dimmed = !primary && soldier.carried.hand1 == item && IsTwoHandedWeapon(item.get());
    source->alpha = dimmed ? kSecondHandAlpha : 1.0f;
    hand->AddChild(source, true);
    AddItemOverlay(*item, *source, source->alpha);
}

// Adds windows without removing earlier ones, so ClearKit has to run first or items would be
// doubled.
void SoldierEquipView::ShowKit(const Soldier& soldier, bool inTransfer)
{
    ShowHand(true, soldier, inTransfer);
    ShowHand(false, soldier, inTransfer);
    for (const int32_t place : {kBelt, kBackpack})
    {
        TWindow* grid = FindChild(str(place == kBelt ? "belt" : "backpack"), kUnlimitedDepth);
        if (!grid)
            continue;
        const std::vector<SlotItem>& entries = place == kBelt ? soldier.carried.belt : soldier.carried.backpack;
        for (const SlotItem& entry : entries)
        {
            // Slot windows are named from one, row first: x 2, y 0 is slot1_3. An entry whose slot
            // is not found stays in the kit but is not shown.
            const TWindow* cell = entry.item ? grid->FindChild(str::Format("slot%d_%d", entry.y + 1, entry.x + 1), 1)
                                             : nullptr;
            if (cell)
                SetFlagOn(*AddGridItem(*grid, *cell, entry.x, entry.y, entry.item), kFlagShown, !inTransfer);
        }
    }
}

// Makes the window for an item whose top left corner is the given cell; the belt, backpack and
// ground share it. The item must not be null. The window is already in the grid when returned, and
// the caller sets the flags that differ from place to place.
DragSource* SoldierEquipView::AddGridItem(TWindow& grid, const TWindow& cell, int32_t x, int32_t y,
                                          const std::shared_ptr<Equipable>& item)
{
    const TPoint size = item->GetSize();
    auto* source = new DragSource;
    source->SetName(str::Format("item%d_%d:", y + 1, x + 1) + item->name);
    // Covers all the cells the item takes: 2 by 1 with cells of 30 pixels makes 60 by 30.
    source->SetSize(size.x * cell.GetWidth(), size.y * cell.GetHeight());
    source->SetPosition(cell.GetRect().left, cell.GetRect().top);
    source->SetTexture(item->GetTexture());
    source->SetObject(item);
    source->imageScale = PictureScale(*source);
    // Outside a battle a picked-up item leaves its grid at once and a right press gives it back to the
    // stores; a battle has no stores, and the item leaves only when its drop succeeds.
    source->destroyOnDrag = !EquipInGroundCombat;
    source->doubleClickEnabled = !EquipInGroundCombat;
    grid.AddChild(source, true);
    AddItemOverlay(*item, *source, 1.0f);
    return source;
}

// Marks an item with its load: a small rocket or a text for launchers, rounds such as "7/20" for
// other weapons, and the percentage left for ammunition partly used in battle. Anything else gets
// no mark. The window must already have its final size, since the marks are measured from it.
void SoldierEquipView::AddItemOverlay(const Equipable& item, TWindow& window, float alpha)
{
    const Weapon* weapon = AsWeapon(&item);
    str text;
    if (weapon && weapon->ammo == str(kRocketAmmo))
    {
        if (weapon->clipRounds > 0)
        {
            // If the loaded rocket is not found, the launcher gets neither picture nor text, as
            // the return below applies either way.
            if (const Equipable* rocket = GetGameShell().game.FindEquipment(weapon->clipAmmo))
            {
                auto* picture = new DragSource;
                picture->SetTexture(rocket->GetTexture());
                picture->SetSize(window.GetWidth() / 3, window.GetHeight() / 3);
                // The bottom right third: in a window 90 wide the picture is 30 wide and starts at
                // 60.
                picture->SetPosition(window.GetWidth() * 2 / 3, window.GetHeight() * 2 / 3);
                picture->alpha = alpha;
                SetFlagOn(*picture, kFlagShown, false);
                window.AddChild(picture, true);
            }
            return;
        }
        text = FormatLocalizedText(str("SEQ.RocketLauncher.Empty"));
    }
    else if (weapon)
    {
        text = str::Format("%d/%d", weapon->clipRounds, weapon->clipSize);
    }
    else if (item.kind == Equipable::kAmmo && EquipInGroundCombat && item.GetAmount() < 1.0f)
    {
        // Rounded up, so a small remainder such as 0.004 shows as 1% and not as 0%.
        text = str::Format("<outline color=\"000000\" size=\"1\">%d%%</outline>",
                           static_cast<int32_t>(std::ceil(item.GetAmount() * 100.0f)));
    }
    if (text.IsEmpty())
        return;
    auto* label = new TText;
    const auto points = static_cast<int32_t>(std::floor(GetScreenLayout().screenScaleY * kOverlayFontPoints));
    // At least one pixel, even for a window no larger than the margin.
    const int32_t width = std::max(window.GetWidth() - kOverlayMargin, 1);
    const int32_t height = std::max(window.GetHeight() - kOverlayMargin, 1);
    // The alpha comes from the item, so the count on a dimmed second hand is dimmed with it.
    label->Setup(text, width, height, kOverlayLayout, str(kOverlayFont), points, TColor(1.0f, 1.0f, 1.0f, alpha));
    // The line shrinks until it fits the slot.
    ShrinkTextToFit(*label, width, height);
    // Only drawn: a press on the text picks up the item beneath.
    SetFlagOn(*label, kFlagShown, false);
    window.AddChild(label, true);
}

} // namespace Skarvelans

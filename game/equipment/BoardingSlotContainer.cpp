/*
 * Shows an aircraft's bay as a grid of cell windows with unit icons over them, and turns a drop on
 * it into a move in the bay. Build makes the cells first and then the icons, reading the bay
 * through EntryAt. OnMouseUp finds what lies under the pointer, asks the Airplane to move, swap or
 * place the unit, and has the screen rebuild the grid. The cell names carry the coordinates from
 * Build to the drop code, so both sides must use kCellFormat. Build also sets the shared
 * InventoryCellScale.
 */
#include "game/equipment/BoardingSlotContainer.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowSpider.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/equipment/TroopSlot.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Equipable.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TooltipRect.h"

#include <cmath>
#include <cstdio>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kCellPicture[] = "uitextures/troopgrid";
constexpr int32_t kCellBorder = 5;
// 15/255, 14/255, 14/255: the cells are drawn almost black.
const TColor kCellTint{0.058823f, 0.054901f, 0.054901f, 1.0f};
// The drag protocol's icons are drawn at this many pixels per cell.
constexpr float kIconCellPixels = 64.0f;
// Half an icon's width in cells of kIconCellPixels.
constexpr float kHalfIconCells = 2.0f * kIconCellPixels;
constexpr float kDimmedIcon = 0.5f;
constexpr float kLitIcon = 1.0f;
// The tooltips are designed for a screen of this height.
constexpr float kTooltipDesignHeight = 1080.0f;
constexpr char kTooltipFontOpen[] = "<font color='FFFFFF'><outline color='000000' size='2'>";
constexpr char kTooltipFontClose[] = "</outline></font>";

// Dims every unit icon but the highlighted soldier's.
class Highlighter : public TWindowSpider
{
public:
    explicit Highlighter(const Soldier* soldier) : m_soldier(soldier) {}
    bool Visit(TWindow* window) override
    {
        DragSource* icon = CastToDragSource(window);
        // Windows that are no DragSource, such as the cells, and icons without a model object keep
        // their alpha.
        if (!icon || !icon->object)
            return true;
        const bool soldier = icon->object->IsSoldier();
        const bool lit = soldier && (!m_soldier || icon->object == static_cast<const Draggable*>(m_soldier));
        icon->alpha = lit ? kLitIcon : kDimmedIcon;
        return true;
    }

private:
    const Soldier* m_soldier;
};

DragSource* AddUnitIcon(TWindow& grid, Draggable& unit, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* icon = new DragSource;
    icon->SetPosition(x, y);
    icon->SetSize(width, height);
    icon->SetTexture(unit.GetTexture());
    // The icon must refer to the very unit in the bay: Highlighter and OnMouseUp tell units apart
    // by address.
    icon->SetModelObject(&unit);
    // A unit is no item: no double-click give-back.
    icon->doubleClickEnabled = false;
    grid.AddChild(icon, true);
    return icon;
}
} // namespace

void FillTroopTooltip(TooltipRect& tooltip, const Soldier& soldier)
{
    // The first hand wins when both hold something; with both empty the tooltip text is empty too.
    // The loadout picture is set independently of that, and not at all when the loadout's name is
    // not found.
    const Equipable* held = soldier.carried.hand1 ? soldier.carried.hand1.get() : soldier.carried.hand2.get();
    const str text = held ? str(kTooltipFontOpen) + ItemTooltipText(str(), held->name) + str(kTooltipFontClose) : str();
    tooltip.SetTooltip(text, false, false);
    if (const Loadout* loadout = GetGameShell().game.corporation.FindLoadout(soldier.loadoutName))
        tooltip.SetPicture(loadout->image);
    tooltip.SetShowAtOnce(true);
    tooltip.SetScale(static_cast<float>(TroopScreenHeight()) / kTooltipDesignHeight);
}

BoardingSlotContainer::BoardingSlotContainer()
{
    SetName(str(kName));
    CurrentBoardingGrid = this;
}

BoardingSlotContainer::~BoardingSlotContainer()
{
    // A newer grid may have become current while this one still existed. Clearing the pointer
    // without the test would then lose the newer grid.
    if (CurrentBoardingGrid == this)
        CurrentBoardingGrid = nullptr;
}

TWindow* BoardingSlotContainer::Create()
{
    return new BoardingSlotContainer;
}

TWindow::TTypeTag BoardingSlotContainer::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&BoardingSlotContainer::Create);
}

const char* BoardingSlotContainer::GetClassName() const
{
    return "BoardingSlotContainer";
}

bool BoardingSlotContainer::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool BoardingSlotContainer::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void BoardingSlotContainer::Build(int32_t columns, int32_t rows, const Airplane& airplane)
{
    // The old cells and icons go before the size check, so a rejected bay leaves an empty window,
    // and the cell scale stays as it was.
    DeleteChildren();
    SetName(str(kName));
    // The table's default bay has no cells: nothing to divide the window into.
    if (columns <= 0 || rows <= 0 || columns > Airplane::kMaxBaySide || rows > Airplane::kMaxBaySide)
    {
        LogWrite(str::Format("BoardingSlotContainer: the bay of %s has %d columns and %d rows; no grid is built",
                             airplane.GetName().CStr(), columns, rows));
        return;
    }
    // Whole pixels: a window 403 wide with 4 columns gets cells of 100, and the last 3 pixels on
    // the right belong to no cell. The check above keeps both divisors above zero.
    const int32_t cellWidth = GetWidth() / columns;
    const int32_t cellHeight = GetHeight() / rows;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
        {
            auto* cell = new TiledImage;
            // Column first, then row. CellAt and OnMouseUp read the two numbers back from this
            // name, so renaming a cell would break dropping on it.
            cell->SetName(str::Format(kCellFormat, column, row));
            cell->SetImage(str(kCellPicture), kCellBorder);
            cell->SetTint(kCellTint);
            cell->SetPosition(column * cellWidth, row * cellHeight);
            cell->SetSize(cellWidth, cellHeight);
            AddChild(cell, true);
        }
    // A second pass, so that the icons come after all the cells. OnMouseUp takes the first child
    // it meets under the point and has to meet an icon before the cells it covers.
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
        {
            Soldier* soldier = nullptr;
            Vehicle* vehicle = nullptr;
            if (!airplane.EntryAt(column, row, soldier, vehicle))
                continue;
            if (soldier)
            {
                DragSource* icon =
                    AddUnitIcon(*this, *soldier, column * cellWidth, row * cellHeight, cellWidth, cellHeight);
                // The tooltip hangs on the icon and not on the grid, so the drop code, which looks
                // through the grid's own children, still finds the icon.
                auto* tooltip = new TooltipRect;
                tooltip->SetSize(cellWidth, cellHeight);
                FillTroopTooltip(*tooltip, *soldier);
                tooltip->SetFrameless(true);
                icon->AddChild(tooltip, true);
            }
            else if (vehicle)
            {
                // One icon spans the vehicle's whole footprint: 2 by 3 cells of 100 by 80 pixels
                // make it 200 by 240.
                AddUnitIcon(*this, *vehicle, column * cellWidth, row * cellHeight,
                            vehicle->type.boardingWidth * cellWidth, vehicle->type.boardingHeight * cellHeight);
            }
        }
    // The width alone decides: cells 96 pixels wide give a scale of 1.5, whatever their height.
    InventoryCellScale.cellScale = static_cast<float>(cellWidth) / kIconCellPixels;
}

// The dimming lives in the icons' alpha and the soldier is not remembered. Build replaces the
// icons, so the highlight has to be asked for again after a rebuild.
void BoardingSlotContainer::Highlight(const Soldier* soldier)
{
    Highlighter highlighter(soldier);
    ApplySpider(&highlighter, false);
}

// Looks past an icon to the cell beneath it, since a child whose name does not read as a cell is
// skipped. Use column and row only when a window is returned: a failed scan may have written one
// of them.
TWindow* BoardingSlotContainer::CellAt(const TPoint& point, int32_t& column, int32_t& row) const
{
    for (TWindow* child : GetChildren())
    {
        if (!child || !child->GetRect().Contains(point))
            continue;
        if (std::sscanf(child->GetName().CStr(), kCellFormat, &column, &row) == 2)
            return child;
    }
    return nullptr;
}

// Works in fractions of a cell and rounds the icon's top left corner to the nearest one. An icon
// of 128 by 64 pixels, two cells by one, dropped a quarter into column 3 gives 3.25 - 1 + 0.5 =
// 2.75, so column 2. A one-cell icon lands in the cell under the pointer. The result is not
// clamped: the same icon dropped a tenth into column 0 gives -0.4, and floor makes that -1, where
// a plain cast would give 0.
TPoint BoardingSlotContainer::DropCell(const TWindow& cell, int32_t column, int32_t row, const TPoint& point)
{
    const TRect& rect = cell.GetRect();
    const float x = static_cast<float>(point.x - rect.left) / static_cast<float>(std::max(cell.GetWidth(), 1)) +
                    static_cast<float>(column);
    const float y = static_cast<float>(point.y - rect.top) / static_cast<float>(std::max(cell.GetHeight(), 1)) +
                    static_cast<float>(row);
    const Draggable* dragged = GetGameShell().dragged;
    const TPoint icon = dragged ? dragged->GetSize() : TPoint(0, 0);
    return TPoint(static_cast<int32_t>(std::floor(x - static_cast<float>(icon.x) / kHalfIconCells + 0.5f)),
                  static_cast<int32_t>(std::floor(y - static_cast<float>(icon.y) / kHalfIconCells + 0.5f)));
}

// Sorts the drop by what lies under the point: a cell, a soldier for a soldier, another vehicle
// for a vehicle, and last a soldier or its own icon for a vehicle. A soldier dropped on a vehicle
// matches none of these and nothing moves.
bool BoardingSlotContainer::OnMouseUp(const TPoint& point)
{
    Draggable* dragged = GetGameShell().dragged;
    AirplaneEquipView* screen = FindAirplaneEquipViewAbove(this);
    Base* base = screen ? screen->GetBase() : nullptr;
    if (!dragged || !base || (!dragged->IsSoldier() && !dragged->IsVehicle()))
        return false;
    Soldier* soldier = dragged->IsSoldier() ? static_cast<Soldier*>(dragged) : nullptr;
    Vehicle* vehicle = dragged->IsVehicle() ? static_cast<Vehicle*>(dragged) : nullptr;
    // The craft is the one the unit is already assigned to. A unit whose aircraft is not found at
    // this base cannot be moved here.
    Airplane* airplane = base->FindAirplane(soldier ? soldier->aircraftName : vehicle->aircraftName);
    if (!airplane)
        return false;

    // The front child under the point: an icon lies over its cells.
    TWindow* target = nullptr;
    for (TWindow* child : GetChildren())
        if (child && child->GetRect().Contains(point))
        {
            target = child;
            break;
        }
    const DragSource* icon = CastToDragSource(target);
    Draggable* other = icon ? icon->object : nullptr;
    int32_t column = 0;
    int32_t row = 0;
    bool placed = false;
    if (!icon && target && std::sscanf(target->GetName().CStr(), kCellFormat, &column, &row) == 2)
    {
        const TPoint cell = DropCell(*target, column, row, point);
        if (soldier)
            airplane->MoveSoldier(soldier, cell.x, cell.y, true);
        else
            airplane->MoveVehicle(vehicle, cell.x, cell.y, true);
        // The grid is rebuilt whatever the craft made of the request, as the rebuild reads the bay
        // afresh.
        placed = true;
    }
    else if (soldier && other && other->IsSoldier())
    {
        auto* mate = static_cast<Soldier*>(other);
        // Both cells are read before the first move, which would otherwise change what the second
        // lookup finds. A soldier dropped on his own icon gets his own cell back.
        const TPoint mine = airplane->GetSoldierCell(soldier);
        const TPoint theirs = airplane->GetSoldierCell(mate);
        airplane->MoveSoldier(soldier, theirs.x, theirs.y, false);
        airplane->MoveSoldier(mate, mine.x, mine.y, false);
        placed = true;
    }
    else if (vehicle && other && other->IsVehicle() && other != vehicle)
    {
        auto* twin = static_cast<Vehicle*>(other);
        // Each vehicle takes over the other's cell, which works only for equal footprints. With
        // unequal ones the drop ends here and both stay put.
        if (twin->type.boardingWidth == vehicle->type.boardingWidth &&
            twin->type.boardingHeight == vehicle->type.boardingHeight)
        {
            const TPoint mine = airplane->GetVehicleCell(vehicle);
            const TPoint theirs = airplane->GetVehicleCell(twin);
            airplane->MoveVehicle(vehicle, theirs.x, theirs.y, false);
            airplane->MoveVehicle(twin, mine.x, mine.y, false);
            placed = true;
        }
    }
    else if (vehicle && other)
    {
        const int32_t width = vehicle->type.boardingWidth;
        const int32_t height = vehicle->type.boardingHeight;
        TPoint cell;
        bool found = false;
        if (other->IsSoldier())
        {
            const TPoint seat = airplane->GetSoldierCell(static_cast<Soldier*>(other));
            // Centres the footprint on the soldier's seat with whole-number halves: a vehicle of 2
            // by 3 dropped on seat (3, 2) starts at (2, 1).
            cell = TPoint(seat.x - width / 2, seat.y - height / 2);
            found = true;
        }
        else if (const TWindow* under = CellAt(point, column, row))
        {
            // The vehicle's own icon: the cell beneath it decides.
            cell = DropCell(*under, column, row, point);
            found = true;
        }
        // A footprint that would stick out of the bay is refused and the vehicle stays where it
        // was. Mind the argument order: the height comes after the cell.
        if (found && airplane->InBounds(width, cell.x, cell.y, height))
        {
            airplane->PlaceVehicleAt(vehicle, cell.x, cell.y);
            placed = true;
        }
    }
    // Kept to the end because the rebuild replaces the children, after which target and icon must
    // not be used.
    if (placed && screen)
        screen->RebuildBoardingGrid();
    return false;
}

BoardingSlotContainer* CastToBoardingSlotContainer(TWindow* window)
{
    return window && window->IsKindOf(BoardingSlotContainer::GetCreateFn())
               ? static_cast<BoardingSlotContainer*>(window)
               : nullptr;
}

} // namespace Skarvelans

#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class Soldier;
class TooltipRect;

// The boarding grid of a troop carrier, laid over its picture on the aircraft screen: one cell window per
// cell of the craft's bay ("grid<column>_<row>") and one draggable icon per unit aboard, a soldier's with
// his tooltip. Dropping a unit on a cell or on another unit's icon moves it in the bay (a soldier swaps
// with a soldier, a vehicle with a vehicle of its size, a vehicle dropped on soldiers or on its own icon
// takes their place and seats them again), after which the screen rebuilds the grid from the bay. The
// grid holds nothing of the bay itself. At most one grid is current (CurrentBoardingGrid).
class BoardingSlotContainer : public KW50::TWindow
{
public:
    static constexpr char kName[] = "bsc";
    static constexpr char kCellFormat[] = "grid%d_%d";

    // Becomes the current grid.
    BoardingSlotContainer();
    ~BoardingSlotContainer() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The drop of the dragged soldier or vehicle; never reported as taken.
    bool OnMouseUp(const KW50::TPoint& point) override;

    // Builds the cells and the icons of the craft's bay in the window's size, and sets the drag icons'
    // scale to the cell's width. A bay without columns or rows builds nothing (and logs it).
    void Build(int32_t columns, int32_t rows, const Airplane& airplane);
    // Dims every icon but the soldier's to half strength; with null, every soldier at full strength and
    // the vehicles dimmed.
    void Highlight(const Soldier* soldier);

private:
    // The cell window under the point (in this window's pixels) and its column and row; null when none.
    KW50::TWindow* CellAt(const KW50::TPoint& point, int32_t& column, int32_t& row) const;
    // The cell the dragged unit lands in when dropped at the point over the cell: where the middle of its
    // icon is.
    static KW50::TPoint DropCell(const KW50::TWindow& cell, int32_t column, int32_t row, const KW50::TPoint& point);
};

// The grid of the aircraft screen now shown; null when none.
inline BoardingSlotContainer* CurrentBoardingGrid = nullptr;

// The window when it is a BoardingSlotContainer, else null, also for null.
BoardingSlotContainer* CastToBoardingSlotContainer(KW50::TWindow* window);

// The soldier's tooltip on the grid and the troop strip: the name of the item in his first hand that holds
// one, and the picture of his loadout; shown at once, scaled to the screen's height.
void FillTroopTooltip(TooltipRect& tooltip, const Soldier& soldier);

} // namespace Skarvelans

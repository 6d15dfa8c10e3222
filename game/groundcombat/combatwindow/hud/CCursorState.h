#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>

namespace KW50
{
struct TDrawSpec;
}

namespace Skarvelans
{

// The tactical cursor over the battle map: the marker on the tile under the mouse, the crosshair over a
// target and the texts beside it. The player's side owns it and says what it shows; so far the operations
// the side calls, which the cursor's own issue builds. Main thread.
class CCursorState
{
public:
    // Marker shapes.
    static constexpr uint8_t kShapeCircle = 0;
    static constexpr uint8_t kShapeSquare = 1;

    virtual ~CCursorState() = default;

    // Puts the tile marker on the tile of the level.
    virtual void MoveMarkers(int32_t level, const KW50::TPoint& tile) = 0;
    virtual void ShowMarkers(bool shown) = 0;
    // The crosshair of the attack kind with its size, valid or not; hidden when not visible.
    virtual void ShowCrosshair(bool visible, bool valid, int32_t sizeIndex, int32_t kind) = 0;
    // The texts beside the crosshair; a negative value empties each.
    virtual void SetTimeUnits(int32_t cost) = 0;
    virtual void SetAccuracy(int32_t value, bool isHit, int32_t shots) = 0;
    virtual void SetHealth(int32_t current, int32_t maximum) = 0;
    virtual void HideAreaTiles() = 0;
    // Draws the texts and the accuracy labels.
    virtual void DrawTexts(const KW50::TDrawSpec& spec) = 0;

    // The marker's shape when no unit is under the mouse: a square while a vehicle is selected.
    uint8_t defaultShape = kShapeCircle;
};

} // namespace Skarvelans

#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>
#include <vector>

namespace KW50
{
struct TDrawSpec;
}

namespace Skarvelans
{

// The tactical cursor over the battle map: the marker on the tile under the mouse, the crosshair over a
// target and the texts beside it. The player's side owns it and says what it shows; so far the operations
// the side calls. Main thread.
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

    // One tile of an attack's damage area.
    struct tAreaTile
    {
        int32_t level = 0;
        KW50::TPoint tile;
    };
    // The crosshair on a tile of the level: on an object at the offset from the object's screen position,
    // or on the tile itself.
    virtual void PlaceCrosshair(int32_t level, const KW50::TPoint& tile, bool onObject,
                                const KW50::TPoint& offset) = 0;
    // Forgets the whole aim display: crosshair, texts, trace and area.
    virtual void ResetAimDisplay() = 0;
    // Clears the shot's trace: the accuracy labels along it and the blocking mark.
    virtual void ClearTrace() = 0;
    // Hides the fixed crosshair images but the last four (those of the refused shot).
    virtual void HideFixedCrosshairs() = 0;
    // The accuracy labels along a shot from the tile with the item's range.
    virtual void ShowAccuracyTrace(int32_t level, const KW50::TPoint& from, const KW50::TPoint& to,
                                   int32_t range) = 0;
    // Marks the cell of a unit that stops the shot.
    virtual void MarkBlockingCell(int32_t level, const KW50::TPoint& cell) = 0;
    // The hit points a medkit restores and, for a patient (before >= 0), its hit points before and after.
    virtual void SetHealPreview(int32_t gain, int32_t before, int32_t after) = 0;
    // Marks the damage area's tiles, replacing the former marks.
    virtual void MarkAreaTiles(const std::vector<tAreaTile>& tiles) = 0;
    virtual bool IsAreaTile(int32_t level, const KW50::TPoint& tile) const = 0;
    // The height in pixels of the first crosshair image.
    virtual int32_t GetCrosshairHeight() const = 0;

    // The marker's shape when no unit is under the mouse: a square while a vehicle is selected.
    uint8_t defaultShape = kShapeCircle;
    // The tile marks stay hidden while the mouse moves (the cursor hides them itself).
    uint8_t marksHidden = 0;
};

} // namespace Skarvelans

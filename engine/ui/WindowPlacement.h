#pragma once

#include <cstdint>

namespace KW50
{

class TWindow;
class TWindowStyle;

// The placement encoding of window descriptions, per axis ("x", "w" across; "y", "h" down):
// a position below kPlaceCentredBand is an offset from the parent's near edge; from there up to
// kPlaceFarBand the window is centred and shifted by the value minus kPlaceCentre; from kPlaceFarBand on
// the near edge lies kPlaceMax minus the value before the parent's far edge. A size of kPlaceFarBand or
// more stretches the window until kPlaceMax minus the size before the parent's far edge; a negative size
// is the size of a window that extends backwards from its position.
inline constexpr int32_t kPlaceCentredBand = 40000;
inline constexpr int32_t kPlaceCentre = 80000;
inline constexpr int32_t kPlaceFarBand = 120000;
inline constexpr int32_t kPlaceMax = 160000;

// The "align" bits: the position is the window's centre or its far edge instead of its near edge. The
// value -1 (the default) counts as 0.
inline constexpr int32_t kAlignHorizontalCentre = 1;
inline constexpr int32_t kAlignRight = 2;
inline constexpr int32_t kAlignVerticalCentre = 4;
inline constexpr int32_t kAlignBottom = 8;
inline constexpr int32_t kAlignDefault = -1;

// The two passes: TWindow::Init places what does not depend on the children, TWindow::PostChildrenInit
// places the rest once "fit" has sized the window.
inline constexpr int32_t kPlacementPhaseInit = 0;
inline constexpr int32_t kPlacementPhasePostChildren = 1;

// One axis as the description gives it.
struct TAxisRequest
{
    int32_t pos = 0;
    int32_t size = 0;
    bool centre = false; // the position is the window's centre
    bool end = false;    // the position is the window's far edge
};

// One axis of the window and its parent now.
struct TAxisSituation
{
    bool hasParent = false;
    int32_t parentSize = 0;
    int32_t currentPos = 0;
    int32_t currentSize = 0;
};

// Resolves the encoded position and size against the parent's size (divisions truncate towards zero).
void ResolveAxisPlacement(int32_t& pos, int32_t& size, bool centre, bool end, bool hasParent,
                          int32_t parentSize);

// The placement of one axis in a phase: false when the axis is not placed now (it needs the parent's
// size and the parent has none, or, in phase 0, it needs the window's size and the window has none).
// Otherwise the new position and size: the resolved values fill in only what is still 0, so a window
// that already has a position or a size (from code, or from phase 0) keeps it.
bool PlaceAxis(int32_t phase, const TAxisRequest& request, const TAxisSituation& situation, int32_t& newPos,
               int32_t& newSize);

// Places the window from the style's "x", "w", "y", "h" and "align": across, then down.
void PlaceWindow(TWindow& window, const TWindowStyle& style, int32_t phase);

} // namespace KW50

#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// A chooser that a screen pops up over an anchor (the aircraft screen's weapons and craft, the vehicle
// screen's types to buy): it watches every press while it exists and closes at one outside itself, by
// leaving its parent for the shell's deferred deletions, never by deleting itself inside an event. A press
// inside goes to its rows only, never to the windows beneath it. PlaceAbove grows it upwards from the
// anchor, one anchor height per row, inside the management area.
class PopupChooser : public KW50::TWindow
{
public:
    PopupChooser();
    ~PopupChooser() override;

    // A watched press outside the chooser closes it.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // Leaves the parent for the deferred deletions (once, however often it is asked).
    void Close();

protected:
    // Places the chooser for the rows above the anchor (in the parent's coordinates), moved down when it
    // would start above the top, and cut at the management area's bottom with its width narrowed in the
    // same proportion about the anchor's centre. The chooser is `widths` row widths wide. Gives the row
    // width and height; rows must be at least 1.
    void PlaceAbove(const KW50::TRect& anchor, int32_t rows, int32_t widths, int32_t& rowWidth,
                    int32_t& rowHeight);
};

// Lays a chooser's row out over twice the rectangle's width: a framed picture on the left and, returned, a
// frame for its texts on the right.
KW50::TWindow& LayOutChooserRow(KW50::TWindow& row, const KW50::TRect& rect, const KW50::str& frameImage,
                                int32_t border, const KW50::str& picture);
// Adds a line of text centred in its box to a chooser row's text frame.
void AddChooserText(KW50::TWindow& frame, const KW50::str& text, int32_t y, int32_t width, int32_t height,
                    int32_t size, const KW50::TColor& colour);

} // namespace Skarvelans

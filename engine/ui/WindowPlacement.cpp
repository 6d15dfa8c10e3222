/*
 * Turns the encoded position and size of a window description into plain coordinates, one axis at
 * a time. PlaceWindow gathers the request from the style and the present state from the window,
 * PlaceAxis decides whether the axis can be placed in this phase, and ResolveAxisPlacement does
 * the arithmetic. An axis that is refused stays untouched, so that the later phase can try it
 * again.
 */
#include "engine/ui/WindowPlacement.h"

#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowStyle.h"

namespace KW50
{

namespace
{

bool IsCentred(int32_t pos)
{
    return pos >= kPlaceCentredBand && pos < kPlaceFarBand;
}

bool IsStretched(int32_t size)
{
    return size >= kPlaceFarBand;
}

// A position of the centred band or measured from the far edge, for a window of size s.
int32_t ResolvePos(int32_t pos, int32_t size, int32_t parentSize)
{
    if (pos >= kPlaceFarBand)
        return parentSize - (kPlaceMax - pos);
    // In a parent of 800, position 80010 with size 100 gives 350 + 10 = 360.
    if (IsCentred(pos))
        return (parentSize - size) / 2 + (pos - kPlaceCentre);
    return pos;
}

// A window positioned in the centred band or from the far edge that also stretches.
void ResolveSpan(int32_t& pos, int32_t& size, int32_t parentSize)
{
    const int32_t margin = kPlaceMax - size;
    if (pos >= kPlaceFarBand)
    {
        // In a parent of 800, position 159900 and size 159990 give position 700 and size 800 - 700
        // - 10 = 90.
        pos = parentSize - (kPlaceMax - pos);
        size = parentSize - pos - margin;
        return;
    }
    // Its centre lies at the parent's centre shifted by x, and it keeps half the margin on the side it
    // is shifted towards.
    const int32_t x = pos - kPlaceCentre;
    const int32_t w = size - kPlaceMax;
    if (x >= 0)
    {
        // In a parent of 800, position 80020 and size 159960 give x = 20 and w = -40, so the
        // window runs from 60 to 780: its centre is 420 and 20 remain on the right.
        pos = 2 * x - w / 2;
        size = w - 2 * x + parentSize;
    }
    else
    {
        pos = -(w / 2);
        size = w + 2 * x + parentSize;
    }
}

struct TAxisKeys
{
    const char* pos;
    const char* size;
    int32_t centreBit;
    int32_t endBit;
};

constexpr TAxisKeys kAcross{"x", "w", kAlignHorizontalCentre, kAlignRight};
constexpr TAxisKeys kDown{"y", "h", kAlignVerticalCentre, kAlignBottom};

} // namespace

void ResolveAxisPlacement(int32_t& pos, int32_t& size, bool centre, bool end, bool hasParent,
                          int32_t parentSize)
{
    // The centred band already accounts for the size in ResolvePos, so alignment is skipped there.
    // A far-edge position is shifted while still encoded: 159990 with size 100 and right alignment
    // becomes 159890, which ends 10 before the edge.
    if (!IsCentred(pos))
    {
        if (centre)
        {
            if (size == 0)
                return;
            pos -= size / 2;
        }
        else if (end)
        {
            if (size == 0)
                return;
            pos -= size;
        }
    }
    if (!hasParent)
        return;
    if (IsStretched(size))
    {
        // From a near offset only the size changes: position 10 and size 159980 in a parent of 800
        // give 800 - 10 - 20 = 770.
        if (pos >= kPlaceCentredBand)
            ResolveSpan(pos, size, parentSize);
        else
            size = parentSize - pos - (kPlaceMax - size);
        return;
    }
    if (size < 0)
    {
        // The sign only marks the direction, so it is removed before the size is tested for
        // stretching.
        size = -size;
        if (IsStretched(size))
        {
            if (pos >= kPlaceCentredBand)
                ResolveSpan(pos, size, parentSize);
            else
            {
                // Stretched backwards from an offset: the window ends at the position and starts the
                // margin after the parent's near edge.
                const int32_t margin = kPlaceMax - size;
                // Position 300 and size -159990 give a margin of 10, hence size 290 starting at
                // 10; a position within the margin gives size 0.
                size = pos > margin ? pos - margin : 0;
                pos = margin;
            }
            return;
        }
        // Position 300 and size -200 cover 100 to 300.
        pos = ResolvePos(pos, size, parentSize) - size;
        return;
    }
    pos = ResolvePos(pos, size, parentSize);
}

bool PlaceAxis(int32_t phase, const TAxisRequest& request, const TAxisSituation& situation, int32_t& newPos,
               int32_t& newSize)
{
    int32_t pos = request.pos;
    int32_t size = request.size;
    const bool needsParentSize =
        size < 0 || IsStretched(size) || pos >= kPlaceCentredBand || request.centre || request.end;
    if (situation.hasParent && needsParentSize && situation.parentSize == 0)
        return false;
    // Without a size the window cannot be centred or aligned yet; the second phase no longer stops
    // here.
    if (phase == kPlacementPhaseInit && size == 0 &&
        (request.centre || request.end || pos >= kPlaceCentredBand))
        return false;
    ResolveAxisPlacement(pos, size, request.centre, request.end, situation.hasParent, situation.parentSize);
    // Zero means not set yet, so a window deliberately put at 0 counts as unplaced.
    newPos = situation.currentPos != 0 ? situation.currentPos : pos;
    newSize = situation.currentSize != 0 ? situation.currentSize : size;
    return true;
}

void PlaceWindow(TWindow& window, const TWindowStyle& style, int32_t phase)
{
    for (const TAxisKeys* axis : {&kAcross, &kDown})
    {
        const bool across = axis == &kAcross;
        const TRect& rect = window.GetRect();
        const TWindow* parent = window.GetParent();
        TAxisSituation situation;
        situation.hasParent = parent != nullptr;
        situation.parentSize = parent ? (across ? parent->GetWidth() : parent->GetHeight()) : 0;
        situation.currentPos = across ? rect.left : rect.top;
        situation.currentSize = across ? window.GetWidth() : window.GetHeight();

        int32_t align = style.GetInt("align", kAlignDefault);
        // -1 has all bits set and would otherwise switch on both centre and end alignment.
        if (align == kAlignDefault)
            align = 0;
        TAxisRequest request;
        request.pos = style.GetInt(axis->pos, 0);
        // A missing size key falls back to the present size, so a window sized by its children is
        // positioned with that size.
        request.size = style.GetInt(axis->size, situation.currentSize);
        request.centre = (align & axis->centreBit) != 0;
        request.end = (align & axis->endBit) != 0;

        int32_t pos = 0;
        int32_t size = 0;
        if (!PlaceAxis(phase, request, situation, pos, size))
            continue;
        if (across)
        {
            window.SetPosition(pos, rect.top);
            window.SetSize(size, window.GetHeight());
        }
        else
        {
            window.SetPosition(window.GetRect().left, pos);
            window.SetSize(window.GetWidth(), size);
        }
    }
}

} // namespace KW50

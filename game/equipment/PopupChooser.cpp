/*
 * Gives popup choosers their placement, their row layout and their way of closing. The constructor
 * registers the chooser as an event watcher, so a press reaches OnMouseDown first as a watched
 * copy in screen coordinates; one outside leads to Close, which detaches the chooser and queues it
 * for deletion. The destructor undoes both registrations. PlaceAbove hands back the row size from
 * which a derived chooser lays out its rows.
 */
#include "game/equipment/PopupChooser.h"

#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The management area's design height; a chooser stays inside it.
constexpr float kManagementDesignHeight = 639.0f;
constexpr char kChooserFont[] = "fonts/skarvelans.mvec";
constexpr int32_t kChooserTextAlign = TText::kHAlignCenter | TText::kVAlignCenter;
} // namespace

TWindow& LayOutChooserRow(TWindow& row, const TRect& rect, const str& frameImage, int32_t border,
                          const str& picture)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    row.SetPosition(rect.left, rect.top);
    // The rectangle describes the picture half alone. One of 100 by 50 gives a row of 200 by 50, a
    // picture of 98 by 48 and a text frame of that size at (101, 1).
    row.SetSize(2 * width, height);

    auto* pictureFrame = new TiledImage;
    pictureFrame->SetImage(frameImage, border);
    pictureFrame->SetSize(width, height);
    row.AddChild(pictureFrame, true);
    auto* image = new NonUniformScaledImage;
    image->SetImage(picture);
    image->SetPosition(1, 1);
    image->SetSize(width - 2, height - 2);
    pictureFrame->AddChild(image, true);

    auto* textFrame = new TiledImage;
    textFrame->SetImage(frameImage, border);
    textFrame->SetPosition(width + 1, 1);
    textFrame->SetSize(width - 2, height - 2);
    row.AddChild(textFrame, true);
    return *textFrame;
}

void AddChooserText(TWindow& frame, const str& text, int32_t y, int32_t width, int32_t height, int32_t size,
                    const TColor& colour)
{
    auto* label = new TText;
    // Sizes worked out from very small rows can reach zero, so each is held at 1 or more.
    label->Setup(text, std::max(width, 1), std::max(height, 1), kChooserTextAlign, str(kChooserFont),
                 std::max(size, 1), colour);
    label->SetPosition(1, y);
    frame.AddChild(label, true);
}

PopupChooser::PopupChooser()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
}

PopupChooser::~PopupChooser()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveEventWatcher(this);
    // A chooser destroyed by another route must not stay in the deferred list, or it would be
    // deleted a second time.
    ForgetDeferredWindow(this);
}

void PopupChooser::PlaceAbove(const TRect& anchor, int32_t rows, int32_t widths, int32_t& rowWidth,
                              int32_t& rowHeight)
{
    int32_t left = anchor.left;
    int32_t right = anchor.right;
    const int32_t anchorHeight = anchor.bottom - anchor.top;
    int32_t bottom = anchor.top;
    int32_t top = anchor.top - rows * anchorHeight;
    // Moved down, the chooser covers the anchor: three rows of 50 above an anchor at 100 would
    // start at -50, so they run from 0 to 150.
    if (top < 0)
    {
        top = 0;
        bottom = rows * anchorHeight;
    }
    const float limit = kManagementDesignHeight * GetScreenLayout().screenScaleY;
    if (static_cast<float>(bottom) > limit && bottom > top)
    {
        // Sixteen rows of 50 from the top need 800 pixels. At a limit of 639, a width of 100
        // becomes 79 and left moves in by 10. The test for bottom above top keeps this height from
        // being zero.
        const int32_t oldHeight = bottom - top;
        bottom = static_cast<int32_t>(std::floor(limit));
        const auto width = static_cast<int32_t>(std::floor(static_cast<float>(right - left) *
                                                           static_cast<float>(bottom - top) /
                                                           static_cast<float>(oldHeight)));
        left += ((right - left) - width) / 2;
        right = left + width;
    }
    SetPosition(left, top);
    SetSize(widths * (right - left), bottom - top);
    rowWidth = right - left;
    // Rounded down: 639 pixels for 16 rows give 39 each and leave 15 unused at the bottom.
    rowHeight = (bottom - top) / rows;
}

bool PopupChooser::OnMouseDown(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    // The ordinary delivery arrives through this method too and is let through untouched, in the
    // window's own coordinates.
    if (!manager || !manager->IsOfferingToWatchers())
        return false;
    if (!GetScreenRectCopy().Contains(point))
        Close();
    // The watched copy goes no further either way: passed on, its screen point would reach the windows
    // under the chooser as if it were theirs. The ordinary delivery that follows brings a press inside to
    // the rows.
    return true;
}

void PopupChooser::Close()
{
    if (TWindow* parent = GetParent())
        parent->RemoveChild(this);
    // Deletion waits because the chooser is still running its own event code here. The search
    // keeps a second call from queuing it twice.
    std::vector<TWindow*>& deletes = GetGameShell().deferredDeletes;
    if (std::find(deletes.begin(), deletes.end(), this) == deletes.end())
        deletes.push_back(this);
}

} // namespace Skarvelans

#include "game/equipment/AirplaneBuyPanel.h"

#include "engine/ui/TWindowManager.h"
#include "game/campaign/BuyableAircraftType.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneBuyItem.h"
#include "game/model/AircraftType.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The management area's design height; the panel stays inside it.
constexpr float kManagementDesignHeight = 639.0f;
// The panel is three anchor widths wide: the rows fill its left two thirds.
constexpr int32_t kPanelWidths = 3;
} // namespace

AirplaneBuyPanel::AirplaneBuyPanel()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
}

AirplaneBuyPanel::~AirplaneBuyPanel()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveEventWatcher(this);
    ForgetDeferredWindow(this);
}

TWindow* AirplaneBuyPanel::Create()
{
    return new AirplaneBuyPanel;
}

TWindow::TTypeTag AirplaneBuyPanel::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneBuyPanel::Create);
}

const char* AirplaneBuyPanel::GetClassName() const
{
    return "AirplaneBuyPanel";
}

bool AirplaneBuyPanel::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneBuyPanel::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool AirplaneBuyPanel::Fill(const TRect& anchor, bool interceptors)
{
    const Game& game = GetGameShell().game;
    const int32_t offered = game.CountBuyableHumanAircraftTypes(interceptors);
    // The rows share the height: without an offered type there is nothing to divide it by.
    if (offered < 1)
        return false;
    SetName(str(kWindowName));

    int32_t left = anchor.left;
    int32_t right = anchor.right;
    const int32_t rowHeight = anchor.bottom - anchor.top;
    int32_t bottom = anchor.top;
    int32_t top = anchor.top - offered * rowHeight;
    if (top < 0)
    {
        top = 0;
        bottom = offered * rowHeight;
    }
    const float limit = kManagementDesignHeight * GetScreenLayout().screenScaleY;
    if (static_cast<float>(bottom) > limit && bottom > top)
    {
        const int32_t oldHeight = bottom - top;
        bottom = static_cast<int32_t>(std::floor(limit));
        const auto width = static_cast<int32_t>(std::floor(static_cast<float>(right - left) *
                                                           static_cast<float>(bottom - top) /
                                                           static_cast<float>(oldHeight)));
        left += ((right - left) - width) / 2;
        right = left + width;
    }
    SetPosition(left, top);
    SetSize(kPanelWidths * (right - left), bottom - top);

    const int32_t row = (bottom - top) / offered;
    const int32_t humanTypes = game.GetFirstNonHumanAircraftTypeIndex();
    int32_t y = 0;
    for (int32_t index = 0; index < humanTypes; ++index)
    {
        if (!IsBuyableHumanAircraftType(game.aircraftTypes[static_cast<size_t>(index)], interceptors))
            continue;
        auto* item = new AirplaneBuyItem;
        item->SetUp(TRect(0, y, right - left, y + row), index);
        AddChild(item, true);
        y += row;
    }
    return true;
}

bool AirplaneBuyPanel::OnMouseDown(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager || !manager->IsOfferingToWatchers())
        return false;
    const TRect rect = GetScreenRectCopy();
    const bool inside =
        point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
    if (!inside)
        Close();
    // The watched copy goes no further either way: passed on, its screen point would reach the windows
    // under the panel as if it were theirs. The ordinary delivery that follows brings a press inside to
    // the rows.
    return true;
}

void AirplaneBuyPanel::Close()
{
    if (TWindow* parent = GetParent())
        parent->RemoveChild(this);
    GetGameShell().deferredDeletes.push_back(this);
}

} // namespace Skarvelans

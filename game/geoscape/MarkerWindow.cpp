/*
 * Finds the named children of a map marker and uses them to lay out its name label and to show or
 * hide its statistics. Each lookup goes one level deep and checks the class before casting, so a
 * missing or differently typed child comes back as null and callers must test for it.
 */
#include "game/geoscape/MarkerWindow.h"

#include "engine/foundation/TRect.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/EarthView.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The name background stands this much wider than the text, which sits in it this far from the left.
constexpr int32_t kLabelPadding = 6;
constexpr int32_t kLabelIndent = 2;
constexpr int32_t kFixedLabelWidth = 200;
constexpr int32_t kFixedLabelHeight = 20;
} // namespace

TText* CastToTText(TWindow* window)
{
    return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(window) : nullptr;
}

TButton* CastToTButton(TWindow* window)
{
    return window && window->IsKindOf(TButton::GetCreateFn()) ? static_cast<TButton*>(window) : nullptr;
}

TButton* FindMarkerButton(const TWindow& marker, const char* name)
{
    return CastToTButton(marker.FindChild(name, 1));
}

TText* FindMarkerText(const TWindow& marker, const char* name)
{
    return CastToTText(marker.FindChild(name, 1));
}

void SetMarkerLabel(TWindow& marker, const str& text, bool fixedBox)
{
    TWindow* background = marker.FindChild("namebg", 1);
    TText* name = FindMarkerText(marker, "name");
    // Both pieces are needed, because the background takes its size from the laid-out name.
    if (!background || !name)
        return;
    if (fixedBox)
    {
        background->SetSize(kFixedLabelWidth, kFixedLabelHeight);
        name->SetSize(kFixedLabelWidth, kFixedLabelHeight);
    }
    name->SetText(text);
    const TRect laidOut = name->GetTextRect();
    // A laid-out text 80 wide and 16 high gives a background of 86 by 16 and a name box of 80 by
    // 16.
    background->SetSize(laidOut.right - laidOut.left + kLabelPadding, laidOut.bottom - laidOut.top);
    name->SetSize(background->GetWidth() - kLabelPadding, background->GetHeight());
    name->SetPosition(name->GetRect().left + kLabelIndent, name->GetRect().top);
    name->SetText(text);
}

EarthView* MarkerView(const TWindow& marker)
{
    return CastToEarthView(marker.GetParent());
}

TText* ShowStatsByZoom(TWindow& marker)
{
    TWindow* stats = marker.FindChild("stats", 1);
    if (!stats)
        return nullptr;
    const EarthView* view = MarkerView(marker);
    // A zoom equal to the threshold still hides the statistics, and so does a parent that is no
    // Earth view.
    const bool detailed = view && view->GetZoom() > GetGameShell().config.baseDetailZoom;
    const uint32_t flags = stats->GetFlags();
    stats->SetFlags(detailed ? flags | TWindow::kFlagVisible : flags & ~TWindow::kFlagVisible);
    // A child of another class has been shown or hidden above, but the answer is then null.
    return CastToTText(stats);
}

} // namespace Skarvelans

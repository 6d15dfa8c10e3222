/*
 * Fills a scripted dialog with one row per survivor of a downed dropship. The script supplies the
 * windows and the code finds them by name. All data comes from the shared survivedCrash record, so
 * that record has to be filled before the dialog is initialised. The order of the rows is kept in
 * a list apart from the child windows, and the stacking follows that list.
 */
#include "game/geoscape/SoldiersSurvivedDialog.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/geoscape/MakeDottedRow.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/geoscape/SurvivedCrash.h"
#include "game/model/Airplane.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "game/shell/StackWindowsVertically.h"
#include "game/widgets/DottedLabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kSurvivorRows[] = "background";
constexpr char kSurvivorDescription[] = "description";
constexpr char kSurvivorLast[] = "removeme";
constexpr char kSurvivorScaleGlobal[] = "screenScaleY";
constexpr int32_t kSurvivorRowX = 5;
// A row leaves this much of the background's width free.
constexpr int32_t kSurvivorRowInset = 10;
// The height before scaling; at a screen scale of 1.5 a row is floor(16 * 1.5) = 24 high.
constexpr float kSurvivorRowHeight = 16.0f;
constexpr int32_t kSurvivorDefaultBorder = 5;
constexpr int32_t kAtSea = -1;

// The description's label: at sea (also for a region the campaign does not have), over a region whose
// relation is 0 or below, over a friendly one.
const char* CrashPlaceLabel(int32_t region)
{
    // The bounds also protect the array access below, which needs an index from 0 to kRegionCount
    // - 1.
    if (region == kAtSea || region < 0 || region >= kRegionCount)
        return "DSCRASH.OverSea";
    return GetGameShell().game.continents[region].relation <= 0.0f ? "DSCRASH.OverEnemy"
                                                                   : "DSCRASH.OverFriendly";
}

} // namespace

// Multiplies as a double before dividing, so the fraction is lost only in the final floor: 29 of
// 30 gives 96.67 and shows as 96. The result is not capped, so hit points above the resilience
// give more than 100.
int32_t SurvivorHealthPercent(int32_t hitPoints, int32_t resilience)
{
    if (resilience <= 0)
        return 0;
    return static_cast<int32_t>(std::floor(static_cast<double>(hitPoints) * 100.0 / resilience));
}

SoldiersSurvivedDialog::SoldiersSurvivedDialog() = default;
SoldiersSurvivedDialog::~SoldiersSurvivedDialog() = default;

TWindow* SoldiersSurvivedDialog::Create()
{
    return new SoldiersSurvivedDialog;
}

// The address of Create serves as the class's type tag, which IsKindOf compares before it asks the
// base class.
TWindow::TTypeTag SoldiersSurvivedDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldiersSurvivedDialog::Create);
}

const char* SoldiersSurvivedDialog::GetClassName() const
{
    return "SoldiersSurvivedDialog";
}

bool SoldiersSurvivedDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool SoldiersSurvivedDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SoldiersSurvivedDialog::PostChildrenInit(TWindowStyle& style)
{
    TWindow* rows = FindChild(kSurvivorRows, kUnlimitedDepth);
    if (!rows)
    {
        LogWrite("SoldiersSurvivedDialog: the dialog has no \"background\" to list the survivors in.");
        GSDialog::PostChildrenInit(style);
        return;
    }
    const SurvivedCrash& crash = survivedCrash();
    const str name = crash.dropship ? crash.dropship->GetDisplayName() : str();
    // Taken out before the children are listed, so that its position from the script does not
    // count in the sort. It is added again after the rows, so RemoveChild must leave the window
    // alive.
    TWindow* last = rows->FindChild(kSurvivorLast, 1);
    if (last)
        rows->RemoveChild(last);
    // The script's own children keep their order from the top; the rows and "removeme" follow them.
    std::vector<TWindow*> kept(rows->GetChildren().begin(), rows->GetChildren().end());
    // Stable, so children with the same top keep the order in which the script made them.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TWindow* a, const TWindow* b) { return a->GetRect().top < b->GetRect().top; });
    TWindow::TChildList order(kept.begin(), kept.end());
    auto* description = dynamic_cast<TText*>(rows->FindChild(kSurvivorDescription, kUnlimitedDepth));
    // An empty list takes precedence over the place, so the region is not looked at without
    // survivors.
    const char* label = crash.survivors.empty() ? "DSCRASH.NoSurvivors" : CrashPlaceLabel(crash.region);
    if (description)
        description->SetText(FormatLocalizedText(label, name));
    const int32_t width = rows->GetWidth() - kSurvivorRowInset;
    const auto height =
        static_cast<int32_t>(std::floor(kSurvivorRowHeight * ReadScreenScaleGlobal(kSurvivorScaleGlobal)));
    for (const Soldier* soldier : crash.survivors)
    {
        if (!soldier)
            continue;
        DottedLabel* row =
            MakeDottedRow(style, kSurvivorRowX, width, height, soldier->GetRankedName(),
                          str::Format("%d%%", SurvivorHealthPercent(soldier->recoveringHitPoints,
                                                                    soldier->GetResilience())));
        rows->AddChild(row, true);
        // A row missing from this list would be a child of the background but would not be
        // stacked.
        order.push_back(row);
    }
    if (last)
    {
        rows->AddChild(last, true);
        order.push_back(last);
    }
    StackWindowsVertically(order, *rows, style.GetInt("sizetochildrenborder", kSurvivorDefaultBorder));
    // Has to follow the stacking, which sets the extent to fit, and precede the base class, which
    // builds the frame.
    FitToChildren();
    GSDialog::PostChildrenInit(style);
}

} // namespace Skarvelans

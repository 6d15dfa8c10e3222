/*
 * Answers questions about a building placed in a base: the days of construction left, the picture
 * to show, the money returned on removal and the tooltip text. The answers come from the values
 * stored in the building itself, with two exceptions. The refund looks up the building's type in
 * the current game to tell whether work has begun, and the tooltip takes the space totals and
 * their use from the base passed in.
 */
#include "game/model/Building.h"

#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/widgets/FormatMoney.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kBuildingMinutesPerDay = 24.0f * 60.0f;
// A building whose construction time lies this close to its type's was not worked on yet.
constexpr float kUntouchedMinutes = 1.0f;

str SpaceLine(const char* label, int32_t own, int32_t used, int32_t total)
{
    return KW50::str("\n") + FormatLocalizedText(label, str::Format("%d", own), str::Format("%d", used),
                                                 str::Format("%d", total));
}

} // namespace

// Rounds up, so 1441 minutes are 2 days and a single minute is still 1. IsComplete therefore turns
// true only when no minutes are left.
int32_t Building::GetDaysLeft() const
{
    return static_cast<int32_t>(std::ceil(minutesLeft / kBuildingMinutesPerDay));
}

const std::shared_ptr<TTexture>& Building::GetImage(bool underConstruction) const
{
    return underConstruction ? constructionImage : image;
}

int32_t Building::GetRefundValue() const
{
    const Game* game = GetCurrentGame();
    const BuildingTech* type =
        game ? FindBuildingTech(techName, game->corporation.availableBuildingTypes) : nullptr;
    // With a type time of 2880 minutes, 2879.5 left returns the whole cost and 2879 only the
    // refund. Without a current game or a matching type, the stored refund applies.
    if (type && std::fabs(type->constructionMinutes - minutesLeft) < kUntouchedMinutes)
        return cost;
    return refund;
}

str Building::GetTooltip(const Base& base) const
{
    const str localizedName = FormatLocalizedText(techName);
    if (minutesLeft > 0.0f)
        return FormatLocalizedText("BuildingTooltipUC", localizedName, str::Format("%d", GetDaysLeft()),
                                   FormatMoney(upkeep), FormatMoney(refund));
    str text =
        FormatLocalizedText("BuildingTooltip", localizedName, FormatMoney(upkeep), FormatMoney(refund));
    // The base offers free living space rather than a used figure, so use is total minus free; the
    // research and workshop lines take the busy staff counts directly.
    if (livingSpace > 0)
        text += SpaceLine("BuildingTooltipLivingSpace", livingSpace,
                          base.livingSpace - base.GetFreeLivingSpace(), base.livingSpace);
    if (researchSpace > 0)
        text +=
            SpaceLine("BuildingTooltipResearchSpace", researchSpace, base.scientistsBusy, base.researchSpace);
    if (workshopSpace > 0)
        text += SpaceLine("BuildingTooltipWorkshopSpace", workshopSpace, base.techniciansBusy,
                          base.workshopSpace);
    return text;
}

} // namespace Skarvelans

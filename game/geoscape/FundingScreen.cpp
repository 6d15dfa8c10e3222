/*
 * Fills the monthly funding report once its child windows exist. PostChildrenInit makes one pass
 * over the regions, writing each region's texts while it adds up the payments and counts the lost
 * regions. The count then feeds RateSituation, whose result picks both the wording and the colour
 * of the situation lines, and the payment total is set against the bases' upkeep for the net line.
 * Texts are looked up by window name, and one that the screen description lacks is skipped without
 * stopping the rest.
 */
#include "game/geoscape/FundingScreen.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/TColor.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ScalingText.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The index is the region and the value is the number in its window names, so region 1 writes to
// "reg10MC" and "reg10TF". A repeated number would make two regions overwrite each other's texts.
constexpr int32_t kFundingScreenNumbers[kRegionCount] = {1, 10, 8, 3, 2, 7, 6, 9, 4, 5};
constexpr double kFundingDangerousRatio = 0.34;
constexpr double kFundingCriticalRatio = 0.66;
const TColor kFundingGreen{0.0f, 1.0f, 0.0f, 1.0f};
const TColor kFundingRed{1.0f, 0.0f, 0.0f, 1.0f};
const TColor kFundingGrey{0.18f, 0.18f, 0.18f, 1.0f};
const TColor kFundingOrange{253.0f / 255.0f, 179.0f / 255.0f, 1.0f / 255.0f, 1.0f};

ScalingText* FundingText(TWindow& screen, const str& name)
{
    return CastToScalingText(screen.FindChild(name, TWindow::kUnlimitedDepth));
}

// Accepts null, so the result of a lookup can be passed in unchecked.
void ColourFundingText(ScalingText* text, const TColor& colour)
{
    if (!text)
        return;
    text->SetNormalColour(colour);
    text->SetColor(colour);
}

void ShowFundingText(TWindow& screen, const str& name, const str& shown, const TColor& colour)
{
    ScalingText* text = FundingText(screen, name);
    if (!text)
        return;
    text->SetText(shown);
    ColourFundingText(text, colour);
}

} // namespace

FundingScreen::FundingScreen() = default;
FundingScreen::~FundingScreen() = default;

TWindow* FundingScreen::Create()
{
    return new FundingScreen;
}

// The address of Create serves as the class's type tag, so IsKindOf compares pointers and then
// asks the base class.
TWindow::TTypeTag FundingScreen::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&FundingScreen::Create);
}

const char* FundingScreen::GetClassName() const
{
    return "FundingScreen";
}

bool FundingScreen::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool FundingScreen::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Each threshold belongs to the graver side. With a limit of 6, 2 lost regions give 0.33 and are
// stable, 3 give 0.5 and are dangerous, 4 give 0.67 and are critical.
FundingScreen::Situation FundingScreen::RateSituation(int32_t lostRegions, int32_t limit)
{
    if (limit <= 0)
        return kCritical;
    const double ratio = static_cast<double>(lostRegions) / limit;
    if (ratio < kFundingDangerousRatio)
        return kStable;
    return ratio < kFundingCriticalRatio ? kDangerous : kCritical;
}

int32_t FundingScreen::ScreenNumber(int32_t region)
{
    return region >= 0 && region < kRegionCount ? kFundingScreenNumbers[region] : 0;
}

void FundingScreen::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    Game& game = GetGameShell().game;
    int32_t total = 0;
    int32_t lost = 0;
    for (int32_t region = 0; region < kRegionCount; ++region)
    {
        const str prefix = str("reg") + IntToStr(ScreenNumber(region));
        total += game.regionPayments[region];
        // A relation of exactly 0 already counts as lost. The region's payment has been added to
        // the total before this test, so the total covers lost regions too.
        if (game.continents[region].monthEndRelation <= 0.0f)
        {
            ++lost;
            // Only the colour of the region's name changes; the text from the screen description
            // stays.
            ColourFundingText(FundingText(*this, prefix + "N"), kFundingGrey);
            const str lostText = FormatLocalizedText("Funding.Text.Lost");
            ShowFundingText(*this, prefix + "MC", lostText, kFundingGrey);
            ShowFundingText(*this, prefix + "TF", lostText, kFundingGrey);
            continue;
        }
        const int32_t change = game.regionPaymentChanges[region];
        if (change == 0)
            ShowFundingText(*this, prefix + "MC", "-", kFundingGreen);
        else
            ShowFundingText(*this, prefix + "MC", FormatMoneyChange(change),
                            change > 0 ? kFundingGreen : kFundingRed);
        // The funding text keeps the colour it has in the screen description, unlike the change
        // beside it.
        if (ScalingText* funding = FundingText(*this, prefix + "TF"))
            funding->SetText(FormatMoneyChange(game.regionPayments[region]));
    }

    const GameConfig& config = game.GetConfig();
    // A difficulty outside the table falls back to entry 0, which keeps the index below within
    // bounds.
    const int32_t difficulty =
        game.difficulty >= 0 && game.difficulty < kDifficultyCount ? game.difficulty : 0;
    const int32_t limit = config.lostContinentsLimit[difficulty];
    // Indexed by Situation, as are the colours below, so both must keep the order of that enum.
    static const char* const kSituationKeys[] = {"Funding.Situation.Stable", "Funding.Situation.Dangerous",
                                                 "Funding.Situation.Critical"};
    const TColor situationColours[] = {kFundingGreen, kFundingOrange, kFundingRed};
    const Situation situation = RateSituation(lost, limit);
    ShowFundingText(*this, "situationText", FormatLocalizedText(kSituationKeys[situation], IntToStr(lost)),
                    situationColours[situation]);
    ShowFundingText(*this, "situationText2", FormatLocalizedText("Funding.SituationDesc", IntToStr(limit)),
                    situationColours[situation]);

    const int32_t upkeep = game.corporation.GetMonthlyUpkeep();
    if (ScalingText* summary = FundingText(*this, "summary"))
        summary->SetText(FormatLocalizedText("Funding.Summary", FormatMoney(total), FormatMoney(upkeep)));
    // A net of exactly 0 is shown in red, whereas a region's unchanged payment above is green.
    const int32_t net = total - upkeep;
    ShowFundingText(*this, "netFunding", FormatLocalizedText("Funding.TotalFunding", FormatMoneyChange(net)),
                    net > 0 ? kFundingGreen : kFundingRed);
}

} // namespace Skarvelans

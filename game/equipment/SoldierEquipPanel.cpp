#include "game/equipment/SoldierEquipView.h"

#include "engine/ui/TText.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/widgets/AddChildAt.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/TooltipRect.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

const TColor kFallenNameColour{1.0f, 0.0f, 0.0f, 0.5f};
const TColor kLivingNameColour{1.0f, 1.0f, 1.0f, 1.0f};
// A stat's coloured twin is the child of the stat's name with this appended.
constexpr char kColouredSuffix[] = "x";
// The bar under a stat and the hover area over it, children of the stat's label.
constexpr char kStatBar[] = "progress";
constexpr char kStatDescription[] = "description";
constexpr char kStatsContainer[] = "dottedLabelsCtr";

// The place of each medal type (MedalId order); 0 where a type has none. The three grades of an order,
// and of the service medal, share a place.
constexpr int32_t kMedalPlaceOfType[kMedalCount] = {6, 7, 9, 8, 0, 4, 3, 5, 2, 2, 2, 1, 1, 1};
// What each place shows while the soldier holds none of its medals, place 1 first.
constexpr const char* kGreyMedals[SoldierEquipView::kMedalPlaces] = {
    "medals/ServiceMedal_gray",       "medals/OrderOfGallantry_gray", "medals/CitationForCurage_gray",
    "medals/CitationForValor_gray",   "medals/CitationForBravery_gray", "medals/CrimsonHeart_gray",
    "medals/MilitaryCross_gray",      "medals/CruxSolaris_gray",      "medals/SurvivalMedal_gray",
};

// The load bar counts half kilograms.
constexpr float kWeightBarSteps = 2.0f;
constexpr int32_t kPercent = 100;
// Moving an item costs nothing outside a battle.
constexpr int32_t kNoItemMoveCost = 0;

// A stat of the table: the value, its description label (null for a plain count), the value at
// recruitment, which the bar's second colour starts from.
struct NumberStat
{
    const char* child;
    const char* description;
    int32_t value;
    int32_t atRecruitment;
};

void SetTextOf(TWindow* window, const str& text)
{
    if (TText* label = dynamic_cast<TText*>(window))
        label->SetText(text);
}

void SetBar(TWindow* window, int32_t maximum, int32_t value)
{
    if (ProgressBar* bar = dynamic_cast<ProgressBar*>(window))
    {
        bar->SetMaximum(maximum);
        bar->SetValue(value);
    }
}

} // namespace

int32_t SoldierEquipView::GetMedalPlace(int32_t medal)
{
    return medal >= 0 && medal < kMedalCount ? kMedalPlaceOfType[medal] : 0;
}

void SoldierEquipView::ShowSoldierPanel(const Soldier& soldier)
{
    ShowNameAndPictures(soldier);
    ShowFigure(soldier);
    ShowStats(soldier);
    ShowMedals(soldier);
    ShowInjury(soldier);
}

void SoldierEquipView::ShowNameAndPictures(const Soldier& soldier)
{
    str name = soldier.GetRankedName();
    const bool fallen = soldier.recoveringHitPoints < 1;
    if (fallen)
        name += str(" ") + FormatLocalizedText(str("SEQ.KIA"));
    SetTextOf(Child<TWindow>("soldiername"), name);
    if (TText* coloured = Child<TText>("soldiernamex"))
    {
        coloured->SetText(name);
        coloured->SetColor(fallen ? kFallenNameColour : kLivingNameColour);
    }
    if (NonUniformScaledImage* portrait = Child<NonUniformScaledImage>("soldierimage"))
    {
        portrait->SetTexture(soldier.GetPortraitImage());
        portrait->SetVisible(true);
    }
    if (NonUniformScaledImage* rank = Child<NonUniformScaledImage>("soldierrankimage"))
        rank->SetTexture(soldier.GetRankImage(false));
}

void SoldierEquipView::ShowFigure(const Soldier& soldier)
{
    const Armour* armour = soldier.carried.armour.get();
    const bool faceHidden = armour && armour->hideFace;
    const bool handsHidden = armour && armour->hideHands;
    const struct
    {
        const char* child;
        std::shared_ptr<TTexture> picture;
        bool hidden;
    } parts[] = {
        {"soldierarmour", soldier.GetArmourImage(), false},
        {"armourbackpiece", soldier.GetArmourBackImage(), faceHidden},
        {"soldierface", soldier.GetBodyImage(), faceHidden},
        {"soldierhands", soldier.GetHandsImage(), handsHidden},
    };
    for (const auto& part : parts)
    {
        if (NonUniformScaledImage* image = Child<NonUniformScaledImage>(part.child))
        {
            image->SetTexture(part.picture);
            image->SetVisible(!part.hidden);
        }
    }
    if (TWindow* shadow = Child<TWindow>("soldiershadow"))
        shadow->SetVisible(true);
}

void SoldierEquipView::ShowStats(const Soldier& soldier)
{
    const std::pair<const char*, str> texts[] = {
        {"statage", str::Format("%d", static_cast<int32_t>(std::floor(soldier.age)))},
        {"statnation", soldier.nation},
        {"statregiment", soldier.GetRegimentText()},
        {"statprevexp", soldier.GetExperienceText()},
    };
    for (const auto& [child, text] : texts)
        if (DottedLabel* label = Child<DottedLabel>(child))
            label->SetRightText(text);

    const NumberStat numbers[] = {
        {"statap", "SEQ.STATAP.DESC", soldier.GetActionPoints(), soldier.initialActionPoints},
        {"statres", "SEQ.STATRESILENCE.DESC", soldier.GetResilience(), soldier.initialResilience},
        {"statstr", "SEQ.STATSTRENGTH.DESC", soldier.GetStrength(), soldier.initialStrength},
        {"statacc", "SEQ.STATACCURACY.DESC", soldier.GetAccuracy(), soldier.initialAccuracy},
        {"statref", "SEQ.STATREFLEXES.DESC", soldier.GetReflexes(), soldier.initialReflexes},
        {"statbrav", "SEQ.STATBRAVERY.DESC", soldier.GetBravery(), soldier.initialBravery},
        {"statmissions", nullptr, soldier.battles, 0},
        {"statkills", nullptr, soldier.kills, 0},
    };
    for (const NumberStat& stat : numbers)
    {
        const str value = str::Format("%d", stat.value);
        if (DottedLabel* label = Child<DottedLabel>(stat.child))
        {
            label->SetRightText(value);
            if (stat.description)
            {
                // One hover area per label, kept across soldiers.
                auto* tip = dynamic_cast<TooltipRect*>(label->FindChild(str(kStatDescription), 1));
                if (!tip)
                {
                    tip = AddChildAt(*label, new TooltipRect, 0, 0, label->GetWidth(), label->GetHeight());
                    tip->SetName(str(kStatDescription));
                }
                tip->SetTooltip(str(stat.description), true, false);
                if (auto* bar = dynamic_cast<ProgressBar*>(label->FindChild(str(kStatBar), 1)))
                {
                    bar->SetValue(stat.value);
                    bar->SetSplitValue(stat.atRecruitment);
                }
            }
        }
        const str colouredName = str(stat.child) + kColouredSuffix;
        if (DottedLabel* coloured = Child<DottedLabel>(colouredName.CStr()))
        {
            coloured->SetRightText(value);
            // The six stats take the stat thresholds; missions and kills the smaller ones of counts.
            if (TText* right = coloured->GetRightText())
                right->SetColor(GetStatColour(stat.value, stat.description != nullptr));
        }
    }
    if (DottedLabelsContainer* container = Child<DottedLabelsContainer>(kStatsContainer))
        container->ApplyMargins();
}

void SoldierEquipView::ShowMedals(const Soldier& soldier)
{
    NonUniformScaledImage* places[kMedalPlaces] = {};
    for (int32_t place = 1; place <= kMedalPlaces; ++place)
    {
        NonUniformScaledImage* image = Child<NonUniformScaledImage>(str::Format("medal%d", place).CStr());
        if (!image)
            continue;
        image->DeleteChildren();
        image->SetImage(str(kGreyMedals[place - 1]));
        places[place - 1] = image;
    }
    // A later medal of a shared place covers the earlier one; every one keeps its tooltip.
    for (size_t index = 0; index < soldier.medals.size(); ++index)
    {
        const int32_t place = GetMedalPlace(soldier.medals[index].medal);
        NonUniformScaledImage* image = place > 0 ? places[place - 1] : nullptr;
        if (!image)
            continue;
        const MedalImage medal = soldier.GetMedalImage(static_cast<int32_t>(index), false);
        image->SetImage(medal.pictureName);
        auto* tip = AddChildAt(*image, new TooltipRect, 0, 0, image->GetWidth(), image->GetHeight());
        tip->SetTooltip(medal.name + "\n" + medal.description + "\n" + medal.awardText, false, false);
    }
}

void SoldierEquipView::ShowInjury(const Soldier& soldier)
{
    // Without resilience there is no share of it to lose: such a soldier shows no injury.
    const int32_t resilience = soldier.GetResilience();
    if (resilience <= 0 || soldier.recoveringHitPoints >= resilience)
        return;
    const auto health = static_cast<int32_t>(std::floor(static_cast<double>(soldier.recoveringHitPoints) *
                                                        kPercent / static_cast<double>(resilience)));
    if (TText* label = Child<TText>("injurylab"))
    {
        label->SetVisible(true);
        label->SetText(FormatLocalizedText(str("SEQ.SoldierHealth"), str::Format("%d", health)));
    }
    if (ProgressBar* bar = Child<ProgressBar>("injuryprog"))
    {
        bar->SetVisible(true);
        bar->SetMinimum(0);
        bar->SetMaximum(kPercent);
        bar->SetValue(health);
    }
}

void SoldierEquipView::UpdateWeightAndAP(int32_t index)
{
    const Soldier* soldier = GetSoldierAt(index);
    const Base* base = GetBase();
    if (!soldier || (!EquipInGroundCombat && base && base->GetHoursToArrive(soldier) > 0))
        ResetWeightDisplay();
    else
        FillWeightDisplay(*soldier);
}

void SoldierEquipView::ResetWeightDisplay()
{
    if (ProgressBar* weight = Child<ProgressBar>("carriedweight"))
    {
        SetBar(weight, 1, 0);
        weight->SetSplitValue(0);
    }
    SetTextOf(Child<TWindow>("carriedweightText"), str("0 KG"));
    SetBar(Child<TWindow>("apafterpen"), 1, 0);
    SetTextOf(Child<TWindow>("apafterpenText"), str("0 TU"));
    SetTextOf(Child<TWindow>("itemmovecost"),
              FormatLocalizedText(str("SEQ.ITEMMOVECOST"), str::Format("%d", kNoItemMoveCost)));
}

void SoldierEquipView::FillWeightDisplay(const Soldier& soldier)
{
    const int32_t capacity = soldier.GetCarryCapacity();
    const float weight = soldier.GetCarriedWeight();
    if (ProgressBar* bar = Child<ProgressBar>("carriedweight"))
    {
        const float limit = GetCurrentConfig().limitCarryCapacityMul;
        SetBar(bar, static_cast<int32_t>(std::floor(static_cast<float>(capacity) * limit * kWeightBarSteps)),
               static_cast<int32_t>(std::floor(weight * kWeightBarSteps)));
        // The load above the capacity shows in the bar's second colour.
        bar->SetSplitValue(capacity * static_cast<int32_t>(kWeightBarSteps));
    }
    SetTextOf(Child<TWindow>("carriedweightText"), str::Format("%d KG", static_cast<int32_t>(weight)));
    // In a battle the bar shows the points the soldier has left once his item moves are paid.
    const int32_t moveCost = GetItemMoveCost();
    const int32_t points = EquipInGroundCombat ? std::max(soldier.battleActionPoints - moveCost, 0)
                                               : soldier.GetActionPointsAfterWeight();
    // A battle's points may stand above the soldier's own (a stimulant, a test's unit): the bar holds them.
    SetBar(Child<TWindow>("apafterpen"), std::max(soldier.GetActionPoints(), points), points);
    SetTextOf(Child<TWindow>("apafterpenText"), str::Format("%d TU", points));
    SetTextOf(Child<TWindow>("itemmovecost"),
              FormatLocalizedText(str("SEQ.ITEMMOVECOST"), str::Format("%d", moveCost)));
}

} // namespace Skarvelans

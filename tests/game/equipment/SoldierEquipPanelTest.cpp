/*
 * Checks what the soldier panel of the equipment screen shows for a soldier's state. Apart from
 * the check of medal places, the tests add a soldier, open the screen, change the soldier's
 * fields, call BuildUI or UpdateWeightAndAP with the soldier's index, and read the child widgets
 * by name. The widgets don't follow the model by themselves, so an update has to come between a
 * change and its check. Several tests hold a widget pointer across a rebuild and so also rely on
 * BuildUI keeping the named widgets alive.
 */
#include "engine/render/TTextGraphic.h"
#include "game/campaign/GameConfig.h"
#include "game/model/BaseRecords.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/TooltipRect.h"
#include "tests/game/equipment/SoldierEquipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldierEquipPanelTestFile
{
namespace
{

using KW50::str;
using KW50::TColor;
using KW50::TWindow;

// The soldier panel of the bundled screen, with the labels it shows in the test's own words.
class SoldierPanelTest : public SoldierEquipTest
{
protected:
    void SetUp() override
    {
        SoldierEquipTest::SetUp();
        AddFile("test/panel-strings.xml",
                "<Workbook>\n" + StringRow("SEQ.KIA", "(fallen)") + StringRow("SEQ.SoldierHealth", "Health %1%") +
                    StringRow("SEQ.ITEMMOVECOST", "Move %1%") + StringRow("SEQ.STATSTRENGTH.DESC", "Carries more") +
                    StringRow("OrderOfGallantry", "Gallantry") + StringRow("OrderOfGallantry_desc", "Brave I") +
                    StringRow("OrderOfMerit", "Merit") + StringRow("OrderOfMerit_desc", "Brave II") +
                    StringRow("OrderOfTerra", "Terra") + StringRow("OrderOfTerra_desc", "Brave III") + "</Workbook>\n");
        // A fatal failure in SetUp keeps googletest from running the test body, so no test
        // compares labels against a table that failed to load.
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/panel-strings.xml"));
    }

    // Null has two causes: a missing child, which ViewChild has already reported as a failure, and
    // a child of another type, which goes unreported. Callers therefore assert the pointer before
    // using it.
    template <class T>
    T* PanelChild(const SoldierEquipView& view, const char* name) const
    {
        return dynamic_cast<T*>(ViewChild(view, name));
    }
    // The armour goes into no game table; the soldier it is assigned to keeps it alive through the
    // shared pointer. With the default flags it covers neither face nor hands.
    static std::shared_ptr<Armour> MakeArmour(float weight, bool hideFace = false, bool hideHands = false)
    {
        auto armour = std::make_shared<Armour>();
        armour->name = "armour.test";
        armour->kind = Equipable::kArmour;
        armour->weight = weight;
        armour->hideFace = hideFace;
        armour->hideHands = hideHands;
        return armour;
    }
    // Looks at direct children only and returns borrowed pointers. A rebuild may replace the
    // tooltips, so the tests call this again afterwards instead of keeping the old list.
    static std::vector<const TooltipRect*> Tooltips(const TWindow& window)
    {
        std::vector<const TooltipRect*> tips;
        for (const TWindow* child : window.GetChildren())
            if (const auto* tip = dynamic_cast<const TooltipRect*>(child))
                tips.push_back(tip);
        return tips;
    }
};

TEST_F(SoldierPanelTest, TheFigureLeavesOutWhatTheArmourCovers)
{
    struct Case
    {
        bool hideFace;
        bool hideHands;
    };
    Soldier* ada = AddSoldier("Ada");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // The order matters: the face goes from hidden to shown and back to hidden, so a rebuild that
    // could only hide parts would fail at the second case.
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(std::to_string(c.hideFace) + std::to_string(c.hideHands));
        ada->carried.armour = MakeArmour(1.0f, c.hideFace, c.hideHands);
        view->BuildUI(0);
        EXPECT_TRUE(Visible(ViewChild(*view, "soldierarmour")));
        EXPECT_TRUE(Visible(ViewChild(*view, "soldiershadow")));
        EXPECT_EQ(Visible(ViewChild(*view, "soldierface")), !c.hideFace);
        // The back piece follows the face flag, not the hands flag.
        EXPECT_EQ(Visible(ViewChild(*view, "armourbackpiece")), !c.hideFace);
        EXPECT_EQ(Visible(ViewChild(*view, "soldierhands")), !c.hideHands);
    }
}

// The share of hit points left, rounded down; none at full health, and none without any resilience to
// take a share of.
TEST_F(SoldierPanelTest, TheInjuryShowsTheShareOfHitPointsLeft)
{
    Soldier* ada = AddSoldier("Ada");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        int32_t hitPoints;
        int32_t resilience;
        const char* text;
    };
    // 15 of 40 is 37.5 per cent and shows 37. 29 of 100 must stay 29: worked out in doubles as
    // 0.29 * 100 it comes to just under 29 and would be cut to 28. 3 over -5 would give -60, so
    // the readout is hidden instead.
    for (const Case c : {Case{15, 40, "Health 37"}, Case{40, 40, nullptr}, Case{29, 100, "Health 29"},
                         Case{3, -5, nullptr}})
    {
        SCOPED_TRACE(std::to_string(c.hitPoints) + "/" + std::to_string(c.resilience));
        ada->resilience = c.resilience;
        ada->recoveringHitPoints = c.hitPoints;
        view->BuildUI(0);
        // A null text in the case means that label and bar are both hidden.
        EXPECT_EQ(Visible(ViewChild(*view, "injurylab")), c.text != nullptr);
        EXPECT_EQ(Visible(ViewChild(*view, "injuryprog")), c.text != nullptr);
        if (c.text)
        {
            EXPECT_EQ(Text(*view, "injurylab"), c.text);
            const auto* bar = PanelChild<ProgressBar>(*view, "injuryprog");
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->GetMaximum(), 100);
            // Skips the seven characters of "Health ", so "Health 37" demands 37 on the bar, the
            // same number as in the label.
            EXPECT_EQ(bar->GetValue(), std::stoi(std::string(c.text).substr(7)));
        }
    }
}

TEST_F(SoldierPanelTest, AFallenSoldiersNameIsMarkedAndHalfTransparentRed)
{
    Soldier* ada = AddSoldier("Ada");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    const auto* coloured = PanelChild<KW50::TText>(*view, "soldiernamex");
    ASSERT_TRUE(coloured && coloured->GetGraphic());
    // Taken while Ada is alive, so that the later checks show the mark being added to an otherwise
    // unchanged name.
    const std::string living = ada->GetRankedName().CStr();
    EXPECT_EQ(Text(*view, "soldiername"), living);
    EXPECT_EQ(coloured->GetGraphic()->GetColor(), TColor(1.0f, 1.0f, 1.0f, 1.0f));

    ada->recoveringHitPoints = 0;
    view->BuildUI(0);
    // The table holds "(fallen)" without a leading space; the panel puts the space between name
    // and mark.
    EXPECT_EQ(Text(*view, "soldiername"), living + " (fallen)");
    EXPECT_EQ(Text(*view, "soldiernamex"), living + " (fallen)");
    EXPECT_EQ(coloured->GetGraphic()->GetColor(), TColor(1.0f, 0.0f, 0.0f, 0.5f));
}

// Each stat shows its value; the bar under it starts its second colour at the value at recruitment and
// the description comes up over it; the counts are coloured by their own thresholds.
TEST_F(SoldierPanelTest, TheStatsShowTheirValuesAgainstRecruitment)
{
    Soldier* ada = AddSoldier("Ada");
    // The age shows whole years, cut and not rounded: 27.9 reads 27.
    ada->age = 27.9f;
    // The two strengths differ so that a bar with value and split swapped would be caught.
    ada->strength = 63;
    ada->initialStrength = 51;
    ada->kills = 12;
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);

    const auto* age = PanelChild<DottedLabel>(*view, "statage");
    ASSERT_TRUE(age && age->GetRightText());
    EXPECT_EQ(std::string(age->GetRightText()->GetText().CStr()), "27");

    const auto* strength = PanelChild<DottedLabel>(*view, "statstr");
    ASSERT_TRUE(strength && strength->GetRightText());
    EXPECT_EQ(std::string(strength->GetRightText()->GetText().CStr()), "63");
    const auto* bar = dynamic_cast<const ProgressBar*>(strength->FindChild(str("progress"), 1));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), 63);
    EXPECT_EQ(bar->GetSplitValue(), 51);
    const std::vector<const TooltipRect*> tips = Tooltips(*strength);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->GetText(), str("Carries more"));
    // The tooltip spans the whole stat line, not just the bar.
    EXPECT_EQ(tips[0]->GetWidth(), strength->GetWidth());
    EXPECT_EQ(tips[0]->GetHeight(), strength->GetHeight());

    const auto* kills = PanelChild<DottedLabel>(*view, "statkillsx");
    ASSERT_TRUE(kills && kills->GetRightText() && kills->GetRightText()->GetGraphic());
    EXPECT_EQ(std::string(kills->GetRightText()->GetText().CStr()), "12");
    // The expected colour comes from GetStatColour itself, so no particular colour is fixed here.
    EXPECT_EQ(kills->GetRightText()->GetGraphic()->GetColor(), GetStatColour(12, false));

    view->BuildUI(0);
    EXPECT_EQ(Tooltips(*strength).size(), 1u) << "a rebuild keeps one description per stat";
}

TEST_F(SoldierPanelTest, EveryMedalTypeHasItsPlaceOrNone)
{
    // Indexed by medal type, with 0 for a medal that has no place. If kMedalCount grows, the added
    // entries are zero, so a new medal with a place fails here until it is entered.
    const int32_t places[kMedalCount] = {6, 7, 9, 8, 0, 4, 3, 5, 2, 2, 2, 1, 1, 1};
    for (int32_t medal = 0; medal < kMedalCount; ++medal)
        EXPECT_EQ(SoldierEquipView::GetMedalPlace(medal), places[medal]) << medal;
    // Numbers just outside the range on either side get the same 0 as a medal without a place.
    EXPECT_EQ(SoldierEquipView::GetMedalPlace(kMedalCount), 0);
    EXPECT_EQ(SoldierEquipView::GetMedalPlace(-1), 0);
}

// Three grades of one order share a place: it shows the last and carries a tooltip for each; the places
// of medals not held stay grey, and a rebuild starts the tooltips afresh.
TEST_F(SoldierPanelTest, MedalsSharingAPlaceShowTheLastWithEveryTooltip)
{
    // Has to come before the screen opens, since a picture asked for before its folder is known
    // stays missing.
    KW50::ScanFolder(RepositoryPath("assets/medals").c_str(), "medals/");
    Soldier* ada = AddSoldier("Ada");
    // Terra is added last, which makes it the picture the shared place must show.
    for (const int32_t medal : {kOrderOfGallantry, kOrderOfMerit, kOrderOfTerra})
        ada->medals.push_back(MedalRecord{medal, str("1 May")});
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);

    const auto* shared = PanelChild<NonUniformScaledImage>(*view, "medal2");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetImageName(), str("medals/OrderOfTerra.png"));
    std::vector<std::string> texts;
    for (const TooltipRect* tip : Tooltips(*shared))
        texts.emplace_back(tip->GetText().CStr());
    // Sorted so that the check doesn't depend on the order of the tooltips among the children.
    std::sort(texts.begin(), texts.end());
    const std::vector<std::string> expected = {"Gallantry\nBrave I\n1 May", "Merit\nBrave II\n1 May",
                                               "Terra\nBrave III\n1 May"};
    EXPECT_EQ(texts, expected);
    const auto* service = PanelChild<NonUniformScaledImage>(*view, "medal1");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetImageName(), str("medals/ServiceMedal_gray.png"));
    EXPECT_TRUE(Tooltips(*service).empty());

    // Takes away Gallantry. Had the rebuild added to the old tooltips there would be five, three
    // old and two new.
    ada->medals.erase(ada->medals.begin());
    view->BuildUI(0);
    EXPECT_EQ(Tooltips(*shared).size(), 2u);
}

// Strength 40 gives a capacity of 24 kg; the load above it costs action points until twice the capacity
// leaves none. The bar counts half kilograms with the capacity as its split.
TEST_F(SoldierPanelTest, TheLoadAboveTheCapacityCostsActionPoints)
{
    struct Case
    {
        float weight;
        int32_t pointsLeft;
    };
    Soldier* ada = AddSoldier("Ada");
    ada->strength = 40;
    ada->actionPoints = 60;
    // The numbers below all rest on this capacity, so a changed formula stops the test here first.
    ASSERT_EQ(ada->GetCarryCapacity(), 24);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // 24.9 kg costs nothing because the part of a kilogram above 24 doesn't count. 36 kg is 12
    // over, half the capacity, and takes half of the 60 points. 60 kg is past twice the capacity
    // and stays at 0 instead of going negative.
    for (const Case c : {Case{20.0f, 60}, Case{24.9f, 60}, Case{36.0f, 30}, Case{48.0f, 0}, Case{60.0f, 0}})
    {
        SCOPED_TRACE(std::to_string(c.weight));
        ada->carried.armour = MakeArmour(c.weight);
        view->UpdateWeightAndAP(0);

        const auto* load = PanelChild<ProgressBar>(*view, "carriedweight");
        const auto* points = PanelChild<ProgressBar>(*view, "apafterpen");
        ASSERT_TRUE(load && points);
        // Twice the capacity in half kilograms: 24 * 2 * 2 = 96, with the split at 24 * 2 = 48.
        EXPECT_EQ(load->GetMaximum(), 96);
        // The bar keeps a half kilogram that the text drops: 24.9 kg gives 49 here but "24 KG"
        // below. 60 kg would be 120 and is held at 96.
        EXPECT_EQ(load->GetValue(), std::min(static_cast<int32_t>(c.weight * 2.0f), 96));
        EXPECT_EQ(load->GetSplitValue(), 48);
        EXPECT_EQ(Text(*view, "carriedweightText"), std::to_string(static_cast<int32_t>(c.weight)) + " KG");
        EXPECT_EQ(points->GetMaximum(), 60);
        EXPECT_EQ(points->GetValue(), c.pointsLeft);
        EXPECT_EQ(Text(*view, "apafterpenText"), std::to_string(c.pointsLeft) + " TU");
        EXPECT_EQ(Text(*view, "itemmovecost"), "Move 0");
    }
}

TEST_F(SoldierPanelTest, WithoutASoldierOrForOneInTransferTheLoadReadsZero)
{
    Soldier* ada = AddSoldier("Ada");
    ada->carried.armour = MakeArmour(30.0f);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // The transfer only refers to Ada; she stays in the base's soldier list, which still owns her,
    // so index 0 remains valid.
    Transfer transfer;
    transfer.soldiers.push_back(ada);
    transfer.minutesLeft = 120.0f;
    for (const int32_t index : {-1, 0})
    {
        SCOPED_TRACE(index);
        // Puts Ada's 30 kg into the readouts first, in both rounds before any transfer exists, so
        // the zeros below prove a reset and not widgets that were never filled.
        view->UpdateWeightAndAP(0);
        if (index == 0)
            m_base->transfers.push_back(transfer);
        view->UpdateWeightAndAP(index);
        const auto* load = PanelChild<ProgressBar>(*view, "carriedweight");
        const auto* points = PanelChild<ProgressBar>(*view, "apafterpen");
        ASSERT_TRUE(load && points);
        // An empty bar has a maximum of 1, not 0, for load and action points alike.
        EXPECT_EQ(load->GetMaximum(), 1);
        EXPECT_EQ(load->GetValue(), 0);
        EXPECT_EQ(load->GetSplitValue(), 0);
        EXPECT_EQ(points->GetMaximum(), 1);
        EXPECT_EQ(points->GetValue(), 0);
        EXPECT_EQ(Text(*view, "carriedweightText"), "0 KG");
        EXPECT_EQ(Text(*view, "apafterpenText"), "0 TU");
        EXPECT_EQ(Text(*view, "itemmovecost"), "Move 0");
    }
}

} // namespace
} // namespace SoldierEquipPanelTestFile
} // namespace Skarvelans

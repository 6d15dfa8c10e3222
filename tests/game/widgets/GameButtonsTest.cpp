/*
 * Checks the tiled and the scaled game buttons: state pictures, labels, window flags, dimming,
 * clicks and the hit mask. The fixture loads a string table and adds the state pictures before a
 * button is built, so that label keys and picture names in the Lua descriptions can be found. A
 * button holds one image per state and the label is a child of that image, so the tests reach
 * texts, tints and rotation through GetStateImage. States are numbered in the order of the
 * graphics list: normal, pressed, over, clicked.
 */
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TText.h"
#include "game/widgets/NonUniformScaledButton.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace Skarvelans
{
namespace GameButtonsTestFile
{
namespace
{

using namespace KW50;

constexpr const char* kStringFile = "test/button-strings.xml";

// One table row of two cells, the key and then its text. Neither is escaped, so they must not
// contain characters that mean something in XML.
std::string StringRow(const char* label, const char* text)
{
    return std::string("<Row><Cell><Data Type=\"String\">") + label +
           "</Data></Cell><Cell><Data Type=\"String\">" + text + "</Data></Cell></Row>\n";
}

class GameButtonsTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        AddFile(kStringFile, "<Workbook>\n" + StringRow("Launch", "Take off") + "</Workbook>\n");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to compare
        // labels without the strings.
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load(kStringFile));
        for (const char* name : {"ui/normal.png", "ui/pressed.png", "ui/over.png", "ui/clicked.png"})
            AddPicture(name, 24, 24, [](int32_t, int32_t) { return 0xFF808080u; });
    }

    // The caller's properties come last so that a key given again, as font is in the alpha test,
    // takes the place of the one written here.
    TiledButton* Tiled(const std::string& properties)
    {
        return Make(new TiledButton, "{ w = 80, h = 30, graphics = { 'ui/normal', 'ui/pressed', 'ui/over', "
                                     "'ui/clicked' }, font = { '__DEFAULT', 12, { 1, 1, 1, 1 } }, " +
                                         properties + " }");
    }
    // A missing image or label gives a marker text instead of a null access, so a failed
    // comparison shows what was absent. The cast relies on the child named label being a TText.
    static str LabelText(const TWindow* image)
    {
        const TWindow* label = image ? image->FindChild("label", 1) : nullptr;
        return label ? static_cast<const TText*>(label)->GetText() : str("<none>");
    }
};

TEST_F(GameButtonsTest, AnEmptyGraphicsEntryGivesThatStateNoPictureAndNoLabel)
{
    // The empty second entry keeps its place, so the third picture stays at state 2. A leading #
    // marks a text to be shown as it stands, without the #; a label without it is a key, which is
    // how Launch becomes Take off.
    auto* tiled = Make(new TiledButton, "{ w = 80, h = 30, label = '#Go', "
                                        "graphics = { 'ui/normal', '', 'ui/over' } }");
    auto* scaled = Make(new NonUniformScaledButton, "{ w = 80, h = 30, label = 'Launch', "
                                                    "graphics = { 'ui/normal', '', 'ui/over' } }");
    EXPECT_EQ(LabelText(tiled->GetStateImage(0)), str("Go"));
    EXPECT_EQ(tiled->GetStateImage(1), nullptr);
    EXPECT_EQ(LabelText(tiled->GetStateImage(2)), str("Go"));
    EXPECT_EQ(LabelText(scaled->GetStateImage(0)), str("Take off")) << "always translated";
    EXPECT_EQ(scaled->GetStateImage(1), nullptr);
    ASSERT_NE(scaled->GetStateImage(2), nullptr);
    // Found at 0 means the name begins with ui/over; whatever follows it, such as an extension, is
    // left open.
    EXPECT_EQ(scaled->GetStateImage(2)->GetImageName().Find(str("ui/over")), 0);
    // Each picture belongs to its own state only, and no layer is selected once it is built.
    EXPECT_EQ(tiled->GetLayer(2).size(), 1u);
    EXPECT_EQ(tiled->GetLayer(2).front(), tiled->GetStateImage(2));
    EXPECT_EQ(tiled->GetCurrentLayer(), 0) << "shown in its normal state";
    EXPECT_EQ(RectText(tiled->GetStateImage(0)->GetRect()), "0,0,80,30");
}

TEST_F(GameButtonsTest, TiledLabelsCarryTheirMarkupPerState)
{
    struct Case
    {
        const char* properties;
        const char* states[4];
    };
    const char* o = "<outline color='000000' size='2'>";
    // An empty text stands for the outline markup followed by A. outlineselected limits the
    // outline to states 1 and 3 and outlinehovered to state 2, while underlineselect underlines
    // every state but 0. With offLabel, states 0 and 2 show the off text and 1 and 3 the on text.
    const Case cases[] = {
        {"label = '#Launch'", {"Launch", "Launch", "Launch", "Launch"}},
        {"label = 'Launch'", {"Take off", "Take off", "Take off", "Take off"}},
        {"label = '#A', outline = 2", {"", "", "", ""}},
        {"label = '#A', outline = 2, outlineselected = true", {"A", "", "A", ""}},
        {"label = '#A', outline = 2, outlinehovered = true", {"A", "A", "", "A"}},
        {"label = '#A', underlined = true", {"<u>A</u>", "<u>A</u>", "<u>A</u>", "<u>A</u>"}},
        {"label = '#A', underlineselect = true", {"A", "<u>A</u>", "<u>A</u>", "<u>A</u>"}},
        {"label = '#On', offLabel = '#Off', type = 1", {"Off", "On", "Off", "On"}},
    };
    for (const Case& c : cases)
    {
        TiledButton* button = Tiled(std::string("type = 1, ") + c.properties);
        for (int32_t state = 0; state < 4; ++state)
        {
            std::string expected = c.states[state];
            // The filled-in text always ends in A, so only rows whose label is #A may leave a
            // state empty.
            if (expected.empty())
                expected = std::string(o) + "A";
            EXPECT_EQ(std::string(LabelText(button->GetStateImage(state)).CStr()), expected)
                << c.properties << ", state " << state;
        }
    }
}

TEST_F(GameButtonsTest, TheButtonPropertiesSetTheFiveWindowFlags)
{
    struct Case
    {
        const char* property;
        uint32_t flag;
    };
    const Case cases[] = {{"sendToParent", TWindow::kFlagSendToParent},
                          {"beginGroup", TWindow::kFlagBeginGroup},
                          {"close", TWindow::kFlagClose},
                          {"default", TWindow::kFlagDefault},
                          {"cancel", TWindow::kFlagCancel}};
    const uint32_t all = TWindow::kFlagSendToParent | TWindow::kFlagBeginGroup | TWindow::kFlagClose |
                         TWindow::kFlagDefault | TWindow::kFlagCancel;
    for (const Case& c : cases)
    {
        const std::string properties = std::string(c.property) + " = true";
        // Comparing all five bits at once fails both when the property does not set its flag and
        // when it sets one of the other four as well. Flags outside the five are ignored.
        EXPECT_EQ(Tiled(properties)->GetFlags() & all, c.flag) << c.property;
        auto* scaled = Make(new NonUniformScaledButton, "{ w = 10, h = 10, " + properties + " }");
        EXPECT_EQ(scaled->GetFlags() & all, c.flag) << c.property;
    }
}

TEST_F(GameButtonsTest, DisablingAndEnablingTwiceLeavesTheAlphaAsItWas)
{
    TiledButton* button = Tiled("label = '#A', font = { '__DEFAULT', 12, { 1, 1, 1, 0.8 } }");
    TiledImage* image = button->GetStateImage(0);
    const auto* label = static_cast<const TText*>(image->FindChild("label", 1));
    // Reads the alpha of the picture and of its label together, afresh at each call, since both
    // have to dim and recover in step.
    auto alphas = [&] { return std::make_pair(image->GetTint().a, label->GetGraphic()->GetColor().a); };

    button->Draw();
    EXPECT_EQ(alphas(), std::make_pair(1.0f, 0.8f));
    // The alphas are read after a Draw, which is where a change of the flag shows. The second Draw
    // in a row would give 0.25 and 0.2 if the halving were repeated, and the second round would
    // reveal a value that was not fully restored. Halving a float is exact here, so plain equality
    // holds.
    for (int round = 0; round < 2; ++round)
    {
        button->SetFlags(button->GetFlags() & ~TWindow::kFlagShown);
        button->Draw();
        button->Draw();
        EXPECT_EQ(alphas(), std::make_pair(0.5f, 0.4f)) << "halved once, however often it is drawn";
        button->SetFlags(button->GetFlags() | TWindow::kFlagShown);
        button->Draw();
        EXPECT_EQ(alphas(), std::make_pair(1.0f, 0.8f));
    }
}

TEST_F(GameButtonsTest, TheOtherMouseButtonClicksLikeTheLeftOne)
{
    TiledButton* button = Tiled("label = '#A'");
    bool syntheticDuringClick = false;
    // The synthetic mark is set only while the click is being carried out, so it has to be read
    // from inside the action. The probe keeps a reference, so the variable must outlive its use by
    // the button.
    struct Probe : TButton::Action
    {
        explicit Probe(bool& seen) : m_seen(seen) {}
        void Execute(TButton* b) override { m_seen = static_cast<TiledButton*>(b)->IsSyntheticRelease(); }
        bool& m_seen;
    };
    button->SetAction(new Probe(syntheticDuringClick));
    EXPECT_TRUE(button->OnMouseEvent(TPoint(5, 5), kButtonRightDown));
    EXPECT_EQ(button->GetVisualState(), TButton::kStatePressed);
    EXPECT_TRUE(button->OnMouseEvent(TPoint(5, 5), kButtonRightUp));
    EXPECT_TRUE(syntheticDuringClick);
    EXPECT_FALSE(button->IsSyntheticRelease());
    // Wheel events are not turned into clicks: the button reports them as not handled.
    EXPECT_FALSE(button->OnMouseEvent(TPoint(5, 5), kButtonWheelForward));
}

TEST_F(GameButtonsTest, ATurnedMaskIsCopiedTurnedAboutItsCentre)
{
    // A 4 x 4 mask with two marked pixels; a quarter turn (sine 1, cosine 0) takes (x, y) to (4 - y, x).
    uint32_t source[16] = {};
    // Pixel (0, 1) goes to (4 - 1, 0) = (3, 0), index 3, and pixel (2, 3) goes to (4 - 3, 2) = (1,
    // 2), index 9. Two different colours show that the marks are not swapped.
    source[1 * 4 + 0] = 0xFFFFFFFFu;
    source[3 * 4 + 2] = 0xFF00FF00u;
    uint32_t target[16] = {};
    RotateMaskPixels(source, 4, target, 4, 4, 4, TVec2(1.0f, 0.0f));
    for (int32_t i = 0; i < 16; ++i)
    {
        const uint32_t expected = i == 0 * 4 + 3 ? 0xFFFFFFFFu : i == 2 * 4 + 1 ? 0xFF00FF00u : 0u;
        EXPECT_EQ(target[i], expected) << "pixel " << i % 4 << "," << i / 4;
    }

    // The button hands the turned copy to its hit test: only the mask's left column is solid.
    AddPicture("ui/leftcolumn.png", 4, 4, [](int32_t x, int32_t) { return x == 0 ? 0xFFFFFFFFu : 0xFF000000u; });
    ASSERT_NE(LoadedPicture("ui/leftcolumn?slow"), nullptr);
    auto* button = Make(new NonUniformScaledButton,
                        "{ w = 40, h = 40, mask = 'ui/leftcolumn', graphics = { 'ui/normal' } }");
    // The 4 x 4 mask covers 40 x 40, so each mask pixel stands for 10 x 10: the point 5,25 falls
    // on mask pixel (0, 2), in the solid column, and 25,5 on (2, 0), outside it.
    EXPECT_FALSE(button->IsOutside(TPoint(5, 25)));
    EXPECT_TRUE(button->IsOutside(TPoint(25, 5)));
    // The vector holds the sine and then the cosine, so this is a quarter turn given with length 3
    // instead of 1.
    button->SetRotation(TVec2(3.0f, 0.0f));
    EXPECT_FLOAT_EQ(button->GetStateImage(0)->GetRotation().x, 1.0f) << "the direction is normalised";
    // The left column (x = 0) turns to the top row's right part: (0, y) goes to (4 - y, 0).
    EXPECT_TRUE(button->IsOutside(TPoint(5, 25)));
    // The points 25,5 and 35,5 fall on mask pixels (2, 0) and (3, 0), which the turn fills from
    // (0, 2) and (0, 1).
    EXPECT_FALSE(button->IsOutside(TPoint(25, 5)));
    EXPECT_FALSE(button->IsOutside(TPoint(35, 5)));
}

} // namespace
} // namespace GameButtonsTestFile
} // namespace Skarvelans

/*
 * Draws two bundled showcase screens with OpenGL and compares pixels read back from the frame with
 * the colours and shapes the widgets should give. The fixtures' SetUp goes through Open, which
 * starts the engine, serves the assets, registers the window types, runs the screen's script and
 * then loads the textures of the windows it made. A test finds a widget by name, draws a frame and
 * looks at the copied pixels, so a change to a widget shows up only in a copy taken after it.
 * Positions are screen coordinates with the origin at the top left.
 */
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace WidgetShowcaseGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;

// A bundled showcase screen on an offscreen OpenGL window of 320 x 240, with the bundled pictures.
class ShowcaseGlTest : public WidgetTest
{
protected:
    // Opens the screen script with the assets it needs served from the repository.
    void Open(const char* script, const std::vector<std::string>& assets, bool translated = false)
    {
        // The script builds its windows while it runs, so the engine, the served files, the
        // strings and the window types have to be in place before it.
        StartEngine(kScreenWidth, kScreenHeight, false);
        for (const std::string& name : assets)
            Serve(name);
        if (translated)
        {
            // The table comes from the served "strings.xml", so that name must be among the assets
            // whenever translated is true.
            ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
            m_manager->SetTextOptionFlag(true);
        }
        RegisterGameWindowTypes(*m_manager);
        // When the script cannot be read, the text run in its place is a Lua statement that raises
        // an error, so the absence is met as a script error and not as an empty screen.
        Lua(ReadWholeFile(RepositoryPath(std::string("assets/scripts/") + script))
                .value_or("error('no script')"));
        LoadPictures(m_manager->GetTopModal());
    }

    // The name is relative to the assets folder on disk and is also the name the engine finds the
    // bytes under. The assertion leaves only this function: after a failed read Open still goes on
    // with the next asset, while the test is already marked as failed.
    void Serve(const std::string& name)
    {
        const std::optional<std::string> bytes = ReadWholeFile(RepositoryPath("assets/" + name));
        ASSERT_TRUE(bytes) << name;
        AddFile(name, *bytes);
    }
    // The pictures load on the loader thread; the test waits for every one of them.
    void LoadPictures(TWindow* window)
    {
        // The three checks stand side by side and are followed by the children, so the whole tree
        // below the window is visited. A widget may have no texture, hence the null check before
        // each LoadNow.
        if (auto* image = CastToNonUniformScaledImage(window); image && image->GetTexture())
            image->GetTexture()->LoadNow();
        // The create function serves as the class's identity; the static_cast below is valid only
        // because this check came first.
        if (window->IsKindOf(TiledImage::GetCreateFn()))
        {
            if (const auto& texture = static_cast<TiledImage*>(window)->GetTexture())
                texture->LoadNow();
        }
        if (window->IsKindOf(ProgressBar::GetCreateFn()))
        {
            if (const auto& texture = static_cast<ProgressBar*>(window)->GetBarTexture())
                texture->LoadNow();
        }
        for (TWindow* child : window->GetChildren())
            LoadPictures(child);
    }

    std::vector<uint32_t> DrawAndReadBack() { return DrawAndReadScreen(kScreenWidth, kScreenHeight); }
    // Rows follow each other from the top: (8, 8) is element 8 * 320 + 8 = 2568. Nothing is
    // range-checked here, so the vector must hold the whole screen.
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }
    // Packs a colour the way the read-back pixels are laid out, with the top byte zero, so the two
    // can be compared directly: Rgb(20, 30, 40) is 0x00141E28.
    static uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
    // The 4 x 4 block of pixels whose top-left is (x, y).
    static std::vector<uint32_t> Block(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        // The pixels are gathered row by row in a fixed order, so two blocks from different places
        // are equal exactly when their pictures match. The block reaches to x + 3 and y + 3, which
        // must still be on the screen.
        std::vector<uint32_t> block;
        for (int32_t dy = 0; dy < 4; ++dy)
            for (int32_t dx = 0; dx < 4; ++dx)
                block.push_back(At(pixels, x + dx, y + dy));
        return block;
    }
    TWindow* Find(const char* name) const { return FindInTopModal(name); }
};

// The picture widgets' showcase.
class WidgetShowcaseGlTest : public ShowcaseGlTest
{
protected:
    void SetUp() override
    {
        std::vector<std::string> assets{"scripts/widgetshowcase.lua",       "fonts/skarvelans.mvec",
                                        "uitextures/frametop.png",          "uitextures/white.png",
                                        "uitextures/button_normal.png",     "uitextures/button_pressed.png",
                                        "uitextures/button_over.png",       "uitextures/button_mask.png",
                                        "uitextures/whiteframe_rounded.png"};
        // The pieces the framed dialog is put together from; "bg" becomes
        // "uitextures/gsdialog/bg.png".
        for (const char* piece :
             {"bg", "corner_tl", "corner_tr", "corner_bl", "corner_br", "edge_t", "edge_t_small", "edge_b",
              "edge_b_small", "edge_l", "edge_r", "mid_tl", "mid_tr", "mid_bl", "mid_br"})
            assets.push_back(std::string("uitextures/gsdialog/") + piece + ".png");
        Open("widgetshowcase.lua", assets);
    }
};

TEST_F(WidgetShowcaseGlTest, ATiledImageKeepsItsCornersAtAnySize)
{
    // The frame starts at (8, 8) and measures 96 x 48 in the script, so its last pixel is (8 + 96
    // - 1, 8 + 48 - 1) = (103, 55).
    TWindow* frame = Find("showcaseframe");
    ASSERT_NE(frame, nullptr);
    const std::vector<uint32_t> wide = DrawAndReadBack();
    ASSERT_EQ(wide.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    // The frame picture's dark outline and its light rim, 4 pixels in all.
    EXPECT_EQ(At(wide, 8, 8), Rgb(20, 30, 40));
    // Two pixels further in from the corner the outline has given way to the light rim.
    EXPECT_EQ(At(wide, 10, 10), Rgb(150, 175, 200));
    EXPECT_EQ(At(wide, 103, 55), Rgb(20, 30, 40));

    frame->SetSize(60, 40);
    const std::vector<uint32_t> small = DrawAndReadBack();
    // The top-left corner stays in place, while the others move with the size: the bottom-right
    // block is at (64, 44) in the small frame and at (100, 52) in the wide one.
    EXPECT_EQ(Block(small, 8, 8), Block(wide, 8, 8));
    EXPECT_EQ(Block(small, 8 + 60 - 4, 8 + 40 - 4), Block(wide, 8 + 96 - 4, 8 + 48 - 4));
    EXPECT_EQ(Block(small, 8 + 60 - 4, 8), Block(wide, 8 + 96 - 4, 8));
    // The point (78, 28) lies inside the old frame, which reached to x = 103, but outside the new
    // one, which ends at x = 67. A zero there also shows that the second frame did not keep pixels
    // of the first.
    EXPECT_EQ(At(small, 8 + 70, 8 + 20), 0u) << "nothing drawn past the smaller frame";
}

TEST_F(WidgetShowcaseGlTest, TheFramedDialogShowsItsCornersWhereExpected)
{
    TWindow* dialog = Find("showcasedialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(RectText(dialog->GetRect()), "172,100,296,184");
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    // Each sample is taken 3 or 8 pixels into a corner area. The areas begin at x 172 or 284 and
    // at y 100 or 170, which is 12 columns before the right edge 296 and 14 rows before the bottom
    // edge 184.
    const uint32_t gold = Rgb(214, 168, 60);
    const uint32_t dot = Rgb(40, 30, 10);
    // Each corner's dark dot sits towards the dialog's own corner.
    EXPECT_EQ(At(pixels, 172 + 8, 100 + 8), gold);
    // The dot is at offset (3, 3) in the top-left area, (8, 3) top right, (3, 8) bottom left and
    // (8, 8) bottom right. The gold samples use the opposite offset, so a swapped or mirrored
    // corner piece fails.
    EXPECT_EQ(At(pixels, 172 + 3, 100 + 3), dot);
    EXPECT_EQ(At(pixels, 284 + 8, 100 + 3), dot);
    EXPECT_EQ(At(pixels, 284 + 3, 100 + 8), gold);
    EXPECT_EQ(At(pixels, 172 + 3, 170 + 8), dot);
    EXPECT_EQ(At(pixels, 284 + 8, 170 + 8), dot);
    EXPECT_EQ(At(pixels, 284 + 3, 170 + 3), gold);
}

TEST_F(WidgetShowcaseGlTest, ATintedPictureCarriesItsTint)
{
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    const uint32_t pixel = At(pixels, 136, 32);
    // The shift is not masked, so this also requires the unused top byte to be zero. Green is
    // expected at half strength and may be off by one through rounding.
    EXPECT_EQ(pixel >> 16, 255u);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 128, 1);
    EXPECT_EQ(pixel & 0xFF, 0u);
}

TEST_F(WidgetShowcaseGlTest, APressedButtonShowsItsPressedState)
{
    auto* button = static_cast<TButton*>(Find("showcasebutton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(At(DrawAndReadBack(), 170, 10), Rgb(60, 80, 140));
    // No release follows, so the button is still held down when the second frame is drawn.
    Dispatch(kEventLeftDown, 170, 10);
    EXPECT_EQ(button->GetVisualState(), TButton::kStatePressed);
    // The pressed state may show a picture that the walk in Open did not reach, so the button's
    // own tree is walked again before drawing.
    LoadPictures(button);
    EXPECT_EQ(At(DrawAndReadBack(), 170, 10), Rgb(230, 140, 40));
}

// The text widgets' showcase, its labels translated through the bundled string table.
class TextShowcaseGlTest : public ShowcaseGlTest
{
protected:
    void SetUp() override
    {
        Open("textwidgetshowcase.lua",
             {"strings.xml", "fonts/skarvelans.mvec", "uitextures/progress_fill.png",
              "uitextures/progress_back.png"},
             true);
    }
    // How many pixels of the screen rectangle the predicate picks.
    template <class Predicate>
    static int32_t Count(const std::vector<uint32_t>& pixels, const TRect& rect, Predicate pick)
    {
        // The right and bottom edges are exclusive, so neighbouring rectangles that share an edge
        // count no pixel twice, and an empty rectangle gives 0.
        int32_t count = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
                count += pick(At(pixels, x, y)) ? 1 : 0;
        return count;
    }
    static uint32_t Red(uint32_t p) { return p >> 16 & 0xFF; }
    static uint32_t Green(uint32_t p) { return p >> 8 & 0xFF; }
    static uint32_t Blue(uint32_t p) { return p & 0xFF; }
    // The gap between 80 and 150 leaves out the blended pixels at the edges of letters: a
    // half-strength green of 128 counts as no ink at all. The three predicates exclude one
    // another, since yellow needs both red and green above 150.
    static bool IsGreenInk(uint32_t p) { return Green(p) > 150 && Red(p) < 80; }
    static bool IsRedInk(uint32_t p) { return Red(p) > 150 && Green(p) < 80; }
    static bool IsYellowInk(uint32_t p) { return Red(p) > 150 && Green(p) > 150 && Blue(p) < 80; }
};

TEST_F(TextShowcaseGlTest, ARealMouseMoveOverATextTurnsItsInkToTheHoverColour)
{
    ScalingText* title = CastToScalingText(Find("sctitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetRawText(), str("Text widgets")) << "translated through the bundled strings";

    ScalingText* hover = CastToScalingText(Find("schover"));
    ASSERT_NE(hover, nullptr);
    // The window's rectangle is in screen coordinates, whereas GetTextRect below is relative to
    // the window; that is why area.left and area.top are added for the mouse position.
    const TRect area = hover->GetScreenRectCopy();
    const std::vector<uint32_t> before = DrawAndReadBack();
    ASSERT_EQ(before.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    EXPECT_GT(Count(before, area, IsGreenInk), 20);
    EXPECT_EQ(Count(before, area, IsRedInk), 0);

    // The mouse is aimed at the middle of the text itself, as the text may fill only a part of its
    // window.
    const TRect text = hover->GetTextRect();
    Dispatch(kEventMouseMove, area.left + (text.left + text.right) / 2,
             area.top + (text.top + text.bottom) / 2);
    const std::vector<uint32_t> over = DrawAndReadBack();
    EXPECT_GT(Count(over, area, IsRedInk), 20);
    EXPECT_EQ(Count(over, area, IsGreenInk), 0);

    // A point away from the text, near the bottom-right corner of the screen.
    Dispatch(kEventMouseMove, 300, 230);
    EXPECT_GT(Count(DrawAndReadBack(), area, IsGreenInk), 20) << "back once the mouse has left";
}

TEST_F(TextShowcaseGlTest, ASplitBarShowsBothColoursWhereTheyBelong)
{
    auto* bar = static_cast<ProgressBar*>(Find("scsplit"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetValue(), 50);
    // The value of 50 remains the whole filled part, and the split marks where its first colour
    // ends: 198 * 0.30 = 59.4 gives 59 red columns, and 198 * 0.50 = 99 is where the blue ends.
    bar->SetSplitValue(30);
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    const TRect rect = bar->GetScreenRectCopy();
    // Six rows down is inside the bar, below the rim that the last check reads at rect.top.
    const int32_t row = rect.top + 6;
    // Of the 198 inner columns, 30 % are red (columns 1 to 59) and the next 20 % blue (60 to 99).
    for (int32_t x : {2, 30, 58})
        EXPECT_EQ(At(pixels, rect.left + x, row), Rgb(255, 0, 0)) << x;
    // Columns 58 and 61 lie close on either side of the change at 59 to 60, and 98 lies just
    // before the end of the fill.
    for (int32_t x : {61, 80, 98})
        EXPECT_EQ(At(pixels, rect.left + x, row), Rgb(0, 0, 255)) << x;
    EXPECT_EQ(At(pixels, rect.left + 150, row), Rgb(12, 12, 16)) << "the empty trough";
    EXPECT_EQ(At(pixels, rect.left + 30, rect.top), Rgb(110, 110, 120)) << "the rim is left uncovered";
}

TEST_F(TextShowcaseGlTest, DotsAreDrawnBetweenTheTwoTextsOfALabel)
{
    auto* label = static_cast<DottedLabel*>(Find("scstrength"));
    ASSERT_NE(label, nullptr);
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    const TRect whole = label->GetScreenRectCopy();
    // The left text's rectangle is added straight to the label's edge, which takes its window to
    // start there. The right text's window has an offset of its own inside the label, so that is
    // added as well.
    const int32_t leftEnd = whole.left + label->GetLeftText()->GetTextRect().right;
    const int32_t rightStart =
        whole.left + label->GetRightText()->GetRect().left + label->GetRightText()->GetTextRect().left;
    // Without a gap between the texts the count below would cover an empty rectangle.
    ASSERT_LT(leftEnd, rightStart);
    EXPECT_GT(Count(pixels, TRect(leftEnd, whole.top, rightStart, whole.bottom), IsYellowInk), 10);
    // The dots must stop at both texts, and neither text may itself be drawn in yellow, or these
    // counts would not be zero.
    EXPECT_EQ(Count(pixels, TRect(whole.left, whole.top, leftEnd, whole.bottom), IsYellowInk), 0);
    EXPECT_EQ(Count(pixels, TRect(rightStart, whole.top, whole.right, whole.bottom), IsYellowInk), 0);
}

} // namespace
} // namespace WidgetShowcaseGlTestFile
} // namespace Skarvelans

#include "engine/foundation/TColor.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <cstdint>
#include <vector>

namespace KW50
{
namespace WindowTreeGlTestFile
{
namespace
{

constexpr int32_t kWidth = 80;
constexpr int32_t kHeight = 60;

// Read-back pixels are 0xAARRGGBB; the back buffer keeps no alpha, so only red, green and blue count.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr uint32_t kClear = 0x000000u;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFu;

// A window that fills its client area with one colour.
class TFilledWindow : public TWindow
{
public:
    TFilledWindow(const TRect& rect, const TColor& colour) : m_colour(colour)
    {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    void Draw() override
    {
        TRect client;
        GetClientRect(client);
        TRenderer::GetInstance()->FillRect(client, m_colour);
    }

private:
    TColor m_colour;
};

// The engine on an offscreen OpenGL window of 80 x 60, drawn through the window manager.
class WindowTreeGlTest : public EngineWindowTest
{
protected:
    void SetUp() override { StartEngine(kWidth, kHeight, false); }

    std::vector<uint32_t> DrawAndReadBack()
    {
        m_manager->Draw();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        for (uint32_t& pixel : pixels)
            pixel &= kRgbMask;
        return pixels;
    }
};

TEST_F(WindowTreeGlTest, NestedWindowsAreDrawnInsideTheirAncestorsClips)
{
    // A red panel; a green child reaching past the panel's right and bottom edges; a blue grandchild in
    // the child's corner; a white dialog layer above, partly off the screen.
    auto* panel = new TFilledWindow(TRect(10, 10, 50, 40), TColor(1.0f, 0.0f, 0.0f, 1.0f));
    m_screen->AddChild(panel, true);
    auto* child = new TFilledWindow(TRect(30, 20, 60, 50), TColor(0.0f, 1.0f, 0.0f, 1.0f));
    panel->AddChild(child, true);
    child->AddChild(new TFilledWindow(TRect(0, 0, 5, 5), TColor(0.0f, 0.0f, 1.0f, 1.0f)), true);
    auto* dialog = new TModalWindow;
    dialog->SetPosition(70, 50);
    dialog->SetSize(20, 20);
    m_manager->PushModal(dialog);
    dialog->AddChild(new TFilledWindow(TRect(0, 0, 20, 20), TColor(1.0f, 1.0f, 1.0f, 1.0f)), true);

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
    int wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
        {
            uint32_t expected = kClear;
            if (x >= 70 && y >= 50)
                expected = kWhite;
            else if (x >= 40 && x < 45 && y >= 30 && y < 35)
                expected = kBlue;
            else if (x >= 40 && x < 50 && y >= 30 && y < 40)
                expected = kGreen;
            else if (x >= 10 && x < 50 && y >= 10 && y < 40)
                expected = kRed;
            const uint32_t actual = pixels[static_cast<size_t>(y * kWidth + x)];
            if (actual != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected "
                              << expected;
        }
    }
    EXPECT_EQ(wrong, 0);

    // Hiding the panel takes its whole subtree off the screen.
    panel->SetVisible(false);
    const std::vector<uint32_t> hidden = DrawAndReadBack();
    EXPECT_EQ(hidden[static_cast<size_t>(32 * kWidth + 42)], kClear);
    EXPECT_EQ(hidden[static_cast<size_t>(55 * kWidth + 75)], kWhite);
}

} // namespace
} // namespace WindowTreeGlTestFile
} // namespace KW50

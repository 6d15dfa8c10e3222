#include "engine/foundation/TLoader.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TSlider.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <cstdint>
#include <vector>

namespace KW50
{
namespace InputWidgetsGlTestFile
{
namespace
{

constexpr int32_t kScreenWidth = 160;
constexpr int32_t kScreenHeight = 120;
// Read-back pixels are 0xAARRGGBB; the back buffer keeps no alpha.
constexpr uint32_t kBlack = 0x000000u;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFu;

// Buttons and sliders on an offscreen OpenGL window of 160 x 120, drawn through the window manager.
class InputWidgetsGlTest : public WidgetTest
{
protected:
    // The loader may still be reading a queued picture from the memory files that the base class frees:
    // they go while a load in progress has ended and no other can start.
    void TearDown() override
    {
        TLoader* loader = TLoader::Get();
        const bool held = loader && loader->HoldForDeviceLoss();
        for (const auto& [name, bytes] : m_files)
            AddMemoryFile(name.c_str(), nullptr, 0);
        if (held)
            loader->ReleaseDeviceHold();
        WidgetTest::TearDown();
    }
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        m_page = PushModal("page", TRect(0, 0, kScreenWidth, kScreenHeight));
    }

    void AddSolid(const char* name, int32_t width, int32_t height, uint32_t colour)
    {
        AddPicture(name, width, height, [colour](int32_t, int32_t) { return 0xFF000000u | colour; });
    }
    std::vector<uint32_t> DrawAndReadBack() { return DrawAndReadScreen(kScreenWidth, kScreenHeight); }
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }

    TModalWindow* m_page = nullptr;
};

TEST_F(InputWidgetsGlTest, AButtonShowsThePictureOfItsState)
{
    AddSolid("ui/up.png", 20, 10, kRed);
    AddSolid("ui/down.png", 20, 10, kBlue);
    AddSolid("ui/over.png", 20, 10, kGreen);
    Build(m_page, new TButton,
          "{ name = 'b', x = 10, y = 10, graphics = { 'ui/up', 'ui/down', 'ui/over' } }");

    const struct
    {
        int32_t event;
        uint32_t colour;
    } steps[] = {{kEventMouseHover, kRed}, {kEventMouseMove, kGreen}, {kEventLeftDown, kBlue}};
    for (const auto& s : steps)
    {
        Dispatch(s.event, 15, 15);
        const std::vector<uint32_t> pixels = DrawAndReadBack();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
        for (const TPoint& p : {TPoint(10, 10), TPoint(29, 19), TPoint(20, 15)})
            EXPECT_EQ(At(pixels, p.x, p.y), s.colour) << "event " << s.event << " at " << p.x << "," << p.y;
        for (const TPoint& p : {TPoint(9, 10), TPoint(30, 15), TPoint(20, 20)})
            EXPECT_EQ(At(pixels, p.x, p.y), kBlack) << "event " << s.event << " at " << p.x << "," << p.y;
    }
}

TEST_F(InputWidgetsGlTest, ARailIsDrawnFromItsThreePiecesAlongEitherAxis)
{
    // The start piece is white on its left half and red on its right half; on a horizontal rail the
    // picture's x axis runs down the screen.
    AddPicture("ui/railtop.png", 8, 4, [](int32_t x, int32_t) { return x < 4 ? 0xFFFFFFFFu : 0xFFFF0000u; });
    AddSolid("ui/railmid.png", 8, 2, kGreen);
    AddSolid("ui/railbot.png", 8, 4, kBlue);
    const char* rail = "railtop = 'ui/railtop', railmid = 'ui/railmid', railbot = 'ui/railbot'";
    auto* horizontal =
        Build(m_page, new TSlider, std::string("{ x = 10, y = 40, w = 60, h = 8, ") + rail + " }");
    auto* vertical =
        Build(m_page, new TSlider, std::string("{ x = 120, y = 10, w = 8, h = 60, ") + rail + " }");
    ASSERT_TRUE(horizontal->IsHorizontal());
    ASSERT_FALSE(vertical->IsHorizontal());

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    const struct
    {
        int32_t x, y;
        uint32_t colour;
    } horizontalCases[] = {{10, 41, kWhite}, {13, 43, kWhite}, {10, 45, kRed},  {13, 47, kRed},
                           {14, 41, kGreen}, {65, 47, kGreen}, {66, 41, kBlue}, {69, 47, kBlue},
                           {70, 44, kBlack}, {9, 44, kBlack},  {30, 48, kBlack}},
      verticalCases[] = {{121, 10, kWhite}, {123, 13, kWhite}, {125, 10, kRed},  {127, 13, kRed},
                         {121, 14, kGreen}, {127, 65, kGreen}, {121, 66, kBlue}, {127, 69, kBlue},
                         {124, 70, kBlack}, {128, 30, kBlack}};
    for (const auto& c : horizontalCases)
        EXPECT_EQ(At(pixels, c.x, c.y), c.colour) << "horizontal rail at " << c.x << "," << c.y;
    for (const auto& c : verticalCases)
        EXPECT_EQ(At(pixels, c.x, c.y), c.colour) << "vertical rail at " << c.x << "," << c.y;
}

} // namespace
} // namespace InputWidgetsGlTestFile
} // namespace KW50

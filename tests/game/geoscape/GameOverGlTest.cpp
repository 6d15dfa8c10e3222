#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowManager.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"

#include <string>
#include <vector>

namespace Skarvelans
{
namespace GameOverGlTestFile
{
namespace
{

using namespace KW50;

// A 4:3 screen: the ending's picture is three quarters of its height.
constexpr int32_t kEndingScreenWidth = 640;
constexpr int32_t kEndingScreenHeight = 480;
constexpr int32_t kBundledPictureWidth = 160;
constexpr int32_t kBundledPictureHeight = 100;
// The picture's edges may fall a pixel either way.
constexpr int32_t kEdgeTolerance = 1;

// The victory picture's grass: its lower part, green with little red and blue.
bool IsGrass(uint32_t pixel)
{
    const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
    const int32_t green = static_cast<int32_t>((pixel >> 8) & 0xFF);
    const int32_t blue = static_cast<int32_t>(pixel & 0xFF);
    return green > 90 && red < 70 && blue < 70;
}

// The game-over screens on an offscreen OpenGL window with the bundled scripts, pictures, fonts and strings.
class GameOverGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kEndingScreenWidth, kEndingScreenHeight, false);
        for (const char* folder : {"uitextures", "fonts", "endings"})
            ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(),
                       (std::string(folder) + "/").c_str());
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        StartGeoscapeScripts(*m_manager);
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
    }
};

TEST_F(GameOverGlTest, TheVictoryPictureIsDrawnCentredAtTheTopAtThreeQuartersOfA43ScreensHeight)
{
    Lua("DisplayDialog { 'scripts/victory.lua' }");
    ASSERT_EQ(m_manager->GetTopModal()->GetName(), str("victory"));
    const std::vector<uint32_t> frame = DrawAndReadScreen(kEndingScreenWidth, kEndingScreenHeight);
    const auto at = [&frame](int32_t x, int32_t y)
    { return frame[static_cast<size_t>(y) * kEndingScreenWidth + static_cast<size_t>(x)]; };

    const int32_t height = kEndingScreenHeight * 3 / 4;
    const int32_t width = height * kBundledPictureWidth / kBundledPictureHeight;
    const int32_t left = (kEndingScreenWidth - width) / 2;
    // Across a row of grass the picture spans its width, centred.
    const int32_t grassRow = height - 20;
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t x = 0; x < kEndingScreenWidth; ++x)
        if (IsGrass(at(x, grassRow)))
        {
            first = first < 0 ? x : first;
            last = x;
        }
    EXPECT_NEAR(first, left, kEdgeTolerance);
    EXPECT_NEAR(last, left + width - 1, kEdgeTolerance);
    // Down a column clear of the texts, the grass ends where the picture does; the sky is at the top.
    const int32_t column = left + 40;
    int32_t lowest = -1;
    for (int32_t y = 0; y < kEndingScreenHeight; ++y)
        if (IsGrass(at(column, y)))
            lowest = y;
    EXPECT_NEAR(lowest, height - 1, kEdgeTolerance);
    const uint32_t sky = at(column, 2);
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << "blue above red at the top of the sky";
    EXPECT_FALSE(IsGrass(at(left / 2, grassRow))) << "nothing of the picture left of it";
    m_manager->DoPopModal("victory");
}

} // namespace
} // namespace GameOverGlTestFile
} // namespace Skarvelans

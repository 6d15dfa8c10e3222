#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/RegionMask.h"
#include "game/model/Base.h"
#include "game/shell/ArePicturesIn.h"
#include "game/widgets/TiledImage.h"
#include "engine/render/TTexture.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace BaseNamingGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kNamingScreenWidth = 640;
constexpr int32_t kNamingScreenHeight = 480;
// The dialog's frame and button pictures come from the background loader; on a busy machine they may take
// several frames. The wait is bounded by time, not frames: a frame is quick, the loader may not be.
constexpr auto kPicturePatience = std::chrono::seconds(30);

void SilentCue(const str&, float) {}

// Whether every picture of the shown window is in: its images, and the frame pieces and button faces that
// are tiled pictures (a region of an atlas page is in when its page is).
bool TiledPictureIn(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return true;
    if (const std::shared_ptr<TTexture> page = texture->GetProxyTarget(); page && page != texture)
        return TiledPictureIn(page);
    return texture->GetState() != TAsset::kNotLoaded;
}

bool DialogPicturesIn(const TWindow& window)
{
    if ((window.GetFlags() & TWindow::kFlagShownBits) != TWindow::kFlagShownBits)
        return true;
    if (const auto* tiled = dynamic_cast<const TiledImage*>(&window); tiled && !TiledPictureIn(tiled->GetTexture()))
        return false;
    for (const TWindow* child : window.GetChildren())
        if (child && !DialogPicturesIn(*child))
            return false;
    return ArePicturesIn(window);
}

// The geoscape on an offscreen OpenGL window: an Earth view over a one-tile map that is land of the first
// region everywhere, the bundled scripts, pictures and strings, and a base already standing. Input goes
// through the game's own engine callback.
class BaseNamingGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kNamingScreenWidth, kNamingScreenHeight, false);
        ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        StartGeoscapeScripts(*m_manager);
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        m_previousCue = SetShellCuePlayer(&SilentCue);
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        AddPicture("earth/8184geoscape_01.png", 4, 4, [](int32_t, int32_t) { return 0xff204080u; });
        for (const char* mask :
             {"earth/continentmasks/landmask_quarter.png", "earth/continentmasks/na_edges_quarter.png"})
            AddPicture(mask, 8, 4, [](int32_t, int32_t) { return 0xffffffffu; });
        m_view = Build(m_screen, new EarthView, "{ name = 'earthview', x = 0, y = 0, w = 640, h = 480 }");
        constexpr int kPolls = 5000;
        for (int i = 0; i < kPolls && !m_view->IsMapLoaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_view->IsMapLoaded());
        SetMeasuredMapSize(8184, 4092);
        m_view->ResetView();
        AddNavigationBar(*m_screen);
        GetGameShell().game.corporation.bases.push_back(
            new Base(TPoint(1000, 1000), "Home", "North America"));
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        SetShellCuePlayer(m_previousCue);
        for (Base* base : shell.game.corporation.bases)
            delete base;
        shell.game.corporation.bases.clear();
        shell.game.timeLocked = false;
        shell.game.speedFactor = 0.0f;
        shell.game.rememberedSpeed = 0;
        WidgetTest::TearDown();
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
    }
    static void Send(int32_t type, int32_t x, int32_t y, int32_t param)
    {
        TPlatformEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.param = param;
        event.modifiers = 0;
        OnEngineMessage(&event);
    }
    std::string TopModal() const
    {
        const TModalWindow* top = m_manager->GetTopModal();
        return top ? top->GetName().CStr() : "";
    }
    // How many pixels of the rectangle differ between the two frames.
    static int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const TRect& rect)
    {
        int32_t changed = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
            {
                const size_t at = static_cast<size_t>(y * kNamingScreenWidth + x);
                changed += a[at] != b[at] ? 1 : 0;
            }
        return changed;
    }

    EarthView* m_view = nullptr;
    ShellCuePlayer m_previousCue = nullptr;
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(BaseNamingGlTest, AClickOnLandInBuildBaseModeOpensTheNamingDialogAndANameWithEnterBuildsTheBase)
{
    const std::vector<uint32_t> before = DrawAndReadScreen(kNamingScreenWidth, kNamingScreenHeight);
    m_view->ToggleBuildBaseMode();
    ASSERT_TRUE(m_view->IsBuildBaseMode());
    const TPoint site(100, 400);
    Send(kEventMouseMove, site.x, site.y, 0);
    Send(kEventLeftDown, site.x, site.y, 0);
    Send(kEventLeftUp, site.x, site.y, 0);
    ASSERT_EQ(TopModal(), "enterbasenamedlg");
    TWindow* dialog = m_manager->GetTopModal()->FindChild("enterbasename", TWindow::kUnlimitedDepth);
    ASSERT_NE(dialog, nullptr);
    TRect area = dialog->GetScreenRectCopy();
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, kNamingScreenWidth);
    area.bottom = std::min(area.bottom, kNamingScreenHeight);
    // Frames are drawn until the loader has handed over every picture of the dialog: a frame drawn before
    // then shows the dialog without its frame.
    const auto deadline = std::chrono::steady_clock::now() + kPicturePatience;
    while (!DialogPicturesIn(*dialog) && std::chrono::steady_clock::now() < deadline)
    {
        DrawAndReadScreen(kNamingScreenWidth, kNamingScreenHeight);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(DialogPicturesIn(*dialog)) << "the dialog's pictures never arrived";
    const std::vector<uint32_t> open = DrawAndReadScreen(kNamingScreenWidth, kNamingScreenHeight);
    const int32_t pixels = (area.right - area.left) * (area.bottom - area.top);
    EXPECT_GT(Changed(before, open, area), pixels / 2) << "the frame shows the dialog";

    for (char typed : std::string("Nord"))
        Send(kEventChar, 0, 0, typed);
    Send(kEventChar, 0, 0, kKeyEnter);
    m_manager->ProcessMessages();
    const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases.back()->name, "Nord");
    EXPECT_EQ(bases.back()->position.x, m_view->ScreenToMap(site).x);
    EXPECT_NE(TopModal(), "enterbasenamedlg");
    EXPECT_FALSE(m_view->IsBuildBaseMode());
    EXPECT_NE(m_view->FindChild(BaseDisplay::NameFor("Nord"), 1), nullptr) << "the new base has its marker";
    const std::vector<uint32_t> after = DrawAndReadScreen(kNamingScreenWidth, kNamingScreenHeight);
    EXPECT_LT(Changed(before, after, area), pixels / 10) << "the dialog is gone from the frame";
}

} // namespace
} // namespace BaseNamingGlTestFile
} // namespace Skarvelans

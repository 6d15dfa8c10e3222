/*
 * Runs the bundled geoscape screen in an OpenGL window and measures where the region report's
 * texts land once the pointer is over a region. SetUp builds a small world that is one region
 * throughout and hands the engine its callbacks. In the main loop the update callback pushes one
 * pointer motion and ends the run when the header names the region or time is up. The test then
 * compares the laid-out boxes of header, captions and values with the screen, their windows and
 * one another. The run's state is global because the callback receives nothing but a float.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTextLine.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/RegionMask.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/PlayShellCue.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace Skarvelans
{
namespace RegionReportGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kReportScreenWidth = 1280;
constexpr int32_t kReportScreenHeight = 800;
constexpr auto kReportPatience = std::chrono::seconds(30);
// Pixels by which a laid-out text may reach past its box (anti-aliased edges, rounding of the layout).
constexpr int32_t kReportSlack = 2;

// The frames of the run: the pointer is moved over the map once, and the run ends when the report names the
// region under it (or the patience is spent).
struct ReportRun
{
    std::chrono::steady_clock::time_point deadline;
    SDL_Window* window = nullptr;
    TPoint pointer;
    TText* header = nullptr;
    str regionName;
    bool moved = false;
};

ReportRun g_report;

// Whether the text shows the words (inside whatever outline markup it is wrapped in).
bool Shows(const TText& text, const str& words)
{
    return std::string(text.GetText().CStr()).find(words.CStr()) != std::string::npos;
}

void UpdateReportRun(float)
{
    ReportRun& run = g_report;
    if (!run.moved)
    {
        // The motion goes out on the first frame and its result is looked for from the second on.
        // The header must be set before the loop starts, since it is used unchecked.
        PushSdlMotion(run.window, run.pointer, false);
        run.moved = true;
    }
    else if (Shows(*run.header, run.regionName) || std::chrono::steady_clock::now() > run.deadline)
        TPlatform::Get()->Exit(0);
}

void SilentCue(const str&, float) {}

// A text as it is laid out and drawn: its screen box and its lines.
struct LaidOut
{
    std::string text;
    TRect box;
    TRect window;
    int32_t lines = 0;
};

// MeasureText gives a box relative to the window, so the window's corner is added: a window at
// left 100 with a box from 5 to 60 yields 105 to 160. Without a graphic the line count stays 0,
// which the test's demand for four lines rejects.
LaidOut Read(const TText& text)
{
    LaidOut out;
    out.text = text.GetText().CStr();
    out.window = text.GetScreenRectCopy();
    if (const TTextGraphic* graphic = text.GetGraphic())
    {
        TRect box;
        graphic->MeasureText(box, text.GetDrawScale());
        out.box = TRect(out.window.left + box.left, out.window.top + box.top, out.window.left + box.right,
                        out.window.top + box.bottom);
        out.lines = graphic->GetLineCount();
    }
    return out;
}

bool Inside(const TRect& outer, const TRect& inner)
{
    // The slack widens the outer box on each side: with a right edge of 1280, an inner edge of
    // 1282 passes and 1283 does not.
    return inner.left >= outer.left - kReportSlack && inner.top >= outer.top - kReportSlack &&
           inner.right <= outer.right + kReportSlack && inner.bottom <= outer.bottom + kReportSlack;
}

bool Overlap(const TRect& a, const TRect& b)
{
    // The strict comparison means that boxes which merely touch do not overlap: with one ending at
    // 100 and the next beginning at 100, 100 is not less than 100. No slack is granted here.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

std::string Describe(const LaidOut& text)
{
    return "\"" + text.text + "\" laid out in " + std::to_string(text.box.left) + "," +
           std::to_string(text.box.top) + "," + std::to_string(text.box.right) + "," +
           std::to_string(text.box.bottom) + " of its window " + std::to_string(text.window.left) + "," +
           std::to_string(text.window.top) + "," + std::to_string(text.window.right) + "," +
           std::to_string(text.window.bottom);
}

// The bundled geoscape screen (scripts/mainloop.lua) at 1280 x 800 on an offscreen OpenGL window, over a
// one-tile map that is land of the first region everywhere, run by the game's own engine callbacks.
class RegionReportGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kReportScreenWidth, kReportScreenHeight, false);
        ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
        ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        m_previousCue = SetShellCuePlayer(&SilentCue);
        // The map size and the mask colours outlive a test, so they are emptied here and again in
        // TearDown.
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        AddPicture("earth/8184geoscape_01.png", 4, 4, [](int32_t, int32_t) { return 0xff204080u; });
        // Both masks are the same opaque white in every pixel, so the region found does not depend
        // on the exact pointer position.
        for (const char* mask :
             {"earth/continentmasks/landmask_quarter.png", "earth/continentmasks/na_edges_quarter.png"})
            AddPicture(mask, 8, 4, [](int32_t, int32_t) { return 0xffffffffu; });
        // Window types, Lua functions and the resolution globals have to be in place before
        // mainloop.lua runs, since the script builds the screen with them.
        RegisterGameWindowTypes(*m_manager);
        TWindowScript* script = m_manager->GetScript();
        BindGameLuaFunctions(GetGameShell(), script->GetLuaState());
        m_manager->SetTextOptionFlag(true);
        Lua("screenResolutionW = 1280; screenResolutionH = 800");
        Lua("return dofile('scripts/mainloop.lua')");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        m_view = dynamic_cast<EarthView*>(FindAnywhere("earthview"));
        ASSERT_NE(m_view, nullptr) << "the bundled screen has its map";
        // Waits at most 5000 times 2 ms, about ten seconds, for the map to load; the assertion
        // after the loop tells a timeout from success.
        constexpr int kPolls = 5000;
        for (int i = 0; i < kPolls && !m_view->IsMapLoaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_view->IsMapLoaded());
        // The pictures above are a few pixels wide, so the map's size is stated by hand, and this
        // happens before the view is reset.
        SetMeasuredMapSize(8184, 4092);
        m_view->ResetView();

        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateReportRun;
    }
    void TearDown() override
    {
        SetShellCuePlayer(m_previousCue);
        // The engine goes down first; the map size and mask colours are dropped once its windows
        // can no longer ask for them.
        WidgetTest::TearDown();
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
    }
    // The window of the name in the top modal window or on the screen window.
    TWindow* FindAnywhere(const char* name) const
    {
        // The top modal is searched before the screen window, so a name found in both gives the
        // modal's window. A null root is skipped.
        for (TWindow* root : {static_cast<TWindow*>(m_manager->GetTopModal()), m_manager->GetScreenWindow()})
            if (TWindow* found = root ? root->FindChild(name, TWindow::kUnlimitedDepth) : nullptr)
                return found;
        return nullptr;
    }
    TText* FindText(const char* name) const
    {
        TWindow* window = FindAnywhere(name);
        return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(window) : nullptr;
    }

    EarthView* m_view = nullptr;
    ShellCuePlayer m_previousCue = nullptr;
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(RegionReportGlTest, ThePointerOverARegionShowsItsCaptionsAndValuesSideBySideOnTheScreen)
{
    TText* header = FindText("bgtextheader");
    TText* captions = FindText("bgtextstats");
    TText* values = FindText("bgtextvalue");
    ASSERT_TRUE(header && captions && values) << "the bundled screen has the region report";

    // Over the middle of the map, which is land of the first region.
    const TRect map = m_view->GetScreenRectCopy();
    g_report = ReportRun{};
    g_report.deadline = std::chrono::steady_clock::now() + kReportPatience;
    g_report.window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(g_report.window, nullptr);
    g_report.pointer = TPoint((map.left + map.right) / 2, (map.top + map.bottom) / 2);
    g_report.header = header;
    g_report.regionName = FormatLocalizedText("NA");
    // A key without a translation would come back as NA itself, and the run would then wait for
    // the bare key instead of the region's name.
    ASSERT_NE(g_report.regionName, str("NA")) << "the region has a name in the string table";
    ASSERT_TRUE(RunMainLoop());
    // The loop is left through the same Exit(0) when time runs out, so this is the check that
    // fails if the region never showed.
    ASSERT_TRUE(Shows(*header, g_report.regionName)) << "the motion reached the map: " << header->GetText().CStr();

    const LaidOut title = Read(*header);
    const LaidOut left = Read(*captions);
    const LaidOut right = Read(*values);
    const TRect screen(0, 0, kReportScreenWidth, kReportScreenHeight);
    EXPECT_TRUE(Shows(*captions, FormatLocalizedText("CONTINENTINFORMATIONSTATS"))) << left.text;
    for (const LaidOut* text : {&left, &right})
    {
        SCOPED_TRACE(Describe(*text));
        // A caption that wrapped would make a fifth line and push the ones below it out of step
        // with their values.
        EXPECT_EQ(text->lines, 4) << "four captions and their four values";
        EXPECT_TRUE(Inside(screen, text->box)) << "on the screen";
        EXPECT_TRUE(Inside(text->window, text->box)) << "inside its window, where every line is drawn";
        EXPECT_FALSE(Overlap(title.box, text->box)) << "clear of the region's name: " << Describe(title);
    }
    EXPECT_TRUE(Inside(screen, title.box)) << Describe(title);
    EXPECT_FALSE(Overlap(left.box, right.box)) << "the captions stand beside their values: " << Describe(left)
                                               << " and " << Describe(right);
    // Settles which text is on which side, which the overlap check leaves open. Touching edges are
    // allowed, but no slack applies.
    EXPECT_LE(left.box.right, right.box.left) << "captions left of the values";
}

} // namespace
} // namespace RegionReportGlTestFile
} // namespace Skarvelans

/*
 * Draws the bundled list showcase with the real OpenGL renderer, reads the screen back and
 * compares single pixels with the colours expected there. SetUp copies the needed assets into the
 * engine, runs the showcase script and fills its two lists and combo box, loading every picture at
 * once so that the first drawing is complete. Hovering is simulated by writing the mouse position
 * into the game shell. The combo box test instead pushes SDL events and runs the real main loop,
 * which ends through a condition kept in globals or when a deadline passes.
 */
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TText.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TranslateLabel.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ListShowcaseGlTestFile
{
namespace
{

using namespace KW50;

// Used for the engine's window, for the rectangle read back and for the row length in At, which
// therefore always match.
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
// Drops the top byte of a pixel, so that comparisons rest on red, green and blue as packed by Rgb.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
// The longest a main loop may run when its condition never comes true. It keeps a failing test
// from hanging.
constexpr std::chrono::seconds kPatience{20};

// UpdateUntilDone is a free function installed as an engine callback, so the condition and the
// deadline reach it through these globals. RunUntil sets both before the loop starts.
std::function<bool()> g_done;
std::chrono::steady_clock::time_point g_deadline;

// The game's own update, ended once the test's condition holds.
void UpdateUntilDone(float seconds)
{
    // The update runs before the condition is tested, so a change it makes ends the loop in the
    // same frame. Reaching the deadline ends it with the same exit code, which is why the tests
    // check their condition again after RunUntil.
    UpdateGeoscape(seconds);
    if ((g_done && g_done()) || std::chrono::steady_clock::now() > g_deadline)
        TPlatform::Get()->Exit(0);
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    // Rgb(51, 76, 153) gives 0x334C99.
    return r << 16 | g << 8 | b;
}

// The bundled list showcase on an offscreen OpenGL window of 320 x 240, its labels translated.
class ListShowcaseGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        // The files are added under the names the script and the widgets use, without the
        // "assets/" in front. A failed ASSERT here leaves SetUp, and gtest then skips the test's
        // body.
        for (const char* name :
             {"scripts/listshowcase.lua", "strings.xml", "fonts/skarvelans.mvec", "uitextures/white.png",
              "uitextures/scrollbar.png", "uitextures/scrollknob.png", "uitextures/combobutton.png",
              "uitextures/combopanel.png", "uitextures/frametop.png"})
        {
            const std::optional<std::string> bytes =
                ReadWholeFile(RepositoryPath(std::string("assets/") + name));
            ASSERT_TRUE(bytes) << name;
            AddFile(name, *bytes);
        }
        // The strings and the window types have to be in place before the script runs, because it
        // creates its windows by type and with labels to translate.
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        m_manager->SetTextOptionFlag(true);
        RegisterGameWindowTypes(*m_manager);
        // A script that cannot be read is replaced by a Lua error call, so the failure shows up as
        // a script error with a message.
        Lua(ReadWholeFile(RepositoryPath("assets/scripts/listshowcase.lua")).value_or("error('no script')"));
        LoadPictures(m_manager->GetTopModal());
        m_text = static_cast<ListControl*>(FindInTopModal("textlist"));
        m_columns = static_cast<ListControl*>(FindInTopModal("columnlist"));
        m_combo = static_cast<ComboBox*>(FindInTopModal("lscombo"));
        ASSERT_NE(m_text, nullptr);
        ASSERT_NE(m_columns, nullptr);
        ASSERT_NE(m_combo, nullptr);
        // Fifty rows are far more than the list can show, which the knob's expected size and
        // position depend on.
        for (int32_t i = 1; i <= 50; ++i)
            m_text->AddItem(-1, str::Format("Row %d", i), str::Format("row%d", i), false, false, true,
                            nullptr, false, -1);
        const char* jobs[] = {"ListShowcase.Pilot", "ListShowcase.Medic", "ListShowcase.Gunner",
                              "ListShowcase.Scout", "ListShowcase.Engineer"};
        for (int32_t i = 1; i <= 5; ++i)
            m_columns->AddChild(MakeColumnRow(i, jobs[i - 1]), true);
        for (const char* entry : {"Alpha", "Bravo", "Charlie"})
            m_combo->AddItem(str("ListShowcase.") + entry, str(entry), false, true, true);
        // A second pass, because the rows added since the first one brought pictures of their own.
        LoadPictures(m_manager->GetTopModal());
    }
    // A row of a name cell 90 wide and a green square marked to stay out of the highlight.
    MultiColumnListItem* MakeColumnRow(int32_t i, const char* label)
    {
        auto* row = new MultiColumnListItem;
        row->SetName(str::Format("unit%d", i));
        row->SetSize(137, 18);
        auto* name = new ScalingText;
        name->Setup(TranslateLabel(label), 90, 18, TText::kVAlignCenter, "fonts/skarvelans.mvec", 10,
                    TColor(1.0f, 1.0f, 1.0f, 1.0f));
        name->SetName(str::Format("unit%dname", i));
        row->AddChild(name, true);
        auto* mark = new NonUniformScaledImage;
        mark->SetImage("uitextures/white");
        mark->SetTint(TColor(0.0f, 0.8f, 0.0f, 1.0f));
        // The "nohighlight" in the name is the mark that keeps the highlight off this cell. The
        // tint's green of 0.8 comes back from the screen as 204.
        mark->SetName(str::Format("unit%dnohighlight", i));
        mark->SetPosition(100, 2);
        mark->SetSize(14, 14);
        row->AddChild(mark, true);
        return row;
    }
    void TearDown() override
    {
        // The condition captures the test object, so it must not stay in the global once that
        // object is gone. The mouse position is shared state too: left as it was, it could make a
        // row in the next test look hovered.
        g_done = nullptr;
        GetGameShell().mousePositionX = 0;
        GetGameShell().mousePositionY = 0;
        WidgetTest::TearDown();
    }
    // Walks the window and everything below it. Both kinds of picture window are asked, as each
    // has its own way to its texture, and windows without a texture are passed over. LoadNow makes
    // the pixels available before the next Draw.
    void LoadPictures(TWindow* window)
    {
        if (auto* image = CastToNonUniformScaledImage(window); image && image->GetTexture())
            image->GetTexture()->LoadNow();
        if (window->IsKindOf(TiledImage::GetCreateFn()))
        {
            if (const auto& texture = static_cast<TiledImage*>(window)->GetTexture())
                texture->LoadNow();
        }
        for (TWindow* child : window->GetChildren())
            LoadPictures(child);
    }
    // A failed read is only recorded as an EXPECT and the vector is returned anyway, so a test
    // checks its size before it looks at the first pixel.
    std::vector<uint32_t> DrawAndReadBack()
    {
        m_manager->Draw();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kScreenWidth, kScreenHeight), pixels));
        for (uint32_t& pixel : pixels)
            pixel &= kRgbMask;
        return pixels;
    }
    // Pixels lie row after row from the top left: (20, 212) is at 212 * 320 + 20 = 67860. The
    // coordinates are not checked and must lie on the screen.
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }
    // No event is sent. The position alone decides which row the next Draw shows as hovered.
    static void HoverAt(const TPoint& point)
    {
        GetGameShell().mousePositionX = point.x;
        GetGameShell().mousePositionY = point.y;
    }
    // A screen point at the given x inside the row of the list, halfway down the row.
    static TPoint InRow(ListControl& list, const char* row, int32_t x)
    {
        // The rectangle is taken at the moment of the call, so a point has to be computed again
        // after scrolling. The row must exist.
        const TRect rect = list.FindChild(row, TWindow::kUnlimitedDepth)->GetScreenRectCopy();
        return TPoint(rect.left + x, (rect.top + rect.bottom) / 2);
    }
    // How many pixels of the rectangle are near white (text ink).
    static int32_t WhiteInk(const std::vector<uint32_t>& pixels, const TRect& rect)
    {
        int32_t count = 0;
        // Only red and blue are tested, both above 200. That leaves out the gold of a selected
        // text, whose blue is low, and the blue highlight, whose red is low.
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
                count += (At(pixels, x, y) & 0xFF) > 200 && ((At(pixels, x, y) >> 16) & 0xFF) > 200 ? 1 : 0;
        return count;
    }
    void RunUntil(std::function<bool()> done)
    {
        // The game's own message and frame handlers are used, and only the update is wrapped. The
        // ASSERT leaves this function alone and not the calling test.
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateUntilDone;
        g_done = std::move(done);
        g_deadline = std::chrono::steady_clock::now() + kPatience;
        ASSERT_TRUE(RunMainLoop());
    }

    ListControl* m_text = nullptr;
    ListControl* m_columns = nullptr;
    ComboBox* m_combo = nullptr;
};

TEST_F(ListShowcaseGlTest, HighlightsLieUnderTheSelectedAndHoveredRowsAndTheKnobSitsWhereComputed)
{
    const uint32_t highlight = Rgb(51, 76, 153);
    // Row 2 is selected and row 4 hovered, with row 3 between them as the control that must stay
    // black. The x of 100 lies to the right of the short row texts, so the bare highlight is
    // measured there.
    m_text->SelectItem("row2");
    HoverAt(InRow(*m_text, "row4", 100));
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    EXPECT_EQ(At(pixels, InRow(*m_text, "row2", 100).x, InRow(*m_text, "row2", 100).y), highlight)
        << "selected";
    EXPECT_EQ(At(pixels, InRow(*m_text, "row4", 100).x, InRow(*m_text, "row4", 100).y), highlight)
        << "hovered";
    EXPECT_EQ(At(pixels, InRow(*m_text, "row3", 100).x, InRow(*m_text, "row3", 100).y), 0u);
    // The selected row's text, in the selection's gold, is drawn over its highlight.
    const TRect row2 = m_text->FindChild("row2", 1)->GetScreenRectCopy();
    // Gold means red above 150 and blue below 100. The highlight itself, with red 51 and blue 153,
    // fails both tests, so only text drawn on top of it is counted.
    int32_t gold = 0;
    for (int32_t y = row2.top; y < row2.bottom; ++y)
        for (int32_t x = row2.left; x < row2.right; ++x)
            gold += (At(pixels, x, y) >> 16 & 0xFF) > 150 && (At(pixels, x, y) & 0xFF) < 100 ? 1 : 0;
    EXPECT_GT(gold, 5);

    // 50 rows reach 750 pixels down a list of 100: the knob is 98 x 100 / 750 = 13 high at the top.
    const TRect bar = m_text->GetScrollBar()->GetScreenRectCopy();
    EXPECT_EQ(m_text->GetKnob()->GetHeight(), 13);
    const uint32_t knob = Rgb(170, 180, 200);
    const uint32_t trough = Rgb(20, 20, 28);
    EXPECT_EQ(At(pixels, bar.left + 6, bar.top + 1), knob);
    EXPECT_EQ(At(pixels, bar.left + 6, bar.top + 13), knob);
    EXPECT_EQ(At(pixels, bar.left + 6, bar.top + 14), trough);

    m_text->ScrollBy(40);
    const std::vector<uint32_t> scrolled = DrawAndReadBack();
    EXPECT_EQ(At(scrolled, bar.left + 6, bar.top + 10), trough);
    EXPECT_EQ(At(scrolled, bar.left + 6, bar.top + 41), knob);
    EXPECT_EQ(At(scrolled, bar.left + 6, bar.top + 53), knob);
    EXPECT_EQ(At(scrolled, bar.left + 6, bar.top + 54), trough);
    EXPECT_EQ(m_text->GetOffset(), -(40 * 750 / 98));
}

TEST_F(ListShowcaseGlTest, HighlightsOverTheRowsLeaveTheMarkedCellAndAHoveredSelectedRowGetsBoth)
{
    // Unlike in the text list, the highlight here is painted over the row. The white text of unit1
    // must vanish under it, while unit3, neither selected nor hovered, shows that the text is
    // drawn at all.
    m_columns->SelectItem("unit1");
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    const TRect name1 = m_columns->FindChild("unit1name", TWindow::kUnlimitedDepth)->GetScreenRectCopy();
    const TRect name3 = m_columns->FindChild("unit3name", TWindow::kUnlimitedDepth)->GetScreenRectCopy();
    EXPECT_EQ(WhiteInk(pixels, name1), 0) << "painted over the selected row's text";
    EXPECT_GT(WhiteInk(pixels, name3), 5);
    EXPECT_EQ(At(pixels, name1.left + 60, (name1.top + name1.bottom) / 2), Rgb(20, 20, 20));
    const TRect mark =
        m_columns->FindChild("unit1nohighlight", TWindow::kUnlimitedDepth)->GetScreenRectCopy();
    // Seven pixels in from the corner is the centre of the 14 pixel square.
    EXPECT_EQ(At(pixels, mark.left + 7, mark.top + 7), Rgb(0, 204, 0)) << "the marked cell keeps its pixels";

    // A hovered selected row is filled with the selection's colour and then with the hover's, which
    // covers it; the selected row beside it keeps the selection's.
    for (const char* name : {"unit2", "unit3"})
    {
        auto* row = CastToMultiColumnListItem(m_columns->FindChild(name, 1));
        ASSERT_NE(row, nullptr);
        row->selectedHighlightColour = TColor(1.0f, 0.0f, 0.0f, 1.0f);
        row->hoverHighlightColour = TColor(0.0f, 0.0f, 1.0f, 1.0f);
    }
    m_columns->SetListener(nullptr);
    auto* multi = m_columns;
    multi->SelectItem("unit2");
    const TPoint hovered = InRow(*multi, "unit2", 80);
    const TPoint selected = InRow(*multi, "unit1", 80);
    HoverAt(hovered);
    const std::vector<uint32_t> both = DrawAndReadBack();
    EXPECT_EQ(At(both, hovered.x, hovered.y), Rgb(0, 0, 255)) << "the hover highlight comes last";
    // This row was given the same two colours but is neither selected nor hovered, so setting them
    // must paint nothing.
    EXPECT_EQ(At(both, InRow(*multi, "unit3", 80).x, InRow(*multi, "unit3", 80).y), 0u);
    EXPECT_EQ(At(both, selected.x, selected.y), 0u) << "a single selection moved on";
}

TEST_F(ListShowcaseGlTest, AComboBoxOpenedByRealEventsLiesAboveTheOtherWindowsAndEscapeClosesIt)
{
    const TPoint label = MiddleOf(*m_combo->GetLabel());
    // The pushed events carry the id of a window, so they are aimed at the one the engine is
    // drawing in.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    PushSdlClick(window, label);
    // The click only waits in SDL's queue until the loop runs, which then passes it through the
    // game's own event handling.
    RunUntil([this] { return m_combo->IsOpen(); });
    ASSERT_TRUE(m_combo->IsOpen());

    // Below the entries, where the panel overlaps the frame declared after the combo box.
    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    EXPECT_EQ(At(pixels, 20, 212), Rgb(30, 34, 48)) << "the panel is drawn over the frame";

    // The probe records the events it gets. With the focus on it, it shows whether the key goes on
    // to the windows after closing the combo box. Seen is cleared so that nothing from before the
    // key is counted.
    auto* probe = new TProbeWindow("probe", TRect(0, 0, 4, 4));
    m_manager->GetTopModal()->AddChild(probe, true);
    m_manager->SetFocus(probe);
    Seen().clear();
    // The rest of the event is zeroed by the braces. Only the fields that describe a pressed
    // Escape key in this window are filled in.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window);
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    PushSdlEvent(key);
    RunUntil([this] { return !m_combo->IsOpen(); });
    EXPECT_FALSE(m_combo->IsOpen());
    // Once closed, the panel has to be a child of the combo box again.
    EXPECT_EQ(m_combo->GetPanel()->GetParent(), m_combo);
    bool dispatched = false;
    for (const std::string& entry : Seen())
        dispatched = dispatched || entry == "probe:key " + std::to_string(kKeyEscape);
    EXPECT_TRUE(dispatched) << "Escape then reaches the windows";
    // The same point as before is read from a fresh drawing, so the panel's colour must be gone
    // from it.
    EXPECT_NE(At(DrawAndReadBack(), 20, 212), Rgb(30, 34, 48)) << "the frame is seen again";
}

} // namespace
} // namespace ListShowcaseGlTestFile
} // namespace Skarvelans

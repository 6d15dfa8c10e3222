#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/ShowConfirmBox.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ConfirmBoxGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
// How long the main loop may run before it is ended even though the answer has not arrived.
constexpr std::chrono::seconds kPatience{20};

std::chrono::steady_clock::time_point g_deadline;

class RecordingConfirmListener : public ConfirmDialogListener
{
public:
    void OnConfirm(const str& id, bool ok, int32_t cookie) override
    {
        heard.push_back(std::string(id.CStr()) + "|" + (ok ? "1" : "0") + "|" + std::to_string(cookie));
    }
    std::vector<std::string> heard;
};

RecordingConfirmListener g_listener;

bool BoxAnswered()
{
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    return !g_listener.heard.empty() && top && top->GetName() != str("confirmbox");
}

// The game's own update, ended once the box has been answered and has closed.
void UpdateAndWatch(float seconds)
{
    UpdateGeoscape(seconds);
    if (BoxAnswered() || std::chrono::steady_clock::now() > g_deadline)
        TPlatform::Get()->Exit(0);
}

// The bundled confirm box on an offscreen OpenGL window, run by the game's own engine callbacks; the
// click arrives as SDL events through the platform layer, the window procedure and the game's input
// callback.
class ConfirmBoxGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
        RegisterGameWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        Lua("screenResolutionW = 320; screenResolutionH = 240");
        // The confirm box is shown alone, without the geoscape screen.
        Lua("gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        AddFile("test/confirm-strings.xml", "<Workbook><Row><Cell><Data>Ask</Data></Cell><Cell><Data>Really "
                                            "%1%?</Data></Cell></Row></Workbook>");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/confirm-strings.xml"));
        m_manager->SetTextOptionFlag(true);
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateAndWatch;
        m_window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(m_window, nullptr);
        g_listener.heard.clear();
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.confirmListener = nullptr;
        shell.confirmId = str();
        shell.confirmCookie = 0;
        WidgetTest::TearDown();
    }
    // The pointer moves to the middle of the window of the name, and the left button is pressed and
    // released there.
    void PushClick(const char* name)
    {
        TWindow* window = FindInTopModal(name);
        ASSERT_NE(window, nullptr) << name;
        PushSdlClick(m_window, MiddleOf(*window));
    }

    SDL_Window* m_window = nullptr;
};

TEST_F(ConfirmBoxGlTest, ATextWithQuotesANewlineAndBracketsIsShownAndTheClickedAnswerIsHeardOnce)
{
    const char* argument = "the \"Northern\" base\n]] now";
    ShowConfirmBox("Ask", &g_listener, 42, argument, "Yes", "No");
    ASSERT_EQ(m_manager->GetTopModal()->GetName(), str("confirmbox"));
    auto* message = dynamic_cast<TText*>(FindInTopModal("confirmmessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), str("Really the \"Northern\" base\n]] now?"));

    PushClick("confirmok");
    g_deadline = std::chrono::steady_clock::now() + kPatience;
    ASSERT_TRUE(RunMainLoop());

    EXPECT_EQ(g_listener.heard, std::vector<std::string>{"Ask|1|42"});
    EXPECT_NE(m_manager->GetTopModal()->GetName(), str("confirmbox")) << "the button closed the box";
    EXPECT_EQ(GetGameShell().confirmListener, nullptr);
}

} // namespace
} // namespace ConfirmBoxGlTestFile
} // namespace Skarvelans

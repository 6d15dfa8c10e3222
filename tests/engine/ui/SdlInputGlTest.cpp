#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/ui/TTextEdit.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace KW50
{
namespace SdlInputGlTestFile
{
namespace
{

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
// How long the main loop may run before it is ended even though the input has not arrived.
constexpr std::chrono::seconds kPatience{20};

std::chrono::steady_clock::time_point g_deadline;
TTextEdit* g_edit = nullptr;
const char* g_expectedText = "";

// Whether the click has run the button's command and the text edit holds the typed text.
bool InputArrived()
{
    TWindowManager* manager = GetWindowManager();
    return manager && manager->GetScript()->GetGlobalNumber("gPresses") >= 1.0 &&
           g_edit->GetText() == str(g_expectedText);
}

// The game's part of the engine's callbacks, as small as a game can have them: events go to the window
// manager, frames draw it and updates advance it; the loop ends once the test has seen what it waits for.
bool DeliverToWindows(const TPlatformEvent* event)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->DispatchEvent(event);
    return true;
}

void DrawWindows()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Draw();
}

void UpdateWindows(float)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Update();
    if (InputArrived() || std::chrono::steady_clock::now() > g_deadline)
        TPlatform::Get()->Exit(0);
}

// The widgets dialog on an offscreen OpenGL window, shown by the main-loop screen; input arrives as SDL
// events that the engine's own main loop pumps through the platform layer, the window procedure and the
// window manager.
class SdlInputGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        const std::filesystem::path scripts(TEST_SCREEN_SCRIPTS);
        ScanFolder((scripts.parent_path().parent_path().parent_path() / "assets/scripts").c_str(),
                   "scripts/");
        ScanFolder(scripts.c_str(), "scripts/");
        Lua("return dofile('scripts/mainloop.lua')");
        Lua("DisplayDialog { 'scripts/widgetsdialog.lua' }");
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &DeliverToWindows;
        callbacks.frame = &DrawWindows;
        callbacks.update = &UpdateWindows;
        m_window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(m_window, nullptr);
    }

    // The pointer moves to the middle of the window of the name, and the left button is pressed and
    // released there.
    void PushClick(const char* name)
    {
        TWindow* window = FindInTopModal(name);
        ASSERT_NE(window, nullptr) << name;
        PushSdlClick(m_window, MiddleOf(*window));
    }

    void PushKey(SDL_Keycode key, SDL_Scancode position, const char* text = nullptr)
    {
        PushSdlKey(m_window, key, position, text);
    }

    SDL_Window* m_window = nullptr;
};

TEST_F(SdlInputGlTest, AClickAndTypedKeysReachTheButtonsCommandAndTheTextEdit)
{
    g_edit = dynamic_cast<TTextEdit*>(FindInTopModal("entry"));
    ASSERT_NE(g_edit, nullptr);
    ASSERT_EQ(g_edit->GetText(), str("Ab"));
    EXPECT_EQ(Script()->GetGlobalNumber("gPresses"), 0.0);

    PushClick("press");
    PushClick("entry");
    PushKey(SDLK_h, SDL_SCANCODE_H, "h");
    PushKey(SDLK_i, SDL_SCANCODE_I, "i");
    PushKey(SDLK_x, SDL_SCANCODE_X, "x");
    // Backspace types no text in SDL: the platform layer makes its character from the key.
    PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    g_expectedText = "Abhi";
    g_deadline = std::chrono::steady_clock::now() + kPatience;
    ASSERT_TRUE(RunMainLoop());

    EXPECT_EQ(Script()->GetGlobalNumber("gPresses"), 1.0) << "the button's command ran once";
    EXPECT_EQ(g_edit->GetText(), str("Abhi"));
    EXPECT_EQ(m_manager->GetFocus(), g_edit) << "the click gave the text edit the keyboard";
}

} // namespace
} // namespace SdlInputGlTestFile
} // namespace KW50

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/shell/EngineCallbacks.h"
#include "platform/DeviceFramework.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace KW50;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kMenuButtons = 6;
constexpr int32_t kButtonWidth = 300;
constexpr int32_t kButtonHeight = 40;
constexpr int32_t kButtonGap = 50;

// The engine on a fake device with the renderer on the null device, and the main menu as a modal window
// of a title, a background and a column of entries.
class MainMenuEngine
{
public:
    MainMenuEngine()
    {
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        TFakeDevice fake;
        fake.caps.glMajorVersion = 3;
        fake.caps.glMinorVersion = 3;
        fake.caps.shadingLanguageVersion = 330;
        fake.caps.maxTextureSize = 4096;
        fake.caps.maxTextureUnits = 16;
        fake.caps.framebufferObjects = true;
        fake.caps.backBufferFormat = TBackBufferFormat::Xrgb8888;
        FrameworkSetFakeDevice(&fake);
        EnginePreInit();
        TPlatformData* data = CreatePlatformData("bench", 0, true);
        m_facade = new TPlatform(data);
        LogInit(m_log.Path().c_str());
        TSettings::Set("gfxnull", "1");
        RegisterFrameworkCallbacks(data);
        m_facade->SetDisplayMode(kScreenWidth, kScreenHeight, false, false, 0);
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());

        auto* menu = new TModalWindow;
        menu->SetName("mainmenu");
        menu->SetSize(kScreenWidth, kScreenHeight);
        GetWindowManager()->PushModal(menu);
        auto* background = new TWindow;
        background->SetName("background");
        background->SetSize(kScreenWidth, kScreenHeight);
        menu->AddChild(background, true);
        for (int32_t index = 0; index < kMenuButtons; ++index)
        {
            auto* entry = new TWindow;
            entry->SetName(str::Format("entry%d", index));
            entry->SetPosition((kScreenWidth - kButtonWidth) / 2, kScreenHeight / 2 + index * kButtonGap);
            entry->SetSize(kButtonWidth, kButtonHeight);
            menu->AddChild(entry, true);
        }
    }
    ~MainMenuEngine()
    {
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
        LogInit(nullptr);
    }
    MainMenuEngine(const MainMenuEngine&) = delete;
    MainMenuEngine& operator=(const MainMenuEngine&) = delete;

private:
    TempFolder m_home;
    TempFolder m_log;
    TPlatform* m_facade = nullptr;
};

constexpr float kFrameSeconds = 1.0f / 60.0f;

// One geoscape frame on the main menu with every notification queue, deferred list and timer empty: the
// update message is posted and delivered and the window manager runs its tasks.
void BM_UpdateGeoscapeMainMenu(benchmark::State& state)
{
    MainMenuEngine engine;
    for (auto _ : state)
        Skarvelans::UpdateGeoscape(kFrameSeconds);
}

} // namespace

BENCHMARK(BM_UpdateGeoscapeMainMenu);

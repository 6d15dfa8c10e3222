#include "bench/NullDeviceEngine.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/shell/EngineCallbacks.h"

#include <benchmark/benchmark.h>

using namespace KW50;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kMenuButtons = 6;
constexpr int32_t kButtonWidth = 300;
constexpr int32_t kButtonHeight = 40;
constexpr int32_t kButtonGap = 50;

// The engine on the null device, and the main menu as a modal window of a title, a background and a
// column of entries.
class MainMenuEngine
{
public:
    MainMenuEngine()
    {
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
    MainMenuEngine(const MainMenuEngine&) = delete;
    MainMenuEngine& operator=(const MainMenuEngine&) = delete;

private:
    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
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

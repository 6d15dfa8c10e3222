#pragma once

#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{

// Game widgets on the null renderer, on a page as large as the screen. The shell record's tooltip and
// deferred lists, which the widgets use, are emptied afterwards.
class GameWidgetTest : public KW50::WidgetTest
{
protected:
    void SetUp() override
    {
        KW50::WidgetTest::SetUp();
        m_page = PushModal("page", KW50::TRect(0, 0, kWidth, kHeight));
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        m_held.clear();
        KW50::WidgetTest::TearDown();
        shell.tooltip = nullptr;
        shell.tooltipHideRequested = false;
        shell.deferredDeletes.clear();
        shell.deferredWatcherRemovals.clear();
    }

    // Makes the window from the description on the page.
    template <class Window>
    Window* Make(Window* window, const std::string& description)
    {
        return Build(m_page, window, description);
    }

    // The texture of the name, loaded (the null renderer does not wait for the loader) and held for the
    // test, so that the widgets find it loaded under its name.
    std::shared_ptr<KW50::TTexture> LoadedPicture(const std::string& name)
    {
        constexpr int kPolls = 500;
        std::shared_ptr<KW50::TTexture> texture = KW50::GetTexture(name.c_str());
        EXPECT_NE(texture, nullptr) << name;
        if (!texture)
            return texture;
        for (int i = 0; i < kPolls && texture->GetState() == KW50::TAsset::kNotLoaded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(texture->GetState(), KW50::TAsset::kLoaded) << name;
        m_held.push_back(texture);
        return texture;
    }

    KW50::TModalWindow* m_page = nullptr;
    std::vector<std::shared_ptr<KW50::TTexture>> m_held;
};

} // namespace Skarvelans

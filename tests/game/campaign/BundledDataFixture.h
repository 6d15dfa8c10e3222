#pragma once

#include "engine/sound/SoundDataSources.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "platform/PlatformLog.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Skarvelans
{

// The bundled data set read as at start-up without a display: a campaign over a copy of the repository's
// "assets" folder, with the platform layer's lines kept. The tables it reads are freed again at the end.
class BundledDataTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        std::filesystem::remove_all(m_world / "assets");
        std::filesystem::copy(RepositoryPath("assets"), m_world / "assets",
                              std::filesystem::copy_options::recursive);
        Rescan();
        KW50::RegisterOggBuilder();
        PlatformLines().clear();
        KW50::SetPlatformLogSink([](const char* line) { PlatformLines().push_back(line); });
    }
    void TearDown() override
    {
        KW50::SetPlatformLogSink(nullptr);
        game.ClearTables();
        ModWorldTest::TearDown();
    }

    static std::vector<std::string>& PlatformLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedEnvironment m_headless{"SDL_VIDEODRIVER", "offscreen"};
};

} // namespace Skarvelans

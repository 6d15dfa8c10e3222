#include "game/launcher/RunLauncher.h"

#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "game/campaign/ModList.h"
#include "game/campaign/SaveFolder.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace
{

using namespace KW50;

class RunLauncherTest : public ModWorldTest
{
};

// With nothing stored the launcher starts windowed at the largest listed mode (the display's own), sets
// the default save folder and makes every installed mod active.
TEST_F(RunLauncherTest, StartsWindowedAtTheDisplaysSizeWithTheDefaultSaveFolderAndEveryMod)
{
    m_world.Write("assets/mods/beta/modinfo.xml", "<mod/>");
    m_world.Write("assets/mods/alpha/modinfo.xml", "<mod/>");
    Rescan();
    TSettings::Set(kSavePathSetting, "");
    TDisplayModeList modes;
    modes.Add(new TDisplayMode{1280, 1024, 24});
    modes.Add(new TDisplayMode{1920, 1080, 24});

    const std::optional<StartMode> start = RunLauncher(modes);

    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1920);
    EXPECT_EQ(start->height, 1080);
    EXPECT_TRUE(start->windowed);
    EXPECT_EQ(TSettings::Get(kSavePathSetting, ""), GetDefaultSaveFolder());
    const ModList expected = {str("mods/alpha/"), str("mods/beta/")};
    EXPECT_EQ(GetActiveMods(), expected);
}

} // namespace
} // namespace Skarvelans

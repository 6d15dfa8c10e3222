/*
 * Checks where an animated texture is looked up when mods are active: a mod's copy is preferred, a
 * file only the base game has is still found, and a missing one gives null. The fixture writes the
 * files into a temporary folder, makes it the current one and starts the platform over a fake
 * device.
 */
#include "game/groundcombat/map/GetAnimatedTexture.h"

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TAnimatedTexture.h"
#include "game/campaign/ModList.h"
#include "platform/DeviceFramework.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace GetAnimatedTextureTestFile
{
namespace
{

using namespace KW50;

// The factory ignores the path and does not read the file, so the "<animation/>" contents play no
// part in the result.
std::shared_ptr<TAsset> MakeAnimatedTexture(const str&)
{
    return std::make_shared<TestAnimatedTexture>();
}

// The platform facade over a world with a shadow animation of the base game and of the mod "beta", where
// ".xml" files become test animated textures.
class GetAnimatedTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world.Write("assets/units/shadow_n.xml", "<animation/>");
        m_world.Write("assets/units/shadow_s.xml", "<animation/>");
        m_world.Write("assets/mods/beta/units/shadow_n.xml", "<animation/>");
        LogInit((m_world / "log").c_str());
        FrameworkSetFakeDevice(&m_device);
        TPlatformData* data = CreatePlatformData("test", 0, true);
        ASSERT_NE(data, nullptr);
        m_facade = new TPlatform(data);
        GetAssetManager()->SetFactory("xml", &MakeAnimatedTexture);
        // The alpha mod has no files here, so the search has to go on past it to beta.
        GetActiveMods() = {str("mods/alpha/"), str("mods/beta/")};
    }
    void TearDown() override
    {
        // The list of active mods is shared state reached by reference, so it is emptied here to
        // keep it from leaking into other tests.
        GetActiveMods().clear();
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
        LogInit(nullptr);
    }

    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    TFakeDevice m_device;
    TPlatform* m_facade = nullptr;
};

TEST_F(GetAnimatedTextureTest, AnActiveModsCopyComesFirst)
{
    std::shared_ptr<TAnimatedTexture> fromMod = GetAnimatedTexture("units/shadow_n.xml", true);
    ASSERT_NE(fromMod, nullptr);
    EXPECT_EQ(fromMod->GetName(), str("mods/beta/units/shadow_n.xml"));

    std::shared_ptr<TAnimatedTexture> own = GetAnimatedTexture("units/shadow_s.xml", false);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetName(), str("units/shadow_s.xml"));

    // No folder holds shadow_w.xml.
    EXPECT_EQ(GetAnimatedTexture("units/shadow_w.xml", false), nullptr);
}

} // namespace
} // namespace GetAnimatedTextureTestFile
} // namespace Skarvelans

#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "platform/PlatformTime.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace KW50
{

// The engine's facade over a scratch data folder (its "assets" below the folder), with the renderer on
// the null device and the log in the folder. Files are written before StartFacade, so that the facade's
// file table finds them.
class NullFacadeTest : public testing::Test
{
protected:
    void TearDown() override { StopFacade(); }

    void StartFacade()
    {
        LogInit(m_world.Path().c_str());
        TFakeDevice fake;
        FrameworkSetFakeDevice(&fake);
        TPlatformData* data = CreatePlatformData("test", 0, true);
        ASSERT_NE(data, nullptr);
        m_facade = new TPlatform(data);
        TSettings::Set("gfxnull", "1");
        TRenderer::GetInstance()->SetOption("gfxnull", "1");
    }
    void StopFacade()
    {
        delete m_facade;
        m_facade = nullptr;
        FrameworkSetFakeDevice(nullptr);
        LogInit(nullptr);
    }

    // Waits until the condition holds, emptying the background loader's finished list as the main thread
    // does at every event (the null renderer never waits for the loader). False when it still does not
    // hold after the patience.
    static bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds patience)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            GetAssetManager()->GetLoader();
            PlatformSleep(2);
        }
        GetAssetManager()->GetLoader();
        return done();
    }
    // Waits until the loader has set the asset's state.
    static bool WaitForLoad(const std::shared_ptr<TAsset>& asset, std::chrono::seconds patience)
    {
        return WaitUntil([&asset] { return asset->GetState() != TAsset::kNotLoaded; }, patience);
    }
    static std::shared_ptr<TProxyTexture> FindProxy(const char* name)
    {
        return AssetCast<TProxyTexture>(FindAsset(name));
    }
    std::string Log() const { return ReadWholeFile(GetLogPath().CStr()).value_or(""); }

    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    TPlatform* m_facade = nullptr;
};

} // namespace KW50
